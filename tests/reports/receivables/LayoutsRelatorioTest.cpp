#include "QtPrinters.h"

#include "report/BandEvent.h"
#include "report/Components.h"
#include "report/Generator.h"
#include "report/MemoryDataSource.h"
#include "report/PageDump.h"
#include "reports/receivables/LayoutsRelatorio.h"

#include <QDate>
#include <QDateTime>
#include <QVariantMap>
#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <stdexcept>

using report::MemoryDataSource;

namespace {

const QStringList kColunasTitulos = {
    "COD_OBJ_CUSTO",
    "DESC_OBJ_CUSTO",
    "P_OBJETO_CUSTO",
    "SACADO",
    "CLIENTE",
    "FONE",
    "CONTATO_FINANCEIRO",
    "LIMITE_CREDITO",
    "REPRESENTANTE",
    "ID_ESPECIE_COBRANCA",
    "DESC_ESPECIE_COBRANCA",
    "SEQUENCIAL_TITULO_RECEBER",
    "CODIGO_EMPRESA",
    "TIPO_DOC",
    "ESPECIE",
    "ESPECIE_COBRANCA",
    "DATA_EMISSAO",
    "NUMERO_TITULO",
    "DATA_VENCIMENTO_ORIGINAL",
    "DATA_VENCIMENTO",
    "CODIGO_BANCO",
    "VALOR",
    "ABATIMENTO",
    "VALOR_PENDENTE",
    "VALOR_ACRESCIMOS",
    "VALOR_DESCONTOS",
    "VALOR_ATUALIZADO",
    "TIPO_BAIXA",
    "DATA_LIQUIDACAO",
    "VALOR_BRUTO",
    "ACRESCIMO",
    "DESCONTO",
    "VALOR_LIQUIDADO",
    "ACUMULADO",
    "DIAS_ATRASO",
    "CODIGO_INDICE",
};

const QStringList kValoresIndice = {
    "VALOR",           "ABATIMENTO",       "VALOR_PENDENTE", "VALOR_ACRESCIMOS",
    "VALOR_DESCONTOS", "VALOR_ATUALIZADO", "VALOR_BRUTO",    "ACRESCIMO",
    "DESCONTO",        "VALOR_LIQUIDADO"};

// A row of the titles query: one pending title of customer ACME unless overridden.
QVariantList linhaTitulo(const QVariantMap& mudancas = {}) {
    QVariantMap v{
        {"COD_OBJ_CUSTO", 0.1},
        {"DESC_OBJ_CUSTO", "Sem Objeto de Custo"},
        {"P_OBJETO_CUSTO", "< Todos >"},
        {"SACADO", "ACME - 7"},
        {"CLIENTE", "7 - ACME"},
        {"FONE", "5555-0101"},
        {"CONTATO_FINANCEIRO", "Maria"},
        {"LIMITE_CREDITO", 5000.0},
        {"REPRESENTANTE", "Joao - 3"},
        {"ID_ESPECIE_COBRANCA", 2},
        {"DESC_ESPECIE_COBRANCA", "CARTEIRA"},
        {"SEQUENCIAL_TITULO_RECEBER", 5001},
        {"CODIGO_EMPRESA", 41},
        {"TIPO_DOC", "TIT"},
        {"ESPECIE", "DM"},
        {"ESPECIE_COBRANCA", "CAR"},
        {"DATA_EMISSAO", QDateTime(QDate(2024, 1, 10), QTime(0, 0))},
        {"NUMERO_TITULO", "NF-1001"},
        {"DATA_VENCIMENTO_ORIGINAL", QDateTime(QDate(2024, 2, 1), QTime(0, 0))},
        {"DATA_VENCIMENTO", QDateTime(QDate(2024, 2, 12), QTime(0, 0))},
        {"CODIGO_BANCO", 237},
        {"VALOR", 1000.10},
        {"ABATIMENTO", 0.0},
        {"VALOR_PENDENTE", 700.0},
        {"VALOR_ACRESCIMOS", 0.0},
        {"VALOR_DESCONTOS", 0.0},
        {"VALOR_ATUALIZADO", 700.0},
        {"TIPO_BAIXA", QVariant()},
        {"DATA_LIQUIDACAO", QVariant()},
        {"VALOR_BRUTO", 0.0},
        {"ACRESCIMO", 0.0},
        {"DESCONTO", 0.0},
        {"VALOR_LIQUIDADO", 0.0},
        {"ACUMULADO", 700.0},
        {"DIAS_ATRASO", QVariant()},
        {"CODIGO_INDICE", 5},
    };
    for (auto it = mudancas.begin(); it != mudancas.end(); ++it)
        v[it.key()] = it.value();
    QVariantList row;
    for (const QString& c : kColunasTitulos)
        row << v.value(c);
    return row;
}

// A settlement row of title 5001: only its own settlement columns differ.
QVariantList liquidacao(QDate data, double bruto) {
    return linhaTitulo({{"TIPO_BAIXA", 2},
                        {"DATA_LIQUIDACAO", QDateTime(data, QTime(0, 0))},
                        {"VALOR_BRUTO", bruto},
                        {"VALOR_LIQUIDADO", bruto + 1},
                        {"VALOR_PENDENTE", 0.0},
                        {"VALOR_ATUALIZADO", 0.0}});
}

QVariantList linhaIndice(double abatimento, int totalLinhas = -1) {
    QVariantList row{5, "IGP-M"};
    for (const QString& c : kValoresIndice)
        row << (c == "ABATIMENTO" ? abatimento : 10.0);
    if (totalLinhas >= 0)
        row << totalLinhas;
    return row;
}

struct CasoLayout {
    const char* nome;
    TipoLayout tipo;
    QuebraRelatorio quebra;
    const char* rotuloRegiao; // the header label that carries the sales-region filter
};

const CasoLayout kLayouts[] = {
    {"ppRelatorioCliente", TipoLayout::Completo, QuebraRelatorio::Cliente, "ppLabel41"},
    {"ppRelatorioVencimento", TipoLayout::Completo, QuebraRelatorio::Vencimento, "ppLabel44"},
    {"ppRelatorioAgente", TipoLayout::Completo, QuebraRelatorio::Agente, "ppLabel98"},
    {"ppRelatorioEspCobranca", TipoLayout::Completo, QuebraRelatorio::EspCobranca, "ppLabel432"},
    {"ppRelatorioClienteSimples", TipoLayout::Simples, QuebraRelatorio::Cliente, "ppLabel166"},
    {"ppRelatorioVencimentoSimples", TipoLayout::Simples, QuebraRelatorio::Vencimento,
     "ppLabel223"},
    {"ppRelatorioAgenteSimples", TipoLayout::Simples, QuebraRelatorio::Agente, "ppLabel276"},
    {"ppRelatorioEspCobrancaSimples", TipoLayout::Simples, QuebraRelatorio::EspCobranca,
     "ppLabel374"},
};

void PrintTo(const CasoLayout& caso, std::ostream* os) {
    *os << caso.nome;
}

std::string nomeCaso(const ::testing::TestParamInfo<CasoLayout>& info) {
    return info.param.nome;
}

class Layouts : public ::testing::Test {
protected:
    Layouts() {
        QStringList indice{"CODIGO_INDICE", "DESCRICAO_INDICE"};
        indice << kValoresIndice;
        resumoGeral = MemoryDataSource(indice, {linhaIndice(0)});
        resumoGrupo = MemoryDataSource(indice + QStringList{"TOTAL_LINHAS"});

        GanchosLayouts g;
        g.logotipo = [this] {
            ++leiturasLogo;
            if (logoFalha)
                throw std::runtime_error("no connection");
            QImage image(8, 4, QImage::Format_RGB32);
            image.fill(Qt::red);
            return image;
        };
        g.usuario = [] { return QStringLiteral("ANA"); };
        g.insereClausulaIn = [this](int chave, double numero) {
            clausulas.push_back({chave, numero});
        };
        g.abreAbatimento = [this](const report::BandEvent& e) {
            ++aberturasAbatimento;
            const int titulo = e.value("SEQUENCIAL_TITULO_RECEBER").toInt();
            abatimento.setRows(instrucoes[titulo]);
            abatimento.open();
        };
        g.preparaResumoGrupo = [this](const report::BandEvent& e) {
            gruposPreparados << e.value("SACADO").toString();
            resumoGrupo.close();
            resumoGrupo.setRows(totalLinhas < 0 ? QList<QVariantList>{}
                                                : QList<QVariantList>{linhaIndice(0, totalLinhas)});
            resumoGrupo.open();
        };
        g.abreCotacoes = [this] {
            cotacoes.setRows(linhasCotacao);
            cotacoes.open();
        };
        layouts = std::make_unique<LayoutsRelatorio>(
            FontesLayouts{&titulos, &resumoGrupo, &resumoGeral, &abatimento, &cotacoes}, g);
    }

