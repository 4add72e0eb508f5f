#pragma once

#include "ConfiguracaoSmtp.h"
#include "SaidasLote.h"
#include "TextoEmail.h"

#include <QCommandLineParser>
#include <QStringList>

struct OpcoesLayouts;
namespace report {
class Report;
}

// The exit status of a run whose mail was not sent: its settings were incomplete (found before
// the run: nothing was written) or the server refused it or could not be reached (the files
// written stay in place). Distinct from the run's own statuses 0 to 3.
constexpr int kStatusEmailNaoEnviado = 4;

// The mail of a run (--enviar-para, --assunto): the files the run wrote, sent once they are in
// place, with a short text in the run's language.
class EnvioLote {
public:
    static void DeclaraOpcoes(QCommandLineParser& parser);

    // Reads the options; refuses with OpcaoInvalida an address that is not one, --assunto
    // without --enviar-para, and a mail with no file to attach (--sql, or "-" as an output: what
    // went to standard output is not on disk to attach).
    void Le(const QCommandLineParser& parser, const QList<SaidasLote::Saida>& saidas, bool soSql);
    bool pedido() const { return !destinatarios_.isEmpty(); }

    // The server's settings and the password, read before the run so that a run whose mail
    // cannot go writes nothing. Throws FalhaEnvio.
    void ConfereServidor();

    // What the text says of the run: the report's name and filters, its pages, its rows.
    void AnotaRelatorio(report::Report& layout, const OpcoesLayouts& opcoes);
    void AnotaPaginas(int paginas) { resumo_.paginas = paginas; }
    void AnotaLinhas(qsizetype linhas) { resumo_.linhas = linhas; }

    // Sends the files, once they are in place. Throws FalhaEnvio.
    void Envia(int lingua) const;

private:
    QStringList destinatarios_;
    QString assunto_;
    QList<SaidasLote::Saida> arquivos_;
    ConfiguracaoSmtp servidor_;
    ResumoExecucao resumo_;
};
