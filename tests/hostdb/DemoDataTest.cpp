// The demo-data generator: the same seed gives the same data, and even a small database holds
// every case the report distinguishes.
#include "HostDbFixture.h"

#include <hostdb/DemoData.h>

#include <QCryptographicHash>
#include <QImage>
#include <QLocale>
#include <map>
#include <optional>

namespace {

hostdb::DemoOptions smallDemo(quint64 seed) {
    hostdb::DemoOptions options;
    options.titles = 60;
    options.seed = seed;
    options.anchor = QDate(2024, 6, 30);
    options.password = QStringLiteral("senha-demo");
    return options;
}

// A digest of every row of every table but the users' (their salts are random on purpose).
QByteArray contentDigest(sqlite3* db) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    sqlite3_stmt* tables = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE "
                       "'sqlite%' AND name <> 'ZENTA__USUARIO' ORDER BY name",
                       -1, &tables, nullptr);
    while (sqlite3_step(tables) == SQLITE_ROW) {
        const QByteArray table(reinterpret_cast<const char*>(sqlite3_column_text(tables, 0)));
        hash.addData(table);
        sqlite3_stmt* rows = nullptr;
        sqlite3_prepare_v2(db, ("SELECT * FROM " + table + " ORDER BY 1, 2").constData(), -1, &rows,
                           nullptr);
        while (sqlite3_step(rows) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(rows); ++c) {
                const auto* bytes = static_cast<const char*>(sqlite3_column_blob(rows, c));
                hash.addData(QByteArray(bytes, sqlite3_column_bytes(rows, c)));
                hash.addData(QByteArrayView("\x1f", 1));
            }
        }
        sqlite3_finalize(rows);
    }
    sqlite3_finalize(tables);
    return hash.result();
}

class DemoDataTest : public ::testing::Test {
protected:
    QString create(const QString& name, const hostdb::DemoOptions& options) {
        const QString path = dir_.filePath(name);
        hostdb::createDemoDatabase(path, options);
        return path;
    }
    QByteArray digest(const QString& path) {
        sqlite3* db = hostdb::openConnection(path);
        const QByteArray result = contentDigest(db);
        hostdb::closeConnection(db);
        return result;
    }
    QTemporaryDir dir_;
};

TEST_F(DemoDataTest, SameSeedSameDataOtherSeedOtherData) {
    const QByteArray first = digest(create(QStringLiteral("a.db"), smallDemo(7)));
    const QByteArray again = digest(create(QStringLiteral("b.db"), smallDemo(7)));
    const QByteArray other = digest(create(QStringLiteral("c.db"), smallDemo(8)));
    EXPECT_EQ(first.toHex(), again.toHex());
    EXPECT_NE(first.toHex(), other.toHex());
}

struct Coverage {
    const char* name;
    const char* countSql;
};

