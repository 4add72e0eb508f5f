#include "ConnectionText.h"

#include <QRegularExpression>
#include <QUrl>
#include <algorithm>
#include <libpq-fe.h>
#include <vector>

namespace db::postgresql {

namespace {

const QString kHidden = QStringLiteral("***");

// Where a password lies in a connection text, and how it reads once decoded.
struct PasswordSpan {
    qsizetype start = 0;
    qsizetype end = 0; // one past the last character
    QString decoded;
};

qsizetype uriSchemeEnd(const QString& text) {
    for (const QLatin1StringView scheme :
         {QLatin1StringView("postgresql://"), QLatin1StringView("postgres://")}) {
        if (text.startsWith(scheme, Qt::CaseInsensitive)) {
            return scheme.size();
        }
    }
    return -1;
}

// The keywords whose values are secrets: the login's password and the client key's passphrase.
bool isSecretKeyword(const QString& keyword) {
    return keyword.compare(QLatin1String("password"), Qt::CaseInsensitive) == 0 ||
           keyword.compare(QLatin1String("sslpassword"), Qt::CaseInsensitive) == 0;
}

QString percentDecoded(const QString& text) {
    return QUrl::fromPercentEncoding(text.toUtf8());
}

// Where a URI's user part ends (its '@'), read as the writer meant it; -1 when it has none.
struct UserPart {
    qsizetype end = -1;
    bool misread = false; // libpq ends it elsewhere
};

// libpq ends the user part at the first '@' or '/'. A password holding an '@' lends the rest of
// it to the host, and one holding a '/' lends it to the path, where an '@' has no place: the user
// part then ends at the last '@' of the host, or of the path.
UserPart userPart(const QString& text, qsizetype authority) {
    qsizetype stop = authority;
    while (stop < text.size() && text.at(stop) != u'@' && text.at(stop) != u'/') {
        ++stop;
    }
    if (stop < text.size() && text.at(stop) == u'@') {
        qsizetype hostEnd = stop + 1;
        while (hostEnd < text.size() && text.at(hostEnd) != u'/' && text.at(hostEnd) != u'?') {
            ++hostEnd;
        }
        const qsizetype lastAt = text.lastIndexOf(u'@', hostEnd - 1);
        return {lastAt, lastAt != stop};
    }
    if (stop >= text.size() || !QStringView(text).mid(authority, stop - authority).contains(u':')) {
        return {};
    }
    qsizetype pathEnd = text.indexOf(u'?', stop);
    if (pathEnd < 0) {
        pathEnd = text.size();
    }
    const qsizetype lastAt = text.lastIndexOf(u'@', pathEnd - 1);
    return lastAt < stop ? UserPart{} : UserPart{lastAt, true};
}

// A URI's passwords: the user part's, and every password or sslpassword parameter of the query.
void uriPasswords(const QString& text, qsizetype authority, std::vector<PasswordSpan>* spans) {
    const qsizetype userEnd = userPart(text, authority).end;
    qsizetype queryFrom = authority;
    if (userEnd >= 0) {
        const qsizetype colon = text.indexOf(u':', authority);
        if (colon >= 0 && colon < userEnd) {
            spans->push_back(
                {colon + 1, userEnd, percentDecoded(text.mid(colon + 1, userEnd - colon - 1))});
        }
        queryFrom = userEnd + 1;
    }
    const qsizetype question = text.indexOf(u'?', queryFrom);
    if (question < 0) {
        return;
    }
    qsizetype start = question + 1;
    while (start <= text.size()) {
        qsizetype end = text.indexOf(u'&', start);
        if (end < 0) {
            end = text.size();
        }
        const qsizetype equals = text.indexOf(u'=', start);
        if (equals >= 0 && equals < end &&
            isSecretKeyword(percentDecoded(text.mid(start, equals - start)).trimmed())) {
            spans->push_back(
                {equals + 1, end, percentDecoded(text.mid(equals + 1, end - equals - 1))});
        }
        start = end + 1;
    }
}

// The password and sslpassword values of a "key=value ..." string; a quoted value may hold spaces
// and escaped quotes.
void keywordPasswords(const QString& text, std::vector<PasswordSpan>* spans) {
    static const QRegularExpression password(
        QStringLiteral(R"((?<![\w])(?:ssl)?password\s*=\s*('(?:[^'\\]|\\.)*'?|\S*))"),
        QRegularExpression::CaseInsensitiveOption);
    for (auto it = password.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        QString value = match.captured(1);
        if (value.startsWith(u'\'')) {
            value = value.mid(1);
            if (value.endsWith(u'\'')) {
                value.chop(1);
            }
            value.replace(QStringLiteral("\\'"), QStringLiteral("'"))
                .replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
        }
        spans->push_back({match.capturedStart(1), match.capturedEnd(1), value});
    }
}

std::vector<PasswordSpan> passwordSpans(const QString& text) {
    std::vector<PasswordSpan> spans;
    const qsizetype authority = uriSchemeEnd(text);
    if (authority >= 0) {
        uriPasswords(text, authority, &spans);
    } else if (text.contains(u'=')) {
        keywordPasswords(text, &spans);
    }
    return spans;
}

} // namespace

QString printableConnectionText(const QString& connectionText) {
    std::vector<PasswordSpan> spans = passwordSpans(connectionText);
    std::sort(spans.begin(), spans.end(),
              [](const PasswordSpan& a, const PasswordSpan& b) { return a.start > b.start; });
    QString text = connectionText;
    for (const PasswordSpan& span : spans) {
        text.replace(span.start, span.end - span.start, kHidden);
    }
    return text;
}

QString redactedConnectionMessage(const QString& message, const QString& connectionText,
                                  const QStringList& passwords) {
    QString text = message;
    if (!connectionText.isEmpty()) {
        text.replace(connectionText, printableConnectionText(connectionText));
    }
    QStringList secrets = passwords;
    for (const PasswordSpan& span : passwordSpans(connectionText)) {
        const QString written = connectionText.mid(span.start, span.end - span.start);
        secrets << written << span.decoded;
        // libpq may quote a piece of a password it split at an '@' or a '/'.
        secrets << written.split(QRegularExpression(QStringLiteral("[@/]")));
    }
    secrets.removeAll(QString());
    secrets.removeDuplicates();
    // The longest first, so that no part of a password is left over from a shorter one.
    std::sort(secrets.begin(), secrets.end(),
              [](const QString& a, const QString& b) { return a.size() > b.size(); });
    for (const QString& secret : secrets) {
        text.replace(secret, kHidden);
    }
    return text;
}

QString connectionTextProblem(const QString& connectionText) {
    const bool uri = uriSchemeEnd(connectionText) >= 0;
    if (!uri && !connectionText.contains(u'=')) {
        return {}; // a database name
    }
    // Every occurrence of a password goes, wherever else in the text it was repeated.
    const auto message = [&connectionText](const QString& reason) {
        return redactedConnectionMessage(
            QStringLiteral("%1 is not a valid connection address: %2").arg(connectionText, reason),
            connectionText);
    };
    if (uri && userPart(connectionText, uriSchemeEnd(connectionText)).misread) {
        return message(QStringLiteral("write '@' as %40 and '/' as %2F in its password"));
    }
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(connectionText.toUtf8().constData(), &error);
    if (options != nullptr) {
        PQconninfoFree(options);
        return {};
    }
    const QString reason =
        error != nullptr ? QString::fromUtf8(error).trimmed() : QStringLiteral("out of memory");
    PQfreemem(error);
    return message(reason);
}

} // namespace db::postgresql
