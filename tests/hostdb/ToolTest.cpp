// corvanta-db as a user meets it: bad arguments, files that are not host databases, and a demo
// database created and queried.
#include "HostDbFixture.h"

#include <hostdb/DemoData.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>

namespace {

// The streams are kept apart so that printed rows can be compared exactly, while messages are
// looked for in err. An exitCode of -1 stands for a run that did not end normally.
struct Result {
    int exitCode = -1;
    QString out;
    QString err;
};

// An empty password means that the variable is not set at all, even if the test's own environment
// has it.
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

// Each test gets a fixture object of its own and with it a new, empty folder, which is removed
// when the test ends.
class ToolTest : public ::testing::Test {
protected:
    QString file(const QString& name) const { return dir_.filePath(name); }
    // Hidden files are listed too, so an unfinished file left under a dotted name still shows up.
    QStringList files() const {
        return QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    QTemporaryDir dir_;
};

// The latest date in any DATE column of the database file, as a day number (days since
// 30/12/1899).
double latestDate(const QString& path) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    double latest = 0;
    sqlite3_stmt* columns = nullptr;
    // Joins each table to its own column list, which gives one row for each column declared
    // exactly as DATE.
    sqlite3_prepare_v2(db,
                       "SELECT m.name, c.name FROM sqlite_schema m, pragma_table_info(m.name) c "
                       "WHERE m.type = 'table' AND c.type = 'DATE'",
                       -1, &columns, nullptr);
    while (sqlite3_step(columns) == SQLITE_ROW) {
        // The arguments are table, then column, while the text uses the column first: T and D give
        // SELECT MAX("D") FROM "T". The quotes keep names with special characters whole.
        const QString sql =
            QStringLiteral("SELECT MAX(\"%2\") FROM \"%1\"")
                .arg(QString::fromUtf8(
                         reinterpret_cast<const char*>(sqlite3_column_text(columns, 0))),
                     QString::fromUtf8(
                         reinterpret_cast<const char*>(sqlite3_column_text(columns, 1))));
        // Runs on the same connection while the list of columns is still being stepped through.
        // The maximum starts at 0, so dates before 30/12/1899 do not count.
        latest = std::max(latest, run(db, sql.toUtf8().constData()).value.toDouble());
    }
    // The statement must go first: sqlite3_close refuses to close a connection that still has one.
    sqlite3_finalize(columns);
    sqlite3_close(db);
    return latest;
}

TEST_F(ToolTest, BadArgumentsGiveTheUsageAndFail) {
    const QString db = file(QStringLiteral("x.db"));
    // Among these are a number that is not one, an option without its value, a date not written as
    // day/month/year, and words left over after the statement. A text starting with "--" is taken
    // for an option unless a lone "--" stands before it, and after that "--" options are no longer
    // read.
    const QList<QStringList> cases = {
        {},
        {QStringLiteral("drop"), db},
        {QStringLiteral("create")},
        {QStringLiteral("create"), db, QStringLiteral("--titles"), QStringLiteral("muitos")},
        {QStringLiteral("create"), db, QStringLiteral("--titles")},
        {QStringLiteral("create"), db, QStringLiteral("--size"), QStringLiteral("3")},
        {QStringLiteral("create"), db, QStringLiteral("--anchor"), QStringLiteral("2024-01-31")},
        {QStringLiteral("create"), db, QStringLiteral("--"), QStringLiteral("--titles")},
        {QStringLiteral("query"), db},
        {QStringLiteral("query"), db, QStringLiteral("-- a comment: no option, no statement")},
        {QStringLiteral("query"), db, QStringLiteral("--"), QStringLiteral("SELECT 1"),
         QStringLiteral("--user")},
    };
    for (const QStringList& arguments : cases) {
        // The password is given so that its absence cannot be the cause of the exit code 2.
        const Result result = runTool(arguments, QStringLiteral("senha-demo"));
        EXPECT_EQ(result.exitCode, 2) << arguments.join(u' ').toStdString();
        EXPECT_TRUE(result.err.contains(QStringLiteral("usage: corvanta-db create")))
            << arguments.join(u' ').toStdString();
    }
    // No rejected create may have made the file.
    EXPECT_FALSE(QFile::exists(db));

    // The arguments are right this time, so only the missing password can be refused. The message
    // must name the variable to set.
    const Result noPassword = runTool({QStringLiteral("create"), db});
    EXPECT_EQ(noPassword.exitCode, 2);
    EXPECT_TRUE(noPassword.err.contains(QStringLiteral("CORVANTA_DB_PASSWORD")));
}

TEST_F(ToolTest, SaysPlainlyWhenAFileIsNotAHostDatabase) {
    // One file is plain text and the other a valid SQLite database with a foreign table; both must
    // get the same message.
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
        // The exit code is 1 because the arguments were well formed; 2 is kept for a wrong call.
        EXPECT_EQ(result.exitCode, 1) << name.toStdString();
        EXPECT_TRUE(result.err.contains(QStringLiteral("is not a host database")))
            << result.err.toStdString();
    }
    // No password is given, so the missing file must be reported even without one.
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