// Each case must hold at least one row in a 60-title database.
const Coverage kCoverage[] = {
    {"company with logo", "SELECT COUNT(*) FROM ZENTA_FIS__EMPRESA WHERE LOGOTIPO IS NOT NULL"},
    {"company without logo", "SELECT COUNT(*) FROM ZENTA_FIS__EMPRESA WHERE LOGOTIPO IS NULL"},
    {"local company used", "SELECT COUNT(*) FROM ZENTA_FIN__TITULO_RECEBER "
                           "WHERE CODIGO_EMPRESA_LOCAL <> CODIGO_EMPRESA"},
    {"branch of a head office", "SELECT COUNT(*) FROM ZENTA_FIN__CLIENTE B JOIN ZENTA_FIN__CLIENTE "
                                "H ON H.CGC = B.CGC_MATRIZ AND H.CGC = H.CGC_MATRIZ "
                                "WHERE B.CGC <> B.CGC_MATRIZ"},
    {"customer without region",
     "SELECT COUNT(*) FROM ZENTA_FIN__CLIENTE WHERE SEQUENCIAL_REGIAO_VENDA IS NULL"},
    {"agent without region link",
     "SELECT COUNT(*) FROM ZENTA_FIN__REPRESENTANTE R WHERE NOT EXISTS (SELECT 1 FROM "
     "ZENTA_FIN__REGIAO_REPRESENTANTE P WHERE P.CODIGO_REPRESENTANTE = R.CODIGO_REPRESENTANTE)"},
    {"user who sees every region",
     "SELECT COUNT(*) FROM ZENTA_RH__FUNCIONARIO WHERE VISUALIZAR_REGIOES = 1"},
    {"restricted user with regions",
     "SELECT COUNT(*) FROM ZENTA_RH__FUNCIONARIO F JOIN ZENTA_FIN__REGIAO_USUARIO U "
     "ON U.USUARIO = F.USERNAME WHERE F.VISUALIZAR_REGIOES = 0"},
    {"user without employee row",
     "SELECT COUNT(*) FROM ZENTA__USUARIO U WHERE NOT EXISTS (SELECT 1 FROM "
     "ZENTA_RH__FUNCIONARIO F WHERE F.USERNAME = U.USERNAME)"},
    {"bank bordereau title",
     "SELECT COUNT(*) FROM ZENTA_FIN__TITULO_RECEBER T JOIN ZENTA_FIN__BORDERO B "
     "ON B.SEQUENCIAL_BORDERO = T.SEQUENCIAL_BORDERO WHERE B.CODIGO_BANCO IS NOT NULL"},
    {"factoring bordereau title",
     "SELECT COUNT(*) FROM ZENTA_FIN__TITULO_RECEBER T JOIN ZENTA_FIN__BORDERO B "
     "ON B.SEQUENCIAL_BORDERO = T.SEQUENCIAL_BORDERO WHERE B.CODIGO_FACTORING IS NOT NULL"},
    {"pending title", "SELECT COUNT(*) FROM ZENTA_FIN__TITULO_RECEBER T WHERE DATA_BAIXA IS NULL "
                      "AND NOT EXISTS (SELECT 1 FROM ZENTA_FIN__RECEBIMENTO_TITULO R "
                      "WHERE R.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER)"},
    {"partly received title",
     "SELECT COUNT(*) FROM ZENTA_FIN__TITULO_RECEBER T WHERE DATA_BAIXA IS NULL AND EXISTS "
     "(SELECT 1 FROM ZENTA_FIN__RECEBIMENTO_TITULO R WHERE R.SEQUENCIAL_TITULO_RECEBER = "
     "T.SEQUENCIAL_TITULO_RECEBER)"},
    {"received by title receipt", "SELECT COUNT(*) FROM ZENTA_FIN__RECEBIMENTO_TITULO R JOIN "
                                  "ZENTA_FIN__TIPO_BAIXA B USING (CODIGO_TIPO_BAIXA) "
                                  "WHERE B.TIPO <> 'N'"},
    {"received by cheque", "SELECT COUNT(*) FROM ZENTA_FIN__RECEBIMENTO_TITULO_CHEQUE"},
    {"received by invoice", "SELECT COUNT(*) FROM ZENTA_FIN__RECEBIMENTO_FATURA R JOIN "
                            "ZENTA_FIN__TIPO_BAIXA B USING (CODIGO_TIPO_BAIXA) "
                            "WHERE B.TIPO IN ('D', 'F')"},
    {"written off by instruction",
     "SELECT COUNT(*) FROM ZENTA_FIN__TITULO_RECEBER T JOIN ZENTA_FIN__INSTRUCAO_TITULO I "
     "ON I.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER AND I.DATA = T.DATA_BAIXA"},
    {"written off as loss",
     "SELECT COUNT(*) FROM ZENTA_FIN__TITULO_RECEBER WHERE DATA_BAIXA_PERDA IS NOT NULL"},
    {"settled by cancellation",
     "SELECT COUNT(*) FROM ZENTA_FIN__TITULO_RECEBER T JOIN ZENTA_FIN__TIPO_BAIXA B "
     "USING (CODIGO_TIPO_BAIXA) WHERE B.TIPO = 'N' AND T.DATA_BAIXA IS NOT NULL"},
    {"cancelled invoice", "SELECT COUNT(*) FROM ZENTA_FIN__RELACIONAMENTO_TITULO_RECEBER R JOIN "
                          "ZENTA_MAT__NOTA_SAIDA N USING (SEQUENCIAL_NOTA_SAIDA) "
                          "WHERE N.SITUACAO = 'C'"},
    {"returned invoice", "SELECT COUNT(*) FROM ZENTA_FIN__RELACIONAMENTO_TITULO_RECEBER R JOIN "
                         "ZENTA_MAT__NOTA_SAIDA N USING (SEQUENCIAL_NOTA_SAIDA) "
                         "WHERE N.SITUACAO = 'R'"},
    {"full abatement",
     "SELECT COUNT(*) FROM ZENTA_FIN__INSTRUCAO_TITULO I JOIN "
     "ZENTA_FIN__PARAMETROS P ON P.CODIGO_INSTRUCAO_INTEGRAL = I.CODIGO_INSTRUCAO"},
    {"partial abatement", "SELECT COUNT(*) FROM ZENTA_FIN__INSTRUCAO_TITULO I JOIN "
                          "ZENTA_FIN__INSTRUCAO_COBRANCA IC USING (CODIGO_INSTRUCAO) "
                          "WHERE IC.CAMPO_MODIFICACAO = 'A' AND I.CODIGO_INSTRUCAO NOT IN (3, 4)"},
    {"abatement withdrawn", "SELECT COUNT(*) FROM ZENTA_FIN__INSTRUCAO_TITULO I JOIN "
                            "ZENTA_FIN__INSTRUCAO_COBRANCA IC USING (CODIGO_INSTRUCAO) "
                            "WHERE IC.TIPO_MODIFICACAO = 'S'"},
    {"origin A", "SELECT COUNT(*) FROM ZENTA_FIN__TITULO_RECEBER WHERE ORIGEM = 'A'"},
    {"origin T", "SELECT COUNT(*) FROM ZENTA_FIN__TITULO_RECEBER WHERE ORIGEM = 'T'"},
    {"origin O", "SELECT COUNT(*) FROM ZENTA_FIN__TITULO_RECEBER WHERE ORIGEM = 'O'"},
    {"origin D", "SELECT COUNT(*) FROM ZENTA_FIN__TITULO_RECEBER WHERE ORIGEM = 'D'"},
    {"origin F", "SELECT COUNT(*) FROM ZENTA_FIN__TITULO_RECEBER WHERE ORIGEM = 'F'"},
    {"origin P", "SELECT COUNT(*) FROM ZENTA_FIN__TITULO_RECEBER WHERE ORIGEM = 'P'"},
    {"with cost object",
     "SELECT COUNT(*) FROM ZENTA_FIN__TITULO_RECEBER WHERE CODIGO_OBJETO_CUSTO IS NOT NULL"},
    {"without cost object",
     "SELECT COUNT(*) FROM ZENTA_FIN__TITULO_RECEBER WHERE CODIGO_OBJETO_CUSTO IS NULL"},
    {"index 2 with quotations", "SELECT COUNT(*) FROM ZENTA_FIN__TITULO_RECEBER T WHERE "
                                "CODIGO_INDICE = 2 AND EXISTS (SELECT 1 FROM "
                                "ZENTA_FIN__MOVIMENTO_INDICE M WHERE M.CODIGO_INDICE = 2)"},
    {"index 3 with quotations", "SELECT COUNT(*) FROM ZENTA_FIN__TITULO_RECEBER T WHERE "
                                "CODIGO_INDICE = 3 AND EXISTS (SELECT 1 FROM "
                                "ZENTA_FIN__MOVIMENTO_INDICE M WHERE M.CODIGO_INDICE = 3)"},
    {"pending cheque", "SELECT COUNT(*) FROM ZENTA_FIN__CHEQUE_PRE WHERE DATA_BAIXA IS NULL"},
    {"settled cheque", "SELECT COUNT(*) FROM ZENTA_FIN__CHEQUE_PRE WHERE DATA_BAIXA IS NOT NULL"},
};

