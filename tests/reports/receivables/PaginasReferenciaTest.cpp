// The printed pages of the eight layouts, each from one run through the window on a fixed demo
// database, compared with the page dumps kept under reference/. After an intended change, rewrite
// them with CORVANTA_UPDATE_REFERENCES=1 and review the difference like code.

#include "JanelaRelatorioFixture.h"
#include "hostdb/DemoData.h"
#include "report/PrinterOutput.h"
#include "reports/receivables/ExecucaoRelatorio.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPrintDialog>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <algorithm>
#include <set>

namespace {

// The demo database of the references: small enough to read, large enough that every page
// shows what the layouts distinguish (see CadaLayout below).
constexpr int kTitulos = 30;
constexpr quint64 kSemente = 9;
const QDate kAncora(2024, 6, 28);

// A line difference: the lines only in the reference ("-") and only in the run ("+"), with their
// line numbers, from the longest common subsequence; at most `limite` lines.
QString diferenca(const QStringList& esperado, const QStringList& obtido, int limite = 80) {
    const qsizetype n = esperado.size();
    const qsizetype m = obtido.size();
    std::vector<std::vector<int>> comum(n + 1, std::vector<int>(m + 1, 0));
    for (qsizetype i = n - 1; i >= 0; --i) {
        for (qsizetype j = m - 1; j >= 0; --j) {
            comum[i][j] = esperado[i] == obtido[j] ? comum[i + 1][j + 1] + 1
                                                   : std::max(comum[i + 1][j], comum[i][j + 1]);
        }
    }
    QStringList linhas;
    qsizetype i = 0;
    qsizetype j = 0;
    while ((i < n || j < m) && linhas.size() < limite) {
        if (i < n && j < m && esperado[i] == obtido[j]) {
            ++i;
            ++j;
        } else if (i < n && (j == m || comum[i + 1][j] >= comum[i][j + 1])) {
            linhas << QStringLiteral("-%1: %2").arg(i + 1).arg(esperado[i]);
            ++i;
        } else {
            linhas << QStringLiteral("+%1: %2").arg(j + 1).arg(obtido[j]);
            ++j;
        }
    }
    return linhas.join(u'\n');
}

struct CasoPagina {
    const char* layout;
    int quebra;         // rgQuebra
    const char* indice; // edIndice: "1" keeps the result in one index (simple layouts)
    bool simples;
};

void PrintTo(const CasoPagina& caso, std::ostream* os) {
    *os << caso.layout;
}

const CasoPagina kCasos[] = {
    {"ppRelatorioCliente", 0, "0", false},       {"ppRelatorioVencimento", 1, "0", false},
    {"ppRelatorioAgente", 2, "0", false},        {"ppRelatorioEspCobranca", 3, "0", false},
    {"ppRelatorioClienteSimples", 0, "1", true}, {"ppRelatorioVencimentoSimples", 1, "1", true},
    {"ppRelatorioAgenteSimples", 2, "1", true},  {"ppRelatorioEspCobrancaSimples", 3, "1", true},
};

class PaginasReferencia : public RelatorioFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        path_ = dir_.filePath(QStringLiteral("demo.db"));
        hostdb::DemoOptions opcoes;
        opcoes.titles = kTitulos;
        opcoes.seed = kSemente;
        opcoes.anchor = kAncora;
        opcoes.password = senha();
        hostdb::createDemoDatabase(path_, opcoes);
        admin_ = hostdb::openConnection(path_);
        hostdb::setServerClockFixed(admin_, QDateTime(kAncora, QTime(9, 30)));
        consultas("GERENTE");
    }

    void TearDown() override {
        execucao.fecha();
        RelatorioFixture::TearDown();
    }

    // A run of the layout's case: the whole year up to the base date, settled and pending titles
    // with the pre-dated cheques, every origin.
    const JanelaRelatorio::Saida* executa(const CasoPagina& caso, bool imprime = false,
                                          bool substituiSaidas = true, bool faixas = false) {
        execucao.abre(QDate(2024, 1, 1), QDate(2024, 12, 31), kAncora, substituiSaidas);
        TF_RTituloReceberAberto& j = *execucao.janela;
        j.rgSituacao->item(2)->click();
        j.ChkBxResumoFaixas->setChecked(faixas);
        j.chkOrigemContrato->setChecked(true);
        j.chkOrigemPrevisoes->setChecked(true);
        j.rgQuebra->setItemIndex(caso.quebra);
        j.edIndice->setText(QString::fromLatin1(caso.indice));
        j.edIndiceExit();
        if (imprime) {
            execucao.imprime();
            return nullptr;
        }
        execucao.visualiza();
        return execucao.unica();
    }

    JanelaRelatorio execucao;
};

