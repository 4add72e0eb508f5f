// A run without windows against a run through the window, on the same demo database and the same
// filters: the same refusals with the same messages, the same header texts and, page for page, the
// same pages as the preview.

#include "JanelaRelatorioFixture.h"

#include "BarraProgresso.h"
#include "ExecucaoLote.h"
#include "OpcoesLinha.h"
#include "hostdb/DemoData.h"
#include "reports/receivables/ConferenciaFiltros.h"

#include <QComboBox>
#include <QPlainTextEdit>

#include <functional>

namespace {

const QDate kAncora(2024, 6, 28);

// The fields of the window a case sets, and the options that say the same to the batch.
struct Caso {
    const char* nome;
    const char* usuario;
    QStringList argumentos;
    std::function<void(TF_RTituloReceberAberto&)> preenche;
};

void PrintTo(const Caso& caso, std::ostream* os) {
    *os << caso.nome;
}

std::string nomeCaso(const testing::TestParamInfo<Caso>& info) {
    return info.param.nome;
}

// Writes a code into a field and leaves it as the user would, through the window's handler
// wrapper, so that a refusal reaches the warning box or the error window.
void digita(QLineEdit* campo, const QString& texto, void (TF_RTituloReceberAberto::*saida)(),
            TF_RTituloReceberAberto& j) {
    campo->setText(texto);
    guarded([&] { (j.*saida)(); });
}

QStringList linhasCabecalho(const OpcoesLayouts& o) {
    const TextosCabecalho& c = o.cabecalho;
    return {QStringLiteral("regiaoVenda=") + c.regiaoVenda,
            QStringLiteral("tipoBaixa=") + c.tipoBaixa,
            QStringLiteral("empresaLocal=") + c.empresaLocal,
            QStringLiteral("empresa=") + c.empresa,
            QStringLiteral("especieCobranca=") + c.especieCobranca,
            QStringLiteral("banco=") + c.banco,
            QStringLiteral("agente=") + c.agente,
            QStringLiteral("matriz=") + c.matriz,
            QStringLiteral("cliente=") + c.cliente,
            QStringLiteral("especieTitulo=") + c.especieTitulo,
            QStringLiteral("indice=") + c.indice,
            QStringLiteral("tipoCliente=") + c.tipoCliente,
            QStringLiteral("titulosBordero=%1").arg(c.imprimirTitulosBordero),
            QStringLiteral("borderoTexto=") + o.borderoTexto,
            QStringLiteral("borderoRotulo=") + o.borderoRotulo,
            QStringLiteral("abatimento=%1").arg(o.abatimento),
            QStringLiteral("resumoIndices=%1").arg(o.resumoIndices),
            QStringLiteral("situacao=%1").arg(o.situacao)};
}

// Where the page dumps of two documents first differ, as "page N, line L" with both lines; empty
// when every page is equal. Pages missing from one side read as empty.
QString primeiraDiferenca(const report::Document& lote, const report::Document& janela) {
    const int paginas = std::max(lote.pageCount(), janela.pageCount());
    for (int p = 0; p < paginas; ++p) {
        const QStringList a =
            p < lote.pageCount() ? report::dumpPage(lote, p).split(u'\n') : QStringList();
        const QStringList b =
            p < janela.pageCount() ? report::dumpPage(janela, p).split(u'\n') : QStringList();
        for (qsizetype l = 0; l < std::max(a.size(), b.size()); ++l) {
            if (a.value(l) != b.value(l))
                return QStringLiteral("page %1, line %2:\n  batch:  %3\n  window: %4")
                    .arg(p + 1)
                    .arg(l + 1)
                    .arg(a.value(l), b.value(l));
        }
    }
    return {};
}

class LoteJanela : public RelatorioFixture, public testing::WithParamInterface<Caso> {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        path_ = dir_.filePath(QStringLiteral("demo.db"));
        hostdb::DemoOptions opcoes;
        opcoes.titles = 150;
        opcoes.seed = 9;
        opcoes.anchor = kAncora;
        opcoes.password = senha();
        hostdb::createDemoDatabase(path_, opcoes);
        admin_ = hostdb::openConnection(path_);
        hostdb::setServerClockFixed(admin_, QDateTime(kAncora, QTime(9, 30)));
        consultas(GetParam().usuario);
    }

