// Another session holds the database's write lock while a session opens: the opening waits for
// the lock (CORVANTA_DB_BUSY_TIMEOUT_MS), then either opens once the lock is gone or fails saying
// so. Nothing crashes, whichever way the connection is opened.
#include <hostdb/DemoData.h>
#include <hostdb/HostDb.h>

#include "session/db/Connection.h"
#include "session/db/DatabaseError.h"

#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace {

const QString kPassword = QStringLiteral("senha-lock");

// An exclusive write lock taken by a connection of its own, as another program writing holds it,
// and given up after a while from another thread (or when it goes out of scope).
class WriteLock {
public:
    explicit WriteLock(const QString& path) {
        sqlite3_open_v2(path.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE, nullptr);
        taken_ = sqlite3_exec(db_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~WriteLock() {
        if (releaser_.joinable()) {
            releaser_.join();
        } else {
            sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
        }
        sqlite3_close(db_);
    }
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;

    bool taken() const { return taken_; }

    void releaseAfter(std::chrono::milliseconds delay) {
        releaser_ = std::thread([this, delay] {
            std::this_thread::sleep_for(delay);
            sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
        });
    }

private:
    sqlite3* db_ = nullptr;
    bool taken_ = false;
    std::thread releaser_;
};

// What opening gave: empty when the session opened (and was closed again), else the message.
using Opener = QString (*)(const QString& path);

// As corvanta-report and corvanta-host open their session.
QString hostSession(const QString& path) {
    try {
        hostdb::closeConnection(hostdb::openSession(path, QStringLiteral("GERENTE"), kPassword));
        return {};
    } catch (const hostdb::HostDbError& e) {
        return e.message();
    }
}

// As the library opens a connection from its parameter list (and corvanta-db query does).
QString libraryConnection(const QString& path) {
    try {
        db::Connection connection(QStringLiteral("locked_test"), QStringLiteral("ORACLE"));
        connection.setParams(QStringLiteral("SERVER NAME=%1\nUSER NAME=GERENTE\nPASSWORD=%2\n"
                                            "EXTENSION=%3")
                                 .arg(path, kPassword, hostdb::extensionPath()));
        connection.open();
        return {};
    } catch (const db::DatabaseError& e) {
        return e.message();
    }
}

// corvanta-db itself; a crash shows as its own message.
QString tool(const QString& path) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("CORVANTA_DB_PASSWORD"), kPassword);
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(CORVANTA_DB_TOOL),
                  {QStringLiteral("query"), path, QStringLiteral("SELECT 1 FROM DUAL")});
    process.waitForFinished(60000);
    if (process.exitStatus() != QProcess::NormalExit) {
        return QStringLiteral("corvanta-db crashed");
    }
    return process.exitCode() == 0 ? QString() : QString::fromUtf8(process.readAllStandardError());
}

// The server extension loaded by a bare connection that does not wait first: its initialisation
// meets the lock itself, fails, and must leave nothing behind that closing would call.
QString bareExtensionLoad(const QString& path) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_busy_timeout(db, qEnvironmentVariableIntValue("CORVANTA_DB_BUSY_TIMEOUT_MS"));
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 1, nullptr);
    char* error = nullptr;
    const int rc = sqlite3_load_extension(db, hostdb::extensionPath().toUtf8().constData(),
                                          "sqlite3_corvantahostdb_init", &error);
    const QString message = rc == SQLITE_OK ? QString() : QString::fromUtf8(error);
    sqlite3_free(error);
    sqlite3_close_v2(db);
    return message;
}

struct LockCase {
    const char* name;
    Opener open;
    int releasedAfterMs; // -1: held until the opening has given up
    int timeoutMs;
    const char* failure; // what the message says; nullptr: the session opens
};

class LockedDatabase : public testing::TestWithParam<LockCase> {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        hostdb::DemoOptions options;
        options.titles = 0;
        options.password = kPassword;
        hostdb::createDemoDatabase(path(), options);
    }
    void TearDown() override { qunsetenv("CORVANTA_DB_BUSY_TIMEOUT_MS"); }
    QString path() const { return dir_.filePath(QStringLiteral("host.db")); }

    QTemporaryDir dir_;
};

TEST_P(LockedDatabase, WaitsForTheLockThenOpensOrSaysSo) {
    const LockCase& c = GetParam();
    qputenv("CORVANTA_DB_BUSY_TIMEOUT_MS", QByteArray::number(c.timeoutMs));
    QString message;
    {
        WriteLock lock(path());
        ASSERT_TRUE(lock.taken());
        if (c.releasedAfterMs >= 0) {
            lock.releaseAfter(std::chrono::milliseconds(c.releasedAfterMs));
        }
        message = c.open(path());
    }
    if (c.failure == nullptr) {
        EXPECT_EQ(message.toStdString(), "");
    } else {
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.failure))) << message.toStdString();
    }
    // The database is usable once the other session is done.
    EXPECT_EQ(c.open(path()).toStdString(), "");
}

constexpr const char* kLocked = "is locked by another session";

INSTANTIATE_TEST_SUITE_P(
    Openers, LockedDatabase,
    testing::Values(LockCase{"hostSessionGivesUp", hostSession, -1, 200, kLocked},
                    LockCase{"hostSessionOpensOnceFree", hostSession, 150, 10000, nullptr},
                    LockCase{"libraryConnectionGivesUp", libraryConnection, -1, 200, kLocked},
                    LockCase{"libraryConnectionOpensOnceFree", libraryConnection, 150, 10000,
                             nullptr},
                    LockCase{"toolGivesUp", tool, -1, 200, kLocked},
                    LockCase{"toolOpensOnceFree", tool, 150, 10000, nullptr},
                    LockCase{"bareExtensionLoadFailsCleanly", bareExtensionLoad, -1, 200,
                             "database is locked"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
