#include "PgSupport.h"

#include "session/db/postgresql/ConnectionText.h"

#include <QDate>
#include <QLocale>
#include <cmath>

namespace hostdb::pg::detail {

QString serverMessage(PGconn* connection, const PGresult* result) {
    if (result != nullptr) {
        const char* primary = PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY);
        if (primary != nullptr) {
            return QString::fromUtf8(primary);
        }
    }
    QString text =
        QString::fromUtf8(connection != nullptr ? PQerrorMessage(connection) : "out of memory")
            .trimmed();
    if (text.startsWith(QLatin1String("ERROR:"))) {
        text = text.mid(6).trimmed();
    }
    return text;
}

Result check(PGconn* connection, PGresult* raw) {
    Result result(raw);
    const ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && status != PGRES_COPY_IN) {
        throw HostDbError(serverMessage(connection, result.get()));
    }
    return result;
}

QByteArray timestampText(double dayNumber) {
    const double whole = std::floor(dayNumber);
    qint64 seconds = std::llround((dayNumber - whole) * 86400.0);
    QDate date = QDate(1899, 12, 30).addDays(static_cast<qint64>(whole));
    if (seconds >= 86400) {
        date = date.addDays(1);
        seconds -= 86400;
    }
    return QStringLiteral("%1 %2:%3:%4")
        .arg(date.toString(QStringLiteral("yyyy-MM-dd")))
        .arg(seconds / 3600, 2, 10, QChar(u'0'))
        .arg(seconds / 60 % 60, 2, 10, QChar(u'0'))
        .arg(seconds % 60, 2, 10, QChar(u'0'))
        .toLatin1();
}

QByteArray parameterText(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
        return QByteArray::number(value.toLongLong());
    case QMetaType::Double:
        return QByteArray::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::QByteArray:
        return "\\x" + value.toByteArray().toHex();
    case QMetaType::QDateTime: {
        const QDateTime at = value.toDateTime();
        return at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toLatin1();
    }
    default:
        return value.toString().toUtf8();
    }
}

Result run(PGconn* connection, const QString& sql, const QVariantList& params) {
    std::vector<QByteArray> texts;
    std::vector<const char*> values;
    texts.reserve(static_cast<size_t>(params.size()));
    for (const QVariant& param : params) {
        texts.push_back(param.isNull() ? QByteArray() : parameterText(param));
    }
    for (qsizetype i = 0; i < params.size(); ++i) {
        values.push_back(params.at(i).isNull() ? nullptr
                                               : texts[static_cast<size_t>(i)].constData());
    }
    return check(connection,
                 PQexecParams(connection, sql.toUtf8().constData(), static_cast<int>(values.size()),
                              nullptr, values.data(), nullptr, nullptr, 0));
}

QString databaseOf(const QString& uri) {
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(uri.toUtf8().constData(), &error);
    QString database;
    if (options == nullptr) {
        PQfreemem(error);
        return database;
    }
    for (PQconninfoOption* o = options; o->keyword != nullptr; ++o) {
        if (qstrcmp(o->keyword, "dbname") == 0 && o->val != nullptr) {
            database = QString::fromUtf8(o->val);
        }
    }
    PQconninfoFree(options);
    return database;
}

PGconn* connectTo(const QString& uri, const QString& user, const QString& password,
                  const QString& database) {
    // libpq quotes a URI it cannot read, or the part it stumbled on, password and all.
    const QString problem = db::postgresql::connectionTextProblem(uri);
    if (!problem.isEmpty()) {
        throw HostDbError(problem);
    }
    const QByteArray uriText = uri.toUtf8();
    const QByteArray userText = user.toUtf8();
    const QByteArray passwordText = password.toUtf8();
    const QByteArray databaseText = database.toUtf8();
    std::vector<const char*> keywords = {"dbname", "client_encoding", "connect_timeout",
                                         "application_name"};
    std::vector<const char*> values = {uriText.constData(), "UTF8", "10", "corvanta-hostdb"};
    if (!user.isEmpty()) {
        keywords.push_back("user");
        values.push_back(userText.constData());
    }
    if (!password.isEmpty()) {
        keywords.push_back("password");
        values.push_back(passwordText.constData());
    }
    if (!database.isEmpty()) {
        keywords.push_back("dbname");
        values.push_back(databaseText.constData());
    }
    keywords.push_back(nullptr);
    values.push_back(nullptr);
    PGconn* connection = PQconnectdbParams(keywords.data(), values.data(), 1);
    if (PQstatus(connection) != CONNECTION_OK) {
        const QString message =
            db::postgresql::redactedConnectionMessage(serverMessage(connection), uri, {password});
        PQfinish(connection);
        throw HostDbError(message);
    }
    PQsetNoticeProcessor(
        connection, [](void*, const char*) {}, nullptr);
    return connection;
}

} // namespace hostdb::pg::detail
