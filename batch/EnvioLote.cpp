#include "EnvioLote.h"

#include "EnvioSmtp.h"
#include "MensagemEmail.h"
#include "OpcoesLinha.h"

#include "report/DataSource.h"
#include "report/Report.h"
#include "reports/receivables/ExportacaoRelatorio.h"

#include <QDateTime>
#include <QFileInfo>

namespace {

const QString kEnviarPara = QStringLiteral("enviar-para");
const QString kAssunto = QStringLiteral("assunto");

// The media type of each output, from the format written rather than from the file's name.
QByteArray tipoMime(const QString& opcao) {
    if (opcao == QLatin1String("pdf"))
        return QByteArrayLiteral("application/pdf");
    if (opcao == QLatin1String("xlsx"))
        return QByteArrayLiteral(
            "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
    return QByteArrayLiteral("text/csv; charset=utf-8");
}

} // namespace

void EnvioLote::DeclaraOpcoes(QCommandLineParser& parser) {
    parser.addOption(QCommandLineOption(
        kEnviarPara,
        QStringLiteral("Envia os arquivos gravados por e-mail a esses endereços (separados por "
                       "vírgula; a opção pode repetir-se). O servidor vem de CORVANTA_SMTP_* ou "
                       "do arquivo de configuração; a senha, de CORVANTA_SMTP_PASSWORD, "
                       "CORVANTA_SMTP_PASSWORD_FILE ou da credencial smtp-password do systemd."),
        QStringLiteral("enderecos")));
    parser.addOption(QCommandLineOption(
        kAssunto, QStringLiteral("Assunto do e-mail. Padrão: o nome do relatório."),
        QStringLiteral("texto")));
}

void EnvioLote::Le(const QCommandLineParser& parser, const QList<SaidasLote::Saida>& saidas,
                   bool soSql) {
    for (const QString& valor : parser.values(kEnviarPara)) {
        for (const QString& parte : valor.split(u',')) {
            const QString endereco = parte.trimmed();
            if (endereco.isEmpty())
                continue;
            if (!EnderecoValido(endereco))
                throw OpcaoInvalida(
                    QStringLiteral("--enviar-para: \"%1\" não é um endereço de e-mail.")
                        .arg(endereco));
            if (!destinatarios_.contains(endereco, Qt::CaseInsensitive))
                destinatarios_ << endereco;
        }
    }
    if (parser.isSet(kEnviarPara) && destinatarios_.isEmpty())
        throw OpcaoInvalida(QStringLiteral("--enviar-para: indique ao menos um endereço."));
    if (parser.isSet(kAssunto) && !pedido())
        throw OpcaoInvalida(QStringLiteral("--assunto: vale só com --enviar-para."));
    assunto_ = parser.value(kAssunto).trimmed();
    if (!pedido())
        return;
    if (soSql)
        throw OpcaoInvalida(QStringLiteral("--enviar-para: --sql não grava arquivos a enviar."));
    for (const SaidasLote::Saida& saida : saidas) {
        if (saida.caminho == QLatin1String("-"))
            throw OpcaoInvalida(QStringLiteral("--enviar-para: o que vai à saída padrão (--%1 -) "
                                               "não fica em disco para ir anexo; grave-o num "
                                               "arquivo.")
                                    .arg(saida.opcao));
    }
    arquivos_ = saidas;
}

void EnvioLote::ConfereServidor() {
    servidor_ = ConfiguracaoSmtp::Le();
}

void EnvioLote::AnotaRelatorio(report::Report& layout, const OpcoesLayouts& opcoes) {
    resumo_.relatorio = layout.documentName();
    // The cost object's text is a column of every row, as the spreadsheet reads it.
    QString objetoCusto;
    if (report::DataSource* fonte = layout.dataSource();
        fonte && fonte->isOpen() && !fonte->eof()) {
        if (const int i = fonte->indexOf(QStringLiteral("P_OBJETO_CUSTO")); i >= 0)
            objetoCusto = fonte->value(i).toString();
    }
    resumo_.filtros.clear();
    for (const QVariantList& linha : PlanilhaFiltros(opcoes, objetoCusto).rows)
        resumo_.filtros.append({linha.value(0).toString(), linha.value(1).toString()});
}

void EnvioLote::Envia(int lingua) const {
    MensagemEmail mensagem;
    mensagem.remetente = servidor_.remetente;
    mensagem.destinatarios = destinatarios_;
    mensagem.assunto = assunto_.isEmpty() ? resumo_.relatorio : assunto_;
    QStringList nomes;
    for (const SaidasLote::Saida& saida : arquivos_) {
        mensagem.anexos.append({saida.caminho, tipoMime(saida.opcao)});
        nomes << QFileInfo(saida.caminho).fileName();
    }
    mensagem.texto = TextoEmail(resumo_, nomes, QDateTime::currentDateTime(), lingua);
    EnviaSmtp(servidor_, mensagem);
}
