#include "PgTestServer.h"

#include "PgCluster.h"

#include <QCoreApplication>
#include <QUrl>
#include <gtest/gtest.h>
#include <stdexcept>

namespace pgtest {

namespace {

PGconn* connectTo(const Server& s, const QString& database) {
    const QByteArray host = s.host.toUtf8();
    const QByteArray port = s.port.toUtf8();
    const QByteArray name = database.toUtf8();
    const QByteArray password = s.password.toUtf8();
    const char* keywords[] = {"host", "port", "dbname", "user", "password", "client_encoding",
                              nullptr};
    const char* values[] = {host.constData(),     port.constData(), name.constData(), "postgres",
                            password.constData(), "UTF8",           nullptr};
    return PQconnectdbParams(keywords, values, 0);
}

PGconn* admin() {
    static PGconn* connection = [] {
        PGconn* c = connectTo(*server(), QStringLiteral("postgres"));
        if (PQstatus(c) != CONNECTION_OK) {
            throw std::runtime_error(PQerrorMessage(c));
        }
        return c;
    }();
    return connection;
}

// The template, made on first use and dropped when the tests end.
class Template : public testing::Environment {
public:
    const QString& name() {
        if (name_.isEmpty()) {
            name_ = QStringLiteral("corvanta_tpl_%1").arg(QCoreApplication::applicationPid());
            exec(admin(), QStringLiteral("CREATE DATABASE %1").arg(name_));
            PGconn* c = connect(name_);
            exec(c, QStringLiteral(
                        "CREATE EXTENSION orafce;"
                        "CREATE SCHEMA corvanta;"
                        "CREATE FUNCTION corvanta.sysdate() RETURNS oracle.date LANGUAGE sql AS "
                        "$$ SELECT '2026-12-15 12:00:00'::oracle.date $$;"
                        "CREATE FUNCTION corvanta.usuario() RETURNS text LANGUAGE sql AS "
                        "$$ SELECT 'ANA'::text $$;"));
            PQfinish(c);
        }
        return name_;
    }

    void TearDown() override {
        if (!name_.isEmpty()) {
            exec(admin(), QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name_));
        }
    }

private:
    QString name_;
};

Template* theTemplate() {
    static Template* environment =
        static_cast<Template*>(testing::AddGlobalTestEnvironment(new Template));
    return environment;
}

} // namespace

std::optional<Server> server() {
    const auto cluster = pgCluster();
    if (!cluster) {
        return std::nullopt;
    }
    const QUrl url(cluster->uri);
    return Server{cluster->uri, cluster->superuserPassword, url.host(),
                  QString::number(url.port())};
}

QString createDatabase() {
    static int counter = 0;
    const QString& from = theTemplate()->name();
    const QString name =
        QStringLiteral("corvanta_t_%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
    exec(admin(), QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(name, from));
    exec(
        admin(),
        QStringLiteral("ALTER DATABASE %1 SET search_path = public, oracle, pg_catalog").arg(name));
    return name;
}

void dropDatabase(const QString& name) {
    exec(admin(), QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
}

PGconn* connect(const QString& database) {
    PGconn* c = connectTo(*server(), database);
    if (PQstatus(c) != CONNECTION_OK) {
        const std::string message = PQerrorMessage(c);
        PQfinish(c);
        throw std::runtime_error(message);
    }
    return c;
}

void exec(PGconn* connection, const QString& sql) {
    PGresult* result = PQexec(connection, sql.toUtf8().constData());
    const ExecStatusType status = PQresultStatus(result);
    const std::string message = PQresultErrorMessage(result);
    PQclear(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        throw std::runtime_error(message);
    }
}

} // namespace pgtest
