/*
 * Keeps named connections in a registry and manages the driver connection behind each, either
 * adopted from a host or opened from the parameter list. Queries find a connection by name and
 * reach the driver through driverConnection, which opens it on demand. Closing first releases what
 * the attached queries hold, and generation_ changes whenever a driver connection is installed or
 * dropped.
 */
#include "Connection.h"

#include "DatabaseError.h"
#include "Query.h"

#include <QMap>
#include <QRegularExpression>

namespace db {

namespace {
// Created on first use, so it exists before the first connection registers, whatever the order of
// static initialisation.
QMap<QString, Connection*>& registry() {
    static QMap<QString, Connection*> connections;
    return connections;
}
} // namespace

Connection::Connection(QString name, QString driverName)
    : name_(std::move(name))
    , driverName_(std::move(driverName)) {
    const QString key = name_.toUpper();
    if (registry().contains(key)) {
        // Throwing from the constructor means the destructor never runs, so the earlier connection
        // keeps its entry. Names differing only in case collide.
        throw DatabaseError(QStringLiteral("Connection name '%1' is already in use").arg(name_));
    }
    registry().insert(key, this);
}

Connection::~Connection() {
    close();
    // Queries that outlive the connection must not reach back into it.
    for (Query* q : std::set<Query*>(queries_)) {
        q->connectionGone();
    }
    registry().remove(name_.toUpper());
}

Connection* Connection::find(const QString& name) {
    return registry().value(name.toUpper(), nullptr);
}

void Connection::setParams(const QString& text) {
    setParams(text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")), Qt::SkipEmptyParts));
}

void Connection::setParams(const QStringList& lines) {
    if (isConnected()) {
        throw DatabaseError(
            QStringLiteral("Cannot change the parameters of connection '%1' while it is connected")
                .arg(name_));
    }
    params_ = lines;
}

QString Connection::paramValue(const QString& name) const {
    return paramListValue(params_, name);
}

void Connection::setProgressHook(ProgressHook hook, int steps) {
    // Stored as well as applied, so that later connections receive the hook too.
    progressHook_ = std::move(hook);
    progressSteps_ = steps;
    if (driverConnection_) {
        driverConnection_->setProgressHook(progressHook_, progressSteps_);
    }
}

void Connection::adoptHandle(void* nativeHandle) {
    // Checked before close, so a null handle leaves the current connection as it was.
    if (nativeHandle == nullptr) {
        throw DatabaseError(QStringLiteral("No database handle to adopt"));
    }
    close();
    if (!driver_) {
        driver_ = createDriver(driverName_);
    }
    driverConnection_ = driver_->adopt(nativeHandle);
    adopted_ = true;
    ++generation_;
    if (progressHook_) {
        driverConnection_->setProgressHook(progressHook_, progressSteps_);
    }
}

void Connection::open() {
    if (isConnected()) {
        return;
    }
    if (!driver_) {
        driver_ = createDriver(driverName_);
    }
    driverConnection_ = driver_->open(params_);
    adopted_ = false;
    ++generation_;
    if (progressHook_) {
        driverConnection_->setProgressHook(progressHook_, progressSteps_);
    }
    if (afterConnect) {
        try {
            // The driver connection is already in place, so queries run by the hook use it instead
            // of opening again. If the hook fails, the connection is closed, and the next use
            // starts over with a full open.
            afterConnect(*this);
        } catch (...) {
            close();
            throw;
        }
    }
}

void Connection::close() {
    closeDatasets();
    // Statements are dropped before the driver connection they were made on. The loop walks a copy
    // of the set, so changes to queries_ during a call do not disturb it.
    for (Query* q : std::set<Query*>(queries_)) {
        q->dropStatement();
    }
    if (driverConnection_) {
        driverConnection_.reset();
        ++generation_;
    }
    adopted_ = false;
}

void Connection::closeDatasets() {
    for (Query* q : std::set<Query*>(queries_)) {
        q->close();
    }
}

void* Connection::nativeHandle() const {
    return driverConnection_ ? driverConnection_->nativeHandle() : nullptr;
}

// A query used before any handle was adopted opens the connection here, and a failed open reaches
// that query as an exception.
DriverConnection& Connection::driverConnection() {
    if (!driverConnection_) {
        open();
    }
    return *driverConnection_;
}

} // namespace db