TEST_F(DemoDataTest, SmallDatabaseCoversEveryCase) {
    const QString path = create(QStringLiteral("demo.db"), smallDemo(1));
    sqlite3* db = hostdb::openConnection(path);
    for (const Coverage& c : kCoverage) {
        EXPECT_GT(value(db, c.countSql).toInt(), 0) << c.name;
    }
    EXPECT_EQ(value(db, "SELECT COUNT(*) FROM ZENTA_FIN__TITULO_RECEBER").toInt(), 60);
    hostdb::closeConnection(db);
}

TEST_F(DemoDataTest, DemoUsersLogInAndTheAccountingOfTheAnchorDayFails) {
    const hostdb::DemoOptions options = smallDemo(3);
    const QString path = create(QStringLiteral("demo.db"), options);
    for (const QString& user : hostdb::demoUsers()) {
        sqlite3* db = hostdb::openSession(path, user, options.password, 1);
        EXPECT_EQ(value(db, "SELECT USER()").toString(), user);
        hostdb::closeConnection(db);
    }
    sqlite3* db = hostdb::openSession(path, QStringLiteral("GERENTE"), options.password, 1);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT LOGOTIPO FROM ZENTA_FIS__EMPRESA WHERE CODIGO_EMPRESA = "
                       "ZENTA__PKG_ZENTA__GET_EMPRESA()",
                       -1, &stmt, nullptr);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    const QImage logo =
        QImage::fromData(QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, 0)),
                                    sqlite3_column_bytes(stmt, 0)),
                         "PNG");
    sqlite3_finalize(stmt);
    EXPECT_FALSE(logo.isNull());

    const Outcome accounting =
        run(db, "SELECT ZENTA_FIS__PKG_CONTABILIZACAO__CONTABILIZA(1, '30/06/2024')");
    EXPECT_TRUE(accounting.error.contains(QStringLiteral("CTB_ONLINE")))
        << accounting.error.toStdString();
    hostdb::closeConnection(db);
}