class CadaLayout : public PaginasReferencia, public testing::WithParamInterface<CasoPagina> {};

std::string nomeCaso(const testing::TestParamInfo<CasoPagina>& info) {
    return info.param.layout;
}

// The run's pages against reference/<nome>.txt.
void comparaComReferencia(const QString& nome, const QString& obtido) {
    const QString caminho = QStringLiteral(RECEIVABLES_REFERENCE_DIR "/%1.txt").arg(nome);
    if (qEnvironmentVariableIntValue("CORVANTA_UPDATE_REFERENCES") == 1) {
        QDir().mkpath(QStringLiteral(RECEIVABLES_REFERENCE_DIR));
        QFile arquivo(caminho);
        ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate));
        arquivo.write(obtido.toUtf8());
    }
    QFile referencia(caminho);
    ASSERT_TRUE(referencia.open(QIODevice::ReadOnly))
        << caminho << " is missing; CORVANTA_UPDATE_REFERENCES=1 writes it";
    const QString esperado = QString::fromUtf8(referencia.readAll());
    EXPECT_TRUE(esperado == obtido) << caminho << " differs (-reference +this run):\n"
                                    << diferenca(esperado.split(u'\n'), obtido.split(u'\n'));
}

TEST_P(CadaLayout, PagesMatchTheirReference) {
    const CasoPagina& caso = GetParam();
    const JanelaRelatorio::Saida* saida = executa(caso);
    ASSERT_NE(saida, nullptr);
    ASSERT_EQ(saida->layout, QString::fromLatin1(caso.layout));
    comparaComReferencia(QString::fromLatin1(caso.layout), despejo(*saida->documento));
}

// With the ageing summary: each group footer ends in its bands' line per index and the report in
// the section with its table and chart per index; the rest of the pages as without it.
TEST_F(PaginasReferencia, TheAgeingSummaryInTheFootersAndAtTheEnd) {
    for (const CasoPagina& caso : {kCasos[0], kCasos[6]}) {
        const JanelaRelatorio::Saida* saida = executa(caso, false, true, true);
        ASSERT_NE(saida, nullptr);
        ASSERT_EQ(saida->layout, QString::fromLatin1(caso.layout));
        comparaComReferencia(QString::fromLatin1(caso.layout) + QStringLiteral("Faixas"),
                             despejo(*saida->documento));
        execucao.saidas.clear();
        execucao.fecha();
    }
}

// The bands of every grouping and of both situations that list pending titles add up, index by
// index, to the pending amounts the report prints: the pending total of the general summary of the
// run with pending titles only. Listing settled titles too ("Todos") changes no pending document or
// amount, but then the general summary keeps a title with a partial, deposit or bonus instruction
// up to the base date out of its pending branch (see the receivables README), while the detail
// still prints it pending: on this data 100024/1, 1.778,70 in index 1.
TEST_F(PaginasReferencia, AgeingTotalsEqualThePendingTotalPerIndex) {
    TConsultasRelatorio& c = consultas("GERENTE");
    TExecucaoRelatorio execucaoRelatorio(c);
    const auto prepara = [&c](int situacao, int quebra) {
        FiltrosRelatorio f;
        f.dataInicial = QDate(2024, 1, 1);
        f.dataFinal = QDate(2024, 12, 31);
        f.dataBase = kAncora;
        f.situacao = situacao;
        f.quebra = quebra;
        f.origemContrato = true;
        f.origemPrevisoes = true;
        c.PreparaSelecao(f);
    };
    const auto centavos = [](double valor) { return std::round(valor * 100) / 100; };

    prepara(0, 0);
    std::map<double, double> pendentes;
    c.Q_ResmGRel.close();
    c.Q_ResmGRel.open();
    for (; !c.Q_ResmGRel.eof(); c.Q_ResmGRel.next()) {
        const double pendente = c.Q_ResmGRel.field(QStringLiteral("VALOR_PENDENTE")).asFloat();
        if (pendente != 0)
            pendentes[c.Q_ResmGRel.field(QStringLiteral("CODIGO_INDICE")).asFloat()] =
                centavos(pendente);
    }
    c.Q_ResmGRel.close();
    ASSERT_FALSE(pendentes.empty());

    for (const int situacao : {0, 2}) {
        for (int quebra = 0; quebra < 4; ++quebra) {
            prepara(situacao, quebra);
            OpcoesLayouts opcoes;
            opcoes.situacao = situacao;
            opcoes.resumoFaixas = true;
            report::Report* layout = execucaoRelatorio.EscolheLayout(opcoes, quebra);
            ASSERT_NE(layout, nullptr);
            report::generate(*layout);
            const FaixasAtraso* faixas = execucaoRelatorio.layouts().faixas();
            ASSERT_NE(faixas, nullptr);
            std::map<double, double> bandas;
            for (const auto& [indice, totais] : faixas->total().indices())
                bandas[indice] = centavos(totais.totalPendente());
            EXPECT_EQ(bandas, pendentes) << "situation " << situacao << ", grouping " << quebra;
        }
    }
}

