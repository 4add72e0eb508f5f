// The index summaries, the abatement query and the quotation query, against rows worked out by
// hand. Base date 28/06/2024, period 01/06/2024 to 30/06/2024, "Todos", period relative to the due
// date.
#include "RelatorioFixture.h"

#include "session/U_RotinasBanco.h"

#include <hostdb/DemoData.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using Ajuste = std::function<void(FiltrosRelatorio&)>;

// Four titles and a cheque:
//   1  Alfa, agent Rui, CARTEIRA, due 10/06, 1000, index 1; received 300 (+5) on 12/06 and
//      200 (-10) on 20/06: open 500. The receipts in the period make the summaries drop its
//      pending row (not-settled test): it counts by its two settlement rows, once.
//   2  Alfa, agent Eva, SIMPLES, due 11/06, 200, index 2 (DOLAR), pending.
//   3  Beta, agent Eva, CARTEIRA, due 15/06, 300, index 1, pending, fine 2%: 13 days late,
//      fine 6, updated 306.
//   4  Alfa, agent Rui, CARTEIRA, due 10/06, 400, index 1, cost object 5, pending.
//   cheque 7  Alfa, agent Rui, due 20/06, 250.
void resumo(RelatorioFixture& t) {
    t.titulo(1, "R-1", "10/06/2024", 1000);
    t.recebimento("RECEBIMENTO_TITULO", 1, 1, "12/06/2024", 1, 300, 5, 0, 305);
    t.recebimento("RECEBIMENTO_TITULO", 2, 1, "20/06/2024", 1, 200, 0, 10, 190);
    t.titulo(2, "R-2", "11/06/2024", 200,
             "CODIGO_REPRESENTANTE = 2, ID_ESPECIE_COBRANCA = 2, CODIGO_INDICE = 2");
    t.titulo(3, "R-3", "15/06/2024", 300,
             "CODIGO_CLIENTE = 200, CODIGO_REPRESENTANTE = 2, PERCENTUAL_MULTA = 2");
    t.titulo(4, "R-4", "10/06/2024", 400, "CODIGO_OBJETO_CUSTO = 5");
    t.cheque(7, 900, "20/06/2024", 250);
}

const QStringList kResumo{
    "CODIGO_INDICE",   "DESCRICAO_INDICE", "ACRESCIMO",      "DESCONTO",        "VALOR",
    "VALOR_BRUTO",     "VALOR_ATUALIZADO", "VALOR_PENDENTE", "VALOR_LIQUIDADO", "VALOR_ACRESCIMOS",
    "VALOR_DESCONTOS", "LINHAS",           "QTD_INDICES",    "ABATIMENTO"};

// Served rows of the per-group summary, as linhas() shows a query's rows.
QStringList linhasServidas(const QList<QVariantList>& servidas, const QStringList& colunas) {
    const QStringList todas = TConsultasRelatorio::ColunasResumoQuebra();
    QStringList resultado;
    for (const QVariantList& servida : servidas) {
        QStringList celulas;
        for (const QString& coluna : colunas) {
            const qsizetype i = todas.indexOf(coluna);
            celulas << coluna + u'=' +
                           RelatorioFixture::texto(
                               db::Field(coluna, i < 0 ? QVariant() : servida.value(i)));
        }
        resultado << celulas.join(u' ');
    }
    return resultado;
}

// The row of the titles query that closes a group, as AbreResumoQuebra reads it.
LeitorLinha linha(std::map<QString, QVariant> valores) {
    return [valores](const QString& coluna) {
        const auto it = valores.find(coluna);
        return it == valores.end() ? QVariant() : it->second;
    };
}

struct Grupo {
    const char* nome;
    int quebra;
    std::map<QString, QVariant> linha;
    QStringList esperado;
    int totalLinhas;
};

void PrintTo(const Grupo& grupo, std::ostream* os) {
    *os << grupo.nome;
}

class ResumoPorGrupo : public RelatorioFixture, public testing::WithParamInterface<Grupo> {};

TEST_P(ResumoPorGrupo, RestrictedToTheGroup) {
    const Grupo& g = GetParam();
    resumo(*this);
    TConsultasRelatorio& q = consultas();
    FiltrosRelatorio f = filtros();
    f.chequesPreDatados = true;
    f.quebra = g.quebra;
    q.PreparaSelecao(f);
    q.AbreResumoQuebra(linha(g.linha));
    EXPECT_TRUE(q.Q_ResumoRel_pronta);
    EXPECT_EQ(q.Q_ResumoRel.field("TOTAL_LINHAS").asInteger(), g.totalLinhas);
    EXPECT_EQ(emLinhas(linhas(q.Q_ResumoRel, kResumo)), emLinhas(g.esperado));
    // The same rows from the summaries of every group, read once.
    const QList<QVariantList> servidas = q.LinhasResumoQuebra(linha(g.linha));
    EXPECT_EQ(emLinhas(linhasServidas(servidas, kResumo)), emLinhas(g.esperado));
    ASSERT_FALSE(servidas.isEmpty());
    const qsizetype total = TConsultasRelatorio::ColunasResumoQuebra().indexOf("TOTAL_LINHAS");
    EXPECT_EQ(servidas.first().value(total).toInt(), g.totalLinhas);
}

