#include "SqlRelatorio.h"

#include "session/LibraryError.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <vector>

namespace {

using Leitor = std::function<QString(const QString&)>;
using Variaveis = QHash<QString, QString>;

[[noreturn]] void falha(const QString& arquivo, int linha, const QString& motivo) {
    throw LibraryError(
        QStringLiteral("Texto SQL %1, linha %2: %3").arg(arquivo).arg(linha).arg(motivo));
}

QString substitui(const QString& texto, const Variaveis& variaveis, const QString& arquivo,
                  int linha) {
    static const QRegularExpression variavel(QStringLiteral(R"(\$\{(\w+)\})"));
    QString resultado;
    qsizetype inicio = 0;
    for (const QRegularExpressionMatch& m : variavel.globalMatch(texto)) {
        const auto valor = variaveis.constFind(m.captured(1));
        if (valor == variaveis.constEnd()) {
            falha(arquivo, linha, QStringLiteral("variável %1 sem valor").arg(m.captured(1)));
        }
        resultado += texto.mid(inicio, m.capturedStart() - inicio) + *valor;
        inicio = m.capturedEnd();
    }
    return resultado + texto.mid(inicio);
}

// Adds "FLAG" or "NAME=value" words to the variables (a flag is a variable valued "1").
void define(Variaveis& variaveis, const QStringList& palavras, const QString& arquivo, int linha) {
    for (const QString& palavra : palavras) {
        const qsizetype igual = palavra.indexOf(u'=');
        if (igual < 0) {
            variaveis.insert(palavra, QStringLiteral("1"));
        } else {
            variaveis.insert(palavra.left(igual),
                             substitui(palavra.mid(igual + 1), variaveis, arquivo, linha));
        }
    }
}

bool condicao(const QString& expressao, const Variaveis& variaveis) {
    const bool negada = expressao.startsWith(u'!');
    bool algum = false;
    for (const QString& nome : expressao.mid(negada ? 1 : 0).split(u'|')) {
        algum = algum || variaveis.contains(nome);
    }
    return algum != negada;
}

void compoe(const QString& nome, Variaveis variaveis, const Leitor& le, QStringList& saida,
            int profundidade) {
    if (profundidade > 16) {
        falha(nome, 0, QStringLiteral("inclusões demais (uma peça que inclui a si mesma?)"));
    }
    QString arquivo = nome;
    QString texto = le(nome);
    if (texto.isNull()) {
        arquivo = QStringLiteral("pecas/") + nome;
        texto = le(arquivo);
    }
    if (texto.isNull()) {
        throw LibraryError(QStringLiteral("Texto SQL desconhecido: %1").arg(nome));
    }
    // Each open --#if: whether the lines around it were kept, and whether its condition held.
    struct Se {
        bool externo;
        bool valeu;
    };
    std::vector<Se> pilha;
    bool ativo = true;
    const QStringList linhas = texto.split(u'\n');
    for (int i = 0; i < linhas.size(); ++i) {
        const QString& linha = linhas.at(i);
        const QString limpa = linha.trimmed();
        if (!limpa.startsWith(QLatin1String("--#"))) {
            if (ativo && !(i == linhas.size() - 1 && linha.isEmpty())) {
                saida << substitui(linha, variaveis, arquivo, i + 1);
            }
            continue;
        }
        QStringList palavras = limpa.mid(3).split(u' ', Qt::SkipEmptyParts);
        const QString diretiva = palavras.isEmpty() ? QString() : palavras.takeFirst();
        if (diretiva == QLatin1String("if") && palavras.size() == 1) {
            const bool valeu = condicao(palavras.first(), variaveis);
            pilha.push_back({ativo, valeu});
            ativo = ativo && valeu;
        } else if (diretiva == QLatin1String("else") && !pilha.empty()) {
            ativo = pilha.back().externo && !pilha.back().valeu;
        } else if (diretiva == QLatin1String("endif") && !pilha.empty()) {
            ativo = pilha.back().externo;
            pilha.pop_back();
        } else if (diretiva == QLatin1String("include") && !palavras.isEmpty()) {
            if (ativo) {
                Variaveis daPeca = variaveis;
                define(daPeca, palavras.mid(1), arquivo, i + 1);
                compoe(palavras.first(), daPeca, le, saida, profundidade + 1);
            }
        } else if (diretiva == QLatin1String("set") && palavras.size() == 1) {
            if (ativo) {
                define(variaveis, palavras, arquivo, i + 1);
            }
        } else if (diretiva != QLatin1String("comment")) {
            falha(arquivo, i + 1, QStringLiteral("diretiva inválida: %1").arg(limpa));
        }
    }
    if (!pilha.empty()) {
        falha(arquivo, static_cast<int>(linhas.size()), QStringLiteral("--#if sem --#endif"));
    }
}

QString leRecurso(const QString& nome) {
    QFile file(QStringLiteral(":/receivables/sql/%1.sql").arg(nome));
    if (!file.open(QIODevice::ReadOnly)) {
        return QString();
    }
    return QString::fromUtf8(file.readAll());
}

} // namespace

QString ComporTextoSql(const QString& nome, const Leitor& le) {
    QStringList saida;
    compoe(nome, {}, le, saida, 0);
    return saida.join(u'\n') + u'\n';
}

QString TextoSql(const QString& nome) {
    // Pieces are not texts of their own: only the names listed compose.
    if (!NomesTextosSql().contains(nome)) {
        throw LibraryError(QStringLiteral("Texto SQL desconhecido: %1").arg(nome));
    }
    return ComporTextoSql(nome, leRecurso);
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
