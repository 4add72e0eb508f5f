#pragma once

#include <QFile>
#include <QString>
#include <QUrl>
#include <optional>

// The throwaway PostgreSQL cluster that CTest starts for the tests registered with POSTGRESQL
// (scripts/pg-cluster). Outside CTest there is none, and the PostgreSQL cases skip.
struct PgCluster {
    // postgresql://postgres@127.0.0.1:PORT/postgres, without the password.
    QString uri;
    QString superuserPassword;

    // The same server and superuser, another database.
    QString uriFor(const QString& database) const {
        QUrl url(uri);
        url.setPath(QLatin1Char('/') + database);
        return url.toString();
    }
};

inline std::optional<PgCluster> pgCluster() {
    const QString state = qEnvironmentVariable("CORVANTA_PG_STATE");
    if (state.isEmpty()) {
        return std::nullopt;
    }
    QFile uriFile(state + QStringLiteral("/uri"));
    QFile passwordFile(state + QStringLiteral("/password"));
    if (!uriFile.open(QIODevice::ReadOnly) || !passwordFile.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    return PgCluster{QString::fromUtf8(uriFile.readAll()).trimmed(),
                     QString::fromUtf8(passwordFile.readAll())};
}