// The same generator on both engines: every table holds the same rows, value for value, from the
// same seed and anchor (the users' password columns aside: the server keeps passwords itself).
QString canonical(double number) {
    return QString::number(number, 'g', QLocale::FloatingPointShortest);
}

// Each table's rows as canonical texts, in key order, by table name.
using Contents = std::map<QString, QStringList>;

QString tableSelect(const QString& table) {
    return table == QLatin1String("ZENTA__USUARIO")
               ? QStringLiteral("SELECT USERNAME, NOME FROM ZENTA__USUARIO ORDER BY 1")
               : QStringLiteral("SELECT * FROM %1 ORDER BY 1, 2").arg(table);
}

Contents sqliteContents(sqlite3* db, QStringList* tables) {
    Contents contents;
    sqlite3_stmt* list = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE "
                       "'sqlite%' ORDER BY name",
                       -1, &list, nullptr);
    while (sqlite3_step(list) == SQLITE_ROW) {
        *tables << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(list, 0)));
    }
    sqlite3_finalize(list);
    for (const QString& table : *tables) {
        sqlite3_stmt* rows = nullptr;
        sqlite3_prepare_v2(db, tableSelect(table).toUtf8().constData(), -1, &rows, nullptr);
        QStringList& lines = contents[table];
        while (sqlite3_step(rows) == SQLITE_ROW) {
            QStringList values;
            for (int c = 0; c < sqlite3_column_count(rows); ++c) {
                switch (sqlite3_column_type(rows, c)) {
                case SQLITE_NULL:
                    values << QStringLiteral("NULL");
                    break;
                case SQLITE_INTEGER:
                case SQLITE_FLOAT:
                    values << canonical(sqlite3_column_double(rows, c));
                    break;
                case SQLITE_BLOB:
                    values << QString::fromLatin1(
                        QByteArray(static_cast<const char*>(sqlite3_column_blob(rows, c)),
                                   sqlite3_column_bytes(rows, c))
                            .toHex());
                    break;
                default:
                    values << QString::fromUtf8(
                        reinterpret_cast<const char*>(sqlite3_column_text(rows, c)));
                }
            }
            lines << values.join(u'|');
        }
        sqlite3_finalize(rows);
    }
    return contents;
}

Contents serverContents(PGconn* db, const QStringList& tables) {
    Contents contents;
    for (const QString& table : tables) {
        PGresult* result =
            PQexec(db, hostdb::pg::serverStatement(tableSelect(table)).toUtf8().constData());
        EXPECT_EQ(PQresultStatus(result), PGRES_TUPLES_OK) << table << PQresultErrorMessage(result);
        QStringList& lines = contents[table];
        for (int row = 0; row < PQntuples(result); ++row) {
            QStringList values;
            for (int c = 0; c < PQnfields(result); ++c) {
                if (PQgetisnull(result, row, c)) {
                    values << QStringLiteral("NULL");
                    continue;
                }
                const QString text = QString::fromUtf8(PQgetvalue(result, row, c));
                switch (PQftype(result, c)) {
                case 17: // bytea, as \x and hex digits
                    values << text.mid(2);
                    break;
                case 1114: // timestamp: the day number
                case 20:
                case 21:
                case 23:
                case 1700: {
                    const QVariant v = pgValue(result, row, c);
                    values << canonical(v.toDouble());
                    break;
                }
                default:
                    values << text;
                }
            }
            lines << values.join(u'|');
        }
        PQclear(result);
    }
    return contents;
}

