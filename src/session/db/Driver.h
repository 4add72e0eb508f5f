#pragma once

#include "Param.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

namespace db {

// A prepared statement of one driver connection. The driver adapts the text to its engine once,
// when the statement is prepared; executing it again only rebinds the parameters.
class DriverStatement {
public:
    virtual ~DriverStatement() = default;

    // Binds the parameters by name and runs the statement up to its first row (if any).
    virtual void execute(const Params& params) = 0;
    // True while a row is current after execute() or next().
    virtual bool hasRow() const = 0;
    virtual void next() = 0;
    virtual int columnCount() const = 0;
    virtual QString columnName(int column) const = 0;
    // Integers as qlonglong, numbers as double, texts as QString, binaries as QByteArray, columns
    // declared as dates as QDateTime, NULL as an invalid QVariant.
    virtual QVariant columnValue(int column) const = 0;
    // Ends the current execution and frees its cursor; the statement can be executed again.
    virtual void reset() = 0;
};

// Asked now and then while a statement runs; returning false cancels the statement.
using ProgressHook = std::function<bool()>;

// One open session on a database engine.
class DriverConnection {
public:
    virtual ~DriverConnection() = default;
    virtual std::unique_ptr<DriverStatement> prepare(const QString& sql) = 0;
    // The engine's own handle (a sqlite3* for the SQLite driver, a PGconn* for PostgreSQL).
    virtual void* nativeHandle() const = 0;

    // While set, the hook is called about every `steps` units of the engine's own work (virtual
    // machine steps for SQLite) while any statement of this session runs, the statements inside
    // server routines included. When it returns false the running statement stops as soon as
    // the engine allows and fails with QueryCancelled; a statement that writes is let finish
    // first, since stopping it would undo the whole transaction. The hook must not use this
    // session: doing so fails with DatabaseError. An empty hook removes it; the session removes
    // it as well when it ends, also from a handle it adopted.
    virtual void setProgressHook(ProgressHook hook, int steps) = 0;
};

// Makes driver connections, either over a handle that a host already opened (which the connection
// never closes) or from a NAME=VALUE parameter list.
class Driver {
public:
    virtual ~Driver() = default;
    virtual std::unique_ptr<DriverConnection> adopt(void* nativeHandle) = 0;
    virtual std::unique_ptr<DriverConnection> open(const QStringList& params) = 0;
};

using DriverFactory = std::function<std::unique_ptr<Driver>()>;

// Drivers by name (case-insensitive). Registered from the start: "ORACLE", the SQLite driver with
// the Oracle dialect (the embedded host database), and "POSTGRESQL", the PostgreSQL driver with
// the same dialect.
void registerDriver(const QString& name, DriverFactory factory);
std::unique_ptr<Driver> createDriver(const QString& name);

// The value of NAME in a NAME=VALUE list (first match, name case-insensitive), or a null string.
QString paramListValue(const QStringList& params, const QString& name);

} // namespace db
