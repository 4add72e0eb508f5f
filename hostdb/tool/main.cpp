// corvanta-db: the engineer's tool for host databases.
//   create FILE|URI [--titles N] [--seed S] [--anchor dd/mm/yyyy] [--password P]
//   query FILE|URI [--user U] [--password P] [--] SQL
// URI is a postgresql:// address of a database on a server, with any of libpq's settings (TLS, a
// service, the password file). The password comes from --password or the environment variable
// CORVANTA_DB_PASSWORD; it is never printed. Creating on a server logs in as the URI's user with
// the password in CORVANTA_PG_PASSWORD (or libpq's own settings). "--" ends the options: what
// follows is FILE or SQL even when it starts with "--".
#include <hostdb/DemoData.h>
#include <hostdb/HostDb.h>
#include <hostdb/PgHostDb.h>
#include <hostdb/Session.h>

#include "fileio/ReplaceFile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>
#include <unistd.h>

#ifdef CORVANTA_DB_HAS_QUERY
#include "session/db/Connection.h"
#include "session/db/DatabaseError.h"
#include "session/db/Query.h"
#include "session/db/dialect/SqlTokenizer.h"
#endif

namespace {

constexpr int kUsageError = 2;
constexpr int kFailure = 1;

const char* const kUsage =
    "usage: corvanta-db create FILE|URI [--titles N] [--seed S] [--anchor dd/mm/yyyy] "
    "[--password P]\n"
    "       corvanta-db query FILE|URI [--user U] [--password P] [--] SQL\n"
    "URI: postgresql://[user@]host[:port]/database[?setting=value&...], a database on a\n"
    "server, with any of libpq's settings (sslmode=verify-full&sslrootcert=FILE,\n"
    "postgresql:///?service=NAME); creating one logs in as its user with the password in\n"
    "CORVANTA_PG_PASSWORD.\n"
    "The password may also come from the environment variable CORVANTA_DB_PASSWORD; on a\n"
    "server, without one libpq looks in its password file (PGPASSFILE, ~/.pgpass).\n"
    "Arguments after -- are never options (a statement may then begin with a -- comment).\n";

int usage(const QString& problem) {
    std::fprintf(stderr, "corvanta-db: %s\n%s", qPrintable(problem), kUsage);
    return kUsageError;
}

int failure(const QString& message) {
    std::fprintf(stderr, "corvanta-db: %s\n", qPrintable(message));
    return kFailure;
}

// FILE, the options of the command, and the remaining words.
struct Arguments {
    QString file;
    QMap<QString, QString> options;
    QStringList rest;
};

std::optional<Arguments> parse(const QStringList& words, const QStringList& knownOptions,
                               QString* problem) {
    Arguments arguments;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString& word = words.at(i);
        if (!optionsEnded && word == QLatin1String("--")) {
            optionsEnded = true;
        } else if (!optionsEnded && word.startsWith(QStringLiteral("--"))) {
            if (!knownOptions.contains(word)) {
                *problem = QStringLiteral("unknown option %1").arg(word);
                return std::nullopt;
            }
            if (i + 1 >= words.size()) {
                *problem = QStringLiteral("%1 needs a value").arg(word);
                return std::nullopt;
            }
            arguments.options.insert(word, words.at(++i));
        } else if (arguments.file.isEmpty()) {
            arguments.file = word;
        } else {
            arguments.rest.append(word);
        }
    }
    if (arguments.file.isEmpty()) {
        *problem = QStringLiteral("no database file given");
        return std::nullopt;
    }
    return arguments;
}

QString password(const Arguments& arguments) {
    return arguments.options.value(QStringLiteral("--password"),
                                   qEnvironmentVariable("CORVANTA_DB_PASSWORD"));
}

// The file a create is building, removed when the tool is interrupted: the target only ever
// appears complete. Kept as bytes so that the signal handler needs nothing but unlink.
QByteArray g_partialFile;
QByteArray g_partialJournal;