TEST(DemoDataOnBothEngines, SameSeedGivesTheSameRows) {
    const auto cluster = pgCluster();
    if (!cluster) {
        GTEST_SKIP() << "no PostgreSQL cluster (the tests run on one under CTest)";
    }
    hostdb::DemoOptions options = smallDemo(11);
    options.titles = 400;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("demo.db"));
    hostdb::createDemoDatabase(path, options);
    const QString uri =
        cluster->uriFor(QStringLiteral("hostdb_demo_%1").arg(QCoreApplication::applicationPid()));
    hostdb::pg::createDemoDatabase(uri, cluster->superuserPassword, options);
    struct Drop {
        QString uri, password;
        ~Drop() { hostdb::pg::dropDatabase(uri, password); }
    } drop{uri, cluster->superuserPassword};

    sqlite3* lite = hostdb::openConnection(path);
    QStringList tables;
    const Contents embedded = sqliteContents(lite, &tables);
    hostdb::closeConnection(lite);
    PGconn* pg = hostdb::pg::connect(uri, {}, cluster->superuserPassword);
    const Contents server = serverContents(pg, tables);
    hostdb::pg::closeConnection(pg);

    ASSERT_GE(tables.size(), 30);
    for (const QString& table : tables) {
        const QStringList& expected = embedded.at(table);
        const QStringList& actual = server.at(table);
        EXPECT_EQ(actual.size(), expected.size()) << table;
        QCryptographicHash a(QCryptographicHash::Sha256), b(QCryptographicHash::Sha256);
        a.addData(expected.join(u'\n').toUtf8());
        b.addData(actual.join(u'\n').toUtf8());
        if (a.result() != b.result()) {
            // The first row that differs says why.
            for (qsizetype i = 0; i < std::min(expected.size(), actual.size()); ++i) {
                if (expected.at(i) != actual.at(i)) {
                    ADD_FAILURE() << table << " row " << i << ": " << expected.at(i) << " vs "
                                  << actual.at(i);
                    break;
                }
            }
        }
    }
}

// The demo users on either engine: each logs in with the demo password, a wrong one is refused,
// and the restricted user sees only his regions through the same tables.
class DemoUsersTest : public ::testing::TestWithParam<Engine> {};

TEST_P(DemoUsersTest, LogInAndSeeTheirRegions) {
    const hostdb::DemoOptions options = smallDemo(5);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("demo.db"));
    std::optional<PgCluster> cluster;
    QString uri;
    if (GetParam() == Engine::Sqlite) {
        hostdb::createDemoDatabase(path, options);
    } else {
        cluster = pgCluster();
        if (!cluster) {
            GTEST_SKIP() << "no PostgreSQL cluster (the tests run on one under CTest)";
        }
        uri = cluster->uriFor(
            QStringLiteral("hostdb_users_%1").arg(QCoreApplication::applicationPid()));
        hostdb::pg::createDemoDatabase(uri, cluster->superuserPassword, options);
    }
    const auto open = [&](const QString& user, const QString& password) {
        Db db;
        if (uri.isEmpty()) {
            db.lite = hostdb::openSession(path, user, password, 1);
        } else {
            db.pg = hostdb::pg::openSession(uri, user, password, 1);
        }
        return db;
    };
    const auto close = [](const Db& db) {
        hostdb::closeConnection(db.lite);
        hostdb::pg::closeConnection(db.pg);
    };
    for (const QString& user : hostdb::demoUsers()) {
        const Db db = open(user, options.password);
        EXPECT_EQ(value(db, "SELECT USER()").toString(), user);
        close(db);
        EXPECT_THROW(open(user, QStringLiteral("senha-errada")), hostdb::HostDbError) << user;
    }
    const Db seller = open(QStringLiteral("VENDEDOR"), options.password);
    EXPECT_EQ(column(seller, "SELECT DISTINCT C.SEQUENCIAL_REGIAO_VENDA FROM ZENTA_FIN__CLIENTE C "
                             "JOIN ZENTA_FIN__REGIAO_USUARIO R "
                             "ON R.SEQUENCIAL_REGIAO_VENDA = C.SEQUENCIAL_REGIAO_VENDA "
                             "WHERE R.USUARIO = USER() ORDER BY 1"),
              QStringList({"1", "2"}));
    if (seller.pg) {
        // On the server the demo users read; they write nothing but their session's tables.
        EXPECT_FALSE(run(seller, "DELETE FROM ZENTA_FIN__TITULO_RECEBER").error.isEmpty());
        EXPECT_FALSE(run(seller, "SELECT * FROM ZENTA__USUARIO").error.isEmpty());
        EXPECT_EQ(
            run(seller, "INSERT INTO ZENTA__CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, '2,5')").error,
            QString());
    }
    close(seller);
    if (!uri.isEmpty()) {
        hostdb::pg::dropDatabase(uri, cluster->superuserPassword);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, DemoUsersTest, kEngines, engineTestName);

} // namespace
