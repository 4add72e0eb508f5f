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

namespace {

// A connection's settings in libpq's order, where a later one wins: the defaults, which the URI
// may change; every setting of the URI (libpq reads it, and its service when it connects) but its
// password; then what the caller fixes. A password in the URI is never used: it would have come
// from a command line, which other users see. The URI is known to be readable.
class Keywords {
public:
    explicit Keywords(const QString& uri) {
        add("connect_timeout", QStringLiteral("10"));
        add("application_name", QStringLiteral("corvanta-hostdb"));
        PQconninfoOption* options = PQconninfoParse(uri.toUtf8().constData(), nullptr);
        for (PQconninfoOption* o = options; o != nullptr && o->keyword != nullptr; ++o) {
            if (o->val != nullptr && qstrcmp(o->keyword, "password") != 0) {
                add(o->keyword, QString::fromUtf8(o->val));
            }
        }
        PQconninfoFree(options);
    }

    void add(const char* keyword, const QString& value) {
        if (!value.isEmpty()) {
            keywords_.emplace_back(keyword);
            values_.push_back(value.toUtf8());
        }
    }

    PGconn* start() const { return call(PQconnectStartParams); }
    PGconn* connect() const { return call(PQconnectdbParams); }

private:
    PGconn* call(PGconn* (*how)(const char* const*, const char* const*, int)) const {
        std::vector<const char*> keywords;
        std::vector<const char*> values;
        for (size_t i = 0; i < keywords_.size(); ++i) {
            keywords.push_back(keywords_[i].constData());
            values.push_back(values_[i].constData());
        }
        keywords.push_back(nullptr);
        values.push_back(nullptr);
        // Every value is one setting's: none is read as a connection text of further settings.
        return how(keywords.data(), values.data(), 0);
    }

    std::vector<QByteArray> keywords_;
    std::vector<QByteArray> values_;
};

QString optionValue(PQconninfoOption* options, const char* keyword) {
    for (PQconninfoOption* o = options; o != nullptr && o->keyword != nullptr; ++o) {
        if (qstrcmp(o->keyword, keyword) == 0 && o->val != nullptr) {
            return QString::fromUtf8(o->val);
        }
    }
    return {};
}

void refuseUnreadable(const QString& uri) {
    // libpq quotes a URI it cannot read, or the part it stumbled on, password and all.
    const QString problem = db::postgresql::connectionTextProblem(uri);
    if (!problem.isEmpty()) {
        throw HostDbError(problem);
    }
}

} // namespace

QString databaseOf(const QString& uri) {
    refuseUnreadable(uri);
    char* error = nullptr;
    PQconninfoOption* written = PQconninfoParse(uri.toUtf8().constData(), &error);
    PQfreemem(error);
    const QString database = optionValue(written, "dbname");
    PQconninfoFree(written);
    if (!database.isEmpty()) {
        return database;
    }
    // Only libpq reads a service file (and PGSERVICE, PGDATABASE): it settles a connection's
    // settings as the connection starts, so one is started and dropped before it logs in.
    // libpq takes a missing database to be the user's name; a user name no role has tells that
    // case apart.
    const QString noDatabase = QStringLiteral("corvanta: no database named");
    Keywords keywords(uri);
    keywords.add("user", noDatabase);
    PGconn* connection = keywords.start();
    PQconninfoOption* settled = connection != nullptr ? PQconninfo(connection) : nullptr;
    const QString resolved = optionValue(settled, "dbname");
    PQconninfoFree(settled);
    const QString failure = resolved.isEmpty() ? serverMessage(connection) : QString();
    PQfinish(connection);
    if (!failure.isEmpty()) {
        throw HostDbError(db::postgresql::redactedConnectionMessage(failure, uri));
    }
    return resolved == noDatabase ? QString() : resolved;
}

PGconn* connectTo(const QString& uri, const QString& user, const QString& password,
                  const QString& database) {
    refuseUnreadable(uri);
    Keywords keywords(uri);
    keywords.add("user", user);
    keywords.add("password", password);
    keywords.add("dbname", database);
    keywords.add("client_encoding", QStringLiteral("UTF8"));
    PGconn* connection = keywords.connect();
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