    std::shared_ptr<const report::Document> gera(const CasoLayout& caso) {
        report::GenerateOptions options;
        options.now = QDateTime(QDate(2024, 3, 15), QTime(14, 30, 5));
        return report::generate(layouts->layout(caso.tipo, caso.quebra), options).document;
    }

    MemoryDataSource titulos{kColunasTitulos};
    MemoryDataSource resumoGrupo;
    MemoryDataSource resumoGeral;
    MemoryDataSource abatimento{{"TIPO_DOC", "ABATIMENTO", "OBSERVACAO"}};
    MemoryDataSource cotacoes{{"INDICE", "DATA", "VALOR"}};
    std::map<int, QList<QVariantList>> instrucoes;
    QList<QVariantList> linhasCotacao;
    int totalLinhas = 2;
    int leiturasLogo = 0;
    bool logoFalha = false;
    int aberturasAbatimento = 0;
    QStringList gruposPreparados;
    std::vector<std::pair<int, double>> clausulas;
    std::unique_ptr<LayoutsRelatorio> layouts;
};

QStringList textos(const report::Document& doc) {
    QStringList out;
    for (int p = 0; p < doc.pageCount(); ++p) {
        for (const QString& line : report::dumpPage(doc, p).split('\n')) {
            if (!line.startsWith("T "))
                continue;
            const qsizetype a = line.indexOf('"');
            out << line.mid(a + 1, line.lastIndexOf('"') - a - 1);
        }
    }
    return out;
}

qsizetype conta(const report::Document& doc, const QString& texto) {
    return textos(doc).count(texto);
}

// The check boxes of a page as "x:checked|unchecked", in paint order.
QStringList caixas(const report::Document& doc, int pagina) {
    QStringList out;
    for (const QString& line : report::dumpPage(doc, pagina).split('\n')) {
        if (line.startsWith("C ")) {
            const QStringList parts = line.split(' ');
            out << parts.at(1) + ":" + parts.last();
        }
    }
    return out;
}

class CadaLayout : public Layouts, public ::testing::WithParamInterface<CasoLayout> {};

INSTANTIATE_TEST_SUITE_P(Receivables, CadaLayout, ::testing::ValuesIn(kLayouts), nomeCaso);

// A title with an open balance and two settlements ("Todos"): the title columns print on the
// first row only, the settlement columns on each row, and the sums take every row.
TEST_P(CadaLayout, ContinuationRowsBlankTheTitleColumnsButStillCount) {
    const CasoLayout& caso = GetParam();
    titulos.setRows({linhaTitulo(), liquidacao(QDate(2024, 2, 15), 100.25),
                     liquidacao(QDate(2024, 3, 1), 200.5)});
    const auto doc = gera(caso);
    ASSERT_TRUE(doc);

    const bool cliente = caso.quebra == QuebraRelatorio::Cliente;
    const bool vencimento = caso.quebra == QuebraRelatorio::Vencimento;
    const bool agente = caso.quebra == QuebraRelatorio::Agente;
    const bool simples = caso.tipo == TipoLayout::Simples;
    for (const char* texto :
         {"41", "TIT", "DM", "CAR", "5001", "NF-1001", "237", "1.000,10", "7 - ACME", "12/02/2024"})
        EXPECT_EQ(conta(*doc, texto), 1) << texto;
    EXPECT_EQ(conta(*doc, "10/01/2024"), cliente ? 1 : 0) << "issue date";
    EXPECT_EQ(conta(*doc, "Joao - 3"), cliente || agente ? 1 : 0) << "agent";
    EXPECT_EQ(conta(*doc, "01/02/2024"), cliente && simples ? 3 : 1) << "original due date";
    EXPECT_EQ(conta(*doc, "100,25"), 1);
    EXPECT_EQ(conta(*doc, "200,50"), 1);
    EXPECT_EQ(conta(*doc, "01/03/2024"), 1);
    EXPECT_EQ(conta(*doc, "2"), vencimento ? 2 : 0) << "write-off type column";

    // SubTotal and Total Geral, three rows each.
    EXPECT_EQ(conta(*doc, "3.000,30"), simples ? 2 : 0);
    EXPECT_EQ(conta(*doc, "300,75"), simples ? 2 : 0);
    EXPECT_EQ(conta(*doc, "SubTotal"), simples ? 1 : 0);
    EXPECT_EQ(conta(*doc, "Total Geral"), simples ? 1 : 0);

    // Full layouts record the index of every printed row under key 1, repeats included.
    const std::vector<std::pair<int, double>> esperado =
        simples ? std::vector<std::pair<int, double>>{}
                : std::vector<std::pair<int, double>>(3, {1, 5.0});
    EXPECT_EQ(clausulas, esperado);
    EXPECT_EQ(layouts->ultimoTitulo(), std::optional<double>(5001.0));
}

// Every generation starts afresh: a one-row report prints all its columns, also when it is
// generated again for the same title.
TEST_P(CadaLayout, OneRowPrintsEveryColumnOnEachGeneration) {
    titulos.setRows({linhaTitulo()});
    for (int vez = 1; vez <= 2; ++vez) {
        const auto doc = gera(GetParam());
        ASSERT_TRUE(doc);
        EXPECT_EQ(conta(*doc, "NF-1001"), 1) << "generation " << vez;
        EXPECT_EQ(conta(*doc, "41"), 1) << "generation " << vez;
        EXPECT_EQ(conta(*doc, "1.000,10"), GetParam().tipo == TipoLayout::Simples ? 3 : 1);
    }
}

TEST_P(CadaLayout, AbatementSwitchesCaptionColumnSumsSummariesAndLines) {
    // Title 5001 carries its abatement on its first row only; its footer prints after a
    // settlement row whose ABATIMENTO is 0, and its lines must print all the same.
    titulos.setRows(
        {linhaTitulo({{"ABATIMENTO", 12.34}}), liquidacao(QDate(2024, 2, 15), 100.25),
         linhaTitulo({{"SEQUENCIAL_TITULO_RECEBER", 5002}, {"NUMERO_TITULO", "NF-2"}})});
    resumoGeral.setRows({linhaIndice(12.34)});
    instrucoes[5001] = {{"INST", 12.34, "Desconto pontualidade"}};
    instrucoes[5002] = {{"INST", 3.0, "Nunca impressa"}};
    const bool simples = GetParam().tipo == TipoLayout::Simples;

    layouts->opcoes().abatimento = true;
    auto doc = gera(GetParam());
    ASSERT_TRUE(doc);
    EXPECT_EQ(conta(*doc, "Abatimento"), 1);
    EXPECT_EQ(conta(*doc, "Desconto pontualidade"), 1);
    EXPECT_EQ(conta(*doc, "INST"), 1);
    // Detail and instruction line, then SubTotal and Total Geral or the general summary.
    EXPECT_EQ(conta(*doc, "12,34"), simples ? 4 : 3);
    // Titles without a positive abatement cost no query and print no line.
    EXPECT_EQ(aberturasAbatimento, 1);
    EXPECT_EQ(conta(*doc, "Nunca impressa"), 0);

    layouts->opcoes().abatimento = false;
    doc = gera(GetParam());
    ASSERT_TRUE(doc);
    EXPECT_EQ(conta(*doc, "Abatimento"), 0);
    EXPECT_EQ(conta(*doc, "12,34"), 0);
    EXPECT_EQ(conta(*doc, "Desconto pontualidade"), 0);
    EXPECT_EQ(aberturasAbatimento, 1);
    EXPECT_EQ(abatimento.isOpen(), false);
}

// The ageing line of each group footer: the bands' captions, then a line per index of the group
// (index order, the first from the footer itself, further ones from its sub-report right under
// it), a group with a single index one line only; every generation starts its sums afresh.
TEST_P(CadaLayout, AgeingLinesPerIndexUnderEachGroup) {
    const QVariantMap beta{{"SACADO", "Beta - 9"},
                           {"REPRESENTANTE", "Rui - 4"},
                           {"ID_ESPECIE_COBRANCA", 3},
                           {"DATA_VENCIMENTO", QDateTime(QDate(2024, 3, 1), QTime(0, 0))},
                           {"SEQUENCIAL_TITULO_RECEBER", 5003},
                           {"VALOR_PENDENTE", 9.0},
                           {"DIAS_ATRASO", 5}};
    titulos.setRows({linhaTitulo(),
                     linhaTitulo({{"SEQUENCIAL_TITULO_RECEBER", 5002},
                                  {"CODIGO_INDICE", 1},
                                  {"VALOR_PENDENTE", 300.0},
                                  {"DIAS_ATRASO", 45}}),
                     linhaTitulo(beta)});
    layouts->opcoes().resumoFaixas = true;
    const QStringList legendas{"Faixas de Atraso",  "A vencer",     "1 a 30 dias",
                               "31 a 60 dias",      "61 a 90 dias", "91 a 120 dias",
                               "Acima de 120 dias", "Total"};
    const QStringList acme =
        legendas + QStringList{"Índice 1", "0,00",   "0,00",     "300,00", "0,00", "0,00",
                               "0,00",     "300,00", "Índice 5", "700,00", "0,00", "0,00",
                               "0,00",     "0,00",   "0,00",     "700,00"};
    const QStringList umIndice =
        legendas + QStringList{"Índice 5", "0,00", "9,00", "0,00", "0,00", "0,00", "0,00", "9,00"};
    std::shared_ptr<const report::Document> doc;
    for (int vez = 1; vez <= 2; ++vez) {
        doc = gera(GetParam());
        ASSERT_TRUE(doc);
        const QStringList t = textos(*doc);
        const qsizetype primeiro = t.indexOf("Faixas de Atraso");
        const qsizetype segundo = t.indexOf("Faixas de Atraso", primeiro + 1);
        ASSERT_GE(segundo, 0) << "generation " << vez;
        EXPECT_EQ(t.mid(primeiro, acme.size()), acme) << "generation " << vez;
        EXPECT_EQ(t.mid(segundo, umIndice.size()), umIndice) << "generation " << vez;
        EXPECT_EQ(t.count("Faixas de Atraso"), 2);
    }
    // The second index's line sits one line under the first.
    const auto altura = [&doc](const QString& texto) {
        for (const QString& linha : report::dumpPage(*doc, 0).split('\n')) {
            if (linha.startsWith("T ") && linha.contains('"' + texto + '"'))
                return linha.split(' ').at(2).toDouble();
        }
        return -1.0;
    };
    EXPECT_NEAR(altura("Índice 5") - altura("Índice 1"), 2.6, 0.01);
}

// The settlement date prints as a plain date in the due-date and simple layouts, and with its
// time (when it has one) in the other full layouts, where the column cuts the time short rather
// than let it print over the next column.
TEST_P(CadaLayout, SettlementDateFormatPerLayout) {
    titulos.setRows({linhaTitulo(
        {{"TIPO_BAIXA", 2}, {"DATA_LIQUIDACAO", QDateTime(QDate(2024, 2, 15), QTime(10, 20))}})});
    const auto doc = gera(GetParam());
    ASSERT_TRUE(doc);
    const bool comHora =
        GetParam().tipo == TipoLayout::Completo && GetParam().quebra != QuebraRelatorio::Vencimento;
    const QStringList datas = textos(*doc).filter("15/02/2024");
    ASSERT_EQ(datas.size(), 1);
    if (comHora) {
        EXPECT_TRUE(datas.front().startsWith("15/02/2024 1")) << datas.front().toStdString();
        EXPECT_TRUE(QStringLiteral("15/02/2024 10:20:00").startsWith(datas.front()));
    } else {
        EXPECT_EQ(datas.front(), "15/02/2024");
    }
}

TEST_P(CadaLayout, WritesHeaderValuesUserAndGenerationTime) {
    titulos.setRows({linhaTitulo()});
    layouts->opcoes().cabecalho.regiaoVenda = "12 - Sul";
    layouts->opcoes().cabecalho.especieTitulo = "Considerada(s): < Todas >";
    const auto doc = gera(GetParam());
    ASSERT_TRUE(doc);
    EXPECT_EQ(conta(*doc, "12 - Sul"), 1);
    const report::Label* regiao = nullptr;
    for (const auto& c :
         layouts->layout(GetParam().tipo, GetParam().quebra).pageHeader().components()) {
        if (c->name() == GetParam().rotuloRegiao)
            regiao = static_cast<const report::Label*>(c.get());
    }
    ASSERT_NE(regiao, nullptr);
    EXPECT_EQ(regiao->text(), "12 - Sul");
    EXPECT_EQ(conta(*doc, "Considerada(s): < Todas >"), 1);
    EXPECT_EQ(conta(*doc, "Usuário: ANA"), 1);
    EXPECT_EQ(conta(*doc, "15/03/2024 14:30"), 1);
    EXPECT_EQ(conta(*doc, "Página 1 de 1"), 1);
    EXPECT_EQ(conta(*doc, "Títulos Receber"), 1);
}

// Many titles over several pages, with the situation boxes ticked on every page.
struct CasoSituacao {
    const char* nome;
    int situacao;
    const char* pendentes;
    const char* liquidados;
};

class Situacao : public Layouts, public ::testing::WithParamInterface<CasoSituacao> {};

INSTANTIATE_TEST_SUITE_P(Receivables, Situacao,
                         ::testing::Values(CasoSituacao{"Pendentes", 0, "checked", "unchecked"},
                                           CasoSituacao{"Liquidados", 1, "unchecked", "checked"},
                                           CasoSituacao{"Todos", 2, "checked", "checked"}),
                         [](const auto& info) { return std::string(info.param.nome); });

TEST_P(Situacao, TicksTheBoxesOnEveryPage) {
    for (int i = 0; i < 150; ++i)
        titulos.addRow(linhaTitulo({{"SEQUENCIAL_TITULO_RECEBER", 6000 + i}}));
    layouts->opcoes().situacao = GetParam().situacao;
    layouts->opcoes().origens = {true, false, false, true, false, true};
    const auto doc = gera(kLayouts[4]);
    ASSERT_TRUE(doc);
    ASSERT_GT(doc->pageCount(), 1);
    for (int p = 0; p < doc->pageCount(); ++p) {
        // Pendentes, Liquidados, Imprimir Títulos Borderô, then the six origins.
        const QStringList esperado{"148.51:" + QString(GetParam().pendentes),
                                   "169.11:" + QString(GetParam().liquidados),
                                   "189.71:unchecked",
                                   "148.51:checked",
                                   "169.11:unchecked",
                                   "189.71:unchecked",
                                   "210.31:checked",
                                   "230.91:unchecked",
                                   "251.51:checked"};
        EXPECT_EQ(caixas(*doc, p), esperado) << "page " << p + 1;
    }
}

// The cost-object header comes back on every page of the group, except in the customer's
// simple layout; the customer header always does.
TEST_F(Layouts, GroupHeadersReprintedOnFollowingPages) {
    for (int i = 0; i < 150; ++i)
        titulos.addRow(linhaTitulo({{"SEQUENCIAL_TITULO_RECEBER", 6000 + i}}));
    for (const CasoLayout& caso : {kLayouts[0], kLayouts[4]}) {
        const auto doc = gera(caso);
        ASSERT_TRUE(doc);
        ASSERT_GT(doc->pageCount(), 1);
        const bool reimprime = caso.tipo == TipoLayout::Completo;
        EXPECT_EQ(conta(*doc, "Sem Objeto de Custo"), reimprime ? doc->pageCount() : 1)
            << caso.nome;
        EXPECT_EQ(conta(*doc, "7 - ACME"), doc->pageCount()) << caso.nome;
    }
}

// The index summaries put each amount under the detail column that carries it.
TEST_F(Layouts, SummaryAmountsEndUnderTheirColumns) {
    titulos.setRows({linhaTitulo({{"VALOR", 4321.0}})});
    resumoGeral.setRows({linhaIndice(0)});
    const auto doc = gera(kLayouts[2]);
    ASSERT_TRUE(doc);
    double direitaDetalhe = 0;
    double direitaResumo = 0;
    for (const QString& line : report::dumpPage(*doc, 0).split('\n')) {
        const QStringList parts = line.split(' ');
        if (parts.size() < 5 || parts.at(0) != "T")
            continue;
        const double direita = parts.at(1).toDouble() + parts.at(3).toDouble();
        if (parts.at(4) == "\"4.321,00\"")
            direitaDetalhe = direita;
        if (parts.at(4) == "\"10,00\"" && direitaResumo == 0)
            direitaResumo = direita;
    }
    // Valor: 129.6 + 12.4 from the 3.81 mm left margin.
    EXPECT_NEAR(direitaDetalhe, 145.81, 0.02);
    EXPECT_NEAR(direitaResumo, 145.81, 0.02);
}

TEST_F(Layouts, BordereauValueShowsTheNumberAloneOnceOneIsChosen) {
    titulos.setRows({linhaTitulo()});
    const struct {
        const char* texto;
        const char* rotulo;
        const char* impresso;
    } casos[] = {{"0", "< Todos >", "0 - < Todos >"}, {"123", "123", "123"}};
    for (const auto& caso : casos) {
        layouts->opcoes().borderoTexto = caso.texto;
        layouts->opcoes().borderoRotulo = caso.rotulo;
        const auto doc = gera(kLayouts[0]);
        ASSERT_TRUE(doc);
        EXPECT_EQ(conta(*doc, caso.impresso), 1) << caso.texto;
    }
}

TEST_F(Layouts, ReadsTheLogoOncePerLayoutAndNeverRetriesAFailure) {
    titulos.setRows({linhaTitulo()});
    auto imagens = [](const report::Document& doc) {
        const QStringList linhas = report::dumpPage(doc, 0).split('\n');
        return std::count_if(linhas.begin(), linhas.end(),
                             [](const QString& l) { return l.startsWith("I "); });
    };
    auto doc = gera(kLayouts[0]);
    EXPECT_EQ(imagens(*doc), 1);
    doc = gera(kLayouts[0]);
    EXPECT_EQ(imagens(*doc), 1);
    EXPECT_EQ(leiturasLogo, 1);

    logoFalha = true;
    doc = gera(kLayouts[4]);
    ASSERT_TRUE(doc);
    EXPECT_EQ(imagens(*doc), 0);
    gera(kLayouts[4]);
    EXPECT_EQ(leiturasLogo, 2);
}

struct CasoResumo {
    const char* nome;
    bool resumoIndices;
    int totalLinhas; // -1: the summary query returns no row
    bool impresso;
};

class ResumoGrupo : public Layouts, public ::testing::WithParamInterface<CasoResumo> {};

INSTANTIATE_TEST_SUITE_P(Receivables, ResumoGrupo,
                         ::testing::Values(CasoResumo{"OneDocument", true, 1, false},
                                           CasoResumo{"TwoDocuments", true, 2, true},
                                           CasoResumo{"NoRow", true, -1, false},
                                           CasoResumo{"SummariesOff", false, 2, false}),
                         [](const auto& info) { return std::string(info.param.nome); });

TEST_P(ResumoGrupo, ShowsThePerGroupSummaryOnlyForSeveralDocuments) {
    titulos.setRows({linhaTitulo(), linhaTitulo({{"SACADO", "BETA - 8"},
                                                 {"CLIENTE", "8 - BETA"},
                                                 {"SEQUENCIAL_TITULO_RECEBER", 5002}})});
    linhasCotacao = {{"5 - IGP-M", QDateTime(QDate(2024, 3, 15), QTime(0, 0)), 1.2345}};
    layouts->opcoes().resumoIndices = GetParam().resumoIndices;
    totalLinhas = GetParam().totalLinhas;
    const auto doc = gera(kLayouts[0]);
    ASSERT_TRUE(doc);

    EXPECT_EQ(conta(*doc, "Resumo de Índices do Cliente"), GetParam().impresso ? 2 : 0);
    EXPECT_EQ(gruposPreparados,
              GetParam().resumoIndices ? QStringList({"ACME - 7", "BETA - 8"}) : QStringList());
    // The customer's footer prints its credit limit in any case; the general summary and the
    // quotation list do not depend on the per-group switch.
    EXPECT_EQ(conta(*doc, "5.000,00"), 2);
    EXPECT_EQ(conta(*doc, "Resumo Geral"), 1);
    EXPECT_EQ(conta(*doc, "1,23"), 1);
    EXPECT_FALSE(resumoGrupo.isOpen());
}

TEST_F(Layouts, GeneralSummaryPrintsOnceAfterTheLastGroupInEveryFullLayout) {
    titulos.setRows({linhaTitulo(), linhaTitulo({{"SACADO", "BETA - 8"},
                                                 {"CLIENTE", "8 - BETA"},
                                                 {"REPRESENTANTE", "Rui - 4"},
                                                 {"ID_ESPECIE_COBRANCA", 3},
                                                 {"DESC_ESPECIE_COBRANCA", "BANCO"},
                                                 {"DATA_VENCIMENTO", QDate(2024, 2, 20)},
                                                 {"NUMERO_TITULO", "NF-LAST"},
                                                 {"SEQUENCIAL_TITULO_RECEBER", 5002}})});
    for (int i = 0; i < 4; ++i) {
        const auto doc = gera(kLayouts[i]);
        ASSERT_TRUE(doc);
        const QStringList t = textos(*doc);
        EXPECT_EQ(t.count("Resumo Geral"), 1) << kLayouts[i].nome;
        EXPECT_GT(t.indexOf("Resumo Geral"), t.indexOf("NF-LAST")) << kLayouts[i].nome;
        // Two per-group summaries and the general one.
        EXPECT_EQ(t.count("IGP-M"), 3) << kLayouts[i].nome;
    }
}

TEST_F(Layouts, QuotationListOnlyWithRows) {
    titulos.setRows({linhaTitulo()});
    const auto sem = gera(kLayouts[2]);
    ASSERT_TRUE(sem);
    EXPECT_EQ(conta(*sem, "Cotação Índices -"), 0);
    EXPECT_EQ(conta(*sem, "Resumo Geral"), 1);

    linhasCotacao = {{"5 - IGP-M", QDateTime(QDate(2024, 3, 15), QTime(0, 0)), 1.2345},
                     {"7 - CDI", QDateTime(QDate(2024, 3, 15), QTime(0, 0)), -0.5}};
    const auto com = gera(kLayouts[2]);
    ASSERT_TRUE(com);
    EXPECT_EQ(conta(*com, "Cotação Índices -"), 1);
    EXPECT_EQ(conta(*com, "15/03/2024"), 1);
    EXPECT_EQ(conta(*com, "5 - IGP-M"), 1);
    EXPECT_EQ(conta(*com, "-0,50"), 1);
    EXPECT_FALSE(cotacoes.isOpen());
}

TEST_F(Layouts, ChoosesTheLayoutByKindAndGrouping) {
    EXPECT_EQ(layouts->layout(TipoLayout::Simples, QuebraRelatorio::Vencimento).name(),
              "ppRelatorioVencimentoSimples");
    // An item outside the radio group lands on the collection-type layout.
    EXPECT_EQ(layouts->layout(TipoLayout::Completo, static_cast<QuebraRelatorio>(-1)).name(),
              "ppRelatorioEspCobranca");
    EXPECT_EQ(layouts->layout("ppRelatorioAgente"),
              &layouts->layout(TipoLayout::Completo, QuebraRelatorio::Agente));
    EXPECT_EQ(layouts->layout("ppRelatorio"), nullptr);
}

} // namespace