    // The file from the first create is still there, and a second one must refuse it instead of
    // replacing it.
    const Result again = runTool({QStringLiteral("create"), db}, password);
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_TRUE(again.err.contains(QStringLiteral("already exists")));

    const Result counted =
        runTool({QStringLiteral("query"), db, QStringLiteral("--user"), QStringLiteral("vendedor"),
                 QStringLiteral("SELECT USER AS U, COUNT(*) AS N FROM ZENTA.EMPRESAS_PERMITIDAS")},
                password);
    ASSERT_EQ(counted.exitCode, 0) << counted.err.toStdString();
    // The whole output is compared: a header line, then one line for each row, with tabs between
    // columns. The user given as "vendedor" comes back as VENDEDOR.
    EXPECT_EQ(counted.out, QStringLiteral("U\tN\nVENDEDOR\t4\n"));

    const Result denied =
        runTool({QStringLiteral("query"), db, QStringLiteral("SELECT 1 FROM DUAL")},
                QStringLiteral("senha-errada"));
    EXPECT_EQ(denied.exitCode, 1);
    // Oracle's code for a wrong user name or password.
    EXPECT_TRUE(denied.err.contains(QStringLiteral("ORA-01017")));
}

// A demo database shared by the statement cases; GERENTE's password is "senha-demo".
class ToolQueryTest : public ToolTest {
protected:
    static void SetUpTestSuite() {
        shared = new QTemporaryDir;
        // The database is made by calling the library in this process, so these tests do not
        // depend on the tool's create command.
        hostdb::DemoOptions options;
        options.titles = 40;
        options.password = QStringLiteral("senha-demo");
        hostdb::createDemoDatabase(shared->filePath(QStringLiteral("demo.db")), options);
    }
    static void TearDownTestSuite() {
        delete shared;
        shared = nullptr;
    }
    // The words go after the path just as given, so a case may hold options and the "--" separator
    // as well as the statement.
    static Result query(const QStringList& words) {
        return runTool(
            QStringList{QStringLiteral("query"), shared->filePath(QStringLiteral("demo.db"))} +
                words,
            QStringLiteral("senha-demo"));
    }
    static QTemporaryDir* shared;
};

QTemporaryDir* ToolQueryTest::shared = nullptr;

TEST_F(ToolQueryTest, PrintsWhatTheDatabaseReturnsWhateverTheTextStartsWith) {
    struct Case {
        QStringList words;
        QString out;
    };
    // The texts that start with a line comment need "--" before them; those that start with a
    // block comment or spaces do not. Conditions such as 1 = 0 let a DELETE or UPDATE run without
    // touching a row.
    const QList<Case> cases = {
        {{"--", "-- a comment first\nSELECT 1 AS X FROM DUAL"}, "X\n1\n"},
        {{"/* a comment first */ select 'a' AS Y FROM DUAL"}, "Y\na\n"},
        {{"  WITH T AS (SELECT 2 AS Z FROM DUAL) SELECT Z FROM T"}, "Z\n2\n"},
        // Columns but no rows: the header alone.
        {{"SELECT 1 AS X FROM DUAL WHERE 1 = 0"}, "X\n"},
        // No columns: the statement runs and nothing is printed.
        {{"DELETE ZENTA_FIN.BANCO WHERE 1 = 0"}, ""},
        {{"--", "-- a comment first\nUPDATE ZENTA_FIN.BANCO SET NOME = NOME WHERE 1 = 0"}, ""},
        {{"BEGIN ZENTA.PKG_ZENTA.SET_EMPRESA(1); END;"}, ""},
        {{"/* a block */ begin NULL; end;"}, ""},
        // Options before --, statement after.
        {{"--user", "vendedor", "--", "SELECT USER AS U FROM DUAL"}, "U\nVENDEDOR\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words.join(u' ').toStdString());
        const Result result = query(c.words);
        EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
        EXPECT_EQ(result.out, c.out);
    }
}

TEST_F(ToolQueryTest, RefusesATextWithoutAStatement) {
    // The empty text, blanks, a line comment and both kinds of comment together all hold nothing
    // to run. The "--" makes the tool take each as the statement, so the refusal is about its
    // content and not about an unknown option.
    for (const QString& sql :
         {QString(), QStringLiteral("  \n\t "), QStringLiteral("-- only a comment"),
          QStringLiteral("/* only */ -- comments\n")}) {
        SCOPED_TRACE(sql.toStdString());
        const Result result = query({QStringLiteral("--"), sql});
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_TRUE(result.err.contains(QStringLiteral("the statement is empty or only a comment")))
            << result.err.toStdString();
        EXPECT_EQ(result.out, QString());
    }
}

TEST_F(ToolTest, AnInterruptedCreateLeavesNoDatabase) {
    // All three rounds use the same path, so each must leave the folder empty for the next.
    const QString target = file(QStringLiteral("big.db"));
    // SIGINT and SIGTERM also remove the unfinished file; after SIGKILL it can only stay aside.
    for (const int signal : {SIGINT, SIGTERM, SIGKILL}) {
        SCOPED_TRACE(signal);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("CORVANTA_DB_PASSWORD"), QStringLiteral("senha-demo"));
        QProcess process;
        process.setProcessEnvironment(environment);
        // So many titles keep the tool busy long enough for the signal to arrive before it is
        // done.
        process.start(QStringLiteral(CORVANTA_DB_TOOL),
                      {QStringLiteral("create"), target, QStringLiteral("--titles"),
                       QStringLiteral("100000000")});
        ASSERT_TRUE(process.waitForStarted());
        QElapsedTimer started;
        started.start();
        // The first file in the folder shows that writing has begun. The limit of 60 seconds ends
        // the wait if none appears.
        while (files().isEmpty() && started.elapsed() < 60000) {
            QThread::msleep(20);
        }
        QThread::msleep(300); // well into the generation
        // Had the tool already ended, the signal would prove nothing.
        ASSERT_EQ(process.state(), QProcess::Running);
        ::kill(static_cast<pid_t>(process.processId()), signal);
        ASSERT_TRUE(process.waitForFinished(60000));
        // QProcess reports death by a signal as CrashExit, so after removing its file the tool
        // must still end by the signal and not with an ordinary exit code.
        EXPECT_EQ(process.exitStatus(), QProcess::CrashExit);
        EXPECT_FALSE(QFile::exists(target));
        // SIGKILL cannot be caught, so the tool gets no chance to clean up. What it leaves is
        // removed here, while the target itself must not exist even then.
        if (signal == SIGKILL) {
            for (const QString& name : files()) {
                QFile::remove(file(name));
            }
        } else {
            EXPECT_EQ(files(), QStringList());
        }
    }
}