    void TearDown() override {
        janela.fecha();
        RelatorioFixture::TearDown();
    }

    // The window shown with the period of the cases, the case's fields set and left.
    TF_RTituloReceberAberto& abreJanela() {
        janela.geradoEm = geradoEm;
        janela.abre(QDate(2024, 1, 1), QDate(2024, 12, 31), kAncora);
        GetParam().preenche(*janela.janela);
        return *janela.janela;
    }

    // The batch's reading of the case's options over the same period.
    void leOpcoes(FiltrosRelatorio& filtros, OpcoesLayouts& opcoes) {
        QCommandLineParser parser;
        DeclaraOpcoesFiltro(parser);
        QStringList argumentos = {QStringLiteral("corvanta-report"), QStringLiteral("--periodo"),
                                  QStringLiteral("01/01/2024:31/12/2024"),
                                  QStringLiteral("--data-base"), QStringLiteral("28/06/2024")};
        argumentos << GetParam().argumentos;
        ASSERT_TRUE(parser.parse(argumentos)) << parser.errorText();
        filtros = LeFiltros(parser, i18n::Portuguese);
        opcoes = LeOpcoesLayouts(parser, filtros);
    }

    const QDateTime geradoEm{kAncora, QTime(17, 45)};
    JanelaRelatorio janela;
};

// ---- pages ----

class MesmasPaginas : public LoteJanela {};

TEST_P(MesmasPaginas, BatchPagesEqualThePreviewsPagesOneByOne) {
    FiltrosRelatorio filtros;
    OpcoesLayouts opcoes;
    leOpcoes(filtros, opcoes);
    ExecucaoLote lote;
    report::Report* layout = lote.Prepara(filtros, opcoes);
    ASSERT_NE(layout, nullptr);
    report::GenerateOptions geracao;
    geracao.now = geradoEm;
    // The pages the batch writes to its PDF, made as it makes them.
    BarraProgresso barra(stderr, i18n::Portuguese, nullptr);
    const auto doLote = barra.Gera(*layout, geracao).document;
    ASSERT_TRUE(doLote);

    abreJanela();
    janela.visualiza();
    const JanelaRelatorio::Saida* saida = janela.unica();
    ASSERT_NE(saida, nullptr);
    EXPECT_EQ(saida->layout, layout->name());
    const report::Document& daJanela = *saida->documento;

    EXPECT_EQ(doLote->pageCount(), daJanela.pageCount());
    EXPECT_EQ(primeiraDiferenca(*doLote, daJanela), QString());
    EXPECT_GE(daJanela.pageCount(), 2) << "the case should span pages";
}

