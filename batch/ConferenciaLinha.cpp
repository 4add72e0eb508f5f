#include "ConferenciaLinha.h"

#include "OpcoesLinha.h"

#include <QCommandLineParser>

namespace {

// The option written on the line before position `i`, or an empty text.
QString opcaoAntes(const QStringList& argumentos, qsizetype i) {
    for (qsizetype j = i - 1; j > 0; --j) {
        if (argumentos[j].startsWith(u'-') && argumentos[j].size() > 1)
            return argumentos[j].section(u'=', 0, 0);
    }
    return {};
}

} // namespace

void ConfereLinha(const QCommandLineParser& parser, const QStringList& argumentos) {
    for (const QString& nome : parser.optionNames()) {
        for (const QString& valor : parser.values(nome)) {
            if (valor.startsWith(QLatin1String("--")))
                throw OpcaoInvalida(QStringLiteral("--%1: falta o valor (\"%2\" é o nome de uma "
                                                   "opção; um arquivo com esse nome se escreve "
                                                   "\"./%2\").")
                                        .arg(nome, valor));
        }
    }
    const QStringList soltos = parser.positionalArguments();
    if (soltos.isEmpty())
        return;
    const qsizetype posicao = argumentos.indexOf(soltos.front(), 1);
    const QString opcao = opcaoAntes(argumentos, posicao);
    if (opcao.isEmpty())
        throw OpcaoInvalida(
            QStringLiteral("\"%1\" não pertence a nenhuma opção.").arg(soltos.front()));
    throw OpcaoInvalida(QStringLiteral("%1: \"%2\" ficou solto depois do valor dessa opção; "
                                       "escreva o valor sem espaços (por exemplo --empresas 1,2).")
                            .arg(opcao, soltos.front()));
}
