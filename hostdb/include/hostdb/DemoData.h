#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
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

// Fills a host database made by createDatabase with demo data, in one transaction. The same seed
// and anchor give the same data (the password salts aside). Throws HostDbError.
void generateDemoData(sqlite3* db, const DemoOptions& options);

// createDatabase followed by generateDemoData; the file is removed again when generation fails.
void createDemoDatabase(const QString& path, const DemoOptions& options);

} // namespace hostdb
