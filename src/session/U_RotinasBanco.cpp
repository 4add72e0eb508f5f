/*
 * Runs short, self-contained statements on the shared connection and switches marked sections of
 * SQL text. Values mostly travel as text made by variantToText, so the server's formats must agree
 * with the library's settings. The key-list routines build on each other: PreencheClausulaIn
 * clears a key, then inserts line by line through InsereClausulaIn. AlternaTrechosSQL only applies
 * the pure text function AlternaTrechosTexto to a query.
 */
#include "U_RotinasBanco.h"

#include "FormatSettings.h"
#include "LibraryError.h"

namespace {

// Accented letters stay as they are: "São Paulo" gives "SãO PAULO". The text is taken by value, so
// the caller's copy is untouched.
QString upperAsciiLetters(QString text) {
    for (QChar& c : text) {
        if (c >= u'a' && c <= u'z') {
            c = QChar(c.unicode() - u'a' + u'A');
        }
    }
    return text;
}

} // namespace

QString NomeEmpresa(double codigoEmpresa) {
    if (codigoEmpresa <= 0) {
        return QStringLiteral("<Todas>");
    }
    db::Query q(kConexaoBanco);
    q.setSqlText(QStringLiteral(
        "select RAZAO_SOCIAL NOME from ZENTA_FIS.EMPRESA WHERE Codigo_Empresa=:empresa"));
    q.param(QStringLiteral("empresa")).setFloat(codigoEmpresa);
    q.open();
    return upperAsciiLetters(q.field(QStringLiteral("NOME")).asString());
}

QImage LogotipoEmpresa() {
    try {
        db::Query q(kConexaoBanco);
        q.addSql(QStringLiteral("SELECT LOGOTIPO FROM ZENTA_FIS.EMPRESA"));
        q.addSql(QStringLiteral(" WHERE CODIGO_EMPRESA = ZENTA.PKG_ZENTA.GET_EMPRESA"));
        q.open();
        if (q.eof() || q.field(QStringLiteral("LOGOTIPO")).isNull()) {
            return {};
        }
        QImage logo;
        // No format is given, so QImage recognises it from the data itself.
        if (!logo.loadFromData(q.field(QStringLiteral("LOGOTIPO")).asBlob())) {
            return {};
        }
        return logo;
    } catch (...) {
        // A missing or unreadable logo must never stop a report.
        return {};
    }
}

QString UsuarioBanco() {
    db::Query q(kConexaoBanco);
    q.setSqlText(QStringLiteral("select user \"USER\" from dual"));
    q.open();
    return q.field(QStringLiteral("USER")).asString();
}

QVariant EmpresaAtual() {
    db::Query q(kConexaoBanco);
    q.setSqlText(QStringLiteral("select ZENTA.PKG_ZENTA.Get_Empresa EMPRESA from dual"));
    q.open();
    // The cast makes the variant an Int, a type InsereClausulaIn accepts; it would refuse a 64-bit
    // integer.
    return QVariant(static_cast<int>(q.field(QStringLiteral("EMPRESA")).asInteger()));
}

QDateTime DataServidor() {
    db::Query q(kConexaoBanco);
    q.setSqlText(QStringLiteral("SELECT SYSDATE \"Data\" FROM DUAL"));
    q.open();
    QDateTime now = q.field(QStringLiteral("Data")).asDateTime();
    // Rebuilding the time from three parts drops the milliseconds: 14:03:07.482 becomes 14:03:07.
    now.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
    return now;
}

