// The Oracle dialect's translation against tokenizing the same text (its floor), for texts of
// growing size in the three shapes that once made it quadratic: many name parts, deeply nested
// concatenations and many separate chains. A ratio that stays flat as the size doubles means the
// cost grows linearly with the text.
//   bench_translation [--size N]   (the largest size; default 40000)
#include "session/db/dialect/SqlTokenizer.h"
#include "session/db/sqlite/OracleDialect.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <cstdio>
#include <functional>

namespace {

double seconds(const std::function<void()>& work) {
    QElapsedTimer timer;
    timer.start();
    work();
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

QString names(int n) {
    QString sql = QStringLiteral("select zenta_fin");
    for (int k = 0; k < n; ++k) {
        sql += QStringLiteral(".p");
    }
    return sql + QStringLiteral(" from t");
}

QString nested(int n) {
    QString open;
    QString close;
    for (int k = 0; k < n; ++k) {
        open += QStringLiteral("(x || ");
        close += QStringLiteral(")");
    }
    return QStringLiteral("select ") + open + QStringLiteral("x") + close +
           QStringLiteral(" from t");
}

QString chains(int n) {
    QString sql = QStringLiteral("select 1");
    for (int k = 0; k < n; ++k) {
        sql += QStringLiteral(", a || b");
    }
    return sql + QStringLiteral(" from t");
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const qsizetype at = args.indexOf(QStringLiteral("--size"));
    const int largest = at >= 0 && at + 1 < args.size() ? args.at(at + 1).toInt() : 40000;

    std::printf("%-8s %8s %10s %12s %12s %7s\n", "shape", "size", "chars", "tokenize s",
                "translate s", "ratio");
    const std::pair<const char*, QString (*)(int)> shapes[] = {
        {"names", names}, {"nested", nested}, {"chains", chains}};
    for (const auto& [name, make] : shapes) {
        for (int size = largest / 4; size <= largest; size *= 2) {
            const QString sql = make(size);
            const double floor = seconds([&] { db::dialect::tokenize(sql); });
            const double cost = seconds([&] { db::sqlite::translateOracle(sql); });
            std::printf("%-8s %8d %10lld %12.4f %12.4f %7.1f\n", name, size,
                        static_cast<long long>(sql.size()), floor, cost, cost / floor);
        }
    }
    return 0;
}
