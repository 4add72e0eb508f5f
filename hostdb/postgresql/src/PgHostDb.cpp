#include <hostdb/PgHostDb.h>

#include "PgRowSink.h"
#include "PgSupport.h"
#include "SchemaTranslation.h"
#include "reference_sql.h"
#include "routines_pg_sql.h"
#include "schema_sql.h"
#include "session/db/postgresql/ConnectionText.h"
#include "support_pg_sql.h"

#include <QRegularExpression>
#include <QTimeZone>

namespace hostdb::pg {

namespace {

using detail::run;

// Every connection to a host database reads orafce's Oracle functions and DUAL before the
// built-in ones, and takes date texts as the suite writes them (dd/mm/yyyy).
constexpr const char* kSearchPath = "corvanta, oracle, pg_catalog, public";

QString databaseName(const QString& uri) {
    const QString database = detail::databaseOf(uri);
    if (database.isEmpty()) {
        throw HostDbError(
            QStringLiteral("%1 names no database, nor does its service").arg(printableUri(uri)));
    }
    return database;
}

QString identifier(PGconn* connection, const QString& name) {
    const QByteArray utf8 = name.toUtf8();
    char* quoted =
        PQescapeIdentifier(connection, utf8.constData(), static_cast<size_t>(utf8.size()));
    if (quoted == nullptr) {
        throw HostDbError(detail::serverMessage(connection));
    }
    const QString result = QString::fromUtf8(quoted);
    PQfreemem(quoted);
    return result;
}

QString literal(PGconn* connection, const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    char* quoted = PQescapeLiteral(connection, utf8.constData(), static_cast<size_t>(utf8.size()));
    if (quoted == nullptr) {
        throw HostDbError(detail::serverMessage(connection));
    }
    const QString result = QString::fromUtf8(quoted);
    PQfreemem(quoted);
    return result;
}

struct Connection {
    PGconn* pg = nullptr;
    ~Connection() { PQfinish(pg); }
};

// The empty database's objects, in the order PostgreSQL needs them; foreign keys apart, so that
// the demo data can go in before them.
void createObjects(PGconn* db, const TranslatedSchema& schema) {
    exec(db, QStringLiteral("SET check_function_bodies = off; SET search_path = %1")
                 .arg(QLatin1String(kSearchPath)));
    exec(db, QStringLiteral("CREATE EXTENSION orafce"));
    exec(db, QString::fromUtf8(kSupportPgSql));
    for (const QStringList* part : {&schema.schemas, &schema.tables, &schema.views}) {
        for (const QString& statement : *part) {
            exec(db, statement);
        }
    }
    exec(db, QString::fromUtf8(kRoutinesPgSql));
    exec(db, translateReferenceRows(QString::fromUtf8(kReferenceSql)));
    const QString database = identifier(db, QString::fromUtf8(PQdb(db)));
    exec(db, QStringLiteral("ALTER DATABASE %1 SET search_path = %2")
                 .arg(database, QLatin1String(kSearchPath)));
    exec(db, QStringLiteral("ALTER DATABASE %1 SET datestyle = 'ISO, DMY'").arg(database));
    exec(db, QStringLiteral("ALTER DATABASE %1 SET timezone = %2")
                 .arg(database, literal(db, QString::fromUtf8(QTimeZone::systemTimeZoneId()))));
    // Only the users the database grants may connect (corvanta.concede_acesso).
    exec(db, QStringLiteral("REVOKE CONNECT, TEMPORARY ON DATABASE %1 FROM PUBLIC").arg(database));
}

// Identity columns go on from the largest key written, as SQLite numbers rows.
void advanceIdentities(PGconn* db) {
    exec(db, QStringLiteral(R"(
DO $$
DECLARE c record;
BEGIN
    FOR c IN SELECT n.nspname, t.relname, a.attname
               FROM pg_attribute a JOIN pg_class t ON t.oid = a.attrelid
               JOIN pg_namespace n ON n.oid = t.relnamespace
              WHERE a.attidentity <> '' AND n.nspname LIKE 'zenta%' LOOP
        EXECUTE format('SELECT setval(pg_get_serial_sequence(%L, %L), coalesce(max(%I), 0) + 1, false) FROM %I.%I',
                       c.nspname || '.' || c.relname, c.attname, c.attname, c.nspname, c.relname);
    END LOOP;
END $$)"));
}

template <typename Fill> void create(const QString& uri, const QString& password, Fill fill) {
    const QString database = databaseName(uri);
    {
        Connection server{detail::connectTo(uri, {}, password, QStringLiteral("postgres"))};
        // Byte order for texts, as the embedded database sorts them; case mapping of UTF-8.
        exec(server.pg, QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8' "
                                       "LC_COLLATE 'C' LC_CTYPE 'C.UTF-8'")
                            .arg(identifier(server.pg, database)));
    }
    try {
        Connection db{detail::connectTo(uri, {}, password)};
        const TranslatedSchema schema = translateSchema(QString::fromUtf8(kSchemaSql));
        exec(db.pg, QStringLiteral("BEGIN"));
        createObjects(db.pg, schema);
        fill(db.pg);
        advanceIdentities(db.pg);
        for (const QString& statement : schema.foreignKeys) {
            exec(db.pg, statement);
        }
        exec(db.pg, QStringLiteral("COMMIT"));
        exec(db.pg, QStringLiteral("ANALYZE"));
    } catch (...) {
        try {
            dropDatabase(uri, password);
        } catch (const HostDbError&) {
            // The creation's own failure is the one to report.
        }
        throw;
    }
}

} // namespace

bool isServerUri(const QString& text) {
    return text.startsWith(QLatin1String("postgresql://")) ||
           text.startsWith(QLatin1String("postgres://"));
}

QString printableUri(const QString& uri) {
    return db::postgresql::printableConnectionText(uri);
}

void createDatabase(const QString& uri, const QString& superuserPassword) {
    create(uri, superuserPassword, [](PGconn*) {});
}

void createDemoDatabase(const QString& uri, const QString& superuserPassword,
                        const DemoOptions& options) {
    checkDemoOptions(options);
    create(uri, superuserPassword, [&](PGconn* db) {
        PgRowSink sink(db);
        generateDemoData(sink, options);
    });
}

void dropDatabase(const QString& uri, const QString& superuserPassword) {
    const QString database = databaseName(uri);
    Connection server{detail::connectTo(uri, {}, superuserPassword, QStringLiteral("postgres"))};
    exec(server.pg, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)")
                        .arg(identifier(server.pg, database)));
}