INSTANTIATE_TEST_SUITE_P(
    Casos, MesmasPaginas,
    testing::Values(
        Caso{"AgenteCompletoTodosComNomes",
             "GERENTE",
             {QStringLiteral("--situacao"), QStringLiteral("todos"), QStringLiteral("--origens"),
              QStringLiteral("ATODFP"), QStringLiteral("--totaliza-por"), QStringLiteral("agente"),
              QStringLiteral("--empresa-local"), QStringLiteral("1")},
             [](TF_RTituloReceberAberto& j) {
                 j.rgSituacao->item(2)->click();
                 j.chkOrigemContrato->setChecked(true);
                 j.chkOrigemPrevisoes->setChecked(true);
                 j.rgQuebra->setItemIndex(2);
                 j.DBLookupComboBox2->setCurrentIndex(j.DBLookupComboBox2->findData(1.0));
             }},
        Caso{"VencimentoSimplesPendentes",
             "GERENTE",
             {QStringLiteral("--indice"), QStringLiteral("1"), QStringLiteral("--totaliza-por"),
              QStringLiteral("vencimento"), QStringLiteral("--abatimento"), QStringLiteral("nao"),
              QStringLiteral("--cheques-pre-datados"), QStringLiteral("nao")},
             [](TF_RTituloReceberAberto& j) {
                 j.rgQuebra->setItemIndex(1);
                 j.ChkBxAbatimento->setChecked(false);
                 j.CheckBox1->setChecked(false);
                 digita(j.edIndice, QStringLiteral("1"), &TF_RTituloReceberAberto::edIndiceExit, j);
             }},
        Caso{"ClienteCompletoDoVendedor",
             "VENDEDOR",
             {QStringLiteral("--situacao"), QStringLiteral("liquidados"),
              QStringLiteral("--especies-desconsideradas"), QStringLiteral("2"),
              QStringLiteral("--empresas"), QStringLiteral("1,2")},
             [](TF_RTituloReceberAberto& j) {
                 j.rgSituacao->item(1)->click();
                 j.mmEspeciesDesc->setPlainText(QStringLiteral("2"));
                 j.MemoEmpresa->setPlainText(QStringLiteral("1\n2"));
             }}),
    nomeCaso);

// ---- header texts ----

class MesmosCabecalhos : public LoteJanela {};

TEST_P(MesmosCabecalhos, EveryCodeIsNamedAsTheWindowNamesIt) {
    FiltrosRelatorio filtros;
    OpcoesLayouts opcoes;
    leOpcoes(filtros, opcoes);
    ExecucaoLote lote;
    lote.Prepara(filtros, opcoes);

    TF_RTituloReceberAberto& j = abreJanela();
    janela.visualiza();
    EXPECT_TRUE(janela.falhas.isEmpty()) << janela.falhas.join(u'\n');
    EXPECT_EQ(emLinhas(linhasCabecalho(lote.opcoes())),
              emLinhas(linhasCabecalho(j.OpcoesDoRelatorio())));
}

INSTANTIATE_TEST_SUITE_P(
    Casos, MesmosCabecalhos,
    testing::Values(
        Caso{"TodosOsCodigos",
             "GERENTE",
             {QStringLiteral("--situacao"),
              QStringLiteral("todos"),
              QStringLiteral("--empresa-local"),
              QStringLiteral("2"),
              QStringLiteral("--regiao"),
              QStringLiteral("1"),
              QStringLiteral("--agente"),
              QStringLiteral("2"),
              QStringLiteral("--tipo-cliente"),
              QStringLiteral("20"),
              QStringLiteral("--especie-cobranca"),
              QStringLiteral("3"),
              QStringLiteral("--indice"),
              QStringLiteral("2"),
              QStringLiteral("--banco"),
              QStringLiteral("237"),
              QStringLiteral("--tipo-baixa"),
              QStringLiteral("4"),
              QStringLiteral("--objeto-custo"),
              QStringLiteral("2"),
              QStringLiteral("--bordero"),
              QStringLiteral("1"),
              QStringLiteral("--empresas"),
              QStringLiteral("1"),
              QStringLiteral("--especies"),
              QStringLiteral("1,3"),
              QStringLiteral("--titulos-bordero"),
              QStringLiteral("sim")},
             [](TF_RTituloReceberAberto& j) {
                 using T = TF_RTituloReceberAberto;
                 j.rgSituacao->item(2)->click();
                 j.DBLookupComboBox2->setCurrentIndex(j.DBLookupComboBox2->findData(2.0));
                 j.MemoEmpresa->setPlainText(QStringLiteral("1"));
                 j.mmEspecies->setPlainText(QStringLiteral("1\n3"));
                 j.ChkBxTituloBordero->setChecked(true);
                 digita(j.NumEdit1, QStringLiteral("1"), &T::NumEdit1Exit, j);
                 digita(j.NumEdit2, QStringLiteral("2"), &T::NumEdit2Exit, j);
                 digita(j.NumEdit8, QStringLiteral("20"), &T::NumEdit8Exit, j);
                 digita(j.NumEdit5, QStringLiteral("3"), &T::NumEdit5Exit, j);
                 digita(j.edIndice, QStringLiteral("2"), &T::edIndiceExit, j);
                 digita(j.NumEdit6, QStringLiteral("237"), &T::NumEdit6Exit, j);
                 digita(j.NumEdit9, QStringLiteral("4"), &T::NumEdit9Exit, j);
                 digita(j.nCodigoObjetoCusto, QStringLiteral("2"), &T::nCodigoObjetoCustoExit, j);
                 digita(j.NumEdtBordero, QStringLiteral("1"), &T::NumEdtBorderoExit, j);
             }},
        Caso{"ClienteEMatrizDoVendedor",
             "VENDEDOR",
             {QStringLiteral("--regiao"), QStringLiteral("2"), QStringLiteral("--matriz"),
              QStringLiteral("10104729000161"), QStringLiteral("--cliente"),
              QStringLiteral("10104729000242")},
             [](TF_RTituloReceberAberto& j) {
                 using T = TF_RTituloReceberAberto;
                 digita(j.NumEdit1, QStringLiteral("2"), &T::NumEdit1Exit, j);
                 digita(j.NumEdit7, QStringLiteral("10104729000161"), &T::NumEdit7Exit, j);
                 digita(j.NumEdit3, QStringLiteral("10104729000242"), &T::NumEdit3Exit, j);
             }}),
    nomeCaso);

