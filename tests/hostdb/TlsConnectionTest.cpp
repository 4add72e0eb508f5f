// TLS and libpq's own settings through every way a server address is taken: the library's
// connection (its settings' ServerName), the host database's (corvanta-host, corvanta-report),
// corvanta-db and a corvanta-report run. The server's certificate comes from an authority made for
// the test's TLS cluster alone (scripts/pg-cluster --tls); the plain cluster has no TLS at all.
#include "PgCluster.h"

#include <hostdb/PgHostDb.h>

#include "session/db/Connection.h"
#include "session/db/DatabaseError.h"
#include "session/db/Query.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// A status of -1 means the program did not end normally, so a crash cannot pass for the exit code
// 1 of a refusal. Both streams share one text, so a single search for a password covers all that
// was printed.
struct Outcome {
    int status = -1;
    QString output; // standard output and error
};

// The demo users' password, given by each way of connecting that takes one.
const QString kUserPassword = QStringLiteral("Senha-Demo-7");
// A password written into an address; it must not reach any message either.
const QString kAddressPassword = QStringLiteral("SenhaNaUri-9");

// Asks about the backend that serves this very query, so the answer describes the connection under
// test. Without TLS the version is NULL, which does not match kTlsVersion.
QString sslVersionQuery() {
    return QStringLiteral("SELECT version FROM pg_stat_ssl WHERE pid = pg_backend_pid()");
}

// The state is static because the servers, the folder and the database are made once and used by
// every test here. Nothing in the tests changes the database, so they may run in any order.
class TlsConnection : public testing::Test {
protected:
    // The order matters: the folder and the port must be set before the two files are written, and
    // the files must exist before the tool runs. With either cluster absent it returns before any
    // of this, and SetUp then skips the tests.
    static void SetUpTestSuite() {
        tls = pgTlsCluster();
        plain = pgCluster();
        if (!tls || !plain)
            return;
        folder = new QTemporaryDir;
        port = QUrl(tls->uri).port();
        writeServiceAndPasswordFiles();
        // The database is made through a service whose entry alone names it, and the superuser's
        // password comes from the password file.
        const Outcome created =
            run(QStringLiteral(CORVANTA_DB_TOOL),
                {QStringLiteral("create"), QStringLiteral("postgresql:///?service=corvanta_admin"),
                 QStringLiteral("--titles"), QStringLiteral("20"), QStringLiteral("--anchor"),
                 QStringLiteral("30/06/2026")},
                libpqFiles({{QStringLiteral("CORVANTA_DB_PASSWORD"), kUserPassword}}));
        // Kept as text instead of asserted here, so that SetUp fails each test with the tool's own
        // output.
        if (created.status != 0)
            failure = QStringLiteral("corvanta-db create through the service: ") + created.output;
    }

    static void TearDownTestSuite() {
        // The TLS cluster serves this program alone and goes away with everything in it.
        delete folder;
        folder = nullptr;
    }

    // Absent servers skip the test, but a database that could not be made on servers that are
    // there fails it.
    void SetUp() override {
        if (!tls || !plain)
            GTEST_SKIP() << "no PostgreSQL test servers (run through CTest)";
        ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    }

    static QString file(const char* name) { return folder->filePath(QString::fromLatin1(name)); }
    static QString rootCertificate() { return tls->state + QStringLiteral("/root.crt"); }
    static QString otherRootCertificate() { return tls->state + QStringLiteral("/other-root.crt"); }

    static QString verifiedUri(const QString& host, const QString& root,
                               const QString& userInfo = {}) {
        return QStringLiteral("postgresql://%1%2:%3/%4?sslmode=verify-full&sslrootcert=%5")
            .arg(userInfo, host, QString::number(port), kDatabase, root);
    }