TEST_F(ToolTest, DatesEndWithTheYear9999) {
    // This anchor is 130 days before 31/12/9999. The day after it, 24/08/9999, must already be
    // refused, and before any file is made.
    const QString latestAnchor = QStringLiteral("23/08/9999");
    const Result refused = runTool({QStringLiteral("create"), file(QStringLiteral("late.db")),
                                    QStringLiteral("--anchor"), QStringLiteral("24/08/9999")},
                                   QStringLiteral("senha-demo"));
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("the latest anchor is ") + latestAnchor))
        << refused.err.toStdString();
    EXPECT_EQ(files(), QStringList());

    const QString db = file(QStringLiteral("latest.db"));
    const Result created =
        runTool({QStringLiteral("create"), db, QStringLiteral("--titles"), QStringLiteral("2000"),
                 QStringLiteral("--anchor"), latestAnchor},
                QStringLiteral("senha-demo"));
    ASSERT_EQ(created.exitCode, 0) << created.err.toStdString();
    // As a day number this is 2958465, counted from the same 30/12/1899 as latestDate.
    const double lastDay = QDate(1899, 12, 30).daysTo(QDate(9999, 12, 31));
    const double latest = latestDate(db);
    // Compared with the following day so that a time of day on 31/12/9999, such as 2958465.9,
    // passes while 01/01/10000 does not.
    EXPECT_LT(latest, lastDay + 1);
    // The latest date must fall after 21/11/9999; without this check, data that stop far too early
    // would pass as well.
    EXPECT_GT(latest, lastDay - 40); // the data do reach the end
}

TEST_F(ToolTest, RefusesAPathThatIsNotUtf8) {
    // The shell passes the byte 0xFF, which no text argument of QProcess can carry.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("CORVANTA_DB_PASSWORD"), QStringLiteral("senha-demo"));
    QProcess process;
    process.setProcessEnvironment(environment);
    // The words after the script become $0, the tool, and $1, the folder. The shell's printf turns
    // octal 377 into the byte 0xFF, and exec puts the tool in the shell's place, so the exit code
    // is the tool's own.
    process.start(QStringLiteral("/bin/sh"),
                  {QStringLiteral("-c"),
                   QStringLiteral("exec \"$0\" create \"$1/x$(printf '\\377').db\" --titles 1"),
                   QStringLiteral(CORVANTA_DB_TOOL), dir_.path()});
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 2);
    // Counted from the command: "create" is argument 1 and the path argument 2.
    EXPECT_TRUE(process.readAllStandardError().contains("argument 2 is not valid UTF-8"));
    EXPECT_EQ(files(), QStringList());
}

} // namespace
