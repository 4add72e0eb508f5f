#pragma once

#include <hostdb/HostDb.h>
#include <hostdb/PgHostDb.h>

#include "../support/PgCluster.h"

#include <QCoreApplication>
#include <QDate>
#include <QTemporaryDir>
#include <QVariant>
#include <atomic>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

// Lets assertions print texts (QString lives in the global namespace, so this is found).
inline std::ostream& operator<<(std::ostream& os, const QString& text) {
    return os << '"' << text.toStdString() << '"';
}

// What one statement gave: the first column of its first row, or the error text.
struct Outcome {
    QVariant value;
    QString error;
};

// A date argument: a day number on the embedded engine, a timestamp on the server.
inline QVariant at(int year, int month, int dayOfMonth) {
    return QDate(year, month, dayOfMonth);
}

inline QVariant sqliteArgument(const QVariant& arg) {
    if (arg.typeId() == QMetaType::QDate) {
        return static_cast<double>(QDate(1899, 12, 30).daysTo(arg.toDate()));
    }
    if (arg.typeId() == QMetaType::QDateTime) {
        const QDateTime moment = arg.toDateTime();
        return QDate(1899, 12, 30).daysTo(moment.date()) +
               moment.time().msecsSinceStartOfDay() / 86400000.0;
    }
    return arg;
}

// Binds the arguments in order.
inline void bindArguments(sqlite3_stmt* stmt, const QVariantList& args) {
    for (int i = 0; i < args.size(); ++i) {
        const QVariant arg = sqliteArgument(args.at(i));
        if (arg.isNull()) {
            sqlite3_bind_null(stmt, i + 1);
        } else if (arg.typeId() == QMetaType::Double) {
            sqlite3_bind_double(stmt, i + 1, arg.toDouble());
        } else if (arg.typeId() == QMetaType::Int || arg.typeId() == QMetaType::LongLong) {
            sqlite3_bind_int64(stmt, i + 1, arg.toLongLong());
        } else {
            const QByteArray text = arg.toString().toUtf8();
            sqlite3_bind_text(stmt, i + 1, text.constData(), static_cast<int>(text.size()),
                              SQLITE_TRANSIENT);
        }
    }
}

// Runs sql with the arguments bound in order and returns the first value of the first row.
inline Outcome run(sqlite3* db, const char* sql, const QVariantList& args = {}) {
    Outcome outcome;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
        outcome.error = QString::fromUtf8(sqlite3_errmsg(db));
        return outcome;
    }
    bindArguments(stmt, args);
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        switch (sqlite3_column_type(stmt, 0)) {
        case SQLITE_INTEGER:
            outcome.value = static_cast<qlonglong>(sqlite3_column_int64(stmt, 0));
            break;
        case SQLITE_FLOAT:
            outcome.value = sqlite3_column_double(stmt, 0);
            break;
        case SQLITE_TEXT:
            outcome.value =
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
            break;
        default:
            break;
        }
    } else if (rc != SQLITE_DONE) {
        outcome.error = QString::fromUtf8(sqlite3_errmsg(db));
    }
    sqlite3_finalize(stmt);
    return outcome;
}

// The value of a statement that must succeed.
inline QVariant value(sqlite3* db, const char* sql, const QVariantList& args = {}) {
    const Outcome outcome = run(db, sql, args);
    EXPECT_EQ(outcome.error, QString()) << sql;
    return outcome.value;
}

inline double day(int year, int month, int dayOfMonth) {
    return static_cast<double>(QDate(1899, 12, 30).daysTo(QDate(year, month, dayOfMonth)));
}

// Every row's first column, or the error text. Values are read the way the embedded engine gives
// them on either engine: integers, numbers, texts, dates as day numbers.
struct Rows {
    QVariantList values;
    QString error;
};

Rows rowsOf(PGconn* db, const QString& sql, const QVariantList& args);

// One session on either engine.
struct Db {
    sqlite3* lite = nullptr;
    PGconn* pg = nullptr;
};

inline QVariant pgValue(const PGresult* result, int row, int column) {
    if (PQgetisnull(result, row, column)) {
        return {};
    }
    const QString text = QString::fromUtf8(PQgetvalue(result, row, column));
    switch (PQftype(result, column)) {
    case 20: // int8
    case 21: // int2
    case 23: // int4
        return text.toLongLong();
    case 700:  // float4
    case 701:  // float8
    case 1700: // numeric
        return text.toDouble();
    case 1114: { // timestamp, and domains over it
        const QDateTime moment = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        return QDate(1899, 12, 30).daysTo(moment.date()) +
               moment.time().msecsSinceStartOfDay() / 86400000.0;
    }
    case 2278: // void: a procedure's result
        return {};
    default:
        return text;
    }
}