// What the reference pages must show for their review to mean anything; a change of the demo
// data that loses a case fails here rather than silently thinning the references.
TEST_P(CadaLayout, PagesShowEveryCaseTheLayoutDistinguishes) {
    const CasoPagina& caso = GetParam();
    const JanelaRelatorio::Saida* saida = executa(caso);
    ASSERT_NE(saida, nullptr);
    const report::Document& doc = *saida->documento;
    const std::vector<TextoPagina> textos = textosDe(doc);
    auto conta = [&](const QString& texto) {
        return std::count_if(textos.begin(), textos.end(),
                             [&](const TextoPagina& t) { return t.texto == texto; });
    };

    ASSERT_GE(doc.pageCount(), 2);
    EXPECT_EQ(conta(QStringLiteral("Página 2 de %1").arg(doc.pageCount())), 1);

    // Two cost objects at least: their headers name different objects.
    std::set<QString> objetos;
    for (size_t i = 0; i + 1 < textos.size(); ++i) {
        if (textos[i].texto == QLatin1String("Objeto de Custo:") && textos[i].y > 60)
            objetos.insert(textos[i + 1].texto);
    }
    EXPECT_GE(objetos.size(), 2u);

    // A title with settlements: a settlement row whose title columns are blank, that is a
    // "Liquidação" date without a "Título" on its line.
    const double xTitulo = caso.quebra == 0 ? 44.5 + 3.81 : 34.2 + 3.81;
    const double xLiquidacao = caso.quebra == 1 ? 213.8 + 3.81 : 210.6 + 3.81;
    bool continuacao = false;
    for (const TextoPagina& t : textos) {
        if (std::abs(t.x - xLiquidacao) > 0.01 || !t.texto.contains(u'/') || t.y < 60)
            continue;
        const bool temTitulo = std::any_of(textos.begin(), textos.end(), [&](const TextoPagina& o) {
            return o.pagina == t.pagina && std::abs(o.y - t.y) < 0.01 &&
                   std::abs(o.x - xTitulo) < 0.01;
        });
        continuacao = continuacao || !temTitulo;
    }
    EXPECT_TRUE(continuacao) << "no continuation row";

    EXPECT_GE(conta(QStringLiteral("INST")), 1) << "no abatement line";
    EXPECT_GE(conta(QStringLiteral("CHE")), 1) << "no cheque";

    if (caso.simples) {
        EXPECT_GE(conta(QStringLiteral("SubTotal")), 2);
        EXPECT_EQ(conta(QStringLiteral("Total Geral")), 1);
        return;
    }
    static const char* const titulos[] = {
        "Resumo de Índices do Cliente", "Resumo de Índices do Vencimento",
        "Resumo de Índices do Agente", "Resumo de Índices da Espécie de Cobrança"};
    const QString titulo = QString::fromUtf8(titulos[caso.quebra]);
    EXPECT_GE(conta(titulo), 1);
    EXPECT_EQ(conta(QStringLiteral("Resumo Geral")), 1);
    EXPECT_EQ(conta(QStringLiteral("Cotação Índices -")), 1);

    // A per-group summary with two index lines: its title followed by two "-" separators before
    // the next text of another band.
    bool doisIndices = false;
    for (size_t i = 0; i < textos.size(); ++i) {
        if (textos[i].texto != titulo)
            continue;
        int linhas = 0;
        for (size_t k = i + 1; k < textos.size() && textos[k].pagina == textos[i].pagina &&
                               textos[k].y < textos[i].y + 4.0 + 2.9 * 3;
             ++k) {
            linhas += textos[k].texto == QLatin1String("-") && std::abs(textos[k].x - 10.71) < 0.01;
        }
        doisIndices = doisIndices || linhas >= 2;
    }
    EXPECT_TRUE(doisIndices) << "no per-group summary with two indexes";
}