    static void writeServiceAndPasswordFiles() {
        // The first arg() fills %1 with the port, and the next fills %2 and %3 together. The text
        // ends in a newline so that a further setting can follow it on a line of its own.
        const QString entry = QStringLiteral("host=localhost\nport=%1\ndbname=%2\n"
                                             "sslmode=verify-full\nsslrootcert=%3\n")
                                  .arg(port)
                                  .arg(kDatabase, rootCertificate());
        QFile services(file("pg_service.conf"));
        ASSERT_TRUE(services.open(QIODevice::WriteOnly));
        // Both sections get the same entry, as arg() replaces each %1. Only the admin section
        // names a user; with the other one the user comes from the program's options.
        services.write(QStringLiteral("[corvanta]\n%1\n[corvanta_admin]\n%1user=postgres\n")
                           .arg(entry)
                           .toUtf8());
        services.close();
        // libpq ignores a password file that others may read.
        QFile passwords(file("pgpass"));
        ASSERT_TRUE(passwords.open(QIODevice::WriteOnly));
        // The file must be open to exist, and its permissions are narrowed before the passwords
        // are written, so they are at no time in a file that others can read.
        ASSERT_TRUE(passwords.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
        // A colon separates the fields of a password file and a backslash escapes. Backslashes are
        // doubled first, or those added before colons would be doubled too: "a:b\c" becomes
        // "a:b\\c" and then "a\:b\\c".
        const auto escaped = [](QString text) {
            return text.replace(u'\\', QStringLiteral("\\\\")).replace(u':', QStringLiteral("\\:"));
        };
        // The postgres line serves the create run and the gerente line the query and report runs.
        // The file is flushed and closed as the function returns, before any program reads it.
        passwords.write(QStringLiteral("localhost:%1:*:postgres:%2\nlocalhost:%1:*:gerente:%3\n")
                            .arg(port)
                            .arg(escaped(tls->superuserPassword), escaped(kUserPassword))
                            .toUtf8());
    }

    // The environment with the service and password files, and the given variables.
    static QMap<QString, QString> libpqFiles(QMap<QString, QString> variables = {}) {
        variables.insert(QStringLiteral("PGSERVICEFILE"), file("pg_service.conf"));
        variables.insert(QStringLiteral("PGPASSFILE"), file("pgpass"));
        return variables;
    }

    // Runs a program to its end, for two minutes at most, with the caller's variables laid over
    // the system's environment.
    static Outcome run(const QString& program, const QStringList& arguments,
                       const QMap<QString, QString>& variables) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // A password inherited from the shell would let a connection succeed that should lack one.
        // These go before the caller's variables are added, so one passed on purpose stays.
        for (const QString& name :
             {QStringLiteral("CORVANTA_DB_PASSWORD"), QStringLiteral("CORVANTA_PG_PASSWORD"),
              QStringLiteral("PGPASSWORD")})
            environment.remove(name);
        for (auto it = variables.begin(); it != variables.end(); ++it)
            environment.insert(it.key(), it.value());
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(program, arguments);
        process.waitForFinished(120000);
        return {
            process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError())};
    }

    // The period lies around the database's anchor of 30/06/2026. A password, if there is one,
    // comes through the variables and is not put on the command line.
    static Outcome report(const QString& address, const QMap<QString, QString>& variables,
                          const QString& pdf) {
        return run(QStringLiteral(CORVANTA_REPORT),
                   {QStringLiteral("--db"), address, QStringLiteral("--usuario"),
                    QStringLiteral("GERENTE"), QStringLiteral("--periodo"),
                    QStringLiteral("01/01/2025:31/12/2027"), QStringLiteral("--pdf"), pdf},
                   variables);
    }

    // The tool prints a header before the value, so callers look for "TLSv1." within the output
    // instead of matching the whole of it.
    static Outcome query(const QString& address, const QMap<QString, QString>& variables) {
        return run(QStringLiteral(CORVANTA_DB_TOOL),
                   {QStringLiteral("query"), address, QStringLiteral("--user"),
                    QStringLiteral("gerente"), sslVersionQuery()},
                   variables);
    }

    // The TLS version of a library connection made from its settings, or its failure's message.
    static QString library(const QString& address, const QString& password) {
        // Success and failure come back as the same kind of text: callers match it with
        // kTlsVersion or look in it for libpq's reason. The query is tied to the connection by the
        // name "tls_test" alone, so both must use the same one.
        try {
            db::Connection connection(QStringLiteral("tls_test"), QStringLiteral("POSTGRESQL"));
            connection.setParams(QStringList{QStringLiteral("SERVER NAME=") + address,
                                             QStringLiteral("USER NAME=gerente"),
                                             QStringLiteral("PASSWORD=") + password});
            connection.open();
            db::Query version(QStringLiteral("tls_test"));
            version.setSqlText(sslVersionQuery());
            version.open();
            return version.field(0).asString();
        } catch (const db::DatabaseError& e) {
            return e.message();
        }
    }

    // The same through the host database's connection, which hosts and corvanta-report open.
    static QString host(const QString& address, const QString& password) {
        try {
            PGconn* connection = hostdb::pg::connect(address, QStringLiteral("gerente"), password);
            PGresult* result = PQexec(connection, sslVersionQuery().toUtf8().constData());
            // PQgetvalue points into the result, so the text is copied before PQclear frees it.
            const QString version = QString::fromUtf8(PQgetvalue(result, 0, 0));
            PQclear(result);
            hostdb::pg::closeConnection(connection);
            return version;
        } catch (const hostdb::HostDbError& e) {
            return e.message();
        }
    }

    static inline const QString kDatabase = QStringLiteral("corvanta_tls");
    static inline std::optional<PgCluster> tls;
    static inline std::optional<PgCluster> plain;
    // Made only when both clusters are there; deleting the null pointer in TearDownTestSuite does
    // nothing.
    static inline QTemporaryDir* folder = nullptr;
    static inline int port = 0;
    static inline QString failure;
};

// Anchored at both ends, so an error message that merely mentions a TLS version does not count as
// a connection.
const QRegularExpression kTlsVersion(QStringLiteral("^TLSv1\\.[23]$"));