inline Rows rowsOf(PGconn* db, const QString& sql, const QVariantList& args) {
    std::vector<QByteArray> texts;
    std::vector<const char*> values;
    for (const QVariant& arg : args) {
        if (arg.typeId() == QMetaType::QDate) {
            texts.push_back(arg.toDate().toString(QStringLiteral("yyyy-MM-dd")).toUtf8());
        } else if (arg.typeId() == QMetaType::QDateTime) {
            texts.push_back(
                arg.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8());
        } else {
            texts.push_back(arg.toString().toUtf8());
        }
    }
    for (qsizetype i = 0; i < args.size(); ++i) {
        values.push_back(args.at(i).isNull() ? nullptr : texts[static_cast<size_t>(i)].constData());
    }
    PGresult* result =
        PQexecParams(db, hostdb::pg::serverStatement(sql).toUtf8().constData(),
                     static_cast<int>(values.size()), nullptr, values.data(), nullptr, nullptr, 0);
    Rows rows;
    const ExecStatusType status = PQresultStatus(result);
    if (status == PGRES_TUPLES_OK) {
        for (int row = 0; row < PQntuples(result); ++row) {
            rows.values << pgValue(result, row, 0);
        }
    } else if (status != PGRES_COMMAND_OK) {
        const char* primary = PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY);
        rows.error = QString::fromUtf8(primary ? primary : PQerrorMessage(db));
    }
    PQclear(result);
    return rows;
}

inline Rows rowsOf(sqlite3* db, const QString& sql, const QVariantList& args) {
    Rows rows;
    sqlite3_stmt* stmt = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_prepare_v2(db, utf8.constData(), -1, &stmt, nullptr) != SQLITE_OK) {
        rows.error = QString::fromUtf8(sqlite3_errmsg(db));
        return rows;
    }
    bindArguments(stmt, args);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        switch (sqlite3_column_type(stmt, 0)) {
        case SQLITE_INTEGER:
            rows.values << static_cast<qlonglong>(sqlite3_column_int64(stmt, 0));
            break;
        case SQLITE_FLOAT:
            rows.values << sqlite3_column_double(stmt, 0);
            break;
        case SQLITE_TEXT:
            rows.values << QString::fromUtf8(
                reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
            break;
        default:
            rows.values << QVariant();
            break;
        }
    }
    if (rc != SQLITE_DONE) {
        rows.error = QString::fromUtf8(sqlite3_errmsg(db));
    }
    sqlite3_finalize(stmt);
    return rows;
}

// Runs sql, written for the embedded database (flattened names, "?N" placeholders), on the
// session's engine.
inline Outcome run(const Db& db, const QString& sql, const QVariantList& args = {}) {
    const Rows rows = db.pg ? rowsOf(db.pg, sql, args) : rowsOf(db.lite, sql, args);
    return {rows.values.isEmpty() ? QVariant() : rows.values.first(), rows.error};
}

inline QVariant value(const Db& db, const QString& sql, const QVariantList& args = {}) {
    const Outcome outcome = run(db, sql, args);
    EXPECT_EQ(outcome.error, QString()) << sql;
    return outcome.value;
}

// The first column of every row, as texts (numbers without a needless fraction).
inline QStringList column(const Db& db, const QString& sql, const QVariantList& args = {}) {
    const Rows rows = db.pg ? rowsOf(db.pg, sql, args) : rowsOf(db.lite, sql, args);
    EXPECT_EQ(rows.error, QString()) << sql;
    QStringList texts;
    for (const QVariant& v : rows.values) {
        texts << (v.typeId() == QMetaType::Double ? QString::number(v.toDouble()) : v.toString());
    }
    return texts;
}

enum class Engine { Sqlite, Postgresql };

inline std::string engineName(Engine engine) {
    return engine == Engine::Sqlite ? "Sqlite" : "Postgresql";
}

inline const auto kEngines = ::testing::Values(Engine::Sqlite, Engine::Postgresql);

// A fresh host database on one engine -- a SQLite file, or a new database of the test cluster --
// with an administrative connection for writing the test's own rows (the superuser on the server;
// on SQLite the extension loaded and nobody logged in), and sessions opened as a host does. On the
// server, the cases skip outside CTest (no cluster).
class HostDb {
public:
    // False when the engine is not there (the caller skips).
    bool open(Engine engine) {
        engine_ = engine;
        if (engine == Engine::Sqlite) {
            path_ = dir_.filePath(QStringLiteral("host.db"));
            hostdb::createDatabase(path_);
            admin_.lite = hostdb::openConnection(path_);
            return true;
        }
        const auto cluster = pgCluster();
        if (!cluster) {
            return false;
        }
        static std::atomic<int> counter{0};
        superuserPassword_ = cluster->superuserPassword;
        uri_ = cluster->uriFor(QStringLiteral("hostdb_test_%1_%2")
                                   .arg(QCoreApplication::applicationPid())
                                   .arg(++counter));
        hostdb::pg::createDatabase(uri_, superuserPassword_);
        admin_.pg = hostdb::pg::connect(uri_, {}, superuserPassword_);
        return true;
    }

