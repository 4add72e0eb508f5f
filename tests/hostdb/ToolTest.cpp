// corvanta-db as a user meets it: bad arguments, files that are not host databases, and a demo
// database created and queried.
#include "HostDbFixture.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct Result {
    int exitCode = -1;
    QString out;
    QString err;
};

Result runTool(const QStringList& arguments, const QString& password = {}) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("CORVANTA_DB_PASSWORD"));
    if (!password.isEmpty()) {
        environment.insert(QStringLiteral("CORVANTA_DB_PASSWORD"), password);
    }
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(CORVANTA_DB_TOOL), arguments);
    process.waitForFinished(120000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

class ToolTest : public ::testing::Test {
protected:
    QString file(const QString& name) const { return dir_.filePath(name); }
    QTemporaryDir dir_;
};

TEST_F(ToolTest, BadArgumentsGiveTheUsageAndFail) {
    const QString db = file(QStringLiteral("x.db"));
    const QList<QStringList> cases = {
        {},
        {QStringLiteral("drop"), db},
        {QStringLiteral("create")},
        {QStringLiteral("create"), db, QStringLiteral("--titles"), QStringLiteral("muitos")},
        {QStringLiteral("create"), db, QStringLiteral("--titles")},
        {QStringLiteral("create"), db, QStringLiteral("--size"), QStringLiteral("3")},
        {QStringLiteral("create"), db, QStringLiteral("--anchor"), QStringLiteral("2024-01-31")},
        {QStringLiteral("query"), db},
    };
    for (const QStringList& arguments : cases) {
        const Result result = runTool(arguments, QStringLiteral("senha-demo"));
        EXPECT_EQ(result.exitCode, 2) << arguments.join(u' ').toStdString();
        EXPECT_TRUE(result.err.contains(QStringLiteral("usage: corvanta-db create")))
            << arguments.join(u' ').toStdString();
    }
    EXPECT_FALSE(QFile::exists(db));

    const Result noPassword = runTool({QStringLiteral("create"), db});
    EXPECT_EQ(noPassword.exitCode, 2);
    EXPECT_TRUE(noPassword.err.contains(QStringLiteral("CORVANTA_DB_PASSWORD")));
}

TEST_F(ToolTest, SaysPlainlyWhenAFileIsNotAHostDatabase) {
    QFile text(file(QStringLiteral("notes.txt")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a database\n");
    text.close();
    sqlite3* other = nullptr;
    sqlite3_open(file(QStringLiteral("other.db")).toUtf8().constData(), &other);
    sqlite3_exec(other, "CREATE TABLE T (X)", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    for (const QString& name : {QStringLiteral("notes.txt"), QStringLiteral("other.db")}) {
        const Result result =
            runTool({QStringLiteral("query"), file(name), QStringLiteral("SELECT 1 FROM DUAL")},
                    QStringLiteral("senha-demo"));
        EXPECT_EQ(result.exitCode, 1) << name.toStdString();
        EXPECT_TRUE(result.err.contains(QStringLiteral("is not a host database")))
            << result.err.toStdString();
    }
    const Result missing = runTool(
        {QStringLiteral("query"), file(QStringLiteral("none.db")), QStringLiteral("SELECT 1")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains(QStringLiteral("does not exist")));
}

TEST_F(ToolTest, CreatesADemoDatabaseAndAnswersOracleStatements) {
    const QString db = file(QStringLiteral("demo.db"));
    const QString password = QStringLiteral("senha-demo");
    const Result created =
        runTool({QStringLiteral("create"), db, QStringLiteral("--titles"), QStringLiteral("40"),
                 QStringLiteral("--seed"), QStringLiteral("5")},
                password);
    ASSERT_EQ(created.exitCode, 0) << created.err.toStdString();
    EXPECT_FALSE(created.out.contains(password));
    EXPECT_TRUE(hostdb::isHostDatabase(db));

    const Result again = runTool({QStringLiteral("create"), db}, password);
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_TRUE(again.err.contains(QStringLiteral("already exists")));

    const Result counted =
        runTool({QStringLiteral("query"), db, QStringLiteral("--user"), QStringLiteral("vendedor"),
                 QStringLiteral("SELECT USER AS U, COUNT(*) AS N FROM ZENTA.EMPRESAS_PERMITIDAS")},
                password);
    ASSERT_EQ(counted.exitCode, 0) << counted.err.toStdString();
    EXPECT_EQ(counted.out, QStringLiteral("U\tN\nVENDEDOR\t4\n"));

    const Result denied =
        runTool({QStringLiteral("query"), db, QStringLiteral("SELECT 1 FROM DUAL")},
                QStringLiteral("senha-errada"));
    EXPECT_EQ(denied.exitCode, 1);
    EXPECT_TRUE(denied.err.contains(QStringLiteral("ORA-01017")));
}

} // namespace
