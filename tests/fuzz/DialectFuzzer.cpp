// Fuzz target of the Oracle dialect and the Oracle functions: every input is an Oracle SQL text
// (or, when it does not begin like a statement, an expression selected from DUAL). It is
// tokenized, translated and run through the SQLite driver on a small in-memory database; its
// first bytes also pick a call of the Oracle functions with edge arguments, run the same way.
// Failures the database reports are expected; a crash, a sanitizer report or a broken invariant
// is not.
#include "session/db/DatabaseError.h"
#include "session/db/Param.h"
#include "session/db/dialect/SqlTokenizer.h"
#include "session/db/sqlite/OracleDialect.h"
#include "session/db/sqlite/SqliteDriver.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <sqlite3.h>

namespace {

using db::sqlite::TranslatedStatement;

[[noreturn]] void broken(const char* invariant, const QString& detail) {
    std::fprintf(stderr, "invariant broken: %s\n%s\n", invariant, detail.toUtf8().constData());
    std::abort();
}

// Statements may loop (a recursive WITH) or build huge values: the engine's own limits and a
// step budget end them, so that every input finishes quickly.
int stopAfterBudget(void* steps) {
    return ++*static_cast<int*>(steps) > 2000 ? 1 : 0;
}

int denyAttach(void*, int action, const char*, const char*, const char*, const char*) {
    return action == SQLITE_ATTACH ? SQLITE_DENY : SQLITE_OK;
}

void exec(sqlite3* db, const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "fixture: %s\n", sqlite3_errmsg(db));
        std::abort();
    }
}

// A fresh database for every input, so that no input depends on the ones before it.
sqlite3* openFixture(int* steps) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        std::abort();
    }
    sqlite3_limit(db, SQLITE_LIMIT_LENGTH, 1'000'000);
    sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, 0);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_set_authorizer(db, denyAttach, nullptr);
    sqlite3_create_function(
        db, "SYSDATE", 0, SQLITE_UTF8, nullptr,
        [](sqlite3_context* ctx, int, sqlite3_value**) { sqlite3_result_double(ctx, 46371.5); },
        nullptr, nullptr);
    sqlite3_create_function(
        db, "USER", 0, SQLITE_UTF8, nullptr,
        [](sqlite3_context* ctx, int, sqlite3_value**) {
            sqlite3_result_text(ctx, "ANA", -1, SQLITE_STATIC);
        },
        nullptr, nullptr);
    exec(db, "CREATE TABLE ZENTA_FIN__CLIENTE (CODIGO_CLIENTE INTEGER, RAZAO_SOCIAL TEXT, "
             "CGC TEXT, DATA_CADASTRO DATE, LIMITE NUMBER);"
             "INSERT INTO ZENTA_FIN__CLIENTE VALUES (1, 'JOÃO DA SILVA', '12.345.678/0001-90', "
             "46000, 1500.75), (2, 'maria', NULL, 46001.75, -3), (3, NULL, '', NULL, NULL);"
             "CREATE TABLE ZENTA__CLAUSULA_IN (CHAVE INTEGER, NUMERO NUMBER, CARACTER TEXT, "
             "DATA DATE);"
             "INSERT INTO ZENTA__CLAUSULA_IN VALUES (5, 1, 'A', 46000);");
    sqlite3_progress_handler(db, 100, stopAfterBudget, steps);
    return db;
}

// Translation keeps every text outside names and the rewritten operators, and each statement it
// gives is one statement for SQLite: nothing after it would be dropped unrun.
void checkTranslation(sqlite3* db, const QString& sql) {
    QString joined;
    for (const auto& token : db::dialect::tokenize(sql)) {
        joined += token.text;
    }
    if (joined != sql) {
        broken("the tokens give the text back", sql);
    }
    std::vector<TranslatedStatement> statements;
    try {
        statements = db::sqlite::translateOracle(sql);
    } catch (const db::DatabaseError&) {
        return;
    }
    for (const TranslatedStatement& t : statements) {
        const QByteArray utf8 = t.sql.toUtf8();
        sqlite3_stmt* stmt = nullptr;
        const char* tail = nullptr;
        if (sqlite3_prepare_v2(db, utf8.constData(), static_cast<int>(utf8.size()), &stmt, &tail) !=
            SQLITE_OK) {
            continue;
        }
        sqlite3_finalize(stmt);
        sqlite3_stmt* next = nullptr;
        const int rc =
            sqlite3_prepare_v2(db, tail, static_cast<int>(utf8.constEnd() - tail), &next, nullptr);
        sqlite3_finalize(next);
        if (stmt != nullptr && rc == SQLITE_OK && next != nullptr) {
            broken("one statement per translated text", sql + "\n->\n" + t.sql);
        }
    }
}

