/*
 * Runs reports on a real SQL query instead of rows held in memory. The fixture fills a small
 * SQLite database and registers it under a connection name, and each test creates its query with
 * that same name, wraps it in a data source and generates. The tests differ in who opens the
 * query, the generation or an event, and in whether it is closed at the end.
 */
#include "ReportTestSupport.h"

#include "report/QueryDataSource.h"
#include "session/db/Connection.h"
#include "session/db/Query.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace report;
using namespace report::test;

namespace {

// A report fed by a real query on an in-memory SQLite database.
class QueryFedReport : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(sqlite3_open(":memory:", &handle), SQLITE_OK);
        ASSERT_EQ(
            sqlite3_exec(handle,
                         "CREATE TABLE titulo (numero TEXT, valor REAL, vencimento REAL);"
                         "INSERT INTO titulo VALUES ('T1', 1500.5, 45366), ('T2', -20, 45367.5);",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
        connection = std::make_unique<db::Connection>(QStringLiteral("Report_Test"));
        connection->adoptHandle(handle);
    }
    void TearDown() override {
        // The connection uses the handle, so it goes first; the test closes the handle itself. The
        // database lives in memory and disappears with it.
        connection.reset();
        sqlite3_close(handle);
    }

    sqlite3* handle = nullptr;
    std::unique_ptr<db::Connection> connection;
};

TEST_F(QueryFedReport, PrintsTheQueryRowsAndClosesItWhenDone) {
    db::Query query(QStringLiteral("Report_Test"));
    query.setSqlText(
        QStringLiteral("SELECT numero, valor, vencimento FROM titulo ORDER BY numero"));
    QueryDataSource source(query);
    Report report;
    // The query is not opened here: generation has to open it, and the true flag has it closed
    // afterwards.
    report.setDataSource(&source, true);
    report.detail().setHeight(5);
    report.detail().add<DataText>(QRectF(0, 0, 20, 5), QStringLiteral("NUMERO"));
    // The columns are lower case in the SQL and written differently here and in the sum below, so
    // the match must ignore case.
    report.detail().add<DataText>(QRectF(30, 0, 20, 5), QStringLiteral("Valor"),
                                  QStringLiteral(",0.00"));
    report.summary().setHeight(5);
    report.summary().add<SumValue>(QRectF(30, 0, 20, 5), QStringLiteral("VALOR"), nullptr,
                                   QStringLiteral(",0.00"));

    const auto document = generated(report);
    // The sum follows the last row: 1500.5 - 20 = 1480.5, printed as 1.480,50.
    EXPECT_EQ(pageTexts(*document, 1), QStringList({"T1", "1.500,50", "T2", "-20,00", "1.480,50"}));
    EXPECT_FALSE(query.isOpen());
}

TEST_F(QueryFedReport, AQueryOpenedByAnEventIsReadFromItsFirstRow) {
    db::Query query(QStringLiteral("Report_Test"));
    query.setSqlText(QStringLiteral("SELECT numero FROM titulo ORDER BY numero"));
    QueryDataSource source(query);
    Report report;
    report.setDataSource(&source, false);
    // The query is already open when the rows are read, so T1 would be missing if the source
    // advanced before its first read.
    report.setBeforePrint([&] { query.open(); });
    report.detail().setHeight(5);
    report.detail().add<DataText>(QRectF(0, 0, 20, 5), QStringLiteral("NUMERO"));
    EXPECT_EQ(pageTexts(*generated(report), 1), QStringList({"T1", "T2"}));
    EXPECT_TRUE(query.isOpen()); // not set to close
    // A second generation reads the same rows again from the start.
    EXPECT_EQ(pageTexts(*generated(report), 1), QStringList({"T1", "T2"}));
}

} // namespace