TEST_F(TlsConnection, VerifiedServerIsReachedThroughEveryWay) {
    // localhost and 127.0.0.1 are both names of the server's certificate.
    for (const QString& name : {QStringLiteral("localhost"), QStringLiteral("127.0.0.1")}) {
        SCOPED_TRACE(name.toStdString());
        const QString address = verifiedUri(name, rootCertificate());
        // The streamed part is evaluated only when the check fails, so the second connection is
        // made just to show the message.
        EXPECT_TRUE(kTlsVersion.match(library(address, kUserPassword)).hasMatch())
            << library(address, kUserPassword).toStdString();
        EXPECT_TRUE(kTlsVersion.match(host(address, kUserPassword)).hasMatch())
            << host(address, kUserPassword).toStdString();
        const Outcome tool =
            query(address, {{QStringLiteral("CORVANTA_DB_PASSWORD"), kUserPassword}});
        EXPECT_EQ(tool.status, 0) << tool.output.toStdString();
        EXPECT_TRUE(tool.output.contains(QStringLiteral("TLSv1."))) << tool.output.toStdString();
    }
}

TEST_F(TlsConnection, ServiceAndPasswordFileServeTheProgramsWithoutAPassword) {
    // The address names no host, port or database: libpq takes them from the service entry, and
    // the password from the password file, as run() has removed the password variables.
    const QString service = QStringLiteral("postgresql:///?service=corvanta");
    const Outcome tool = query(service, libpqFiles());
    EXPECT_EQ(tool.status, 0) << tool.output.toStdString();
    EXPECT_TRUE(tool.output.contains(QStringLiteral("TLSv1."))) << tool.output.toStdString();

    const Outcome written = report(service, libpqFiles(), file("servico.pdf"));
    EXPECT_EQ(written.status, 0) << written.output.toStdString();
    QFile pdf(file("servico.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    // Latin-1 turns each byte into one character, so the pattern can search binary content. The \b
    // keeps "/Type /Pages" from matching: a real page is needed, not just the page tree.
    EXPECT_TRUE(QString::fromLatin1(pdf.readAll())
                    .contains(QRegularExpression(QStringLiteral("/Type\\s*/Page\\b"))));
}

TEST_F(TlsConnection, APasswordWrittenIntoTheAddressIsNeverUsed) {
    // This is the user's right password, so the connection would succeed if the address's password
    // were used.
    const QString address = verifiedUri(QStringLiteral("localhost"), rootCertificate(),
                                        QStringLiteral("gerente:%1@").arg(kUserPassword));
    // Pointing PGPASSFILE at a file that does not exist keeps a password file in the home folder
    // from supplying one.
    const Outcome tool = query(address, {{QStringLiteral("PGPASSFILE"), file("no-such-file")}});
    EXPECT_EQ(tool.status, 1);
    EXPECT_TRUE(tool.output.contains(QStringLiteral("no password supplied")))
        << tool.output.toStdString();
    EXPECT_FALSE(tool.output.contains(kUserPassword)) << tool.output.toStdString();
}

TEST_F(TlsConnection, RefusedServerGivesLibpqsReasonAndNoPassword) {
    // Differs from the password given in the proper way, so the checks below can tell which of the
    // two reached a message.
    const QString userInfo = QStringLiteral("gerente:%1@").arg(kAddressPassword);
    // Each reason is a piece of libpq's own text that all four ways must pass on. In the host name
    // case hostaddr gives the address to connect to, so wrong.example needs no lookup and serves
    // only for the certificate check. The last case uses the port of the plain cluster.
    struct Case {
        const char* name;
        QString address;
        QString reason;
    } const cases[] = {
        {"another authority",
         verifiedUri(QStringLiteral("localhost"), otherRootCertificate(), userInfo),
         QStringLiteral("certificate verify failed")},
        // The right server under a name its certificate does not carry.
        {"wrong host name",
         verifiedUri(QStringLiteral("wrong.example"), rootCertificate(), userInfo) +
             QStringLiteral("&hostaddr=127.0.0.1"),
         QStringLiteral("does not match host name \"wrong.example\"")},
        {"TLS required of a server without it",
         QStringLiteral("postgresql://%1%2:%3/postgres?sslmode=require")
             .arg(userInfo, QStringLiteral("127.0.0.1"), QString::number(QUrl(plain->uri).port())),
         QStringLiteral("server does not support SSL, but SSL was required")},
    };
    const QMap<QString, QString> password{{QStringLiteral("CORVANTA_DB_PASSWORD"), kUserPassword}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome tool = query(c.address, password);
        // All cases share one PDF name, and the check that it does not exist runs in each, so no
        // refused report may leave a file.
        const Outcome batch = report(c.address, password, file("recusado.pdf"));
        EXPECT_EQ(tool.status, 1);
        EXPECT_EQ(batch.status, 1);
        EXPECT_FALSE(QFile::exists(file("recusado.pdf")));
        // The two connections are made in this process and the two programs have already run; the
        // same three checks hold for all four messages.
        for (const QString& message : {library(c.address, kUserPassword),
                                       host(c.address, kUserPassword), tool.output, batch.output}) {
            EXPECT_TRUE(message.contains(c.reason)) << message.toStdString();
            EXPECT_FALSE(message.contains(kAddressPassword)) << message.toStdString();
            EXPECT_FALSE(message.contains(kUserPassword)) << message.toStdString();
        }
    }
}

} // namespace