void run(db::DriverConnection& connection, const QString& sql) {
    try {
        auto statement = connection.prepare(sql);
        // Each parameter gets a value of another kind, so that every way of binding is taken.
        db::Params params;
        params.rebuild(db::parameterNames(sql));
        for (int k = 0; k < params.count(); ++k) {
            switch (k % 5) {
            case 0:
                params.at(k).setText(QStringLiteral("12,5"));
                break;
            case 1:
                params.at(k).setInteger(7);
                break;
            case 2:
                params.at(k).setFloat(0.5);
                break;
            case 3:
                params.at(k).setDate(QDateTime(QDate(2025, 12, 10), QTime(18, 0)));
                break;
            default:
                break; // NULL
            }
        }
        statement->execute(params);
        for (int row = 0; row < 50 && statement->hasRow(); ++row) {
            for (int c = 0; c < statement->columnCount(); ++c) {
                statement->columnName(c);
                statement->columnValue(c);
            }
            statement->next();
        }
        statement->reset();
    } catch (const db::DatabaseError&) {
    }
}

// The Oracle functions called with arguments picked by the input's bytes from values that sit at
// their edges, so that every function meets every kind of argument long before the text
// mutations would write them. Each byte picks an argument; a high byte nests another call.
class CallBuilder {
public:
    CallBuilder(const std::uint8_t* data, std::size_t size)
        : data_(data)
        , size_(size) {}

    QString call(int depth = 0) {
        static const char* const functions[] = {
            "NVL",   "NVL2",  "DECODE",   "TRUNC", "TO_CHAR", "TO_NUMBER", "TO_DATE", "SUBSTR",
            "UPPER", "LOWER", "GREATEST", "LEAST", "LPAD",    "RPAD",      "MOD",     "ORA_CONCAT"};
        const QString name = QString::fromLatin1(functions[next() % std::size(functions)]);
        const int count = next() % 5;
        QStringList arguments;
        for (int k = 0; k < count; ++k) {
            arguments << argument(depth);
        }
        return name + u'(' + arguments.join(QStringLiteral(", ")) + u')';
    }

private:
    QString argument(int depth) {
        static const char* const values[] = {"NULL",
                                             "''",
                                             "0",
                                             "1",
                                             "-1",
                                             "2.5",
                                             "0.5",
                                             "-0.5",
                                             "1e300",
                                             "-1e300",
                                             "9e999",
                                             "-9e999",
                                             "1e308 * 10",
                                             "9223372036854775807",
                                             "-9223372036854775808",
                                             "1000000000000",
                                             "4001",
                                             "46001.75",
                                             "2958466",
                                             "-693594",
                                             "'abc'",
                                             "'x'",
                                             "'12,5'",
                                             "'1e999'",
                                             "'\U0001D11Ex'",
                                             "'ção'",
                                             "'DD/MM/YYYY'",
                                             "'DD/MM/YYYY HH24:MI:SS'",
                                             "'HH24:MI'",
                                             "'MM'",
                                             "'YYYY'",
                                             "'FM999G999G990D00'",
                                             "'.99'",
                                             "'9.99'",
                                             "'09'",
                                             "'999'",
                                             "'10/12/2025'",
                                             "x'00ff'",
                                             "x''",
                                             "DATA_CADASTRO",
                                             "RAZAO_SOCIAL",
                                             "LIMITE",
                                             "CODIGO_CLIENTE",
                                             "CGC"};
        const std::uint8_t pick = next();
        if (pick >= 0xF0 && depth < 2) {
            return call(depth + 1);
        }
        return QString::fromUtf8(values[pick % std::size(values)]);
    }

    std::uint8_t next() { return at_ < size_ ? data_[at_++] : 0; }

    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

bool beginsLikeAStatement(const QString& sql) {
    static const char* const words[] = {"SELECT", "WITH",   "BEGIN",  "INSERT", "UPDATE",
                                        "DELETE", "CREATE", "DROP",   "ALTER",  "SET",
                                        "MERGE",  "VALUES", "PRAGMA", "COMMIT", "ROLLBACK"};
    const QString start = sql.trimmed().left(8);
    for (const char* word : words) {
        if (start.startsWith(QLatin1String(word), Qt::CaseInsensitive)) {
            return true;
        }
    }
    return sql.trimmed().startsWith(QLatin1String("--")) ||
           sql.trimmed().startsWith(QLatin1String("/*"));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QString sql =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (!beginsLikeAStatement(sql)) {
        sql = QStringLiteral("SELECT %1 FROM DUAL").arg(sql);
    }
    int steps = 0;
    sqlite3* db = openFixture(&steps);
    checkTranslation(db, sql);
    {
        db::sqlite::SqliteDriver driver;
        const auto connection = driver.adopt(db);
        run(*connection,
            QStringLiteral("SELECT %1 FROM ZENTA_FIN.CLIENTE").arg(CallBuilder(data, size).call()));
        run(*connection, sql);
    }
    sqlite3_close_v2(db);
    return 0;
}