INSTANTIATE_TEST_SUITE_P(
    EachGrouping, ResumoPorGrupo,
    testing::Values(
        // Alfa without cost object: titles 1 and 2 and the cheque; title 4 has cost object 5.
        Grupo{"ClientWithoutCostObject",
              0,
              {{"CODIGO_CLIENTE", 100}, {"COD_OBJ_CUSTO", 0.1}},
              {"CODIGO_INDICE=1 DESCRICAO_INDICE=REAL ACRESCIMO=5 DESCONTO=10 VALOR=1250 "
               "VALOR_BRUTO=500 VALOR_ATUALIZADO=750 VALOR_PENDENTE=750 VALOR_LIQUIDADO=495 "
               "VALOR_ACRESCIMOS=0 VALOR_DESCONTOS=0 LINHAS=2 QTD_INDICES=2 ABATIMENTO=0",
               "CODIGO_INDICE=2 DESCRICAO_INDICE=DOLAR ACRESCIMO=0 DESCONTO=0 VALOR=200 "
               "VALOR_BRUTO=0 VALOR_ATUALIZADO=200 VALOR_PENDENTE=200 VALOR_LIQUIDADO=0 "
               "VALOR_ACRESCIMOS=0 VALOR_DESCONTOS=0 LINHAS=1 QTD_INDICES=2 ABATIMENTO=0"},
              3},
        // Alfa under cost object 5: title 4 alone, no cheque.
        Grupo{"ClientUnderCostObject5",
              0,
              {{"CODIGO_CLIENTE", 100}, {"COD_OBJ_CUSTO", 5}},
              {"CODIGO_INDICE=1 DESCRICAO_INDICE=REAL ACRESCIMO=0 DESCONTO=0 VALOR=400 "
               "VALOR_BRUTO=0 VALOR_ATUALIZADO=400 VALOR_PENDENTE=400 VALOR_LIQUIDADO=0 "
               "VALOR_ACRESCIMOS=0 VALOR_DESCONTOS=0 LINHAS=1 QTD_INDICES=1 ABATIMENTO=0"},
              1},
        // Due 10/06 (the row's date and time), no cost object: title 1 only.
        Grupo{"DueDate",
              1,
              {{"DATA_VENCIMENTO", QDateTime(data("10/06/2024"), QTime(0, 0))},
               {"COD_OBJ_CUSTO", 0.1}},
              {"CODIGO_INDICE=1 DESCRICAO_INDICE=REAL ACRESCIMO=5 DESCONTO=10 VALOR=1000 "
               "VALOR_BRUTO=500 VALOR_ATUALIZADO=500 VALOR_PENDENTE=500 VALOR_LIQUIDADO=495 "
               "VALOR_ACRESCIMOS=0 VALOR_DESCONTOS=0 LINHAS=1 QTD_INDICES=1 ABATIMENTO=0"},
              1},
        // Agent Eva: titles 2 and 3 (fine 6 on the open row of title 3).
        Grupo{"Agent",
              2,
              {{"CODIGO_REPRESENTANTE", 2}, {"COD_OBJ_CUSTO", 0.1}},
              {"CODIGO_INDICE=1 DESCRICAO_INDICE=REAL ACRESCIMO=0 DESCONTO=0 VALOR=300 "
               "VALOR_BRUTO=0 VALOR_ATUALIZADO=306 VALOR_PENDENTE=300 VALOR_LIQUIDADO=0 "
               "VALOR_ACRESCIMOS=6 VALOR_DESCONTOS=0 LINHAS=1 QTD_INDICES=2 ABATIMENTO=0",
               "CODIGO_INDICE=2 DESCRICAO_INDICE=DOLAR ACRESCIMO=0 DESCONTO=0 VALOR=200 "
               "VALOR_BRUTO=0 VALOR_ATUALIZADO=200 VALOR_PENDENTE=200 VALOR_LIQUIDADO=0 "
               "VALOR_ACRESCIMOS=0 VALOR_DESCONTOS=0 LINHAS=1 QTD_INDICES=2 ABATIMENTO=0"},
              2},
        // CARTEIRA: titles 1 and 3, and the cheque, which counts in every collection type.
        Grupo{"CollectionTypeCarteira",
              3,
              {{"ID_ESPECIE_COBRANCA", 1}, {"COD_OBJ_CUSTO", 0.1}},
              {"CODIGO_INDICE=1 DESCRICAO_INDICE=REAL ACRESCIMO=5 DESCONTO=10 VALOR=1550 "
               "VALOR_BRUTO=500 VALOR_ATUALIZADO=1056 VALOR_PENDENTE=1050 VALOR_LIQUIDADO=495 "
               "VALOR_ACRESCIMOS=6 VALOR_DESCONTOS=0 LINHAS=3 QTD_INDICES=1 ABATIMENTO=0"},
              3},
        Grupo{"CollectionTypeSimples",
              3,
              {{"ID_ESPECIE_COBRANCA", 2}, {"COD_OBJ_CUSTO", 0.1}},
              {"CODIGO_INDICE=1 DESCRICAO_INDICE=REAL ACRESCIMO=0 DESCONTO=0 VALOR=250 "
               "VALOR_BRUTO=0 VALOR_ATUALIZADO=250 VALOR_PENDENTE=250 VALOR_LIQUIDADO=0 "
               "VALOR_ACRESCIMOS=0 VALOR_DESCONTOS=0 LINHAS=1 QTD_INDICES=2 ABATIMENTO=0",
               "CODIGO_INDICE=2 DESCRICAO_INDICE=DOLAR ACRESCIMO=0 DESCONTO=0 VALOR=200 "
               "VALOR_BRUTO=0 VALOR_ATUALIZADO=200 VALOR_PENDENTE=200 VALOR_LIQUIDADO=0 "
               "VALOR_ACRESCIMOS=0 VALOR_DESCONTOS=0 LINHAS=1 QTD_INDICES=2 ABATIMENTO=0"},
              2}),
    [](const auto& info) { return std::string(info.param.nome); });