QVariant BuscaValor(const QString& tabela, const QString& coluna, const QString& colunaChave,
                    const QString& condicaoExtra, const QVariant& valorChave) {
    db::Query q(kConexaoBanco);
    // Table and column names cannot be bound as parameters, so they are put into the text; only
    // the key is bound.
    q.addSql(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :1").arg(coluna, tabela, colunaChave));
    if (!condicaoExtra.isEmpty()) {
        // The parentheses keep an OR inside the extra condition from widening the match beyond the
        // key.
        q.addSql(QStringLiteral("AND (%1)").arg(condicaoExtra));
    }
    // A date key of 5 March 2024 travels as "05/03/2024", and 2.5 as "2,5".
    q.param(QStringLiteral("1")).setText(variantToText(valorChave));
    q.open();
    if (q.eof()) {
        return {};
    }
    return q.field(0).value();
}

void LimpaClausulaIn(int chave) {
    db::Query q(kConexaoBanco);
    q.setSqlText(QStringLiteral("DELETE ZENTA.CLAUSULA_IN WHERE CHAVE = :Chave"));
    q.param(QStringLiteral("Chave")).setInteger(chave);
    q.exec();
}

// The old list is deleted before the first insert, and a failure part-way leaves the earlier
// statements executed, so undoing them is up to the caller's transaction. The lines "12", "" and
// "abc" insert 12 and 0; repeated codes are inserted repeatedly.
void PreencheClausulaIn(int chave, const QStringList& linhas) {
    LimpaClausulaIn(chave);
    for (const QString& linha : linhas) {
        const QString texto = linha.trimmed();
        if (texto.isEmpty()) {
            continue;
        }
        bool ok = false;
        const int numero = texto.toInt(&ok);
        InsereClausulaIn(chave, QVariant(ok ? numero : 0));
    }
}

void InsereClausulaIn(int chave, const QVariant& elemento) {
    QString coluna;
    // Each fragment also closes the column list opened in the INSERT text below, giving for
    // instance "( CHAVE , NUMERO )".
    switch (elemento.typeId()) {
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::Float:
    case QMetaType::Double:
    case QMetaType::UChar:
        coluna = QStringLiteral("NUMERO ) ");
        break;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        coluna = QStringLiteral("DATA )");
        break;
    case QMetaType::QString:
    case QMetaType::QByteArray:
        coluna = QStringLiteral("CARACTER ) ");
        break;
    default:
        throw LibraryError(QStringLiteral("Tipo de dado inválido!"));
    }
    db::Query q(kConexaoBanco);
    q.addSql(QStringLiteral("INSERT INTO ZENTA.CLAUSULA_IN ( CHAVE , "));
    q.addSql(coluna);
    q.addSql(QStringLiteral("VALUES ( :CHAVE , :DADOS )"));
    q.param(QStringLiteral("CHAVE")).setInteger(chave);
    q.param(QStringLiteral("DADOS"))
        .setText(elemento.typeId() == QMetaType::QByteArray
                     ? QString::fromLatin1(elemento.toByteArray())
                     : variantToText(elemento));
    q.exec();
}

QString SubstituiTodos(const QString& texto, const QString& procurado, const QString& novo) {
    // QString::replace would insert the new text between the characters if the searched text were
    // empty.
    if (procurado.isEmpty()) {
        return texto;
    }
    QString result = texto;
    return result.replace(procurado, novo, Qt::CaseSensitive);
}

QString AlternaTrechosTexto(QString texto, const QStringList& nomes, bool ligar) {
    for (const QString& nome : nomes) {
        const QString ativoInicio = QStringLiteral("/*%1(I)*/").arg(nome);
        const QString ativoFim = QStringLiteral("/*%1(F)*/").arg(nome);
        const QString inativoInicio = QStringLiteral("/*%1(R)").arg(nome);
        const QString inativoFim = QStringLiteral("%1(R)*/").arg(nome);
        const QString& procuradoInicio = ligar ? inativoInicio : ativoInicio;
        const QString& procuradoFim = ligar ? inativoFim : ativoFim;
        const QString& novoInicio = ligar ? ativoInicio : inativoInicio;
        const QString& novoFim = ligar ? ativoFim : inativoFim;

        // Each pass converts the first section of the name; a converted section no longer matches,
        // so the number of searched start markers falls at every pass and the loop ends.
        for (;;) {
            const qsizetype inicio = texto.indexOf(procuradoInicio);
            const qsizetype fim = texto.indexOf(procuradoFim);
            // Both searches start at the beginning of the text, so an end marker standing before
            // the first start marker also ends the work for this name.
            if (inicio < 0 || fim < 0 || fim < inicio) {
                break;
            }
            const qsizetype fimTrecho = fim + procuradoFim.size();
            const QString antes = texto.left(inicio);
            QString trecho = texto.mid(inicio, fimTrecho - inicio);
            const QString depois = texto.mid(fimTrecho);

            // Only the cut-out section is changed, so colons elsewhere stay single. A "::" already
            // in an active section becomes "::::" and returns to "::" when switched on.
            trecho = SubstituiTodos(trecho, procuradoInicio, novoInicio);
            trecho = SubstituiTodos(trecho, procuradoFim, novoFim);
            trecho = ligar ? SubstituiTodos(trecho, QStringLiteral("::"), QStringLiteral(":"))
                           : SubstituiTodos(trecho, QStringLiteral(":"), QStringLiteral("::"));
            texto = antes + trecho + depois;
        }
    }
    return texto;
}

void AlternaTrechosSQL(db::Query& query, const QStringList& nomes, bool ligar) {
    // The text is set even when no section matched, so an open query is closed in that case too.
    query.setSqlText(AlternaTrechosTexto(query.sqlText(), nomes, ligar));
}
