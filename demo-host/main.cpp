// corvanta-host: plays the suite's host application for the report library. It opens (and on
// first use creates) a host database, logs in, sets the current company, leaves its session
// parameters for the library, loads the library, synchronises it and offers the report from its
// menu, modally or not. On exit it releases the library and unloads it.
#include "LibraryBinding.h"

#include "fileio/ReplaceFile.h"
#include "hostdb/DemoData.h"
#include "hostdb/HostDb.h"
#include "hostdb/Session.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>
#include <QTemporaryFile>
#include <cstdio>
#include <memory>

namespace {

bool hasDisplay() {
    return !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

QString defaultLibrary() {
    return QDir(QCoreApplication::applicationDirPath())
        .filePath(QStringLiteral("../lib/libtitulosreceber.so"));
}

} // namespace

int main(int argc, char** argv) {
    if (!hasDisplay()) {
        std::fprintf(stderr,
                     "%s is a desktop program and finds no display here.\n"
                     "Run it under a virtual one, for example:\n"
                     "    xvfb-run -a ./run\n"
                     "(apt-get install xvfb), or set QT_QPA_PLATFORM=offscreen to run it unseen.\n",
                     argv[0]);
        return 2;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("corvanta-host"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Demo host of the receivables report library."));
    parser.addHelpOption();
    const QCommandLineOption dbOption(
        QStringLiteral("db"),
        QStringLiteral("Host database: a file, or a postgresql:// URI of a database on a server "
                       "(made with corvanta-db create), with any of libpq's settings "
                       "(sslmode=verify-full&sslrootcert=FILE, postgresql:///?service=NAME)."),
        QStringLiteral("file|uri"), QStringLiteral("demo/demo.db"));
    const QCommandLineOption userOption(QStringLiteral("user"), QStringLiteral("Database user."),
                                        QStringLiteral("user"), QStringLiteral("GERENTE"));
    const QCommandLineOption companyOption(QStringLiteral("company"),
                                           QStringLiteral("Current company."),
                                           QStringLiteral("code"), QStringLiteral("1"));
    const QCommandLineOption languageOption(QStringLiteral("language"),
                                            QStringLiteral("1 Portuguese, 2 Spanish, 3 English."),
                                            QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption titlesOption(QStringLiteral("titles"),
                                          QStringLiteral("Titles of a new demo database."),
                                          QStringLiteral("n"), QStringLiteral("2000"));
    const QCommandLineOption libraryOption(QStringLiteral("library"),
                                           QStringLiteral("The report library to load."),
                                           QStringLiteral("file"), defaultLibrary());
    parser.addOptions(
        {dbOption, userOption, companyOption, languageOption, titlesOption, libraryOption});
    parser.process(app);

    // The password is a setting, never an option on the command line (which other users see). On
    // a server, without it libpq finds one as it always does (its password file).
    const QString password = qEnvironmentVariable("CORVANTA_DB_PASSWORD");
    const QString file = parser.value(dbOption);
    if (password.isEmpty() && hostdb::engineOf(file) == hostdb::Engine::Embedded) {
        std::fprintf(stderr, "corvanta-host: set CORVANTA_DB_PASSWORD to the database user's "
                             "password (./run does it for the demo database).\n");
        return 2;
    }
    bool numbersOk = true;
    bool ok = false;
    const qint64 company = parser.value(companyOption).toLongLong(&ok);
    numbersOk = numbersOk && ok;
    const int titles = parser.value(titlesOption).toInt(&ok);
    numbersOk = numbersOk && ok;
    if (!numbersOk) {
        std::fprintf(stderr, "corvanta-host: --company and --titles take whole numbers\n");
        return 2;
    }

    // The host's open connection: a sqlite3* on the embedded database, a PGconn* on a server.
    const bool server = hostdb::engineOf(file) == hostdb::Engine::Server;
    std::unique_ptr<hostdb::Session> session;
    try {
        if (!server && !QFileInfo::exists(file)) {
            QDir().mkpath(QFileInfo(file).absolutePath());
            hostdb::DemoOptions options;
            options.titles = titles;
            options.password = password;
            // Made under a name beside it and renamed when complete: a start that is stopped
            // halfway leaves no half-made database for the next one to open.
            fileio::writeThroughTemporary(
                file,
                [&options](const QString& partial) {
                    QFile::remove(partial); // created afresh under the reserved name
                    hostdb::createDemoDatabase(partial, options);
                },
                fileio::Existing::Keep);
        }
        session =
            std::make_unique<hostdb::Session>(file, parser.value(userOption), password, company);
        session->writeSessionParameters(
            {{QStringLiteral("SERVER NAME"), hostdb::printableAddress(file)},
             {QStringLiteral("USER NAME"), parser.value(userOption).toUpper()},
             {QStringLiteral("DEFAULT COMPANY"), QString::number(company)},
             {QStringLiteral("LANGUAGE"), parser.value(languageOption)}});
    } catch (const hostdb::HostDbError& e) {
        std::fprintf(stderr, "corvanta-host: %s\n", e.message().toLocal8Bit().constData());
        return 1;
    } catch (const fileio::WriteError& e) {
        std::fprintf(stderr, "corvanta-host: %s\n", e.message().toLocal8Bit().constData());
        return 1;
    }

    // The library learns the engine of the handle from its settings: on a server, unless the
    // host names a settings file of its own, a settings file of this run says POSTGRESQL.
    QTemporaryFile serverSettings;
    if (server && qEnvironmentVariableIsEmpty("CORVANTA_TITULOSRECEBER_SETTINGS")) {
        if (!serverSettings.open()) {
            std::fprintf(stderr, "corvanta-host: cannot write the library's settings\n");
            return 1;
        }
        serverSettings.write(
            QStringLiteral("[Database]\nDriver=%1\n").arg(session->libraryDriver()).toUtf8());
        serverSettings.flush();
        qputenv("CORVANTA_TITULOSRECEBER_SETTINGS", QFile::encodeName(serverSettings.fileName()));
    }

    int exitCode = 0;
    {
        LibraryBinding library(parser.value(libraryOption));
        if (!library.isLoaded()) {
            std::fprintf(stderr, "corvanta-host: %s\n", library.error().toLocal8Bit().constData());
            return 1;
        }
        if (!library.dbSync(session->handle())) {
            QMessageBox::critical(nullptr, QStringLiteral("corvanta-host"), library.error());
            exitCode = 1;
        } else {
            QMainWindow window;
            window.setWindowTitle(
                QStringLiteral("Corvanta — %1 (%2)")
                    .arg(server ? hostdb::printableAddress(file) : QFileInfo(file).fileName(),
                         parser.value(userOption).toUpper()));
            auto* menu = window.menuBar()->addMenu(QStringLiteral("&Financeiro"));
            auto report = [&](bool modal) {
                if (!library.openReport(modal)) {
                    QMessageBox::critical(&window, QStringLiteral("corvanta-host"),
                                          library.error());
                }
            };
            menu->addAction(QStringLiteral("Relatório Títulos Receber Geral"), &window,
                            [&] { report(true); });
            menu->addAction(QStringLiteral("Relatório Títulos Receber Geral (não modal)"), &window,
                            [&] { report(false); });
            menu->addSeparator();
            menu->addAction(QStringLiteral("&Sair"), &window, &QWidget::close);
            window.setCentralWidget(
                new QLabel(QStringLiteral("Escolha o relatório no menu Financeiro."), &window));
            window.statusBar()->showMessage(QStringLiteral("Empresa %1").arg(company));
            window.resize(640, 360);
            window.show();
            exitCode = app.exec();
        }
        if (!library.libExit()) {
            std::fprintf(stderr, "corvanta-host: %s\n", library.error().toLocal8Bit().constData());
        }
    }
    return exitCode;
}