// Grouped by collection type, the titles without one form a single group of their own, after the
// types and before the cheques (neither has a description), however their clients interleave
// with the cheques'; its summary holds its titles and, as every collection type's does, the
// pending cheques.
TEST_F(RelatorioFixture, TitlesWithoutCollectionTypeFormOneGroup) {
    titulo(1, "R-1", "10/06/2024", 100, "ID_ESPECIE_COBRANCA = NULL");
    titulo(2, "R-2", "11/06/2024", 200, "ID_ESPECIE_COBRANCA = NULL, CODIGO_CLIENTE = 200");
    titulo(3, "R-3", "12/06/2024", 300);
    cheque(7, 900, "20/06/2024", 250);
    TConsultasRelatorio& q = consultas();
    FiltrosRelatorio f = filtros();
    f.chequesPreDatados = true;
    f.quebra = 3;
    q.PreparaSelecao(f);
    EXPECT_EQ(emLinhas(linhas(q.Q_Relatorio, {"ID_ESPECIE_COBRANCA", "CHAVE", "TIPO_DOC"})),
              emLinhas({"ID_ESPECIE_COBRANCA=1 CHAVE=3 TIPO_DOC=TIT",
                        "ID_ESPECIE_COBRANCA=- CHAVE=1 TIPO_DOC=TIT",
                        "ID_ESPECIE_COBRANCA=- CHAVE=2 TIPO_DOC=TIT",
                        "ID_ESPECIE_COBRANCA=0 CHAVE=7 TIPO_DOC=CHE"}));
    const QStringList colunas{"CODIGO_INDICE", "VALOR", "VALOR_PENDENTE", "LINHAS"};
    const auto grupo = [](const QVariant& especie) {
        return linha({{"ID_ESPECIE_COBRANCA", especie}, {"COD_OBJ_CUSTO", 0.1}});
    };
    const QStringList semEspecie{"CODIGO_INDICE=1 VALOR=550 VALOR_PENDENTE=550 LINHAS=3"};
    EXPECT_EQ(emLinhas(linhasServidas(q.LinhasResumoQuebra(grupo(QVariant())), colunas)),
              emLinhas(semEspecie));
    q.AbreResumoQuebra(grupo(QVariant()));
    EXPECT_EQ(emLinhas(linhas(q.Q_ResumoRel, colunas)), emLinhas(semEspecie));
    q.Q_ResumoRel.close();
    EXPECT_EQ(emLinhas(linhasServidas(q.LinhasResumoQuebra(grupo(0)), colunas)),
              emLinhas({"CODIGO_INDICE=1 VALOR=250 VALOR_PENDENTE=250 LINHAS=1"}));
}

// The first call of a run fixes the restriction in the text; later calls only change
// PARAMETRO_QUEBRA (and the cost object); the sections are switched once.
TEST_F(RelatorioFixture, PerGroupSummaryReopenedForTheNextGroup) {
    resumo(*this);
    TConsultasRelatorio& q = consultas();
    FiltrosRelatorio f = filtros();
    f.chequesPreDatados = true;
    f.quebra = 3;
    q.PreparaSelecao(f);
    q.AbreResumoQuebra(linha({{"ID_ESPECIE_COBRANCA", 1}, {"COD_OBJ_CUSTO", 0.1}}));
    const QString texto = q.Q_ResumoRel.sqlText();
    EXPECT_FALSE(texto.contains("/*QUEBRA_RESUMO"));
    EXPECT_EQ(texto.count(":PARAMETRO_QUEBRA"), 6); // four title branches, twice in the cheque's
    EXPECT_EQ(q.Q_ResumoRel.field("TOTAL_LINHAS").asInteger(), 3);
    q.AbreResumoQuebra(linha({{"ID_ESPECIE_COBRANCA", 2}, {"COD_OBJ_CUSTO", 0.1}}));
    EXPECT_EQ(q.Q_ResumoRel.sqlText(), texto);
    EXPECT_EQ(q.Q_ResumoRel.field("TOTAL_LINHAS").asInteger(), 2);
    // The next run reloads the text with its markers.
    q.PreparaSelecao(f);
    EXPECT_FALSE(q.Q_ResumoRel_pronta);
    EXPECT_EQ(q.Q_ResumoRel.sqlText().count("/*QUEBRA_RESUMO*/"), 4);
}

// By default the group is read from the current row of the titles query.
TEST_F(RelatorioFixture, PerGroupSummaryOfTheCurrentRow) {
    resumo(*this);
    TConsultasRelatorio& q = consultas();
    FiltrosRelatorio f = filtros();
    f.chequesPreDatados = true;
    f.situacao = 0;
    q.PreparaSelecao(f);
    // Ordered by cost object description: "Projeto X" (title 4) first.
    ASSERT_EQ(q.Q_Relatorio.field("CHAVE").asInteger(), 4);
    q.AbreResumoQuebra();
    EXPECT_EQ(emLinhas(linhas(q.Q_ResumoRel, {"CODIGO_INDICE", "VALOR", "TOTAL_LINHAS"})),
              "CODIGO_INDICE=1 VALOR=400 TOTAL_LINHAS=1");
}

struct Geral {
    const char* nome;
    Ajuste filtros;
    QStringList esperado;
    const char* usuario = "ANA";
    // Whether the run's per-group summaries hold it.
    bool somadoDosGrupos = true;
};

void PrintTo(const Geral& geral, std::ostream* os) {
    *os << geral.nome;
}

class ResumoGeral : public RelatorioFixture, public testing::WithParamInterface<Geral> {};