void removePartialFile(int signal) {
    ::unlink(g_partialFile.constData());
    ::unlink(g_partialJournal.constData());
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// Fills a new file beside target and renames it to target when complete, so that an interrupted
// or failed run leaves no target behind; a target made meanwhile by someone else stays.
void createInPlace(const QString& target, const hostdb::DemoOptions& options) {
    try {
        fileio::writeThroughTemporary(
            target,
            [&options](const QString& partial) {
                g_partialFile = QFile::encodeName(partial);
                g_partialJournal = g_partialFile + "-journal";
                for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
                    std::signal(signal, removePartialFile);
                }
                // The database is created afresh under the reserved name.
                QFile::remove(partial);
                hostdb::createDemoDatabase(partial, options);
            },
            fileio::Existing::Keep);
    } catch (const fileio::WriteError& error) {
        throw hostdb::HostDbError(
            QStringLiteral("%1 already exists or cannot be written (%2); remove it first")
                .arg(target, error.cause()));
    }
}

int create(const QStringList& words) {
    QString problem;
    const auto arguments = parse(words,
                                 {QStringLiteral("--titles"), QStringLiteral("--seed"),
                                  QStringLiteral("--anchor"), QStringLiteral("--password")},
                                 &problem);
    if (!arguments) {
        return usage(problem);
    }
    if (!arguments->rest.isEmpty()) {
        return usage(QStringLiteral("unexpected argument %1").arg(arguments->rest.first()));
    }
    hostdb::DemoOptions options;
    bool ok = true;
    if (arguments->options.contains(QStringLiteral("--titles"))) {
        options.titles = arguments->options.value(QStringLiteral("--titles")).toInt(&ok);
        if (!ok || options.titles < 0) {
            return usage(QStringLiteral("--titles needs a whole number of 0 or more"));
        }
    }
    if (arguments->options.contains(QStringLiteral("--seed"))) {
        options.seed = arguments->options.value(QStringLiteral("--seed")).toULongLong(&ok);
        if (!ok) {
            return usage(QStringLiteral("--seed needs a whole number"));
        }
    }
    if (arguments->options.contains(QStringLiteral("--anchor"))) {
        options.anchor = QDate::fromString(arguments->options.value(QStringLiteral("--anchor")),
                                           QStringLiteral("dd/MM/yyyy"));
        if (!options.anchor.isValid()) {
            return usage(QStringLiteral("--anchor needs a date as dd/mm/yyyy"));
        }
    }
    options.password = password(*arguments);
    if (options.password.isEmpty()) {
        return usage(QStringLiteral("no password for the demo users: pass --password or set "
                                    "CORVANTA_DB_PASSWORD"));
    }
    const bool server = hostdb::engineOf(arguments->file) == hostdb::Engine::Server;
    if (!server && QFileInfo::exists(arguments->file)) {
        return failure(QStringLiteral("%1 already exists; remove it first")
                           .arg(hostdb::printableAddress(arguments->file)));
    }
    QElapsedTimer timer;
    timer.start();
    try {
        if (server) {
            // The URI's user creates the database; its password is a setting, never an option
            // (empty: libpq's own settings, such as ~/.pgpass, apply).
            hostdb::pg::createDemoDatabase(arguments->file,
                                           qEnvironmentVariable("CORVANTA_PG_PASSWORD"), options);
        } else {
            createInPlace(arguments->file, options);
        }
    } catch (const hostdb::HostDbError& e) {
        return failure(e.message());
    }
    std::printf("created %s: %d titles, seed %llu, in %.1f s; users %s\n",
                qPrintable(hostdb::printableAddress(arguments->file)), options.titles,
                static_cast<unsigned long long>(options.seed), timer.elapsed() / 1000.0,
                qPrintable(hostdb::demoUsers().join(QStringLiteral(", "))));
    return 0;
}

