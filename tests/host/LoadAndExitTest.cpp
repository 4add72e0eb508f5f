// The library in a host process from loading to the end of the process, in the orders hosts use:
// with and without their own application object, with and without LibExit and unloading, with
// report windows still open. Each order runs in its own process (tests/host/LoadProbe.cpp); the
// process must end normally, which under the sanitizers also means no invalid access at exit.
#include "QtPrinters.h"

#include <hostdb/HostDb.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString kNoWindowSystem = QStringLiteral("A biblioteca não foi inicializada: o processo não "
                                               "tem interface gráfica (QApplication) nem tela "
                                               "disponível.");
const QString kNullHandle = QStringLiteral("DBSync recebeu um handle de banco de dados nulo.");

struct Probe {
    QStringList lines;
    QString errors;
};

class LoadAndExit : public testing::Test {
protected:
    static void SetUpTestSuite() {
        directory = new QTemporaryDir;
        database = directory->filePath(QStringLiteral("host.db"));
        hostdb::createDatabase(database);
        sqlite3* admin = hostdb::openConnection(database);
        hostdb::exec(admin, QStringLiteral("INSERT INTO ZENTA_FIS__EMPRESA (CODIGO_EMPRESA, "
                                           "RAZAO_SOCIAL) VALUES (1, 'Aurora')"));
        hostdb::setUserPassword(admin, QStringLiteral("ana"), QStringLiteral("senha-de-teste"));
        hostdb::grantCompany(admin, QStringLiteral("ana"), 1);
        hostdb::closeConnection(admin);
    }
    static void TearDownTestSuite() {
        delete directory;
        directory = nullptr;
    }

    // Runs the probe through the steps ("sync" stands for a DBSync on the test database); says
    // what it printed, after checking that it ended normally.
    static Probe run(QStringList steps, bool withPlatform = true) {
        steps.replaceInStrings(QRegularExpression(QStringLiteral("^sync$")),
                               QStringLiteral("sync=") + database);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        if (withPlatform) {
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        }
        QProcess probe;
        probe.setProcessEnvironment(environment);
        Probe result;
        // LeakSanitizer's stop-the-world tracer now and then crashes on its own while the process
        // ends, before it has looked at a single allocation. That says nothing of the library, so
        // the order is run again; a leak report or any other failure is never retried.
        for (int attempt = 1;; ++attempt) {
            probe.start(QStringLiteral(LOAD_PROBE),
                        QStringList{QStringLiteral(TITULOSRECEBER_LIBRARY)} << steps);
            EXPECT_TRUE(probe.waitForFinished(120000));
            result.errors = QString::fromUtf8(probe.readAllStandardError());
            if (attempt == 3 || !result.errors.contains(QStringLiteral(
                                    "LeakSanitizer has encountered a fatal error"))) {
                break;
            }
        }
        EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit) << result.errors.toStdString();
        EXPECT_EQ(probe.exitCode(), 0) << result.errors.toStdString();
        for (const QString& line :
             QString::fromUtf8(probe.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts)) {
            result.lines << line.trimmed();
        }
        return result;
    }

    static QTemporaryDir* directory;
    static QString database;
};

QTemporaryDir* LoadAndExit::directory = nullptr;
QString LoadAndExit::database;

TEST_F(LoadAndExit, WithoutAWindowSystemTheLibraryFailsClearly) {
    const QStringList expected{QStringLiteral("sync-null 1 ") + kNoWindowSystem};
    EXPECT_EQ(run({"load", "sync-null", "unload"}, false).lines,
              expected + QStringList{"unload 0"});
    EXPECT_EQ(run({"load", "sync-null"}, false).lines, expected);
}

TEST_F(LoadAndExit, EveryOrderOfCallsEndsTheProcessCleanly) {
    struct Case {
        const char* order;
        QStringList steps;
        QStringList expected;
    };
    const QStringList opened{"sync 0", "report 0"};
    const QStringList released = opened + QStringList{"exit 0"};
    const auto then = [](QStringList lines, const QString& line) { return lines << line; };
    const QList<Case> cases = {
        // The library makes its own application object.
        {"failure, never unloaded", {"load", "sync-null"}, {"sync-null 1 " + kNullHandle}},
        {"report open, never unloaded", {"load", "sync", "report"}, opened},
        {"LibExit, never unloaded", {"load", "sync", "report", "exit"}, released},
        {"unloaded with a report open",
         {"load", "sync", "report", "unload"},
         then(opened, "unload 0")},
        {"LibExit and unloaded",
         {"load", "sync", "report", "exit", "unload"},
         then(released, "unload 0")},
        // The host's application object, destroyed when its main function returns.
        {"host app, report open, never unloaded", {"app", "load", "sync", "report"}, opened},
        {"host app, LibExit, never unloaded", {"app", "load", "sync", "report", "exit"}, released},
        {"host app, LibExit and unloaded",
         {"app", "load", "sync", "report", "exit", "unload"},
         then(released, "unload 0")},
        {"host app ends before the unload",
         {"app", "load", "sync", "report", "end-app", "unload"},
         then(opened, "unload 0")},
        {"host app ends, then calls",
         {"app", "load", "sync", "report", "end-app", "report", "exit"},
         opened + QStringList{"report 1 " + kNoWindowSystem, "exit 1 " + kNoWindowSystem}},
        // The host's application object, never destroyed.
        {"leaked host app, report open", {"leaked-app", "load", "sync", "report"}, opened},
        {"leaked host app, LibExit", {"leaked-app", "load", "sync", "report", "exit"}, released},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        EXPECT_EQ(run(c.steps).lines, c.expected);
    }
}

TEST_F(LoadAndExit, TheLastErrorTextStaysReadableUntilTheNextCall) {
    // The host's exit handlers run after the library's own objects are gone: the text must still
    // be there.
    for (const char* app : {"", "app"}) {
        SCOPED_TRACE(app);
        QStringList steps{"error-at-exit", "load", "sync-null"};
        if (*app != '\0') {
            steps.prepend(app);
        }
        EXPECT_EQ(run(steps).lines,
                  (QStringList{"sync-null 1 " + kNullHandle, "at exit: " + kNullHandle}));
    }
}

} // namespace
