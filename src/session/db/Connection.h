#pragma once

#include "Driver.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <set>

namespace db {

class Query;

// A named database connection, the one object that queries address by name ("Data_Base";
// names compare case-insensitively). It either adopts a connection handle that a host opened --
// and then never closes it, only lets go of it -- or opens a connection of its own from its
// NAME=VALUE parameter list, in which case (and only then) it runs its after-connect hook.
// A query on a connection that is not connected makes it open by itself.
class Connection {
public:
    explicit Connection(QString name, QString driverName = QStringLiteral("ORACLE"));
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    const QString& name() const { return name_; }

    // The connection registered under this name, or nullptr.
    static Connection* find(const QString& name);

    // NAME=VALUE lines. Replacing them is only allowed while not connected.
    const QStringList& params() const { return params_; }
    void setParams(const QString& text);
    void setParams(const QStringList& lines);
    // The value of the first line with that name, or a null string.
    QString paramValue(const QString& name) const;

    // Runs after the connection has opened with its own parameters; a failure fails the opening.
    std::function<void(Connection&)> afterConnect;

    // The progress hook of the connection's statements (DriverConnection::setProgressHook). It
    // stays with the connection while it closes and opens again, until it is replaced; an empty
    // hook removes it.
    void setProgressHook(ProgressHook hook, int steps);

    void adoptHandle(void* nativeHandle);
    void open();
    // Closes every open query on the connection, then lets go of an adopted handle or closes an
    // own connection.
    void close();
    void closeDatasets();

    bool isConnected() const { return driverConnection_ != nullptr; }
    bool isAdopted() const { return isConnected() && adopted_; }
    void* nativeHandle() const;

    // The driver connection, opening the connection by itself when needed.
    DriverConnection& driverConnection();
    // Changes every time the connection is opened, adopted or closed, so that queries know when
    // their prepared statements belong to a session that is gone.
    quint64 generation() const { return generation_; }

private:
    friend class Query;
    void attach(Query* query) { queries_.insert(query); }
    void detach(Query* query) { queries_.erase(query); }

    QString name_;
    QString driverName_;
    QStringList params_;
    std::unique_ptr<Driver> driver_;
    std::unique_ptr<DriverConnection> driverConnection_;
    bool adopted_ = false;
    quint64 generation_ = 0;
    ProgressHook progressHook_;
    int progressSteps_ = 0;
    std::set<Query*> queries_;
};

} // namespace db