    ~HostDb() {
        for (const Db& db : sessions_) {
            close(db);
        }
        close(admin_);
        if (!uri_.isEmpty()) {
            hostdb::pg::dropDatabase(uri_, superuserPassword_);
        }
    }

    Engine engine() const { return engine_; }
    const Db& admin() const { return admin_; }

    Db session(const QString& user, const QString& password, qint64 company = 0) {
        Db db;
        if (engine_ == Engine::Sqlite) {
            db.lite = hostdb::openSession(path_, user, password, company);
        } else {
            db.pg = hostdb::pg::openSession(uri_, user, password, company);
        }
        sessions_.push_back(db);
        return db;
    }

    // Runs statements on the administrative connection; written for the embedded database.
    void exec(const QString& sql) {
        if (admin_.lite) {
            hostdb::exec(admin_.lite, sql);
        } else {
            hostdb::pg::exec(admin_.pg, hostdb::pg::serverStatement(sql));
        }
    }
    static void exec(const Db& db, const QString& sql) {
        if (db.lite) {
            hostdb::exec(db.lite, sql);
        } else {
            hostdb::pg::exec(db.pg, hostdb::pg::serverStatement(sql));
        }
    }

    void addUser(const QString& user, const QString& password) {
        if (admin_.lite) {
            hostdb::setUserPassword(admin_.lite, user, password);
        } else {
            hostdb::pg::createUser(admin_.pg, user, password);
        }
    }
    void grantCompany(const QString& user, qint64 company) {
        if (admin_.lite) {
            hostdb::grantCompany(admin_.lite, user, company);
        } else {
            hostdb::pg::grantCompany(admin_.pg, user, company);
        }
    }

    // A date as a literal of the engine's SQL (a day number, or an oracle.date).
    QString date(int year, int month, int dayOfMonth) const {
        if (engine_ == Engine::Sqlite) {
            return QString::number(day(year, month, dayOfMonth));
        }
        return QStringLiteral("'%1'::oracle.date")
            .arg(QDate(year, month, dayOfMonth).toString(QStringLiteral("yyyy-MM-dd")));
    }

    void writeSessionParameters(const Db& db, const QList<QPair<QString, QString>>& parameters) {
        if (db.lite) {
            hostdb::writeSessionParameters(db.lite, parameters);
        } else {
            hostdb::pg::writeSessionParameters(db.pg, parameters);
        }
    }
    void setServerClockOffset(qint64 seconds) {
        if (admin_.lite) {
            hostdb::setServerClockOffset(admin_.lite, seconds);
        } else {
            hostdb::pg::setServerClockOffset(admin_.pg, seconds);
        }
    }
    void setServerClockFixed(const QDateTime& moment) {
        if (admin_.lite) {
            hostdb::setServerClockFixed(admin_.lite, moment);
        } else {
            hostdb::pg::setServerClockFixed(admin_.pg, moment);
        }
    }
    void resetServerClock() { setServerClockOffset(0); }

    const QString& path() const { return path_; }
    const QString& uri() const { return uri_; }

private:
    static void close(const Db& db) {
        hostdb::closeConnection(db.lite);
        hostdb::pg::closeConnection(db.pg);
    }

    Engine engine_ = Engine::Sqlite;
    QTemporaryDir dir_;
    QString path_;
    QString uri_;
    QString superuserPassword_;
    Db admin_;
    std::vector<Db> sessions_;
};

// The base of the host database's tests on either engine: SetUp opens the engine the test's
// parameter names, or skips.
template <typename Param = Engine>
class HostDbTestOn : public ::testing::Test, public ::testing::WithParamInterface<Param> {
protected:
    virtual Engine engineOf(const Param& param) const {
        if constexpr (std::is_same_v<Param, Engine>) {
            return param;
        } else {
            return std::get<0>(param);
        }
    }
    void SetUp() override {
        if (!host_.open(engineOf(this->GetParam()))) {
            GTEST_SKIP() << "no PostgreSQL cluster (the tests run on one under CTest)";
        }
    }
    void exec(const QString& sql) { host_.exec(sql); }
    Db session(const QString& user, const QString& password, qint64 company = 0) {
        return host_.session(user, password, company);
    }
    QString date(int y, int m, int d) const { return host_.date(y, m, d); }

    HostDb host_;
};

using HostDbTest = HostDbTestOn<Engine>;

inline std::string engineTestName(const ::testing::TestParamInfo<Engine>& info) {
    return engineName(info.param);
}
