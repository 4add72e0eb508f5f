#pragma once

#include <QFile>
#include <QString>
#include <QUrl>
#include <optional>

// The throwaway PostgreSQL cluster that CTest starts for the tests registered with POSTGRESQL, and
// the one it starts with TLS for those registered with POSTGRESQL_TLS (scripts/pg-cluster).
// Outside CTest there is none, and the PostgreSQL cases skip.
struct PgCluster {
    // postgresql://postgres@127.0.0.1:PORT/postgres, without the password.
    QString uri;
    QString superuserPassword;
    // The folder of the cluster's state; with TLS it holds root.crt and other-root.crt.
    QString state;

    // The same server and superuser, another database.
    QString uriFor(const QString& database) const {
        QUrl url(uri);
        url.setPath(QLatin1Char('/') + database);
        return url.toString();
    }
};

inline std::optional<PgCluster> pgCluster(const char* stateVariable = "CORVANTA_PG_STATE") {
    const QString state = qEnvironmentVariable(stateVariable);
    if (state.isEmpty()) {
        return std::nullopt;
    }
    QFile uriFile(state + QStringLiteral("/uri"));
    QFile passwordFile(state + QStringLiteral("/password"));
    if (!uriFile.open(QIODevice::ReadOnly) || !passwordFile.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    return PgCluster{QString::fromUtf8(uriFile.readAll()).trimmed(),
                     QString::fromUtf8(passwordFile.readAll()), state};
}

inline std::optional<PgCluster> pgTlsCluster() {
    return pgCluster("CORVANTA_PG_TLS_STATE");
}