TEST_P(ResumoGeral, Rows) {
    const Geral& g = GetParam();
    resumo(*this);
    TConsultasRelatorio& q = consultas(g.usuario);
    FiltrosRelatorio f = filtros();
    f.chequesPreDatados = true;
    g.filtros(f);
    q.PreparaSelecao(f);
    q.Q_ResmGRel.open();
    EXPECT_TRUE(q.Q_ResmGRel_pronta);
    EXPECT_EQ(emLinhas(linhas(q.Q_ResmGRel, kResumo)), emLinhas(g.esperado));
    // Once the run has read its groups, the same rows from their sums.
    EXPECT_EQ(q.LinhasResumoGeral(), nullptr);
    q.LinhasResumoQuebra(linha({{"COD_OBJ_CUSTO", 0.1}, {"CODIGO_CLIENTE", 100}}));
    const QList<QVariantList>* somadas = q.LinhasResumoGeral();
    ASSERT_EQ(somadas != nullptr, g.somadoDosGrupos);
    if (somadas != nullptr) {
        EXPECT_EQ(emLinhas(linhasServidas(*somadas, kResumo)), emLinhas(g.esperado));
    }
}

const QString kGeralDolar =
    "CODIGO_INDICE=2 DESCRICAO_INDICE=DOLAR ACRESCIMO=0 DESCONTO=0 VALOR=200 VALOR_BRUTO=0 "
    "VALOR_ATUALIZADO=200 VALOR_PENDENTE=200 VALOR_LIQUIDADO=0 VALOR_ACRESCIMOS=0 "
    "VALOR_DESCONTOS=0 LINHAS=1 QTD_INDICES=2 ABATIMENTO=0";

INSTANTIATE_TEST_SUITE_P(
    Cases, ResumoGeral,
    testing::Values(
        Geral{"Everything",
              [](FiltrosRelatorio&) {},
              {"CODIGO_INDICE=1 DESCRICAO_INDICE=REAL ACRESCIMO=5 DESCONTO=10 VALOR=1950 "
               "VALOR_BRUTO=500 VALOR_ATUALIZADO=1456 VALOR_PENDENTE=1450 VALOR_LIQUIDADO=495 "
               "VALOR_ACRESCIMOS=6 VALOR_DESCONTOS=0 LINHAS=4 QTD_INDICES=2 ABATIMENTO=0",
               kGeralDolar}},
        // Cost object 5: title 4, and every cheque (the general texts do not ask the cheque
        // for a cost object).
        Geral{"CostObject5",
              [](FiltrosRelatorio& f) { f.objetoCusto = 5; },
              {"CODIGO_INDICE=1 DESCRICAO_INDICE=REAL ACRESCIMO=0 DESCONTO=0 VALOR=650 "
               "VALOR_BRUTO=0 VALOR_ATUALIZADO=650 VALOR_PENDENTE=650 VALOR_LIQUIDADO=0 "
               "VALOR_ACRESCIMOS=0 VALOR_DESCONTOS=0 LINHAS=2 QTD_INDICES=1 ABATIMENTO=0"},
              "ANA",
              false},
        // Without cheques, cost object 5 is title 4 alone.
        Geral{"CostObject5WithoutCheques",
              [](FiltrosRelatorio& f) {
                  f.objetoCusto = 5;
                  f.chequesPreDatados = false;
              },
              {"CODIGO_INDICE=1 DESCRICAO_INDICE=REAL ACRESCIMO=0 DESCONTO=0 VALOR=400 "
               "VALOR_BRUTO=0 VALOR_ATUALIZADO=400 VALOR_PENDENTE=400 VALOR_LIQUIDADO=0 "
               "VALOR_ACRESCIMOS=0 VALOR_DESCONTOS=0 LINHAS=1 QTD_INDICES=1 ABATIMENTO=0"}},
        Geral{"Index2",
              [](FiltrosRelatorio& f) { f.indice = 2; },
              {"CODIGO_INDICE=2 DESCRICAO_INDICE=DOLAR ACRESCIMO=0 DESCONTO=0 VALOR=200 "
               "VALOR_BRUTO=0 VALOR_ATUALIZADO=200 VALOR_PENDENTE=200 VALOR_LIQUIDADO=0 "
               "VALOR_ACRESCIMOS=0 VALOR_DESCONTOS=0 LINHAS=1 QTD_INDICES=1 ABATIMENTO=0"}},
        // "Liquidados": the documents with settlement rows, their open value included.
        Geral{"Liquidados",
              [](FiltrosRelatorio& f) { f.situacao = 1; },
              {"CODIGO_INDICE=1 DESCRICAO_INDICE=REAL ACRESCIMO=5 DESCONTO=10 VALOR=1000 "
               "VALOR_BRUTO=500 VALOR_ATUALIZADO=500 VALOR_PENDENTE=500 VALOR_LIQUIDADO=495 "
               "VALOR_ACRESCIMOS=0 VALOR_DESCONTOS=0 LINHAS=1 QTD_INDICES=1 ABATIMENTO=0"}},
        // "Pendentes": the pending row of title 1 comes back (the not-settled test passes with
        // LIQUIDADOS "N"), no settlement rows.
        Geral{"Pendentes",
              [](FiltrosRelatorio& f) { f.situacao = 0; },
              {"CODIGO_INDICE=1 DESCRICAO_INDICE=REAL ACRESCIMO=0 DESCONTO=0 VALOR=1950 "
               "VALOR_BRUTO=0 VALOR_ATUALIZADO=1456 VALOR_PENDENTE=1450 VALOR_LIQUIDADO=0 "
               "VALOR_ACRESCIMOS=6 VALOR_DESCONTOS=0 LINHAS=4 QTD_INDICES=2 ABATIMENTO=0",
               kGeralDolar}},
        // BIA (region 1, client Alfa) without cheques: the restricted plain text.
        Geral{"RestrictedUser",
              [](FiltrosRelatorio& f) { f.chequesPreDatados = false; },
              {"CODIGO_INDICE=1 DESCRICAO_INDICE=REAL ACRESCIMO=5 DESCONTO=10 VALOR=1400 "
               "VALOR_BRUTO=500 VALOR_ATUALIZADO=900 VALOR_PENDENTE=900 VALOR_LIQUIDADO=495 "
               "VALOR_ACRESCIMOS=0 VALOR_DESCONTOS=0 LINHAS=2 QTD_INDICES=2 ABATIMENTO=0",
               kGeralDolar},
              "BIA"}),
    [](const auto& info) { return std::string(info.param.nome); });

