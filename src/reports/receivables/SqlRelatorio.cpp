#include "SqlRelatorio.h"

#include "session/LibraryError.h"

#include <QFile>

QString TextoSql(const QString& nome) {
    QFile file(QStringLiteral(":/receivables/sql/%1.sql").arg(nome));
    if (!file.open(QIODevice::ReadOnly)) {
        throw LibraryError(QStringLiteral("Texto SQL desconhecido: %1").arg(nome));
    }
    return QString::fromUtf8(file.readAll());
}

QStringList NomesTextosSql() {
    return {QStringLiteral("Q_Relatorio"),
            QStringLiteral("Q_RelatorioPermissao"),
            QStringLiteral("Q_Titulo_Cheque"),
            QStringLiteral("Q_Titulo_Cheque_Permissao"),
            QStringLiteral("Q_ResumoRel"),
            QStringLiteral("Q_ResumoRelPermissao"),
            QStringLiteral("Q_ResumoTitCheque"),
            QStringLiteral("Q_ResumoTitChequePermissao"),
            QStringLiteral("Q_ResmGRel"),
            QStringLiteral("Q_ResmGRelPermissao"),
            QStringLiteral("Q_ResmGTitCheque"),
            QStringLiteral("Q_ResmGTitChequePermissao"),
            QStringLiteral("Q_ResumoQuebras"),
            QStringLiteral("Q_ResumoQuebrasPermissao"),
            QStringLiteral("Q_ResumoQuebrasTitCheque"),
            QStringLiteral("Q_ResumoQuebrasTitChequePermissao"),
            QStringLiteral("Q_Abatimento"),
            QStringLiteral("Q_SubRelatorio")};
}
