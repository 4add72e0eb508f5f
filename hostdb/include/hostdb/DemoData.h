#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>
#include <sqlite3.h>

namespace hostdb {

struct DemoOptions {
    // Number of receivable titles; every other table scales with it. The demo covers every case
    // the report distinguishes from about 20 titles on.
    int titles = 2000;
    quint64 seed = 1;
    // The day the data lead up to: issues, receipts and write-offs lie on or before it, due dates
    // around it (up to 130 days after it, so no later than 23/08/9999). Invalid: today.
    QDate anchor;
    // Password of every demo user (see demoUsers); never stored in clear.
    QString password;
};

// The database users of the demo data: GERENTE sees every region and company, VENDEDOR only his
// regions, SUPERVISOR has VISUALIZAR_REGIOES 2, AUDITOR has no employee row.
QStringList demoUsers();

// Where the generator's rows go, so that every engine gets the same rows from the same seed and
// anchor. Statements are INSERTs written in the embedded database's flattened names with "?"
// placeholders; values are QVariants as the embedded database stores them (dates as day numbers,
// pictures as QByteArray, NULL as an invalid QVariant). A sink translates what its engine needs.
class RowSink {
public:
    virtual ~RowSink() = default;

    class Insert {
    public:
        virtual ~Insert() = default;
        virtual void row(const QVariantList& values) = 0;
    };
    virtual std::unique_ptr<Insert> prepare(const char* sql) = 0;
    // A database user with its password (never stored in clear) and full name.
    virtual void addUser(const QString& user, const QString& name, const QString& password) = 0;
    virtual void grantCompany(const QString& user, qint64 company) = 0;
};

// Throws HostDbError for options no generator accepts (negative titles, an anchor too late).
void checkDemoOptions(const DemoOptions& options);

// Writes the demo data into sink, in the generator's fixed order; the caller owns the transaction.
void generateDemoData(RowSink& sink, const DemoOptions& options);

// Fills a host database made by createDatabase with demo data, in one transaction. The same seed
// and anchor give the same data (the password salts aside). Throws HostDbError.
void generateDemoData(sqlite3* db, const DemoOptions& options);

// createDatabase followed by generateDemoData; the file is removed again when generation fails.
void createDemoDatabase(const QString& path, const DemoOptions& options);

} // namespace hostdb