// The general summary echoes the period and the bordereau.
TEST_F(RelatorioFixture, GeneralSummaryEchoes) {
    resumo(*this);
    TConsultasRelatorio& q = consultas();
    q.PreparaSelecao(filtros());
    q.Q_ResmGRel.open();
    EXPECT_EQ(
        emLinhas(linhas(q.Q_ResmGRel, {"P_DATA_INICIAL", "P_DATA_FINAL", "SEQUENCIAL_BORDERO"})),
        "P_DATA_INICIAL=01/06/2024 P_DATA_FINAL=30/06/2024 SEQUENCIAL_BORDERO=0\n"
        "P_DATA_INICIAL=01/06/2024 P_DATA_FINAL=30/06/2024 SEQUENCIAL_BORDERO=0");
}

// Abatements. Title 1 (1000, due 10/06): full abatement (instruction 10) of 100 on 05/06,
// partial (12) of 50 on 07/06, 20 withdrawn (20, "S") on 09/06, a protest (30) that changes
// nothing, and a partial of 5 after the base date. Abatement 100 + 50 - 20 = 130; open value
// 1000 - 130 = 870. Title 2 (500, due 11/06): full abatement of 40 on 06/06 that a receipt of
// the period discounted (discount 40 on 15/06), so it does not count, and a partial of 15;
// received 100: open 500 - 100 - 55 = 345 (the host counts the full one), abatement 15.
void abatimentos(RelatorioFixture& t) {
    t.titulo(1, "AB-1", "10/06/2024", 1000);
    t.instrucao(1, 1, 10, "05/06/2024", "100", "integral");
    t.instrucao(2, 1, 12, "07/06/2024", "50", "parcial");
    t.instrucao(3, 1, 20, "09/06/2024", "20", "retirado");
    t.instrucao(4, 1, 30, "08/06/2024", "", "protesto");
    t.instrucao(5, 1, 12, "29/06/2024", "5", "depois da data base");
    t.titulo(2, "AB-2", "11/06/2024", 500);
    t.instrucao(6, 2, 10, "06/06/2024", "40", "integral descontado");
    t.instrucao(7, 2, 12, "06/06/2024", "15", "parcial 2");
    t.recebimento("RECEBIMENTO_TITULO", 1, 2, "15/06/2024", 1, 100, 0, 40, 60);
}

TEST_F(RelatorioFixture, AbatementInTheTitlesQuery) {
    abatimentos(*this);
    TConsultasRelatorio& q = consultas();
    const QStringList colunas{"TIPO_LIQUIDACAO", "CHAVE", "VALOR_ABERTO", "ABATIMENTO"};
    q.PreparaSelecao(filtros()); // plain text: ABATIMENTO on every row of the title
    EXPECT_EQ(emLinhas(linhas(q.Q_Relatorio, colunas)),
              "TIPO_LIQUIDACAO=PE CHAVE=1 VALOR_ABERTO=870 ABATIMENTO=130\n"
              "TIPO_LIQUIDACAO=PE CHAVE=2 VALOR_ABERTO=345 ABATIMENTO=15\n"
              "TIPO_LIQUIDACAO=RT CHAVE=2 VALOR_ABERTO=0 ABATIMENTO=15");
    FiltrosRelatorio f = filtros();
    f.chequesPreDatados = true; // second form: on the first row of the document only
    q.PreparaSelecao(f);
    EXPECT_EQ(emLinhas(linhas(q.Q_Relatorio, colunas)),
              "TIPO_LIQUIDACAO=PE CHAVE=1 VALOR_ABERTO=870 ABATIMENTO=130\n"
              "TIPO_LIQUIDACAO=PE CHAVE=2 VALOR_ABERTO=345 ABATIMENTO=15\n"
              "TIPO_LIQUIDACAO=RT CHAVE=2 VALOR_ABERTO=0 ABATIMENTO=0");
    // The summaries test "not settled": the partial abatement instruction (12) of title 1 and
    // of title 2 drops their pending rows, so title 1 is not there at all and title 2 counts by
    // its receipt, with its abatement once.
    q.Q_ResmGRel.open();
    EXPECT_EQ(emLinhas(linhas(q.Q_ResmGRel, {"CODIGO_INDICE", "LINHAS", "ABATIMENTO"})),
              "CODIGO_INDICE=1 LINHAS=1 ABATIMENTO=15");
}

