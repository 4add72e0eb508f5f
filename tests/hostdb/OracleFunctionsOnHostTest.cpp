// The Oracle functions the host's own SQL relies on give the same answers on both engines' host
// databases, through the library's connection as the lookup dialog and the helper routines run
// them. The server clock is fixed in 2026, which RR years are read against.
#include "HostDbFixture.h"

#include "session/db/Connection.h"
#include "session/db/DatabaseError.h"
#include "session/db/Query.h"

#include <hostdb/Session.h>

namespace {

struct Expression {
    QString sql;
    QString expected; // the value as text, or the error
};

QString concatenationOf(int count, QString* expected) {
    QStringList operands;
    for (int k = 0; k < count; ++k) {
        operands << (k % 3 == 2 ? QStringLiteral("null") : QStringLiteral("'%1'").arg(k % 10));
        *expected += k % 3 == 2 ? QString() : QString::number(k % 10);
    }
    return operands.join(QStringLiteral(" || "));
}

class OracleFunctionsOnHost : public HostDbTest {};

TEST_P(OracleFunctionsOnHost, GiveOraclesAnswers) {
    host_.addUser(QStringLiteral("ana"), QStringLiteral("senha-ana"));
    host_.setServerClockFixed(QDateTime(QDate(2026, 12, 15), QTime(12, 0)));
    const Db db = session(QStringLiteral("ana"), QStringLiteral("senha-ana"));
    db::Connection connection(QStringLiteral("Data_Base"),
                              hostdb::libraryDriver(db.pg != nullptr ? hostdb::Engine::Server
                                                                     : hostdb::Engine::Embedded));
    connection.adoptHandle(db.pg != nullptr ? static_cast<void*>(db.pg)
                                            : static_cast<void*>(db.lite));

    QString chain;
    const QString longChain = concatenationOf(130, &chain);
    const QList<Expression> expressions = {
        {"round(1234.5678, -2)", "1200"},
        {"round(-1250, -2)", "-1300"},
        {"replace('abc', 'b', '')", "ac"},
        {"replace('abcb', 'b')", "ac"},
        {"replace('abc', null, 'x')", "abc"},
        {"nvl(replace('bb', 'b', null), 'nada')", "nada"},
        {longChain, chain},
        {"to_char(to_date('10/12/25', 'DD/MM/RR'), 'dd/mm/yyyy')", "10/12/2025"},
        {"to_char(to_date('10/12/75', 'DD/MM/RR'), 'dd/mm/yyyy')", "10/12/1975"},
        {"to_char(to_date('01/02/49', 'DD/MM/RR'), 'dd/mm/yyyy')", "01/02/2049"},
        {"to_char(to_date('10/12/1975', 'DD/MM/RR'), 'dd/mm/yyyy')", "10/12/1975"},
        {"to_char(to_date('10/12/25', 'DD/MM/RRRR'), 'dd/mm/yyyy')", "10/12/2025"},
        {"to_char(trunc(sysdate, 'Q'), 'dd/mm/yyyy')", "01/10/2026"},
        {"to_char(round(sysdate, 'MM'), 'dd/mm/yyyy')", "01/12/2026"},
        {"to_char(round(sysdate + 1, 'MM'), 'dd/mm/yyyy')", "01/01/2027"},
        {"trunc(sysdate, 'XX')", "ORA-01898: too many precision specifiers"},
        {"trunc(sysdate, 'DD/MM/YYYY')", "ORA-01898: too many precision specifiers"},
        {"trunc(sysdate, 'SS')", "ORA-01899: bad precision specifier"},
        {"round(sysdate, 'XX')", "ORA-01898: too many precision specifiers"},
    };
    for (const Expression& e : expressions) {
        db::Query q(QStringLiteral("Data_Base"));
        q.setSqlText(QStringLiteral("select %1 from dual").arg(e.sql));
        QString got;
        try {
            q.open();
            got = q.field(0).isNull() ? QStringLiteral("<null>") : q.field(0).asString();
        } catch (const db::DatabaseError& error) {
            got = error.message();
        }
        EXPECT_EQ(got, e.expected) << e.sql.left(80).toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, OracleFunctionsOnHost, kEngines, engineTestName);

} // namespace
