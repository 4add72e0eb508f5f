// Times a query that calls ZENTA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO for every title of a demo
// database beside the same query without the call, through the library's database layer, and
// prints both and their ratio. The database is created on first use and reused afterwards.
//
//   bench_valor_aberto [--titles N] [--db FILE] [--runs R]
//   N defaults to CORVANTA_BENCH_TITLES or 100000; FILE to bench-valor-aberto-N.db in the
//   build's bench-data folder; R (runs of each query, the best one counts) to 3.
#include <hostdb/DemoData.h>
#include <hostdb/HostDb.h>

#include "session/db/Connection.h"
#include "session/db/DatabaseError.h"
#include "session/db/Query.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

// Result of timing one query. The time is the fastest run's, while rows and checksum come from the
// last run, since each run overwrites them.
struct Timing {
    double bestMs = 0;
    qint64 rows = 0;
    double checksum = 0;
};

// Runs the query `runs` times on the connection named Bench and keeps the shortest time, so runs
// of 12.0, 9.5 and 10.1 ms give 9.5. The SQL must have a DATA_BASE parameter and a numeric third
// column.
Timing timeQuery(const QString& sql, const QDate& baseDate, int runs) {
    Timing timing;
    // Negative means no run measured yet, so the first run is taken whatever its time. With no run
    // at all the -1 would be returned; main keeps `runs` at 1 or more.
    timing.bestMs = -1;
    for (int run = 0; run < runs; ++run) {
        // Each run gets a new query object, and its text and parameter are set before the clock
        // starts, so only opening and reading are timed.
        db::Query query(QStringLiteral("Bench"));
        query.setSqlText(sql);
        query.param(QStringLiteral("DATA_BASE")).setDate(baseDate);
        const auto start = std::chrono::steady_clock::now();
        query.open();
        qint64 rows = 0;
        double checksum = 0;
        // Reading to the last row is inside the measured time, so it counts whether the work
        // happens in open() or row by row.
        for (; !query.eof(); query.next()) {
            // Field 2 is the third column, ABERTO in both queries. Summing it makes each run fetch
            // the computed value, and the sum is printed at the end.
            checksum += query.field(2).asFloat();
            ++rows;
        }
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        if (timing.bestMs < 0 || ms < timing.bestMs) {
            timing.bestMs = ms;
        }
        timing.rows = rows;
        timing.checksum = checksum;
    }
    return timing;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Gives 0 when the variable is unset or not a number, which the next test turns into the
    // default.
    int titles = qEnvironmentVariableIntValue("CORVANTA_BENCH_TITLES");
    if (titles <= 0) {
        titles = 100000;
    }
    int runs = 3;
    QString file;
    const QStringList args = QCoreApplication::arguments();
    // Options come as name and value pairs, hence the step of two.
    for (qsizetype i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--titles")) {
            titles = args[i + 1].toInt();
        } else if (args[i] == QLatin1String("--db")) {
            file = args[i + 1];
        } else if (args[i] == QLatin1String("--runs")) {
            runs = std::max(1, args[i + 1].toInt());
        } else {
            std::fprintf(stderr, "usage: bench_valor_aberto [--titles N] [--db FILE] [--runs R]\n");
            return 2;
        }
    }
    // Built only after the options are read, so the name carries the final count: 50000 titles
    // give bench-valor-aberto-50000.db.
    if (file.isEmpty()) {
        const QString folder =
            QCoreApplication::applicationDirPath() + QStringLiteral("/../bench-data");
        QDir().mkpath(folder);
        file = QStringLiteral("%1/bench-valor-aberto-%2.db").arg(folder).arg(titles);
    }

    // The bench logs in as a user of its own whose password lives only for this run.
    const QString password = QString::number(QRandomGenerator::system()->generate64(), 36);
    // Serves both as the anchor of the generated data and as :DATA_BASE in the two queries, so the
    // reference date fits the data.
    const QDate anchor(2024, 6, 30);
    try {
        // An existing file is used as it is; the title count and the anchor matter only when it is
        // created here.
        if (!QFileInfo::exists(file)) {
            QElapsedTimer created;
            created.start();
            hostdb::DemoOptions options;
            options.titles = titles;
            options.anchor = anchor;
            options.password = password;
            hostdb::createDemoDatabase(file, options);
            std::printf("created %s (%d titles) in %.1f s\n", qPrintable(file), titles,
                        created.elapsed() / 1000.0);
        }
        // The password is new in every run, so it must be set on a reused file too, and before the
        // login below. This administrative connection is closed before the library opens its own.
        sqlite3* admin = hostdb::openConnection(file);
        hostdb::setUserPassword(admin, QStringLiteral("BENCH"), password);
        hostdb::closeConnection(admin);

        // The name must match the one timeQuery gives its queries, and the connection must stay
        // open until both timings are done.
        db::Connection connection(QStringLiteral("Bench"));
        // The three values are substituted in one step, so a percent sign in the file path is not
        // taken for a placeholder.
        connection.setParams(
            QStringLiteral("SERVER NAME=%1\nUSER NAME=BENCH\nPASSWORD=%2\nEXTENSION=%3")
                .arg(file, password, hostdb::extensionPath()));
        connection.open();

        // VALOR is selected twice so that both queries return three columns over the same rows,
        // leaving the function call as the difference between them.
        const Timing plain = timeQuery(
            QStringLiteral("SELECT T.SEQUENCIAL_TITULO_RECEBER, T.VALOR, T.VALOR AS ABERTO\n"
                           "  FROM ZENTA_FIN.TITULO_RECEBER T\n"
                           " WHERE T.DATA_EMISSAO <= :DATA_BASE"),
            anchor, runs);
        const Timing called =
            timeQuery(QStringLiteral("SELECT T.SEQUENCIAL_TITULO_RECEBER, T.VALOR,\n"
                                     "       ZENTA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO("
                                     "T.SEQUENCIAL_TITULO_RECEBER, :DATA_BASE) AS ABERTO\n"
                                     "  FROM ZENTA_FIN.TITULO_RECEBER T\n"
                                     " WHERE T.DATA_EMISSAO <= :DATA_BASE"),
                      anchor, runs);

        std::printf("database          %s\n", qPrintable(file));
        std::printf("rows              %lld\n", static_cast<long long>(called.rows));
        // Milliseconds times 1000 over the rows: 250 ms for 100000 rows prints 2.50 us/row. The
        // lower bound of 1 avoids dividing by zero when no row matches.
        std::printf("without the call  %10.1f ms  (%.2f us/row)\n", plain.bestMs,
                    plain.bestMs * 1000 / std::max<qint64>(1, plain.rows));
        std::printf("with VALOR_ABERTO %10.1f ms  (%.2f us/row)\n", called.bestMs,
                    called.bestMs * 1000 / std::max<qint64>(1, called.rows));
        std::printf("ratio             %10.2f\n", called.bestMs / std::max(0.001, plain.bestMs));
        // The plain query's checksum is the sum of VALOR, hence the face value beside the open
        // total.
        std::printf("open value total  %14.2f of %.2f face value\n", called.checksum,
                    plain.checksum);
    } catch (const db::DatabaseError& e) {
        std::fprintf(stderr, "bench_valor_aberto: %s\n", qPrintable(e.message()));
        return 1;
    } catch (const hostdb::HostDbError& e) {
        std::fprintf(stderr, "bench_valor_aberto: %s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