TEST_F(RelatorioFixture, AbatementInstructionsOfOneTitle) {
    abatimentos(*this);
    TConsultasRelatorio& q = consultas();
    q.PreparaSelecao(filtros());
    const QStringList colunas{"TIPO_DOC",        "TIPO",
                              "TIPO_LIQUIDACAO", "SEQUENCIAL_TITULO_RECEBER",
                              "ABATIMENTO",      "OBSERVACAO"};
    // The titles query's current row is title 1's.
    q.Q_Abatimento.open();
    EXPECT_EQ(emLinhas(linhas(q.Q_Abatimento, colunas)),
              "TIPO_DOC=INST TIPO=L TIPO_LIQUIDACAO=INST SEQUENCIAL_TITULO_RECEBER=1 "
              "ABATIMENTO=100 OBSERVACAO=integral\n"
              "TIPO_DOC=INST TIPO=L TIPO_LIQUIDACAO=INST SEQUENCIAL_TITULO_RECEBER=1 "
              "ABATIMENTO=50 OBSERVACAO=parcial\n"
              "TIPO_DOC=INST TIPO=L TIPO_LIQUIDACAO=INST SEQUENCIAL_TITULO_RECEBER=1 "
              "ABATIMENTO=-20 OBSERVACAO=retirado");
    q.Q_Abatimento.close();
    q.linhaAtual = linha({{"SEQUENCIAL_TITULO_RECEBER", 2}});
    q.Q_Abatimento.open();
    EXPECT_EQ(emLinhas(linhas(q.Q_Abatimento, {"ABATIMENTO", "OBSERVACAO"})),
              "ABATIMENTO=15 OBSERVACAO=parcial 2");
}

// Quotations on the base date of the indexes under key 1, index 1 excepted, one line per index
// however often it was recorded.
TEST_F(RelatorioFixture, QuotationsOfThePrintedIndexes) {
    sql("INSERT INTO ZENTA_FIN__MOVIMENTO_INDICE (CODIGO_INDICE, DATA, VALOR) VALUES "
        "(1, " +
        dia("28/06/2024") + ", 1), (2, " + dia("28/06/2024") +
        ", 5.1), "
        "(2, " +
        dia("27/06/2024") + ", 5.0), (3, " + dia("28/06/2024") + ", 5.5)");
    TConsultasRelatorio& q = consultas();
    q.PreparaSelecao(filtros());
    LimpaClausulaIn(1);
    for (int indice : {1, 2, 2, 3}) {
        InsereClausulaIn(1, indice);
    }
    q.AbreCotacaoIndices();
    EXPECT_EQ(emLinhas(linhas(q.Q_SubRelatorio, {"INDICE", "DATA", "VALOR"})),
              "INDICE=2 - DOLAR DATA=28/06/2024 VALOR=5.10\n"
              "INDICE=3 - EURO DATA=28/06/2024 VALOR=5.50");
    LimpaClausulaIn(1);
    InsereClausulaIn(1, 1);
    q.AbreCotacaoIndices();
    EXPECT_TRUE(q.Q_SubRelatorio.eof());
}

} // namespace

namespace {

// A document with two settlement rows and an abatement: title 9 (1000, due 10/06), a partial
// abatement of 30 on 05/06, 300 received on 12/06 and 200 (+4) by cheque on 20/06: open
// 1000 - 500 - 30 = 470. The partial-abatement instruction drops its pending row from the
// summaries (not-settled test); its two settlement rows count VALOR, VALOR_PENDENTE,
// VALOR_ATUALIZADO, ABATIMENTO and linhas once, ACRESCIMO, VALOR_BRUTO and VALOR_LIQUIDADO with
// both rows.
TEST_F(RelatorioFixture, DocumentWithTwoSettlementsCountsOnce) {
    titulo(9, "M-9", "10/06/2024", 1000);
    instrucao(1, 9, 12, "05/06/2024", "30", "parcial");
    recebimento("RECEBIMENTO_TITULO", 1, 9, "12/06/2024", 1, 300, 0, 0, 300);
    recebimento("RECEBIMENTO_TITULO_CHEQUE", 2, 9, "20/06/2024", 1, 200, 4, 0, 204);
    TConsultasRelatorio& q = consultas();
    FiltrosRelatorio f = filtros();
    f.chequesPreDatados = true;
    q.PreparaSelecao(f);
    const QString esperado =
        "CODIGO_INDICE=1 DESCRICAO_INDICE=REAL ACRESCIMO=4 DESCONTO=0 VALOR=1000 VALOR_BRUTO=500 "
        "VALOR_ATUALIZADO=470 VALOR_PENDENTE=470 VALOR_LIQUIDADO=504 VALOR_ACRESCIMOS=0 "
        "VALOR_DESCONTOS=0 LINHAS=1 QTD_INDICES=1 ABATIMENTO=30";
    q.Q_ResmGRel.open();
    EXPECT_EQ(emLinhas(linhas(q.Q_ResmGRel, kResumo)), esperado.toStdString());
    q.AbreResumoQuebra(linha({{"CODIGO_CLIENTE", 100}, {"COD_OBJ_CUSTO", 0.1}}));
    EXPECT_EQ(q.Q_ResumoRel.field("TOTAL_LINHAS").asInteger(), 1);
    EXPECT_EQ(emLinhas(linhas(q.Q_ResumoRel, kResumo)), esperado.toStdString());
    // The titles query keeps the pending row (open value 470 > 0): three rows, the abatement on
    // the first.
    EXPECT_EQ(emLinhas(linhas(q.Q_Relatorio, {"TIPO_LIQUIDACAO", "VALOR", "ABATIMENTO"})),
              "TIPO_LIQUIDACAO=PE VALOR=1000 ABATIMENTO=30\n"
              "TIPO_LIQUIDACAO=RT VALOR=0 ABATIMENTO=0\n"
              "TIPO_LIQUIDACAO=RC VALOR=0 ABATIMENTO=0");
}

} // namespace