PGconn* connect(const QString& uri, const QString& user, const QString& password) {
    return detail::connectTo(uri, user.trimmed().toLower(), password);
}

PGconn* openSession(const QString& uri, const QString& user, const QString& password,
                    qint64 company) {
    PGconn* connection = connect(uri, user, password);
    try {
        exec(connection, QStringLiteral("SELECT corvanta.abre_sessao(); "
                                        "SELECT zenta.set_nls_parameters()"));
        if (company != 0) {
            run(connection, QStringLiteral("SELECT zenta.pkg_zenta__set_empresa($1)"), {company});
        }
    } catch (...) {
        PQfinish(connection);
        throw;
    }
    return connection;
}

QString serverStatement(const QString& embeddedSql) {
    static const QRegularExpression sessionTable(
        QStringLiteral("\\b(ZENTA)\\.(ZENTA_SESSION|CLAUSULA_IN)\\b|"
                       "\\b(ZENTA_FIS)\\.(INCONSISTENCIA_CONTABILIZACAO)\\b"));
    static const QRegularExpression sysdate(QStringLiteral("\\bSYSDATE\\(\\)"));
    static const QRegularExpression user(QStringLiteral("\\bUSER\\(\\)"));
    static const QRegularExpression placeholder(QStringLiteral("\\?(\\d+)"));
    QString sql = qualifiedName(embeddedSql);
    sql.replace(sessionTable, QStringLiteral("pg_temp.\\1\\3__\\2\\4"));
    sql.replace(sysdate, QStringLiteral("corvanta.sysdate()"));
    sql.replace(user, QStringLiteral("corvanta.usuario()"));
    return sql.replace(placeholder, QStringLiteral("$\\1"));
}

void closeConnection(PGconn* connection) {
    PQfinish(connection);
}

void exec(PGconn* connection, const QString& sql) {
    detail::check(connection, PQexec(connection, sql.toUtf8().constData()));
}

void createUser(PGconn* admin, const QString& user, const QString& password, const QString& name) {
    run(admin, QStringLiteral("SELECT corvanta.cria_usuario($1, $2, $3)"),
        {user, password, name.isEmpty() ? QVariant() : QVariant(name)});
}

void grantCompany(PGconn* admin, const QString& user, qint64 company) {
    run(admin,
        QStringLiteral("INSERT INTO zenta.usuario_empresa (usuario, codigo_empresa) "
                       "VALUES (upper(btrim($1)), $2) ON CONFLICT DO NOTHING"),
        {user, company});
}

void setServerClockOffset(PGconn* connection, qint64 seconds) {
    run(connection,
        QStringLiteral("INSERT INTO zenta.relogio_servidor AS r "
                       "(id, deslocamento_segundos, data_fixa) VALUES (1, $1, NULL) "
                       "ON CONFLICT (id) DO UPDATE SET deslocamento_segundos = $1, "
                       "data_fixa = NULL"),
        {seconds});
}

void setServerClockFixed(PGconn* connection, const QDateTime& at) {
    run(connection,
        QStringLiteral("INSERT INTO zenta.relogio_servidor AS r "
                       "(id, deslocamento_segundos, data_fixa) VALUES (1, 0, $1) "
                       "ON CONFLICT (id) DO UPDATE SET deslocamento_segundos = 0, "
                       "data_fixa = $1"),
        {at});
}

void resetServerClock(PGconn* connection) {
    setServerClockOffset(connection, 0);
}

void writeSessionParameters(PGconn* connection, const QList<QPair<QString, QString>>& parameters) {
    run(connection, QStringLiteral("SELECT corvanta.abre_sessao()"));
    qint64 order = 0;
    for (const auto& [name, value] : parameters) {
        run(connection,
            QStringLiteral("INSERT INTO pg_temp.zenta__zenta_session "
                           "(name, c_value, n_value) VALUES ($1, $2, $3)"),
            {QStringLiteral("*BDE*") + name, value, ++order});
    }
}

} // namespace hostdb::pg
