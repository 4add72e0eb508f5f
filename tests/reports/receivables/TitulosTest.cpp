// The titles query prepared from filter values, against rows worked out by
// hand. Base date 28/06/2024, period 01/06/2024 to 30/06/2024 unless a case says otherwise; the
// finance rules are those of hostdb/README.md (open value = face - received - abatement; fine and
// interest on the open value when overdue; updated = open + fine + interest - discount).
#include "RelatorioFixture.h"

#include "reports/receivables/SqlRelatorio.h"

#include <functional>

namespace {

using Dados = std::function<void(RelatorioFixture&)>;
using Ajuste = std::function<void(FiltrosRelatorio&)>;

struct Caso {
    const char* nome;
    Dados dados;
    Ajuste filtros;
    QStringList colunas;
    QStringList esperado;
    const char* usuario = "ANA";
};

void PrintTo(const Caso& caso, std::ostream* os) {
    *os << caso.nome;
}

std::string nomeDoCaso(const testing::TestParamInfo<Caso>& info) {
    return info.param.nome;
}

class Titulos : public RelatorioFixture, public testing::WithParamInterface<Caso> {};

TEST_P(Titulos, Rows) {
    const Caso& caso = GetParam();
    caso.dados(*this);
    FiltrosRelatorio f = filtros();
    caso.filtros(f);
    TConsultasRelatorio& q = consultas(caso.usuario);
    q.PreparaSelecao(f);
    EXPECT_EQ(emLinhas(linhas(q.Q_Relatorio, caso.colunas)), emLinhas(caso.esperado));
}

const QStringList kValores{"TIPO_DOC",        "TIPO",
                           "TIPO_LIQUIDACAO", "CHAVE",
                           "TIPO_BAIXA",      "DATA_LIQUIDACAO",
                           "VALOR_BRUTO",     "ACRESCIMO",
                           "DESCONTO",        "VALOR_LIQUIDO",
                           "VALOR_RECEBIDO",  "VALOR_ATUALIZADO",
                           "VALOR_PENDENTE",  "TIPO_SIT",
                           "ATRASO",          "VALOR",
                           "VALOR_LIQUIDADO", "ACUMULADO"};

Ajuste situacao(int s, bool cheques = false) {
    return [s, cheques](FiltrosRelatorio& f) {
        f.situacao = s;
        f.chequesPreDatados = cheques;
    };
}

// Each branch on its own. PE and the settled branches through the plain text Q_Relatorio,
// CHE through Q_Titulo_Cheque.
INSTANTIATE_TEST_SUITE_P(
    EachBranch, Titulos,
    testing::Values(
        // Open 1000, 18 days late: fine 2% = 20, interest 0.1% a day = 18, updated 1038.
        Caso{"PE",
             [](RelatorioFixture& t) {
                 t.titulo(1, "P-1", "10/06/2024", 1000,
                          "PERCENTUAL_MULTA = 2, PERCENTUAL_MORA_DIA = 0.1");
             },
             situacao(0),
             kValores + QStringList{"VALOR_ACRESCIMOS", "VALOR_DESCONTOS"},
             {"TIPO_DOC=TIT TIPO=A TIPO_LIQUIDACAO=PE CHAVE=1 TIPO_BAIXA=- DATA_LIQUIDACAO=- "
              "VALOR_BRUTO=0 ACRESCIMO=0 DESCONTO=0 VALOR_LIQUIDO=1000 VALOR_RECEBIDO=0 "
              "VALOR_ATUALIZADO=1038 VALOR_PENDENTE=1000 TIPO_SIT=1 ATRASO=18 VALOR=1000 "
              "VALOR_LIQUIDADO=0 ACUMULADO=1000 VALOR_ACRESCIMOS=38 VALOR_DESCONTOS=0"}},
        // A pending cheque due 20/06: 8 days late, no surcharges.
        Caso{"CHE",
             [](RelatorioFixture& t) {
                 t.cheque(7, 900, "20/06/2024", 250);
                 t.cheque(8, 901, "21/06/2024", 90, "DATA_BAIXA = " + dia("25/06/2024"));
                 t.cheque(9, 902, "22/06/2024", 80, "DATA_BAIXA_PERDA = " + dia("25/06/2024"));
             },
             situacao(0, true),
             kValores,
             {"TIPO_DOC=CHE TIPO=A TIPO_LIQUIDACAO=PE CHAVE=7 TIPO_BAIXA=- DATA_LIQUIDACAO=- "
              "VALOR_BRUTO=0 ACRESCIMO=0 DESCONTO=0 VALOR_LIQUIDO=250 VALOR_RECEBIDO=0 "
              "VALOR_ATUALIZADO=250 VALOR_PENDENTE=250 TIPO_SIT=1 ATRASO=8 VALOR=250 "
              "VALOR_LIQUIDADO=0 ACUMULADO=250"}},
        // Received in full on 15/06 with surcharge 8 and discount 3.
        Caso{"RT",
             [](RelatorioFixture& t) {
                 t.titulo(2, "R-2", "10/06/2024", 400, "DATA_BAIXA = " + dia("15/06/2024"));
                 t.recebimento("RECEBIMENTO_TITULO", 1, 2, "15/06/2024", 1, 400, 8, 3, 405);
             },
             situacao(1),
             kValores,
             {"TIPO_DOC=TIT TIPO=L TIPO_LIQUIDACAO=RT CHAVE=2 TIPO_BAIXA=1 "
              "DATA_LIQUIDACAO=15/06/2024 VALOR_BRUTO=400 ACRESCIMO=8 DESCONTO=3 "
              "VALOR_LIQUIDO=405 VALOR_RECEBIDO=0 VALOR_ATUALIZADO=0 VALOR_PENDENTE=0 TIPO_SIT=2 "
              "ATRASO=5 VALOR=400 VALOR_LIQUIDADO=405 ACUMULADO=405"}},
        // Written off on 14/06 by a full deposit instruction, no receipt: the open value of the
        // day before (300) as gross and net value.
        Caso{"IW",
             [](RelatorioFixture& t) {
                 t.titulo(3, "I-3", "10/06/2024", 300,
                          "DATA_BAIXA = " + dia("14/06/2024") + ", CODIGO_TIPO_BAIXA = 4");
                 t.instrucao(1, 3, 11, "14/06/2024", "300");
             },
             situacao(1),
             kValores,
             {"TIPO_DOC=TIT TIPO=L TIPO_LIQUIDACAO=RT CHAVE=3 TIPO_BAIXA=- "
              "DATA_LIQUIDACAO=14/06/2024 VALOR_BRUTO=300 ACRESCIMO=0 DESCONTO=0 "
              "VALOR_LIQUIDO=300 VALOR_RECEBIDO=0 VALOR_ATUALIZADO=0 VALOR_PENDENTE=0 TIPO_SIT=2 "
              "ATRASO=4 VALOR=300 VALOR_LIQUIDADO=300 ACUMULADO=300"}},
        // 200 of 500 received by cheque on 18/06: open 300, still 18 days late.
        Caso{"RC",
             [](RelatorioFixture& t) {
                 t.titulo(4, "C-4", "10/06/2024", 500);
                 t.recebimento("RECEBIMENTO_TITULO_CHEQUE", 1, 4, "18/06/2024", 1, 200, 0, 0, 200);
             },
             situacao(1),
             kValores,
             {"TIPO_DOC=TIT TIPO=L TIPO_LIQUIDACAO=RC CHAVE=4 TIPO_BAIXA=1 "
              "DATA_LIQUIDACAO=18/06/2024 VALOR_BRUTO=200 ACRESCIMO=0 DESCONTO=0 "
              "VALOR_LIQUIDO=200 VALOR_RECEBIDO=0 VALOR_ATUALIZADO=300 VALOR_PENDENTE=300 "
              "TIPO_SIT=1 ATRASO=18 VALOR=500 VALOR_LIQUIDADO=200 ACUMULADO=200"}},
        // Settled by an invoice (type F) on 22/06; an invoice receipt of type R (title 6) is not
        // a branch RF row.
        Caso{"RF",
             [](RelatorioFixture& t) {
                 t.titulo(5, "F-5", "20/06/2024", 600, "DATA_BAIXA = " + dia("22/06/2024"));
                 t.recebimento("RECEBIMENTO_FATURA", 1, 5, "22/06/2024", 3, 600, 6, 0, 606);
                 t.titulo(6, "F-6", "20/06/2024", 100, "DATA_BAIXA = " + dia("22/06/2024"));
                 t.recebimento("RECEBIMENTO_FATURA", 2, 6, "22/06/2024", 1, 100, 0, 0, 100);
             },
             situacao(1),
             kValores,
             {"TIPO_DOC=TIT TIPO=L TIPO_LIQUIDACAO=RF CHAVE=5 TIPO_BAIXA=3 "
              "DATA_LIQUIDACAO=22/06/2024 VALOR_BRUTO=600 ACRESCIMO=6 DESCONTO=0 "
              "VALOR_LIQUIDO=606 VALOR_RECEBIDO=0 VALOR_ATUALIZADO=0 VALOR_PENDENTE=0 TIPO_SIT=2 "
              "ATRASO=2 VALOR=600 VALOR_LIQUIDADO=606 ACUMULADO=606"}}),
    nomeDoCaso);

// "Todos" with a title due 10/06 (1000, fine 2%, interest 0.1% a day) that has two receipts:
// 300 (+5) on 12/06 and 200 (-10) on 20/06. Open 500, received 500, 18 days late: fine 10,
// interest 9, updated 519. Three rows, VALOR and VALOR_ATUALIZADO on the first only.
void tituloComDoisRecebimentos(RelatorioFixture& t) {
    t.titulo(1, "T-1", "10/06/2024", 1000, "PERCENTUAL_MULTA = 2, PERCENTUAL_MORA_DIA = 0.1");
    t.recebimento("RECEBIMENTO_TITULO", 1, 1, "12/06/2024", 1, 300, 5, 0, 305);
    t.recebimento("RECEBIMENTO_TITULO", 2, 1, "20/06/2024", 1, 200, 0, 10, 190);
}

const QStringList kTodos{"TIPO",
                         "TIPO_LIQUIDACAO",
                         "DATA_LIQUIDACAO",
                         "VALOR_LIQUIDO",
                         "VALOR_RECEBIDO",
                         "VALOR_ATUALIZADO",
                         "VALOR_ABERTO",
                         "VALOR_PENDENTE",
                         "TIPO_SIT",
                         "ATRASO",
                         "QTD_TITULO",
                         "VALOR",
                         "VALOR_ACRESCIMOS",
                         "VALOR_DESCONTOS",
                         "VALOR_LIQUIDADO",
                         "ACUMULADO"};

INSTANTIATE_TEST_SUITE_P(
    Todos, Titulos,
    testing::Values(
        // First form: the per-row open value (500) on every row, one situation, the running
        // total over VALOR_LIQUIDADO (received 500 on the pending row, then 305 and 190).
        Caso{"PlainText",
             tituloComDoisRecebimentos,
             situacao(2),
             kTodos,
             {"TIPO=A TIPO_LIQUIDACAO=PE DATA_LIQUIDACAO=- VALOR_LIQUIDO=500 VALOR_RECEBIDO=500 "
              "VALOR_ATUALIZADO=519 VALOR_ABERTO=500 VALOR_PENDENTE=500 TIPO_SIT=1 ATRASO=18 "
              "QTD_TITULO=1 VALOR=1000 VALOR_ACRESCIMOS=19 VALOR_DESCONTOS=0 VALOR_LIQUIDADO=500 "
              "ACUMULADO=500",
              "TIPO=L TIPO_LIQUIDACAO=RT DATA_LIQUIDACAO=12/06/2024 VALOR_LIQUIDO=305 "
              "VALOR_RECEBIDO=0 VALOR_ATUALIZADO=0 VALOR_ABERTO=0 VALOR_PENDENTE=500 TIPO_SIT=1 "
              "ATRASO=18 QTD_TITULO=2 VALOR=0 VALOR_ACRESCIMOS=- VALOR_DESCONTOS=0 "
              "VALOR_LIQUIDADO=305 ACUMULADO=805",
              "TIPO=L TIPO_LIQUIDACAO=RT DATA_LIQUIDACAO=20/06/2024 VALOR_LIQUIDO=190 "
              "VALOR_RECEBIDO=0 VALOR_ATUALIZADO=0 VALOR_ABERTO=0 VALOR_PENDENTE=500 TIPO_SIT=1 "
              "ATRASO=18 QTD_TITULO=3 VALOR=0 VALOR_ACRESCIMOS=- VALOR_DESCONTOS=0 "
              "VALOR_LIQUIDADO=190 ACUMULADO=995"}},
        // Second form: open and updated value on the first row only; the settlement rows are
        // situation 2 with their own running total and days late up to their receipt.
        Caso{"ChequeText",
             tituloComDoisRecebimentos,
             situacao(2, true),
             kTodos,
             {"TIPO=A TIPO_LIQUIDACAO=PE DATA_LIQUIDACAO=- VALOR_LIQUIDO=500 VALOR_RECEBIDO=500 "
              "VALOR_ATUALIZADO=519 VALOR_ABERTO=500 VALOR_PENDENTE=500 TIPO_SIT=1 ATRASO=18 "
              "QTD_TITULO=1 VALOR=1000 VALOR_ACRESCIMOS=19 VALOR_DESCONTOS=0 VALOR_LIQUIDADO=500 "
              "ACUMULADO=500",
              "TIPO=L TIPO_LIQUIDACAO=RT DATA_LIQUIDACAO=12/06/2024 VALOR_LIQUIDO=305 "
              "VALOR_RECEBIDO=0 VALOR_ATUALIZADO=0 VALOR_ABERTO=0 VALOR_PENDENTE=0 TIPO_SIT=2 "
              "ATRASO=2 QTD_TITULO=2 VALOR=0 VALOR_ACRESCIMOS=- VALOR_DESCONTOS=0 "
              "VALOR_LIQUIDADO=305 ACUMULADO=305",
              "TIPO=L TIPO_LIQUIDACAO=RT DATA_LIQUIDACAO=20/06/2024 VALOR_LIQUIDO=190 "
              "VALOR_RECEBIDO=0 VALOR_ATUALIZADO=0 VALOR_ABERTO=0 VALOR_PENDENTE=0 TIPO_SIT=2 "
              "ATRASO=10 QTD_TITULO=3 VALOR=0 VALOR_ACRESCIMOS=- VALOR_DESCONTOS=0 "
              "VALOR_LIQUIDADO=190 ACUMULADO=495"}}),
    nomeDoCaso);

// The situation cuts: title 1 as above (open, two receipts), title 2 received in full on 15/06.
void abertoELiquidado(RelatorioFixture& t) {
    tituloComDoisRecebimentos(t);
    t.titulo(2, "T-2", "12/06/2024", 400, "DATA_BAIXA = " + dia("15/06/2024"));
    t.recebimento("RECEBIMENTO_TITULO", 3, 2, "15/06/2024", 1, 400, 0, 0, 400);
}

const QStringList kChave{"TIPO_LIQUIDACAO", "CHAVE", "DATA_LIQUIDACAO"};

INSTANTIATE_TEST_SUITE_P(
    Situation, Titulos,
    testing::Values(Caso{"Pendentes",
                         abertoELiquidado,
                         situacao(0),
                         kChave,
                         {"TIPO_LIQUIDACAO=PE CHAVE=1 DATA_LIQUIDACAO=-"}},
                    Caso{"Liquidados",
                         abertoELiquidado,
                         situacao(1),
                         kChave,
                         {"TIPO_LIQUIDACAO=RT CHAVE=1 DATA_LIQUIDACAO=12/06/2024",
                          "TIPO_LIQUIDACAO=RT CHAVE=1 DATA_LIQUIDACAO=20/06/2024",
                          "TIPO_LIQUIDACAO=RT CHAVE=2 DATA_LIQUIDACAO=15/06/2024"}},
                    Caso{"Todos",
                         abertoELiquidado,
                         situacao(2),
                         kChave,
                         {"TIPO_LIQUIDACAO=PE CHAVE=1 DATA_LIQUIDACAO=-",
                          "TIPO_LIQUIDACAO=RT CHAVE=1 DATA_LIQUIDACAO=12/06/2024",
                          "TIPO_LIQUIDACAO=RT CHAVE=1 DATA_LIQUIDACAO=20/06/2024",
                          "TIPO_LIQUIDACAO=RT CHAVE=2 DATA_LIQUIDACAO=15/06/2024"}}),
    nomeDoCaso);

// The period sections. Title 1: issued 15/05, due 10/06, open. Title 2: issued 05/06, due
// 10/07, open. Title 3: issued 01/05, due 15/05, received in full on 12/06. Title 4: issued
// 01/05, due 20/05, 200 of 500 received on 25/05.
void periodos(RelatorioFixture& t) {
    t.titulo(1, "D-1", "10/06/2024", 1000, "DATA_EMISSAO = " + dia("15/05/2024"));
    t.titulo(2, "D-2", "10/07/2024", 800, "DATA_EMISSAO = " + dia("05/06/2024"));
    t.titulo(3, "D-3", "15/05/2024", 500,
             "DATA_EMISSAO = " + dia("01/05/2024") + ", DATA_BAIXA = " + dia("12/06/2024"));
    t.recebimento("RECEBIMENTO_TITULO", 1, 3, "12/06/2024", 1, 500, 0, 0, 500);
    t.titulo(4, "D-4", "20/05/2024", 500, "DATA_EMISSAO = " + dia("01/05/2024"));
    t.recebimento("RECEBIMENTO_TITULO", 2, 4, "25/05/2024", 1, 200, 0, 0, 200);
}

Ajuste periodo(int p, int s) {
    return [p, s](FiltrosRelatorio& f) {
        f.periodo = p;
        f.situacao = s;
    };
}

const QStringList kPeriodo{"TIPO_LIQUIDACAO", "CHAVE"};

INSTANTIATE_TEST_SUITE_P(
    Period, Titulos,
    testing::Values(
        Caso{"DueDate", periodos, periodo(0, 2), kPeriodo, {"TIPO_LIQUIDACAO=PE CHAVE=1"}},
        // Pending titles are not limited by date; settlements by their date.
        Caso{"Settlement",
             periodos,
             periodo(1, 2),
             kPeriodo,
             {"TIPO_LIQUIDACAO=RT CHAVE=3", "TIPO_LIQUIDACAO=PE CHAVE=4",
              "TIPO_LIQUIDACAO=PE CHAVE=1", "TIPO_LIQUIDACAO=PE CHAVE=2"}},
        Caso{"SettlementPendentes",
             periodos,
             periodo(1, 0),
             kPeriodo,
             {"TIPO_LIQUIDACAO=PE CHAVE=4", "TIPO_LIQUIDACAO=PE CHAVE=1",
              "TIPO_LIQUIDACAO=PE CHAVE=2"}},
        Caso{"Issue", periodos, periodo(2, 2), kPeriodo, {"TIPO_LIQUIDACAO=PE CHAVE=2"}}),
    nomeDoCaso);

// The optional sections, each on its own.
void perdaEEspecies(RelatorioFixture& t) {
    t.titulo(1, "S-1", "10/06/2024", 100, "DATA_BAIXA_PERDA = " + dia("20/06/2024"));
    t.titulo(2, "S-2", "11/06/2024", 200, "SEQUENCIAL_ESPECIE_TITULO = 2");
    t.titulo(3, "S-3", "12/06/2024", 300);
}

void cancelamento(RelatorioFixture& t) {
    t.titulo(1, "X-1", "10/06/2024", 100, "DATA_BAIXA = " + dia("15/06/2024"));
    t.recebimento("RECEBIMENTO_TITULO", 1, 1, "15/06/2024", 2, 100, 0, 0, 100);
    t.titulo(2, "X-2", "11/06/2024", 200, "DATA_BAIXA = " + dia("15/06/2024"));
    t.recebimento("RECEBIMENTO_TITULO", 2, 2, "15/06/2024", 1, 200, 0, 0, 200);
}

void borderos(RelatorioFixture& t) {
    t.titulo(1, "B-1", "10/06/2024", 100, "SEQUENCIAL_BORDERO = 1");
    t.titulo(2, "B-2", "11/06/2024", 200);
    t.cheque(7, 900, "20/06/2024", 250);
}

Ajuste pendentes(std::function<void(FiltrosRelatorio&)> mais) {
    return [mais](FiltrosRelatorio& f) {
        f.situacao = 0;
        mais(f);
    };
}

INSTANTIATE_TEST_SUITE_P(
    Sections, Titulos,
    testing::Values(
        Caso{"LossWriteOffLeftOut",
             perdaEEspecies,
             pendentes([](FiltrosRelatorio&) {}),
             {"CHAVE"},
             {"CHAVE=2", "CHAVE=3"}},
        Caso{"LossWriteOffListed",
             perdaEEspecies,
             pendentes([](FiltrosRelatorio& f) { f.baixaPerda = true; }),
             {"CHAVE"},
             {"CHAVE=1", "CHAVE=2", "CHAVE=3"}},
        Caso{"SpeciesIn",
             perdaEEspecies,
             pendentes([](FiltrosRelatorio& f) {
                 f.especies = {"", " 2 "};
             }),
             {"CHAVE", "ESPECIE"},
             {"CHAVE=2 ESPECIE=NP"}},
        Caso{"SpeciesOut",
             perdaEEspecies,
             pendentes([](FiltrosRelatorio& f) { f.especiesDesc = {"2"}; }),
             {"CHAVE", "ESPECIE"},
             {"CHAVE=3 ESPECIE=DP"}},
        Caso{"CancellationListed",
             cancelamento,
             situacao(1),
             {"CHAVE", "TIPO_BAIXA"},
             {"CHAVE=1 TIPO_BAIXA=2", "CHAVE=2 TIPO_BAIXA=1"}},
        Caso{"CancellationLeftOut",
             cancelamento,
             [](FiltrosRelatorio& f) {
                 f.situacao = 1;
                 f.baixaCancelamento = false;
             },
             {"CHAVE", "TIPO_BAIXA"},
             {"CHAVE=2 TIPO_BAIXA=1"}},
        // No bordereau chosen: titles of a bordereau only when they are to be listed.
        Caso{"BordereauNotListed",
             borderos,
             pendentes([](FiltrosRelatorio& f) { f.chequesPreDatados = true; }),
             {"TIPO_DOC", "CHAVE", "NEGOCIADO"},
             {"TIPO_DOC=TIT CHAVE=2 NEGOCIADO=EM CARTEIRA",
              "TIPO_DOC=CHE CHAVE=7 NEGOCIADO=EM CARTEIRA"}},
        Caso{"BordereauListed",
             borderos,
             pendentes([](FiltrosRelatorio& f) {
                 f.chequesPreDatados = true;
                 f.titulosBordero = true;
             }),
             {"TIPO_DOC", "CHAVE", "NEGOCIADO"},
             {"TIPO_DOC=TIT CHAVE=1 NEGOCIADO=BORDERÔ 1 - BANCO 341 Banco A - 01/06/2024",
              "TIPO_DOC=TIT CHAVE=2 NEGOCIADO=EM CARTEIRA",
              "TIPO_DOC=CHE CHAVE=7 NEGOCIADO=EM CARTEIRA"}},
        // Bordereau 1 chosen: its titles only, and no cheque.
        Caso{"BordereauChosen",
             borderos,
             pendentes([](FiltrosRelatorio& f) {
                 f.chequesPreDatados = true;
                 f.titulosBordero = true;
                 f.bordero = "1";
             }),
             {"TIPO_DOC", "CHAVE", "SEQUENCIAL_BORDERO"},
             {"TIPO_DOC=TIT CHAVE=1 SEQUENCIAL_BORDERO=1"}},
        // Chosen but not listed: the listing condition leaves nothing.
        Caso{"BordereauChosenNotListed",
             borderos,
             pendentes([](FiltrosRelatorio& f) {
                 f.chequesPreDatados = true;
                 f.bordero = "1";
             }),
             {"TIPO_DOC", "CHAVE"},
             {}}),
    nomeDoCaso);

// Origins, cost object, index.
void origens(RelatorioFixture& t) {
    t.titulo(1, "O-1", "10/06/2024", 100);
    t.titulo(2, "O-2", "11/06/2024", 200, "ORIGEM = 'T'");
    t.titulo(3, "O-3", "12/06/2024", 300, "ORIGEM = 'P'");
}

void objetosEIndices(RelatorioFixture& t) {
    t.titulo(1, "K-1", "10/06/2024", 100, "CODIGO_OBJETO_CUSTO = 5");
    t.titulo(2, "K-2", "11/06/2024", 200, "CODIGO_INDICE = 2");
}

const QStringList kObjeto{"CHAVE", "COD_OBJ_CUSTO", "DESC_OBJ_CUSTO", "P_OBJETO_CUSTO"};
const QStringList kIndice{"CHAVE", "CODIGO_INDICE", "QTD_INDICES"};

INSTANTIATE_TEST_SUITE_P(
    Filters, Titulos,
    testing::Values(
        Caso{
            "OriginsDefault", origens, pendentes([](FiltrosRelatorio&) {}), {"CHAVE"}, {"CHAVE=1"}},
        Caso{"OriginContract",
             origens,
             pendentes([](FiltrosRelatorio& f) { f.origemContrato = true; }),
             {"CHAVE"},
             {"CHAVE=1", "CHAVE=2"}},
        Caso{"OriginForecastOnly",
             origens,
             pendentes([](FiltrosRelatorio& f) {
                 f.origemAdiantamento = f.origemConversao = f.origemDiversos = f.origemFaturamento =
                     false;
                 f.origemPrevisoes = true;
             }),
             {"CHAVE"},
             {"CHAVE=3"}},
        // Ordered by the cost object's description: "Projeto X" before "Sem Objeto de Custo".
        Caso{"CostObjectAll",
             objetosEIndices,
             pendentes([](FiltrosRelatorio&) {}),
             kObjeto,
             {"CHAVE=1 COD_OBJ_CUSTO=5 DESC_OBJ_CUSTO=Projeto X P_OBJETO_CUSTO=< Todos >",
              "CHAVE=2 COD_OBJ_CUSTO=0.10 DESC_OBJ_CUSTO=Sem Objeto de Custo "
              "P_OBJETO_CUSTO=< Todos >"}},
        Caso{"CostObjectNone",
             objetosEIndices,
             pendentes([](FiltrosRelatorio& f) { f.objetoCusto = 0.1; }),
             kObjeto,
             {"CHAVE=2 COD_OBJ_CUSTO=0.10 DESC_OBJ_CUSTO=Sem Objeto de Custo P_OBJETO_CUSTO=-"}},
        Caso{"CostObject5",
             objetosEIndices,
             pendentes([](FiltrosRelatorio& f) { f.objetoCusto = 5; }),
             kObjeto,
             {"CHAVE=1 COD_OBJ_CUSTO=5 DESC_OBJ_CUSTO=Projeto X P_OBJETO_CUSTO=Projeto X"}},
        Caso{"IndexAll",
             objetosEIndices,
             pendentes([](FiltrosRelatorio&) {}),
             kIndice,
             {"CHAVE=1 CODIGO_INDICE=1 QTD_INDICES=2", "CHAVE=2 CODIGO_INDICE=2 QTD_INDICES=2"}},
        Caso{"Index2",
             objetosEIndices,
             pendentes([](FiltrosRelatorio& f) { f.indice = 2; }),
             kIndice,
             {"CHAVE=2 CODIGO_INDICE=2 QTD_INDICES=1"}}),
    nomeDoCaso);

// The restricted user BIA sees region 1 (client 100) only.
void duasRegioes(RelatorioFixture& t) {
    t.titulo(1, "U-1", "10/06/2024", 100);
    t.titulo(2, "U-2", "11/06/2024", 200, "CODIGO_CLIENTE = 200");
    t.cheque(7, 900, "20/06/2024", 250);
    t.cheque(8, 901, "21/06/2024", 90, "CODIGO_CLIENTE = 200");
}

Caso restrito(Caso c) {
    c.usuario = "BIA";
    return c;
}

INSTANTIATE_TEST_SUITE_P(
    RestrictedUser, Titulos,
    testing::Values(
        Caso{"OpenTextSeesBoth",
             duasRegioes,
             pendentes([](FiltrosRelatorio&) {}),
             {"TIPO_DOC", "CHAVE"},
             {"TIPO_DOC=TIT CHAVE=1", "TIPO_DOC=TIT CHAVE=2"}},
        restrito(Caso{"RestrictedText",
                      duasRegioes,
                      pendentes([](FiltrosRelatorio&) {}),
                      {"TIPO_DOC", "CHAVE"},
                      {"TIPO_DOC=TIT CHAVE=1"}}),
        restrito(Caso{"RestrictedChequeText",
                      duasRegioes,
                      pendentes([](FiltrosRelatorio& f) { f.chequesPreDatados = true; }),
                      {"TIPO_DOC", "CHAVE"},
                      {"TIPO_DOC=TIT CHAVE=1", "TIPO_DOC=CHE CHAVE=7"}}),
        // The restricted text tests "not settled": a receipt in the period drops the pending
        // row that the plain text keeps (open value 400 > 0).
        Caso{"PlainTextKeepsPendingRow",
             [](RelatorioFixture& t) {
                 t.titulo(3, "U-3", "12/06/2024", 500);
                 t.recebimento("RECEBIMENTO_TITULO", 1, 3, "14/06/2024", 1, 100, 0, 0, 100);
             },
             situacao(2),
             {"TIPO_LIQUIDACAO", "CHAVE", "VALOR", "VALOR_ABERTO"},
             {"TIPO_LIQUIDACAO=PE CHAVE=3 VALOR=500 VALOR_ABERTO=400",
              "TIPO_LIQUIDACAO=RT CHAVE=3 VALOR=0 VALOR_ABERTO=0"}},
        restrito(Caso{"RestrictedTextNotSettledTest",
                      [](RelatorioFixture& t) {
                          t.titulo(3, "U-3", "12/06/2024", 500);
                          t.recebimento("RECEBIMENTO_TITULO", 1, 3, "14/06/2024", 1, 100, 0, 0,
                                        100);
                      },
                      situacao(2),
                      {"TIPO_LIQUIDACAO", "CHAVE", "VALOR", "VALOR_ABERTO"},
                      {"TIPO_LIQUIDACAO=RT CHAVE=3 VALOR=500 VALOR_ABERTO=400"}})),
    nomeDoCaso);

// The four groupings: order and running totals. Titles (client, agent, collection type, due
// date, value): 1 (Alfa, Rui, CARTEIRA, 12/06, 100), 2 (Beta, Rui, SIMPLES, 10/06, 200),
// 3 (Alfa, Eva, SIMPLES, 11/06, 300), 4 (Beta, Eva, CARTEIRA, 12/06, 400); all pending, so
// ACUMULADO runs over the open values within the grouping expression.
void quatroTitulos(RelatorioFixture& t) {
    t.titulo(1, "G-1", "12/06/2024", 100);
    t.titulo(2, "G-2", "10/06/2024", 200, "CODIGO_CLIENTE = 200, ID_ESPECIE_COBRANCA = 2");
    t.titulo(3, "G-3", "11/06/2024", 300, "CODIGO_REPRESENTANTE = 2, ID_ESPECIE_COBRANCA = 2");
    t.titulo(4, "G-4", "12/06/2024", 400, "CODIGO_CLIENTE = 200, CODIGO_REPRESENTANTE = 2");
}

Ajuste quebra(int q) {
    return [q](FiltrosRelatorio& f) {
        f.situacao = 0;
        f.quebra = q;
    };
}

INSTANTIATE_TEST_SUITE_P(
    Grouping, Titulos,
    testing::Values(Caso{"Cliente",
                         quatroTitulos,
                         quebra(0),
                         {"SACADO", "CHAVE", "ACUMULADO"},
                         {"SACADO=Alfa - 100 CHAVE=3 ACUMULADO=300",
                          "SACADO=Alfa - 100 CHAVE=1 ACUMULADO=400",
                          "SACADO=Beta - 200 CHAVE=2 ACUMULADO=200",
                          "SACADO=Beta - 200 CHAVE=4 ACUMULADO=600"}},
                    Caso{"DataVencimento",
                         quatroTitulos,
                         quebra(1),
                         {"DATA_VENCIMENTO", "CHAVE", "ACUMULADO"},
                         {"DATA_VENCIMENTO=10/06/2024 CHAVE=2 ACUMULADO=200",
                          "DATA_VENCIMENTO=11/06/2024 CHAVE=3 ACUMULADO=300",
                          "DATA_VENCIMENTO=12/06/2024 CHAVE=1 ACUMULADO=100",
                          "DATA_VENCIMENTO=12/06/2024 CHAVE=4 ACUMULADO=500"}},
                    Caso{"Agente",
                         quatroTitulos,
                         quebra(2),
                         {"REPRESENTANTE", "SACADO", "CHAVE", "ACUMULADO"},
                         {"REPRESENTANTE=Eva - 2 SACADO=Alfa - 100 CHAVE=3 ACUMULADO=300",
                          "REPRESENTANTE=Eva - 2 SACADO=Beta - 200 CHAVE=4 ACUMULADO=400",
                          "REPRESENTANTE=Rui - 1 SACADO=Alfa - 100 CHAVE=1 ACUMULADO=100",
                          "REPRESENTANTE=Rui - 1 SACADO=Beta - 200 CHAVE=2 ACUMULADO=200"}},
                    Caso{"EspecieCobranca",
                         quatroTitulos,
                         quebra(3),
                         {"DESC_ESPECIE_COBRANCA", "SACADO", "CHAVE", "ACUMULADO"},
                         {"DESC_ESPECIE_COBRANCA=CARTEIRA SACADO=Alfa - 100 CHAVE=1 ACUMULADO=100",
                          "DESC_ESPECIE_COBRANCA=CARTEIRA SACADO=Beta - 200 CHAVE=4 ACUMULADO=400",
                          "DESC_ESPECIE_COBRANCA=SIMPLES SACADO=Alfa - 100 CHAVE=3 ACUMULADO=300",
                          "DESC_ESPECIE_COBRANCA=SIMPLES SACADO=Beta - 200 CHAVE=2 ACUMULADO=200"}},
                    // A cheque has no collection type: it comes after the collection types, in both
                    // engines (Oracle sorts an empty text last).
                    Caso{"EspecieCobrancaWithCheque",
                         [](RelatorioFixture& t) {
                             quatroTitulos(t);
                             t.cheque(7, 900, "20/06/2024", 250);
                         },
                         [](FiltrosRelatorio& f) {
                             f.situacao = 0;
                             f.quebra = 3;
                             f.chequesPreDatados = true;
                         },
                         {"DESC_ESPECIE_COBRANCA", "TIPO_DOC", "CHAVE", "ACUMULADO"},
                         {"DESC_ESPECIE_COBRANCA=CARTEIRA TIPO_DOC=TIT CHAVE=1 ACUMULADO=100",
                          "DESC_ESPECIE_COBRANCA=CARTEIRA TIPO_DOC=TIT CHAVE=4 ACUMULADO=400",
                          "DESC_ESPECIE_COBRANCA=SIMPLES TIPO_DOC=TIT CHAVE=3 ACUMULADO=300",
                          "DESC_ESPECIE_COBRANCA=SIMPLES TIPO_DOC=TIT CHAVE=2 ACUMULADO=200",
                          "DESC_ESPECIE_COBRANCA=- TIPO_DOC=CHE CHAVE=7 ACUMULADO=250"}},
                    // Grouped by client, the cheque takes its place among its client's documents.
                    Caso{"ClienteWithCheque",
                         [](RelatorioFixture& t) {
                             quatroTitulos(t);
                             t.cheque(7, 900, "20/06/2024", 250);
                         },
                         [](FiltrosRelatorio& f) {
                             f.situacao = 0;
                             f.chequesPreDatados = true;
                         },
                         {"SACADO", "TIPO_DOC", "CHAVE", "ACUMULADO"},
                         {"SACADO=Alfa - 100 TIPO_DOC=TIT CHAVE=3 ACUMULADO=300",
                          "SACADO=Alfa - 100 TIPO_DOC=TIT CHAVE=1 ACUMULADO=400",
                          "SACADO=Alfa - 100 TIPO_DOC=CHE CHAVE=7 ACUMULADO=650",
                          "SACADO=Beta - 200 TIPO_DOC=TIT CHAVE=2 ACUMULADO=200",
                          "SACADO=Beta - 200 TIPO_DOC=TIT CHAVE=4 ACUMULADO=600"}}),
    nomeDoCaso);

// The rows print by cost-object description, here "Projeto X" (code 5) before "Zeta" (code 3) for
// one client: the running total follows them, also with the situation in its partition when both
// situations print.
void objetosFora(RelatorioFixture& t) {
    t.sql(QStringLiteral("INSERT INTO ZENTA_GER__OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO) "
                         "VALUES (3, 'Zeta')"));
    t.titulo(1, "G-1", "10/06/2024", 100, "CODIGO_OBJETO_CUSTO = 3");
    t.titulo(2, "G-2", "11/06/2024", 200, "CODIGO_OBJETO_CUSTO = 5");
}

INSTANTIATE_TEST_SUITE_P(
    RunningTotalInPrintOrder, Titulos,
    testing::Values(
        Caso{"CostObjects",
             objetosFora,
             quebra(0),
             {"DESC_OBJ_CUSTO", "CHAVE", "ACUMULADO"},
             {"DESC_OBJ_CUSTO=Projeto X CHAVE=2 ACUMULADO=200",
              "DESC_OBJ_CUSTO=Zeta CHAVE=1 ACUMULADO=300"}},
        Caso{"CostObjectsBothSituations",
             [](RelatorioFixture& t) {
                 objetosFora(t);
                 t.titulo(3, "G-3", "12/06/2024", 50, "CODIGO_OBJETO_CUSTO = 5");
                 t.titulo(4, "G-4", "13/06/2024", 70, "CODIGO_OBJETO_CUSTO = 3");
                 t.recebimento("RECEBIMENTO_TITULO", 1, 4, "14/06/2024", 1, 70, 0, 0, 70);
                 t.recebimento("RECEBIMENTO_TITULO", 2, 3, "14/06/2024", 1, 50, 0, 0, 50);
             },
             [](FiltrosRelatorio& f) {
                 f.situacao = 2;
                 f.quebra = 0;
             },
             {"DESC_OBJ_CUSTO", "TIPO_LIQUIDACAO", "CHAVE", "TIPO_SIT", "ACUMULADO"},
             {"DESC_OBJ_CUSTO=Projeto X TIPO_LIQUIDACAO=PE CHAVE=2 TIPO_SIT=1 ACUMULADO=200",
              "DESC_OBJ_CUSTO=Projeto X TIPO_LIQUIDACAO=RT CHAVE=3 TIPO_SIT=2 ACUMULADO=50",
              "DESC_OBJ_CUSTO=Zeta TIPO_LIQUIDACAO=PE CHAVE=1 TIPO_SIT=1 ACUMULADO=300",
              "DESC_OBJ_CUSTO=Zeta TIPO_LIQUIDACAO=RT CHAVE=4 TIPO_SIT=2 ACUMULADO=120"}}),
    nomeDoCaso);

// Days late: due yesterday (1), due on the base date (0), due in a week (-7, DIAS_ATRASO
// empty). The last one still has its 5% discount (limit 30/06): 25 of 500, updated 475.
INSTANTIATE_TEST_SUITE_P(
    DaysLate, Titulos,
    testing::Values(Caso{
        "DueAroundTheBaseDate",
        [](RelatorioFixture& t) {
            t.titulo(1, "A-1", "27/06/2024", 100);
            t.titulo(2, "A-2", "28/06/2024", 200);
            t.titulo(3, "A-3", "05/07/2024", 500,
                     "PERCENTUAL_DESCONTO = 5, DATA_LIMITE_DESCONTO = " + dia("30/06/2024"));
        },
        [](FiltrosRelatorio& f) {
            f.situacao = 0;
            f.dataFinal = data("31/07/2024");
        },
        {"CHAVE", "ATRASO", "DIAS_ATRASO", "VALOR_DESCONTOS", "VALOR_ATUALIZADO"},
        {"CHAVE=1 ATRASO=1 DIAS_ATRASO=1 VALOR_DESCONTOS=0 VALOR_ATUALIZADO=100",
         "CHAVE=2 ATRASO=0 DIAS_ATRASO=0 VALOR_DESCONTOS=0 VALOR_ATUALIZADO=200",
         "CHAVE=3 ATRASO=-7 DIAS_ATRASO=- VALOR_DESCONTOS=25 VALOR_ATUALIZADO=475"}}),
    nomeDoCaso);

// The columns of a pending cheque row.
INSTANTIATE_TEST_SUITE_P(
    ChequeColumns, Titulos,
    testing::Values(Caso{
        "PendingCheque",
        [](RelatorioFixture& t) { t.cheque(7, 900, "20/06/2024", 250); },
        situacao(0, true),
        {"TIPO_DOC",
         "ESPECIE",
         "NUMERO_TITULO",
         "DATA_EMISSAO",
         "ID_ESPECIE_COBRANCA",
         "ESPECIE_COBRANCA",
         "DESC_ESPECIE_COBRANCA",
         "COD_OBJ_CUSTO",
         "DESC_OBJ_CUSTO",
         "P_OBJETO_CUSTO",
         "CODIGO_INDICE",
         "VALOR_ABERTO",
         "VALOR_ACRESCIMOS",
         "NEGOCIADO",
         "REPRESENTANTE",
         "TIPO_AGRUPAMENTO",
         "CLIENTE",
         "LIMITE_CREDITO",
         "CONTATO_FINANCEIRO",
         "ABATIMENTO"},
        {"TIPO_DOC=CHE ESPECIE=DP NUMERO_TITULO=900 DATA_EMISSAO=01/06/2024 ID_ESPECIE_COBRANCA=0 "
         "ESPECIE_COBRANCA=- DESC_ESPECIE_COBRANCA=- COD_OBJ_CUSTO=0.10 "
         "DESC_OBJ_CUSTO=Sem Objeto de Custo P_OBJETO_CUSTO=< Todos > CODIGO_INDICE=1 "
         "VALOR_ABERTO=250 VALOR_ACRESCIMOS=0 NEGOCIADO=EM CARTEIRA REPRESENTANTE=Rui - 1 "
         "TIPO_AGRUPAMENTO=Atacado CLIENTE=100 - Alfa LIMITE_CREDITO=5000 "
         "CONTATO_FINANCEIRO=Carla ABATIMENTO=0"}}),
    nomeDoCaso);

// A run that only switches the sections again (a second open in the same run) gives the same
// text and rows: the switch is idempotent.
TEST_F(RelatorioFixture, SecondOpenSwitchesTheSameWay) {
    titulo(1, "Z-1", "10/06/2024", 100);
    TConsultasRelatorio& q = consultas();
    FiltrosRelatorio f = filtros();
    f.periodo = 1;
    f.especies = {"1"};
    q.PreparaSelecao(f);
    const QString texto = q.Q_Relatorio.sqlText();
    const QStringList primeira = linhas(q.Q_Relatorio, {"CHAVE"});
    q.Q_Relatorio.close();
    q.Q_Relatorio.open();
    EXPECT_EQ(q.Q_Relatorio.sqlText(), texto);
    EXPECT_EQ(linhas(q.Q_Relatorio, {"CHAVE"}), primeira);
    EXPECT_EQ(primeira, QStringList{"CHAVE=1"});
    EXPECT_TRUE(texto.contains("/*BAIXA(I)*/"));
    EXPECT_TRUE(texto.contains("/*VENCIMENTO(R)"));
    EXPECT_TRUE(texto.contains("/*ESPECIE(I)*/"));
    EXPECT_TRUE(texto.contains("/*ESPECIEDESC(R)"));
    EXPECT_FALSE(texto.contains("%QUEBRA%"));
}

// The cuts remove the branches from the titles and summary texts alike.
TEST_F(RelatorioFixture, CutsReachTheSummaries) {
    TConsultasRelatorio& q = consultas();
    FiltrosRelatorio f = filtros();
    f.chequesPreDatados = true;
    f.situacao = 1;
    q.PreparaSelecao(f);
    for (db::Query* query : {&q.Q_Relatorio, &q.Q_ResumoRel, &q.Q_ResmGRel}) {
        const QString texto = query->sqlText();
        EXPECT_FALSE(texto.contains("Branch PE"));
        EXPECT_FALSE(texto.contains("Branch CHE"));
        EXPECT_TRUE(texto.contains("Branch RT"));
        EXPECT_FALSE(texto.contains("PENDENTES("));
        EXPECT_TRUE(texto.contains("/*LIQUIDADOS(F)*/"));
    }
    f.situacao = 0;
    q.PreparaSelecao(f);
    for (db::Query* query : {&q.Q_Relatorio, &q.Q_ResumoRel, &q.Q_ResmGRel}) {
        const QString texto = query->sqlText();
        EXPECT_TRUE(texto.contains("Branch CHE"));
        EXPECT_FALSE(texto.contains("Branch RT"));
        EXPECT_FALSE(texto.contains("LIQUIDADOS("));
        EXPECT_TRUE(texto.contains("/*PENDENTES(I)*/"));
    }
}

} // namespace