// Every group footer of a run on the demo data, for each grouping, text family and user: the rows
// served from the summaries of all groups against the per-group query of that group.

namespace {

const QDate kAncoraDemo(2024, 6, 30);

struct CasoDemo {
    std::string nome;
    const char* usuario; // GERENTE sees every region (plain texts), VENDEDOR only his own
    bool cheques;
    int quebra;
    int situacao = 2;
    double objetoCusto = 0;
};

void PrintTo(const CasoDemo& caso, std::ostream* os) {
    *os << caso.nome;
}

class ResumosDaDemo : public testing::TestWithParam<CasoDemo> {
public:
    static void SetUpTestSuite() {
        pasta_ = new QTemporaryDir;
        ASSERT_TRUE(pasta_->isValid());
        hostdb::DemoOptions opcoes;
        opcoes.titles = 1000;
        opcoes.anchor = kAncoraDemo;
        opcoes.password = RelatorioFixture::senha();
        hostdb::createDemoDatabase(arquivo(), opcoes);
    }
    static void TearDownTestSuite() {
        delete pasta_;
        pasta_ = nullptr;
    }
    static QString arquivo() { return pasta_->filePath(QStringLiteral("demo.db")); }

private:
    static inline QTemporaryDir* pasta_ = nullptr;
};

using Linhas = QList<QVariantList>;

Linhas leResumo(db::Query& query) {
    Linhas linhas;
    for (; !query.eof(); query.next()) {
        QVariantList linha;
        for (const QString& coluna : TConsultasRelatorio::ColunasResumoQuebra()) {
            linha << query.field(coluna).value();
        }
        linhas << linha;
    }
    return linhas;
}

bool numero(const QVariant& v) {
    return v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong ||
           v.typeId() == QMetaType::Int;
}

// The first difference between two summaries, or empty. Amounts may differ in the last bits
// where the sums ran in another order.
QString diferenca(const Linhas& servidas, const Linhas& consultadas) {
    if (servidas.size() != consultadas.size()) {
        return QStringLiteral("%1 rows served, %2 from the query")
            .arg(servidas.size())
            .arg(consultadas.size());
    }
    const QStringList& colunas = TConsultasRelatorio::ColunasResumoQuebra();
    for (qsizetype l = 0; l < servidas.size(); ++l) {
        for (qsizetype c = 0; c < colunas.size(); ++c) {
            const QVariant& a = servidas.at(l).at(c);
            const QVariant& b = consultadas.at(l).at(c);
            const bool igual = a.isNull() || b.isNull() ? a.isNull() == b.isNull()
                               : numero(a) && numero(b)
                                   ? std::abs(a.toDouble() - b.toDouble()) <= 1e-6
                                   : a.toString() == b.toString();
            if (!igual) {
                return QStringLiteral("row %1 %2: served %3, query %4")
                    .arg(l)
                    .arg(colunas.at(c), a.toString(), b.toString());
            }
        }
    }
    return {};
}

using Fechamento = std::map<QString, QVariant>;

// The rows of the open titles query that close each group, as the layouts break: on the cost
// object, then on the grouping's column.
const char* const kColunasGrupo[] = {"SACADO", "DATA_VENCIMENTO", "REPRESENTANTE",
                                     "ID_ESPECIE_COBRANCA"};

std::vector<Fechamento> fechamentos(db::Query& titulos, int quebra) {
    const QStringList colunas{"COD_OBJ_CUSTO",        "CODIGO_CLIENTE",      "DATA_VENCIMENTO",
                              "CODIGO_REPRESENTANTE", "ID_ESPECIE_COBRANCA", kColunasGrupo[quebra]};
    std::vector<Fechamento> resultado;
    QVariantList anterior;
    for (; !titulos.eof(); titulos.next()) {
        Fechamento valores;
        for (const QString& coluna : colunas) {
            valores[coluna] = titulos.field(coluna).value();
        }
        const QVariantList grupo{valores["COD_OBJ_CUSTO"], valores[kColunasGrupo[quebra]]};
        if (resultado.empty() || grupo != anterior) {
            resultado.emplace_back();
        }
        resultado.back() = valores;
        anterior = grupo;
    }
    return resultado;
}

// What each footer is served against the per-group query of its group; counts the groups whose
// summary prints (more than one document).
int comparaComConsultaPorGrupo(TConsultasRelatorio& q, const std::vector<Fechamento>& grupos) {
    const qsizetype total = TConsultasRelatorio::ColunasResumoQuebra().indexOf("TOTAL_LINHAS");
    int impressos = 0;
    for (const Fechamento& valores : grupos) {
        const Linhas servidas = q.LinhasResumoQuebra(linha(valores));
        q.AbreResumoQuebra(linha(valores));
        const Linhas consultadas = leResumo(q.Q_ResumoRel);
        q.Q_ResumoRel.close();
        EXPECT_EQ(diferenca(servidas, consultadas), QString())
            << "group of cost object " << valores.at("COD_OBJ_CUSTO").toString() << ", client "
            << valores.at("CODIGO_CLIENTE").toString() << ", due "
            << valores.at("DATA_VENCIMENTO").toString() << ", agent "
            << valores.at("CODIGO_REPRESENTANTE").toString() << ", collection type "
            << valores.at("ID_ESPECIE_COBRANCA").toString();
        impressos += !servidas.isEmpty() && servidas.first().at(total).toInt() > 1 ? 1 : 0;
    }
    return impressos;
}

TEST_P(ResumosDaDemo, EachFooterGetsTheRowsOfItsPerGroupQuery) {
    const CasoDemo caso = GetParam();
    sqlite3* sessao = hostdb::openSession(arquivo(), QString::fromLatin1(caso.usuario),
                                          RelatorioFixture::senha(), 1);
    std::vector<Fechamento> grupos;
    int impressos = 0;
    {
        db::Connection conexao(QStringLiteral("Data_Base"));
        conexao.adoptHandle(sessao);
        TConsultasRelatorio q;
        FiltrosRelatorio f;
        f.dataInicial = kAncoraDemo.addYears(-3);
        f.dataFinal = kAncoraDemo.addYears(3);
        f.dataBase = kAncoraDemo;
        f.situacao = caso.situacao;
        f.chequesPreDatados = caso.cheques;
        f.quebra = caso.quebra;
        f.objetoCusto = caso.objetoCusto;
        q.PreparaSelecao(f);
        grupos = fechamentos(q.Q_Relatorio, caso.quebra);
        ASSERT_GE(grupos.size(), 3u);
        // Each group prints once: rows of one group apart would print it again.
        std::set<QString> vistos;
        for (const Fechamento& g : grupos) {
            const QVariant& valor = g.at(kColunasGrupo[caso.quebra]);
            const QString chave = g.at("COD_OBJ_CUSTO").toString() + u'/' +
                                  (valor.isNull() ? QStringLiteral("null") : valor.toString());
            EXPECT_TRUE(vistos.insert(chave).second) << "group " << chave << " printed twice";
        }
        // A cost object coded 0 lifts the cost-object restriction of the per-group query: a
        // summary the grouped text does not hold.
        grupos.push_back(grupos.front());
        grupos.back()["COD_OBJ_CUSTO"] = 0;
        impressos = comparaComConsultaPorGrupo(q, grupos);
    }
    hostdb::closeConnection(sessao);
    // The demo data give groups whose summary prints, and groups of a cost object.
    EXPECT_GT(impressos, 0) << grupos.size() << " groups";
    EXPECT_TRUE(std::any_of(grupos.begin(), grupos.end(), [](const Fechamento& g) {
        const double objeto = g.at("COD_OBJ_CUSTO").toDouble();
        return objeto != 0.1 && objeto != 0;
    }));
}

std::vector<CasoDemo> casosDemo() {
    static const char* const nomes[] = {"Client", "DueDate", "Agent", "CollectionType"};
    std::vector<CasoDemo> casos;
    for (const char* usuario : {"GERENTE", "VENDEDOR"}) {
        for (const bool cheques : {false, true}) {
            for (int quebra = 0; quebra < 4; ++quebra) {
                casos.push_back({std::string(nomes[quebra]) + (cheques ? "Cheques" : "") +
                                     (std::string(usuario) == "GERENTE" ? "Open" : "Restricted"),
                                 usuario, cheques, quebra});
            }
        }
    }
    // A run of one cost object still counts, in the groups of cheques (cost object 0.1), the
    // titles without cost object; and the pending and settled ranges cut alone.
    casos.push_back({"CollectionTypeChequesOneCostObject", "GERENTE", true, 3, 2, 1});
    casos.push_back({"ClientChequesPendingRestricted", "VENDEDOR", true, 0, 0});
    casos.push_back({"AgentSettled", "GERENTE", false, 2, 1});
    return casos;
}

INSTANTIATE_TEST_SUITE_P(DemoData, ResumosDaDemo, testing::ValuesIn(casosDemo()),
                         [](const auto& info) { return info.param.nome; });

// Every situation, period and grouping with the sections switched, on the hand-made rows (a
// cheque, a cost object, two indexes, receipts): the served summaries against the per-group query.
struct Varredura {
    const char* nome;
    const char* usuario;
    bool cheques;
};

class ResumosEmCadaOpcao : public RelatorioFixture,
                           public testing::WithParamInterface<Varredura> {};

TEST_P(ResumosEmCadaOpcao, ServedAsThePerGroupQueryGivesThem) {
    resumo(*this);
    recebimento("RECEBIMENTO_FATURA", 3, 2, "20/06/2024", 3, 50, 0, 0, 50);
    const Varredura v = GetParam();
    TConsultasRelatorio& q = consultas(v.usuario);
    int grupos = 0;
    for (int situacao : {0, 1, 2}) {
        for (int periodo : {0, 1, 2}) {
            for (int quebra : {0, 1, 2, 3}) {
                FiltrosRelatorio f = filtros();
                f.chequesPreDatados = v.cheques;
                f.situacao = situacao;
                f.periodo = periodo;
                f.quebra = quebra;
                f.baixaPerda = quebra % 2 == 0;
                f.especiesDesc = quebra == 2 ? QStringList{"2"} : QStringList{};
                SCOPED_TRACE(testing::Message() << "situacao " << situacao << " periodo " << periodo
                                                << " quebra " << quebra);
                q.PreparaSelecao(f);
                const std::vector<Fechamento> desta = fechamentos(q.Q_Relatorio, quebra);
                comparaComConsultaPorGrupo(q, desta);
                grupos += static_cast<int>(desta.size());
            }
        }
    }
    EXPECT_GT(grupos, 36);
}

INSTANTIATE_TEST_SUITE_P(Casos, ResumosEmCadaOpcao,
                         testing::Values(Varredura{"Open", "ANA", false},
                                         Varredura{"Restricted", "BIA", false},
                                         Varredura{"OpenCheques", "ANA", true},
                                         Varredura{"RestrictedCheques", "BIA", true}),
                         [](const auto& info) { return std::string(info.param.nome); });

} // namespace