int query(const QStringList& words) {
    QString problem;
    const auto arguments =
        parse(words, {QStringLiteral("--user"), QStringLiteral("--password")}, &problem);
    if (!arguments) {
        return usage(problem);
    }
    if (arguments->rest.size() != 1) {
        return usage(arguments->rest.isEmpty()
                         ? QStringLiteral("no statement given")
                         : QStringLiteral("give the statement as one argument (quote it)"));
    }
#ifdef CORVANTA_DB_HAS_QUERY
    const QString sql = arguments->rest.first();
    const std::vector<db::dialect::Token> tokens = db::dialect::tokenize(sql);
    const auto first = std::find_if(tokens.begin(), tokens.end(), db::dialect::isSignificant);
    if (first == tokens.end()) {
        return usage(QStringLiteral("the statement is empty or only a comment"));
    }
    // An anonymous block returns nothing, although the stand-in runs its calls as SELECTs.
    const bool block = first->text.compare(QLatin1String("BEGIN"), Qt::CaseInsensitive) == 0;
#endif
    const bool server = hostdb::engineOf(arguments->file) == hostdb::Engine::Server;
    if (!server && !QFileInfo::exists(arguments->file)) {
        return failure(
            QStringLiteral("%1 does not exist").arg(hostdb::printableAddress(arguments->file)));
    }
    if (!server && !hostdb::isHostDatabase(arguments->file)) {
        return failure(QStringLiteral("%1 is not a host database")
                           .arg(hostdb::printableAddress(arguments->file)));
    }
#ifdef CORVANTA_DB_HAS_QUERY
    const QString user = arguments->options.value(
        QStringLiteral("--user"),
        qEnvironmentVariable("CORVANTA_DB_USER", QStringLiteral("GERENTE")));
    try {
        // On a server the session is a host's (as corvanta-report's): libpq reads the URI, but
        // never a password written into it. It outlives the connection that adopts it.
        std::unique_ptr<hostdb::Session> session;
        db::Connection connection(QStringLiteral("corvanta-db"),
                                  hostdb::libraryDriver(hostdb::engineOf(arguments->file)));
        if (server) {
            session =
                std::make_unique<hostdb::Session>(arguments->file, user, password(*arguments));
            connection.adoptHandle(session->handle());
        } else {
            // One value a line of the list, whatever line breaks it holds: a user name cannot
            // add a parameter.
            connection.setParams(
                QStringList{QStringLiteral("SERVER NAME=") + arguments->file,
                            QStringLiteral("USER NAME=") + user,
                            QStringLiteral("PASSWORD=") + password(*arguments),
                            QStringLiteral("EXTENSION=") + hostdb::extensionPath()});
            connection.open();
        }
        db::Query query;
        query.setConnectionName(QStringLiteral("corvanta-db"));
        query.setSqlText(sql);
        if (block) {
            query.exec();
            return 0;
        }
        query.open();
        // Whether the statement is a query is the database's answer: a statement without result
        // columns (DML, a block) has run and there is nothing to print.
        if (query.fieldCount() == 0) {
            return 0;
        }
        QStringList header;
        for (int i = 0; i < query.fieldCount(); ++i) {
            header.append(query.fieldName(i));
        }
        std::printf("%s\n", qPrintable(header.join(u'\t')));
        for (; !query.eof(); query.next()) {
            QStringList row;
            for (int i = 0; i < query.fieldCount(); ++i) {
                row.append(query.field(i).asString());
            }
            std::printf("%s\n", qPrintable(row.join(u'\t')));
        }
    } catch (const db::DatabaseError& e) {
        return failure(e.message());
    } catch (const hostdb::HostDbError& e) {
        return failure(e.message());
    }
    return 0;
#else
    return failure(QStringLiteral("this build has no database layer to run statements with"));
#endif
}

} // namespace

int main(int argc, char** argv) {
    // Paths and statements travel as UTF-8; anything else would reach the file system or the
    // database changed.
    for (int i = 1; i < argc; ++i) {
        if (!QUtf8StringView(argv[i]).isValidUtf8()) {
            return usage(QStringLiteral("argument %1 is not valid UTF-8").arg(i));
        }
    }
    QCoreApplication app(argc, argv);
    QStringList words = QCoreApplication::arguments().mid(1);
    if (words.isEmpty()) {
        return usage(QStringLiteral("no command given"));
    }
    const QString command = words.takeFirst();
    if (command == QLatin1String("create")) {
        return create(words);
    }
    if (command == QLatin1String("query")) {
        return query(words);
    }
    return usage(QStringLiteral("unknown command %1").arg(command));
}
