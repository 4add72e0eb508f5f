#include "PostgresDriver.h"

#include "../DatabaseError.h"
#include "../Param.h"
#include "ConnectionText.h"
#include "PostgresSession.h"

#include <libpq-fe.h>
#include <vector>

namespace db::postgresql {

namespace {

// The connection's settings in libpq's terms, in the order libpq applies them: later ones win.
class Settings {
public:
    void add(const char* keyword, const QString& value) {
        if (!value.isEmpty()) {
            keywords_.push_back(keyword);
            values_.push_back(value.toUtf8());
        }
    }

    // expandDbname: the first dbname is a connection text whose settings take its place.
    PGconn* connect(bool expandDbname) const {
        std::vector<const char*> keywords = keywords_;
        std::vector<const char*> values;
        for (const QByteArray& value : values_) {
            values.push_back(value.constData());
        }
        keywords.push_back(nullptr);
        values.push_back(nullptr);
        return PQconnectdbParams(keywords.data(), values.data(), expandDbname ? 1 : 0);
    }

private:
    std::vector<const char*> keywords_;
    std::vector<QByteArray> values_;
};

QString firstValue(const QStringList& params, std::initializer_list<const char*> names) {
    for (const char* name : names) {
        const QString value = paramListValue(params, QLatin1String(name));
        if (!value.isEmpty()) {
            return value;
        }
    }
    return {};
}

} // namespace

std::unique_ptr<DriverConnection> PostgresDriver::adopt(void* nativeHandle) {
    return std::make_unique<PostgresSession>(static_cast<PGconn*>(nativeHandle), false);
}

std::unique_ptr<DriverConnection> PostgresDriver::open(const QStringList& params) {
    const QString server = paramListValue(params, QStringLiteral("SERVER NAME")).trimmed();
    const QString password = paramListValue(params, QStringLiteral("PASSWORD"));

    Settings settings;
    settings.add("connect_timeout", QStringLiteral("10"));
    settings.add("keepalives", QStringLiteral("1"));
    settings.add("keepalives_idle", QStringLiteral("30"));
    settings.add("keepalives_interval", QStringLiteral("10"));
    settings.add("keepalives_count", QStringLiteral("3"));
    settings.add("application_name", QStringLiteral("titulosreceber"));
    settings.add("dbname", server);
    settings.add("host", paramListValue(params, QStringLiteral("HOST")).trimmed());
    settings.add("port", paramListValue(params, QStringLiteral("PORT")).trimmed());
    settings.add("dbname", paramListValue(params, QStringLiteral("DATABASE")).trimmed());
    settings.add("user", firstValue(params, {"USER NAME", "USER_NAME"}).trimmed());
    settings.add("password", password);
    settings.add("client_encoding", QStringLiteral("UTF8"));
    if (server.isEmpty() && paramListValue(params, QStringLiteral("HOST")).isEmpty() &&
        paramListValue(params, QStringLiteral("DATABASE")).isEmpty()) {
        throw DatabaseError(
            QStringLiteral("No database server given (parameter SERVER NAME, or HOST and "
                           "DATABASE)"));
    }

    // libpq quotes a connection text it cannot read, or the part it stumbled on, password and
    // all.
    const QString problem = connectionTextProblem(server);
    if (!problem.isEmpty()) {
        throw DatabaseError(problem);
    }

    // Only SERVER NAME is a connection text: a DATABASE that held "dbname=x sslmode=disable" must
    // stay a database's name, not change how the connection is made.
    PGconn* connection = settings.connect(!server.isEmpty());
    if (connection == nullptr) {
        throw DatabaseError(QStringLiteral("Out of memory connecting to the database server"));
    }
    if (PQstatus(connection) != CONNECTION_OK) {
        const QString message = QString::fromUtf8(PQerrorMessage(connection)).trimmed();
        PQfinish(connection);
        throw DatabaseError(redactedConnectionMessage(message, server, {password}));
    }
    auto session = std::make_unique<PostgresSession>(connection, true);

    // The session's temporary objects, when the database is a host database.
    auto probe =
        session->prepare(QStringLiteral("SELECT to_regproc('corvanta.abre_sessao') IS NOT NULL"));
    const Params none;
    probe->execute(none);
    const bool hostDatabase = probe->hasRow() && probe->columnValue(0).toLongLong() == 1;
    probe.reset();
    if (hostDatabase) {
        auto opening = session->prepare(QStringLiteral("SELECT CORVANTA.ABRE_SESSAO()"));
        opening->execute(none);
    }
    return session;
}

} // namespace db::postgresql