INSTANTIATE_TEST_SUITE_P(Receivables, CadaLayout, testing::ValuesIn(kCasos), nomeCaso);

QString pdfParaTexto(const QString& caminho) {
    QProcess processo;
    processo.start(QStringLiteral("pdftotext"),
                   {QStringLiteral("-layout"), caminho, QStringLiteral("-")});
    processo.waitForFinished(30000);
    return QString::fromUtf8(processo.readAllStandardOutput());
}

// "Imprime" through Qt's print dialog, as a user prints to a file: the real printer output, read
// back from the PDF.
TEST_F(PaginasReferencia, PrintingTheCustomerLayoutToAPdfFile) {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    const QString pdf = dir_.filePath(QStringLiteral("impresso.pdf"));
    bool dialogoVisto = false;
    execucao.outroModal = [&](QWidget* modal) {
        auto* dialogo = qobject_cast<QPrintDialog*>(modal);
        if (dialogo == nullptr || dialogoVisto)
            return;
        dialogoVisto = true;
        // The last printer of the list is Qt's own "print to file (PDF)".
        auto* impressoras = dialogo->findChild<QComboBox*>(QStringLiteral("printers"));
        auto* arquivo = dialogo->findChild<QLineEdit*>(QStringLiteral("filename"));
        if (impressoras == nullptr || arquivo == nullptr) {
            ADD_FAILURE() << "the print dialog has no printer list or file name";
            dialogo->reject();
            return;
        }
        impressoras->setCurrentIndex(impressoras->count() - 1);
        arquivo->setText(pdf);
        dialogo->accept();
    };
    executa(kCasos[0], /*imprime=*/true, /*substituiSaidas=*/false);
    EXPECT_TRUE(dialogoVisto);
    EXPECT_TRUE(execucao.falhas.isEmpty()) << execucao.falhas.join(u'\n');
    ASSERT_TRUE(QFile::exists(pdf));

    // Every text of the customer layout's reference pages is in the PDF, but the moment of
    // printing, which is the workstation's.
    const auto normaliza = [](QString texto) { return texto.simplified(); };
    const QString texto = normaliza(pdfParaTexto(pdf));
    QFile referencia(QStringLiteral(RECEIVABLES_REFERENCE_DIR "/ppRelatorioCliente.txt"));
    ASSERT_TRUE(referencia.open(QIODevice::ReadOnly));
    const QRegularExpression linhaTexto(QStringLiteral("^T \\S+ \\S+ \\S+ \"(.*)\" "));
    const QRegularExpression momento(QStringLiteral("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d$"));
    QStringList ausentes;
    int textos = 0;
    int paginas = 0;
    for (const QString& linha : QString::fromUtf8(referencia.readAll()).split(u'\n')) {
        paginas += linha.startsWith(QLatin1String("== page"));
        const QRegularExpressionMatch m = linhaTexto.match(linha);
        if (!m.hasMatch() || momento.match(m.captured(1)).hasMatch())
            continue;
        ++textos;
        if (!texto.contains(normaliza(m.captured(1))))
            ausentes << m.captured(1);
    }
    EXPECT_GT(textos, 500);
    EXPECT_TRUE(ausentes.isEmpty()) << ausentes.join(QStringLiteral(" | "));
    EXPECT_TRUE(texto.contains(QStringLiteral("Página %1 de %1").arg(paginas)));
}

} // namespace
