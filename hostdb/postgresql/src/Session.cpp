#include <hostdb/Session.h>

#include <hostdb/PgHostDb.h>

namespace hostdb {

Engine engineOf(const QString& address) {
    return pg::isServerUri(address) ? Engine::Server : Engine::Embedded;
}

QString libraryDriver(Engine engine) {
    return engine == Engine::Server ? QStringLiteral("POSTGRESQL") : QStringLiteral("ORACLE");
}

QString printableAddress(const QString& address) {
    // A file named like a connection text is printed without its password all the same.
    return pg::printableUri(address);
}

Session::Session(const QString& address, const QString& user, const QString& password,
                 qint64 company) {
    if (engineOf(address) == Engine::Server) {
        server_ = pg::openSession(address, user, password, company);
        return;
    }
    embedded_ = openSession(address, user, password, company);
}

Session::~Session() {
    closeConnection(embedded_);
    pg::closeConnection(server_);
}

void* Session::handle() const {
    return server_ != nullptr ? static_cast<void*>(server_) : static_cast<void*>(embedded_);
}

void Session::writeSessionParameters(const QList<QPair<QString, QString>>& parameters) {
    if (server_ != nullptr)
        pg::writeSessionParameters(server_, parameters);
    else
        hostdb::writeSessionParameters(embedded_, parameters);
}

} // namespace hostdb
