#include "PostgresDialect.h"

#include <QSet>

namespace db::postgresql {

namespace {

bool isSessionObject(const QStringList& parts) {
    static const QSet<QString> objects{QStringLiteral("ZENTA.ZENTA_SESSION"),
                                       QStringLiteral("ZENTA.CLAUSULA_IN"),
                                       QStringLiteral("ZENTA_FIS.INCONSISTENCIA_CONTABILIZACAO")};
    return parts.size() == 2 && objects.contains(parts.join(u'.'));
}

class PostgresEngine : public dialect::Engine {
public:
    QString objectName(const QStringList& parts) const override {
        if (isSessionObject(parts)) {
            return QStringLiteral("pg_temp.") + parts.join(QLatin1String("__"));
        }
        return parts.first() + u'.' + parts.mid(1).join(QLatin1String("__"));
    }
    QString placeholder(qsizetype number) const override { return u'$' + QString::number(number); }
    QString concatenationOpen() const override { return QStringLiteral("NULLIF(CONCAT("); }
    QString concatenationClose() const override { return QStringLiteral("), '')"); }
    QString sysdate() const override { return QStringLiteral("CORVANTA.SYSDATE()"); }
    QString user() const override { return QStringLiteral("CORVANTA.USUARIO()"); }
    QString dual() const override { return QStringLiteral("DUAL"); }
    // orafce's DECODE takes the key and the searches as one type: a NUMBER column against 0
    // finds no function, and a parameter takes the type of the first search.
    bool decodeAsCase() const override { return true; }
    // NULL with NULL in a UNION is a text here, which a later number or date does not match.
    bool nestsUnionsAfterNulls() const override { return true; }
    // PostgreSQL before 16 refuses a subquery in FROM without a name.
    bool namesSubqueries() const override { return true; }
    // The backslash escapes in a LIKE pattern here unless ESCAPE says otherwise.
    QString likeWithoutEscape() const override { return QStringLiteral(" ESCAPE ''"); }
    // orafce's NVL wants both arguments of one type (a bigint key against 0.1 finds none);
    // COALESCE takes their common type, and '' is NULL already.
    QString functionName(const QString& oracleName) const override {
        return oracleName == QLatin1String("NVL") ? QStringLiteral("COALESCE") : oracleName;
    }
};

} // namespace

const dialect::Engine& engine() {
    static const PostgresEngine postgres;
    return postgres;
}

std::vector<TranslatedStatement> translateOracle(const QString& sql) {
    return dialect::translateOracle(sql, engine());
}

} // namespace db::postgresql
