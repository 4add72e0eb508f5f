/*
 * Moves session state between the database and the library in two separate situations. On a host's
 * connection, LeParametrosSessao takes over the parameters left in a table; on a connection the
 * library opened itself, ExecutaComandosAposConexao sets up role, formats and company. Both
 * address the shared connection by name, so it must be registered first.
 */
#include "SessaoBanco.h"

#include "LibraryError.h"
#include "U_RotinasBanco.h"

#include <QRegularExpression>

QString LeParametrosSessao() {
    QStringList linhas;
    db::Query q(kConexaoBanco);
    q.setSqlText(QStringLiteral(
        "select * from zenta.zenta_session where name like '*BDE*%' order by n_value"));
    q.open();
    for (; !q.eof(); q.next()) {
        QString nome = q.field(QStringLiteral("NAME")).asString();
        // A row named "*BDE*LANGUAGE" with the value 2 becomes the line "LANGUAGE=2".
        nome.remove(QStringLiteral("*BDE*"), Qt::CaseSensitive);
        linhas << nome + u'=' + q.field(QStringLiteral("C_VALUE")).asString();
    }
    q.close();
    // Deleting comes after the reading loop, so a failure while reading leaves the rows in place.
    q.setSqlText(QStringLiteral("delete zenta.zenta_session where name like '*BDE*%'"));
    q.exec();
    return linhas.join(QStringLiteral("\r\n"));
}

namespace {

// The role and its password are settings, but they still end up in statement text: refuse
// anything that could change what the statement does.
QString setRoleStatement(const QString& papel, const QString& senha) {
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z][A-Za-z0-9_$#]{0,127}$"));
    if (!identifier.match(papel).hasMatch()) {
        throw LibraryError(
            QStringLiteral("Nome de papel do banco de dados inválido na configuração."));
    }
    if (senha.contains(u'"') || senha.contains(u'\n') || senha.contains(u'\r')) {
        throw LibraryError(
            QStringLiteral("Senha do papel do banco de dados inválida na configuração."));
    }
    // The two-argument arg fills both places in one pass, so a password containing "%1" goes in
    // unchanged.
    return QStringLiteral("SET ROLE %1 IDENTIFIED BY \"%2\"").arg(papel, senha);
}

} // namespace

void ExecutaComandosAposConexao(const QString& papel, const QString& senhaPapel,
                                const QString& empresaPadrao) {
    db::Query q(kConexaoBanco);
    if (!papel.isEmpty()) {
        // A refused role or password throws here, before any statement has run.
        q.setSqlText(setRoleStatement(papel, senhaPapel));
        q.exec();
    }
    q.setSqlText(QStringLiteral("BEGIN ZENTA.SET_NLS_PARAMETERS; END;"));
    q.exec();
    q.setSqlText(QStringLiteral("BEGIN ZENTA.PKG_ZENTA.SET_EMPRESA(:empresa); END;"));
    bool ok = false;
    double empresa = empresaPadrao.trimmed().toDouble(&ok);
    if (!ok) {
        empresa = QString(empresaPadrao).trimmed().replace(u',', u'.').toDouble(&ok);
    }
    q.param(QStringLiteral("empresa")).setFloat(ok ? empresa : 1.0);
    q.exec();
}
