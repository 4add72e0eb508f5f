#include "OracleDialect.h"

namespace db::sqlite {

namespace {

class SqliteEngine : public dialect::Engine {
public:
    QString objectName(const QStringList& parts) const override {
        return parts.join(QLatin1String("__"));
    }
    QString placeholder(qsizetype number) const override { return u'?' + QString::number(number); }
    QString concatenationOpen() const override { return QStringLiteral("ORA_CONCAT("); }
    QString concatenationClose() const override { return QStringLiteral(")"); }
    QString sysdate() const override { return QStringLiteral("SYSDATE()"); }
    QString user() const override { return QStringLiteral("USER()"); }
    QString dual() const override { return QStringLiteral("(SELECT 'X' AS DUMMY)"); }
};

} // namespace

const dialect::Engine& engine() {
    static const SqliteEngine sqlite;
    return sqlite;
}

std::vector<TranslatedStatement> translateOracle(const QString& sql) {
    return dialect::translateOracle(sql, engine());
}

} // namespace db::sqlite
