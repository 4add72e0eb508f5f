#include "Driver.h"

#include "DatabaseError.h"
#include "postgresql/PostgresDriver.h"
#include "sqlite/SqliteDriver.h"

#include <QMap>

namespace db {

namespace {
QMap<QString, DriverFactory>& factories() {
    static QMap<QString, DriverFactory> registered{
        {QStringLiteral("ORACLE"), [] { return std::make_unique<sqlite::SqliteDriver>(); }},
        {QStringLiteral("POSTGRESQL"),
         [] { return std::make_unique<postgresql::PostgresDriver>(); }}};
    return registered;
}
} // namespace

void registerDriver(const QString& name, DriverFactory factory) {
    factories().insert(name.toUpper(), std::move(factory));
}

std::unique_ptr<Driver> createDriver(const QString& name) {
    const auto it = factories().constFind(name.toUpper());
    if (it == factories().constEnd()) {
        throw DatabaseError(QStringLiteral("Unknown database driver: %1").arg(name));
    }
    return (*it)();
}

QString paramListValue(const QStringList& params, const QString& name) {
    for (const QString& line : params) {
        const qsizetype eq = line.indexOf(u'=');
        const QString key = eq < 0 ? line : line.left(eq);
        if (key.trimmed().compare(name, Qt::CaseInsensitive) == 0) {
            return eq < 0 ? QString(QLatin1String("")) : line.mid(eq + 1);
        }
    }
    return {};
}

} // namespace db