// ---- refusals ----

class MesmasRecusas : public LoteJanela {};

TEST_P(MesmasRecusas, TheBatchRefusesWhatThePanelRefusesWithItsMessage) {
    FiltrosRelatorio filtros;
    OpcoesLayouts opcoes;
    leOpcoes(filtros, opcoes);
    QString doLote;
    try {
        ExecucaoLote lote;
        lote.Prepara(filtros, opcoes);
    } catch (const RecusaFiltro& recusa) {
        doLote = recusa.mensagem();
    }

    abreJanela();
    const QStringList daJanela = janela.avisos + janela.falhas;
    ASSERT_EQ(daJanela.size(), 1) << daJanela.join(u'\n');
    EXPECT_EQ(doLote, daJanela.first());
}

#define RECUSA(nome, usuario, opcao, valor, campo, saida)                                          \
    Caso {                                                                                         \
        nome, usuario, {QStringLiteral(opcao), QStringLiteral(valor)},                             \
            [](TF_RTituloReceberAberto& j) {                                                       \
                digita(j.campo, QStringLiteral(valor), &TF_RTituloReceberAberto::saida, j);        \
            }                                                                                      \
    }

INSTANTIATE_TEST_SUITE_P(
    Casos, MesmasRecusas,
    testing::Values(
        RECUSA("AgenteInexistente", "GERENTE", "--agente", "99", NumEdit2, NumEdit2Exit),
        RECUSA("AgenteForaDasRegioes", "VENDEDOR", "--agente", "4", NumEdit2, NumEdit2Exit),
        RECUSA("RegiaoDeOutroUsuario", "VENDEDOR", "--regiao", "5", NumEdit1, NumEdit1Exit),
        RECUSA("NaoEMatriz", "GERENTE", "--matriz", "00000000000000", NumEdit7, NumEdit7Exit),
        RECUSA("MatrizForaDasRegioes", "VENDEDOR", "--matriz", "00000000000000", NumEdit7,
               NumEdit7Exit),
        RECUSA("ClienteForaDasRegioes", "VENDEDOR", "--cliente", "00000000000000", NumEdit3,
               NumEdit3Exit),
        RECUSA("IndiceInvalido", "GERENTE", "--indice", "9", edIndice, edIndiceExit),
        RECUSA("ObjetoDeCustoInvalido", "GERENTE", "--objeto-custo", "9", nCodigoObjetoCusto,
               nCodigoObjetoCustoExit),
        RECUSA("BorderoNaoEncontrado", "GERENTE", "--bordero", "99", NumEdtBordero,
               NumEdtBorderoExit)),
    nomeCaso);

} // namespace
