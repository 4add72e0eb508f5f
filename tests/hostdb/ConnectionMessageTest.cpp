// A password in a server address never reaches a message, whatever libpq makes of the address:
// through the library's connection, the host database's own connections and corvanta-db.
#include <hostdb/PgHostDb.h>
#include <hostdb/Session.h>

#include "session/db/Connection.h"
#include "session/db/DatabaseError.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace {

struct AddressCase {
    const char* name;
    const char* address; // nothing listens on 127.0.0.1:1
    std::vector<const char*> secrets;
};

QString libraryMessage(const QString& address) {
    try {
        db::Connection connection(QStringLiteral("message_test"), QStringLiteral("POSTGRESQL"));
        connection.setParams(
            QStringLiteral("SERVER NAME=%1\nUSER NAME=gerente\nPASSWORD=SenhaDaOpcao")
                .arg(address));
        connection.open();
        return QStringLiteral("connected");
    } catch (const db::DatabaseError& e) {
        return e.message();
    }
}

QString hostMessage(const QString& address) {
    try {
        hostdb::pg::closeConnection(hostdb::pg::connect(address, QStringLiteral("gerente"),
                                                        QStringLiteral("SenhaDaOpcao")));
        return QStringLiteral("connected");
    } catch (const hostdb::HostDbError& e) {
        return e.message();
    }
}

QString toolMessage(const QString& address) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("CORVANTA_DB_PASSWORD"), QStringLiteral("SenhaDaOpcao"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(CORVANTA_DB_TOOL),
                  {QStringLiteral("query"), address, QStringLiteral("SELECT 1 FROM DUAL")});
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
}

class PasswordInAddress : public testing::TestWithParam<AddressCase> {};

TEST_P(PasswordInAddress, NeverReachesAMessage) {
    const QString address = QString::fromUtf8(GetParam().address);
    const QList<QPair<const char*, QString>> messages = {
        {"library", libraryMessage(address)},
        {"host database", hostMessage(address)},
        {"corvanta-db", toolMessage(address)},
        {"printable address", hostdb::printableAddress(address)},
    };
    for (const auto& [where, message] : messages) {
        EXPECT_FALSE(message.isEmpty()) << where;
        EXPECT_NE(message, QStringLiteral("connected")) << where;
        for (const char* secret : GetParam().secrets) {
            EXPECT_FALSE(message.contains(QString::fromUtf8(secret)))
                << where << ": " << message.toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    MalformedAddresses, PasswordInAddress,
    testing::Values(
        AddressCase{"atSignInPassword",
                    "postgresql://gerente:S3nh@F0rte!2026@127.0.0.1:1/corv",
                    {"S3nh", "F0rte!2026", "SenhaDaOpcao"}},
        AddressCase{"atSignInPasswordAndBadPort",
                    "postgresql://gerente:S3nh@F0rte!2026@127.0.0.1:P/corv",
                    {"S3nh", "F0rte!2026", "SenhaDaOpcao"}},
        AddressCase{"slashInPassword",
                    "postgresql://gerente:Zq9/Wx7@127.0.0.1:1/corv",
                    {"Zq9", "Wx7", "SenhaDaOpcao"}},
        AddressCase{"badEscapeInPasswordParameter",
                    "postgresql://gerente@127.0.0.1:1/corv?password=TopSecret%zz",
                    {"TopSecret", "SenhaDaOpcao"}},
        AddressCase{"badEscapeInUserPassword",
                    "postgresql://gerente:Tr%ZZunfo@127.0.0.1:1/corv",
                    {"Tr%ZZunfo", "ZZunfo", "SenhaDaOpcao"}},
        AddressCase{"passwordParameterBesideUserPassword",
                    "postgresql://gerente:Segredo42@127.0.0.1:1/corv?password=Outra99%2",
                    {"Segredo42", "Outra99", "SenhaDaOpcao"}},
        AddressCase{"unclosedIpv6Host",
                    "postgresql://gerente:Segredo42@[::1:1/corv",
                    {"Segredo42", "SenhaDaOpcao"}},
        AddressCase{"unknownParameter",
                    "postgresql://gerente:Segredo42@127.0.0.1:1/corv?senha=Segredo43",
                    {"Segredo42", "SenhaDaOpcao"}},
        AddressCase{"wellFormedButNobodyListens",
                    "postgresql://gerente:Segredo42@127.0.0.1:1/corv",
                    {"Segredo42", "SenhaDaOpcao"}},
        AddressCase{"keywordsWithQuotedPassword",
                    "host=127.0.0.1 port=1 user=gerente password='Mi nha\\'s' dbname=corv foo=bar",
                    {"Mi nha", "nha\\'s", "SenhaDaOpcao"}}),
    [](const auto& info) { return std::string(info.param.name); });

// What stays printable: everything but the password.
TEST(PrintableAddress, KeepsUserHostAndDatabase) {
    EXPECT_EQ(hostdb::printableAddress("postgresql://gerente:S3nh@F0rte!2026@127.0.0.1:5432/corv"),
              "postgresql://gerente:***@127.0.0.1:5432/corv");
    EXPECT_EQ(
        hostdb::printableAddress("postgresql://gerente@db:5432/corv?password=x%zz&sslmode=off"),
        "postgresql://gerente@db:5432/corv?password=***&sslmode=off");
    EXPECT_EQ(hostdb::printableAddress("postgresql://db:5432/corv?application_name=a@b"),
              "postgresql://db:5432/corv?application_name=a@b");
    EXPECT_EQ(hostdb::printableAddress("postgresql://gerente:Zq9/Wx7@db:5432/corv"),
              "postgresql://gerente:***@db:5432/corv");
    // The client key's passphrase is a secret too.
    EXPECT_EQ(hostdb::printableAddress(
                  "postgresql://db/corv?sslmode=verify-full&sslpassword=Chave1&sslcert=c.crt"),
              "postgresql://db/corv?sslmode=verify-full&sslpassword=***&sslcert=c.crt");
    EXPECT_EQ(hostdb::printableAddress("host=db sslpassword='Cha ve' password=Ab1 dbname=corv"),
              "host=db sslpassword=*** password=*** dbname=corv");
    EXPECT_EQ(hostdb::printableAddress("/srv/dados/host.db"), "/srv/dados/host.db");
}

} // namespace
