// The titles query of the receivables report on demo databases: "Todos", pre-dated cheques on, no
// other filter (the period spans every date of the data), prepared and opened as a report run
// does (TConsultasRelatorio::PreparaSelecao) and read to the last row, every column of every row.
// Beside it, a bare query over the same tables and joins (the six branches with their sources and
// their plain conditions) without the package calls, the abatement sub-select and the window
// layers. Prints both times, their ratio, and with --plan the query plans. Each query and its bare
// counterpart run alternately, so that both see the same load on the machine.
//
//   bench_titulos_receber [--titles N[,N...]] [--folder DIR] [--runs R] [--plan]
//                         [--settled-in-month] [--cache-mb M]
//
// --settled-in-month adds a run of the settlements of the anchor's month (period relative to
// settlement, "Liquidados"), where the date indexes of the receipt tables matter, beside the bare
// settlement branches selected by settlement date, and their ratio. --cache-mb sets
// the session's page cache (SQLite's default is 2 MB) for both queries.
// N defaults to CORVANTA_BENCH_TITLES or "10000,100000"; DIR to the build's bench-data folder,
// where the demo databases are made on first use and kept (titulos-receber-N.db); R (runs of
// each query, the best counts) to 3. The demo users' password is CORVANTA_DB_PASSWORD when set,
// else a generated one; the bench logs in as a user of its own whose password lives only for
// the run.
#include <hostdb/DemoData.h>
#include <hostdb/HostDb.h>

#include "reports/receivables/ConsultasRelatorio.h"
#include "session/LibraryError.h"
#include "session/db/Connection.h"
#include "session/db/DatabaseError.h"
#include "session/db/Query.h"
#include "session/db/sqlite/OracleDialect.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <tuple>
#include <utility>

namespace {

const QDate kAncora(2024, 6, 30);

// The branches of Q_Titulo_Cheque with their sources and plain conditions: no package call, no
// abatement sub-select, no layer above the union.
const char* const kConsultaCrua = R"sql(
SELECT 'TIT' TIPO_DOC, 'A' TIPO, 'PE' TIPO_LIQUIDACAO, E.CODIGO_ESPECIE ESPECIE, T.SEQUENCIAL_TITULO_RECEBER,
       T.NUMERO_TITULO, T.DATA_VENCIMENTO, T.VALOR, CLI.RAZAO_SOCIAL, COB.DESCRICAO, RE.RAZAO_SOCIAL REP,
       A.TIPO_AGRUPAMENTO, O.DESCRICAO OBJETO, RV.NOME REGIAO, NULL DATA_LIQUIDACAO, 0 VALOR_LIQUIDO
  FROM ZENTA_FIN.TITULO_RECEBER T
 INNER JOIN ZENTA_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO
  LEFT OUTER JOIN ZENTA_FIN.CLIENTE CLI ON CLI.CODIGO_CLIENTE = T.CODIGO_CLIENTE
  LEFT OUTER JOIN ZENTA_FIN.REPRESENTANTE RE ON RE.CODIGO_REPRESENTANTE = T.CODIGO_REPRESENTANTE
  LEFT OUTER JOIN ZENTA_FIN.ESPECIE_COBRANCA COB ON COB.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA
  LEFT OUTER JOIN ZENTA_FIN.REGIAO_VENDA RV ON RV.SEQUENCIAL_REGIAO_VENDA = CLI.SEQUENCIAL_REGIAO_VENDA
  LEFT OUTER JOIN ZENTA_VEN.AGRUPAMENTO_AGENTE A ON A.CODIGO_REPRESENTANTE = T.CODIGO_REPRESENTANTE
  LEFT OUTER JOIN ZENTA_GER.OBJETO_CUSTO O ON O.CODIGO_OBJETO_CUSTO = T.CODIGO_OBJETO_CUSTO
 WHERE (T.DATA_BAIXA IS NULL OR T.DATA_BAIXA > :DATA_BASE)
   AND T.DATA_BAIXA_PERDA IS NULL
   AND T.SEQUENCIAL_BORDERO IS NULL
   AND T.ORIGEM IN (SELECT CI.CARACTER FROM ZENTA.CLAUSULA_IN CI WHERE CI.CHAVE = 5)
   AND T.CODIGO_EMPRESA IN (SELECT EP.CODIGO_EMPRESA FROM ZENTA.EMPRESAS_PERMITIDAS EP)
   AND T.DATA_VENCIMENTO BETWEEN :DATA_INICIAL AND :DATA_FINAL
UNION ALL
SELECT 'CHE', 'A', 'PE', E.CODIGO_ESPECIE, C.SEQUENCIAL_CHEQUE_PRE, TO_CHAR(C.NUMERO_CHEQUE), C.VENCIMENTO,
       C.VALOR, CLI.RAZAO_SOCIAL, NULL, RE.RAZAO_SOCIAL, A.TIPO_AGRUPAMENTO, NULL, RV.NOME, NULL, 0
  FROM ZENTA_FIN.CHEQUE_PRE C
 INNER JOIN ZENTA_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = C.SEQUENCIAL_ESPECIE_TITULO
  LEFT OUTER JOIN ZENTA_FIN.CLIENTE CLI ON CLI.CODIGO_CLIENTE = C.CODIGO_CLIENTE
  LEFT OUTER JOIN ZENTA_FIN.REPRESENTANTE RE ON RE.CODIGO_REPRESENTANTE = C.CODIGO_REPRESENTANTE
  LEFT OUTER JOIN ZENTA_FIN.REGIAO_VENDA RV ON RV.SEQUENCIAL_REGIAO_VENDA = CLI.SEQUENCIAL_REGIAO_VENDA
  LEFT OUTER JOIN ZENTA_VEN.AGRUPAMENTO_AGENTE A ON A.CODIGO_REPRESENTANTE = CLI.CODIGO_REPRESENTANTE
 WHERE (C.DATA_BAIXA IS NULL OR C.DATA_BAIXA > :DATA_BASE)
   AND C.DATA_BAIXA_PERDA IS NULL
   AND C.CODIGO_EMPRESA IN (SELECT EP.CODIGO_EMPRESA FROM ZENTA.EMPRESAS_PERMITIDAS EP)
   AND C.VENCIMENTO BETWEEN :DATA_INICIAL AND :DATA_FINAL
UNION ALL
SELECT 'TIT', 'L', 'RT', E.CODIGO_ESPECIE, T.SEQUENCIAL_TITULO_RECEBER, T.NUMERO_TITULO, T.DATA_VENCIMENTO,
       T.VALOR, CLI.RAZAO_SOCIAL, COB.DESCRICAO, RE.RAZAO_SOCIAL, A.TIPO_AGRUPAMENTO, O.DESCRICAO, RV.NOME,
       R.DATA, R.VALOR_LIQUIDO
  FROM ZENTA_FIN.TITULO_RECEBER T
 INNER JOIN ZENTA_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO
 INNER JOIN ZENTA_FIN.RECEBIMENTO_TITULO R ON R.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER
  LEFT OUTER JOIN ZENTA_FIN.TIPO_BAIXA B ON B.CODIGO_TIPO_BAIXA = R.CODIGO_TIPO_BAIXA
  LEFT OUTER JOIN ZENTA_FIN.CLIENTE CLI ON CLI.CODIGO_CLIENTE = T.CODIGO_CLIENTE
  LEFT OUTER JOIN ZENTA_FIN.REPRESENTANTE RE ON RE.CODIGO_REPRESENTANTE = T.CODIGO_REPRESENTANTE
  LEFT OUTER JOIN ZENTA_FIN.ESPECIE_COBRANCA COB ON COB.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA
  LEFT OUTER JOIN ZENTA_FIN.REGIAO_VENDA RV ON RV.SEQUENCIAL_REGIAO_VENDA = CLI.SEQUENCIAL_REGIAO_VENDA
  LEFT OUTER JOIN ZENTA_VEN.AGRUPAMENTO_AGENTE A ON A.CODIGO_REPRESENTANTE = T.CODIGO_REPRESENTANTE
  LEFT OUTER JOIN ZENTA_GER.OBJETO_CUSTO O ON O.CODIGO_OBJETO_CUSTO = T.CODIGO_OBJETO_CUSTO
 WHERE R.DATA <= :DATA_BASE
   AND T.DATA_BAIXA_PERDA IS NULL
   AND T.SEQUENCIAL_BORDERO IS NULL
   AND T.ORIGEM IN (SELECT CI.CARACTER FROM ZENTA.CLAUSULA_IN CI WHERE CI.CHAVE = 5)
   AND T.CODIGO_EMPRESA IN (SELECT EP.CODIGO_EMPRESA FROM ZENTA.EMPRESAS_PERMITIDAS EP)
   AND T.DATA_VENCIMENTO BETWEEN :DATA_INICIAL AND :DATA_FINAL
UNION ALL
SELECT 'TIT', 'L', 'RT', E.CODIGO_ESPECIE, T.SEQUENCIAL_TITULO_RECEBER, T.NUMERO_TITULO, T.DATA_VENCIMENTO,
       T.VALOR, CLI.RAZAO_SOCIAL, COB.DESCRICAO, RE.RAZAO_SOCIAL, A.TIPO_AGRUPAMENTO, O.DESCRICAO, RV.NOME,
       T.DATA_BAIXA, T.VALOR
  FROM ZENTA_FIN.TITULO_RECEBER T
 INNER JOIN ZENTA_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO
  LEFT OUTER JOIN ZENTA_FIN.CLIENTE CLI ON CLI.CODIGO_CLIENTE = T.CODIGO_CLIENTE
  LEFT OUTER JOIN ZENTA_FIN.REPRESENTANTE RE ON RE.CODIGO_REPRESENTANTE = T.CODIGO_REPRESENTANTE
  LEFT OUTER JOIN ZENTA_FIN.ESPECIE_COBRANCA COB ON COB.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA
  LEFT OUTER JOIN ZENTA_FIN.REGIAO_VENDA RV ON RV.SEQUENCIAL_REGIAO_VENDA = CLI.SEQUENCIAL_REGIAO_VENDA
  LEFT OUTER JOIN ZENTA_VEN.AGRUPAMENTO_AGENTE A ON A.CODIGO_REPRESENTANTE = T.CODIGO_REPRESENTANTE
  LEFT OUTER JOIN ZENTA_GER.OBJETO_CUSTO O ON O.CODIGO_OBJETO_CUSTO = T.CODIGO_OBJETO_CUSTO
 WHERE T.DATA_BAIXA IS NOT NULL
   AND T.DATA_BAIXA_PERDA IS NULL
   AND T.SEQUENCIAL_BORDERO IS NULL
   AND T.ORIGEM IN (SELECT CI.CARACTER FROM ZENTA.CLAUSULA_IN CI WHERE CI.CHAVE = 5)
   AND T.CODIGO_EMPRESA IN (SELECT EP.CODIGO_EMPRESA FROM ZENTA.EMPRESAS_PERMITIDAS EP)
   AND T.DATA_VENCIMENTO BETWEEN :DATA_INICIAL AND :DATA_FINAL
   AND NOT EXISTS (SELECT 1 FROM ZENTA_FIN.RECEBIMENTO_TITULO RX WHERE RX.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER)
   AND NOT EXISTS (SELECT 1 FROM ZENTA_FIN.RECEBIMENTO_FATURA RX WHERE RX.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER)
   AND NOT EXISTS (SELECT 1 FROM ZENTA_FIN.RECEBIMENTO_TITULO_CHEQUE RX WHERE RX.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER)
   AND EXISTS (SELECT 1 FROM ZENTA_FIN.INSTRUCAO_TITULO IT WHERE IT.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER AND IT.DATA = T.DATA_BAIXA)
UNION ALL
SELECT 'TIT', 'L', 'RC', E.CODIGO_ESPECIE, T.SEQUENCIAL_TITULO_RECEBER, T.NUMERO_TITULO, T.DATA_VENCIMENTO,
       T.VALOR, CLI.RAZAO_SOCIAL, COB.DESCRICAO, RE.RAZAO_SOCIAL, A.TIPO_AGRUPAMENTO, O.DESCRICAO, RV.NOME,
       R.DATA, R.VALOR_LIQUIDO
  FROM ZENTA_FIN.TITULO_RECEBER T
 INNER JOIN ZENTA_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO
 INNER JOIN ZENTA_FIN.RECEBIMENTO_TITULO_CHEQUE R ON R.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER
  LEFT OUTER JOIN ZENTA_FIN.TIPO_BAIXA B ON B.CODIGO_TIPO_BAIXA = R.CODIGO_TIPO_BAIXA
  LEFT OUTER JOIN ZENTA_FIN.CLIENTE CLI ON CLI.CODIGO_CLIENTE = T.CODIGO_CLIENTE
  LEFT OUTER JOIN ZENTA_FIN.REPRESENTANTE RE ON RE.CODIGO_REPRESENTANTE = T.CODIGO_REPRESENTANTE
  LEFT OUTER JOIN ZENTA_FIN.ESPECIE_COBRANCA COB ON COB.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA
  LEFT OUTER JOIN ZENTA_FIN.REGIAO_VENDA RV ON RV.SEQUENCIAL_REGIAO_VENDA = CLI.SEQUENCIAL_REGIAO_VENDA
  LEFT OUTER JOIN ZENTA_VEN.AGRUPAMENTO_AGENTE A ON A.CODIGO_REPRESENTANTE = T.CODIGO_REPRESENTANTE
  LEFT OUTER JOIN ZENTA_GER.OBJETO_CUSTO O ON O.CODIGO_OBJETO_CUSTO = T.CODIGO_OBJETO_CUSTO
 WHERE R.DATA <= :DATA_BASE
   AND T.DATA_BAIXA_PERDA IS NULL
   AND T.SEQUENCIAL_BORDERO IS NULL
   AND T.ORIGEM IN (SELECT CI.CARACTER FROM ZENTA.CLAUSULA_IN CI WHERE CI.CHAVE = 5)
   AND T.CODIGO_EMPRESA IN (SELECT EP.CODIGO_EMPRESA FROM ZENTA.EMPRESAS_PERMITIDAS EP)
   AND T.DATA_VENCIMENTO BETWEEN :DATA_INICIAL AND :DATA_FINAL
UNION ALL
SELECT 'TIT', 'L', 'RF', E.CODIGO_ESPECIE, T.SEQUENCIAL_TITULO_RECEBER, T.NUMERO_TITULO, T.DATA_VENCIMENTO,
       T.VALOR, CLI.RAZAO_SOCIAL, COB.DESCRICAO, RE.RAZAO_SOCIAL, A.TIPO_AGRUPAMENTO, O.DESCRICAO, RV.NOME,
       R.DATA, R.VALOR_LIQUIDO
  FROM ZENTA_FIN.TITULO_RECEBER T
 INNER JOIN ZENTA_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO
 INNER JOIN ZENTA_FIN.RECEBIMENTO_FATURA R ON R.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER
 INNER JOIN ZENTA_FIN.TIPO_BAIXA B ON B.CODIGO_TIPO_BAIXA = R.CODIGO_TIPO_BAIXA
  LEFT OUTER JOIN ZENTA_FIN.CLIENTE CLI ON CLI.CODIGO_CLIENTE = T.CODIGO_CLIENTE
  LEFT OUTER JOIN ZENTA_FIN.REPRESENTANTE RE ON RE.CODIGO_REPRESENTANTE = T.CODIGO_REPRESENTANTE
  LEFT OUTER JOIN ZENTA_FIN.ESPECIE_COBRANCA COB ON COB.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA
  LEFT OUTER JOIN ZENTA_FIN.REGIAO_VENDA RV ON RV.SEQUENCIAL_REGIAO_VENDA = CLI.SEQUENCIAL_REGIAO_VENDA
  LEFT OUTER JOIN ZENTA_VEN.AGRUPAMENTO_AGENTE A ON A.CODIGO_REPRESENTANTE = T.CODIGO_REPRESENTANTE
  LEFT OUTER JOIN ZENTA_GER.OBJETO_CUSTO O ON O.CODIGO_OBJETO_CUSTO = T.CODIGO_OBJETO_CUSTO
 WHERE R.DATA <= :DATA_BASE
   AND B.TIPO IN ('D','F','N')
   AND T.DATA_BAIXA_PERDA IS NULL
   AND T.SEQUENCIAL_BORDERO IS NULL
   AND T.ORIGEM IN (SELECT CI.CARACTER FROM ZENTA.CLAUSULA_IN CI WHERE CI.CHAVE = 5)
   AND T.CODIGO_EMPRESA IN (SELECT EP.CODIGO_EMPRESA FROM ZENTA.EMPRESAS_PERMITIDAS EP)
   AND T.DATA_VENCIMENTO BETWEEN :DATA_INICIAL AND :DATA_FINAL
)sql";

// The settlement branches of the bare query (RT, IW, RC, RF) as the month's settlements run
// selects them: by settlement date in the period instead of by due date.
const char* const kLiquidacoesCruas = R"sql(
SELECT 'TIT' TIPO_DOC, 'L' TIPO, 'RT' TIPO_LIQUIDACAO, E.CODIGO_ESPECIE ESPECIE, T.SEQUENCIAL_TITULO_RECEBER,
       T.NUMERO_TITULO, T.DATA_VENCIMENTO, T.VALOR, CLI.RAZAO_SOCIAL, COB.DESCRICAO, RE.RAZAO_SOCIAL REP,
       A.TIPO_AGRUPAMENTO, O.DESCRICAO OBJETO, RV.NOME REGIAO, R.DATA DATA_LIQUIDACAO, R.VALOR_LIQUIDO
  FROM ZENTA_FIN.TITULO_RECEBER T
 INNER JOIN ZENTA_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO
 INNER JOIN ZENTA_FIN.RECEBIMENTO_TITULO R ON R.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER
  LEFT OUTER JOIN ZENTA_FIN.TIPO_BAIXA B ON B.CODIGO_TIPO_BAIXA = R.CODIGO_TIPO_BAIXA
  LEFT OUTER JOIN ZENTA_FIN.CLIENTE CLI ON CLI.CODIGO_CLIENTE = T.CODIGO_CLIENTE
  LEFT OUTER JOIN ZENTA_FIN.REPRESENTANTE RE ON RE.CODIGO_REPRESENTANTE = T.CODIGO_REPRESENTANTE
  LEFT OUTER JOIN ZENTA_FIN.ESPECIE_COBRANCA COB ON COB.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA
  LEFT OUTER JOIN ZENTA_FIN.REGIAO_VENDA RV ON RV.SEQUENCIAL_REGIAO_VENDA = CLI.SEQUENCIAL_REGIAO_VENDA
  LEFT OUTER JOIN ZENTA_VEN.AGRUPAMENTO_AGENTE A ON A.CODIGO_REPRESENTANTE = T.CODIGO_REPRESENTANTE
  LEFT OUTER JOIN ZENTA_GER.OBJETO_CUSTO O ON O.CODIGO_OBJETO_CUSTO = T.CODIGO_OBJETO_CUSTO
 WHERE R.DATA <= :DATA_BASE
   AND R.DATA BETWEEN :DATA_INICIAL AND :DATA_FINAL
   AND T.DATA_BAIXA_PERDA IS NULL
   AND T.SEQUENCIAL_BORDERO IS NULL
   AND T.ORIGEM IN (SELECT CI.CARACTER FROM ZENTA.CLAUSULA_IN CI WHERE CI.CHAVE = 5)
   AND T.CODIGO_EMPRESA IN (SELECT EP.CODIGO_EMPRESA FROM ZENTA.EMPRESAS_PERMITIDAS EP)
UNION ALL
SELECT 'TIT', 'L', 'RT', E.CODIGO_ESPECIE, T.SEQUENCIAL_TITULO_RECEBER, T.NUMERO_TITULO, T.DATA_VENCIMENTO,
       T.VALOR, CLI.RAZAO_SOCIAL, COB.DESCRICAO, RE.RAZAO_SOCIAL, A.TIPO_AGRUPAMENTO, O.DESCRICAO, RV.NOME,
       T.DATA_BAIXA, T.VALOR
  FROM ZENTA_FIN.TITULO_RECEBER T
 INNER JOIN ZENTA_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO
  LEFT OUTER JOIN ZENTA_FIN.CLIENTE CLI ON CLI.CODIGO_CLIENTE = T.CODIGO_CLIENTE
  LEFT OUTER JOIN ZENTA_FIN.REPRESENTANTE RE ON RE.CODIGO_REPRESENTANTE = T.CODIGO_REPRESENTANTE
  LEFT OUTER JOIN ZENTA_FIN.ESPECIE_COBRANCA COB ON COB.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA
  LEFT OUTER JOIN ZENTA_FIN.REGIAO_VENDA RV ON RV.SEQUENCIAL_REGIAO_VENDA = CLI.SEQUENCIAL_REGIAO_VENDA
  LEFT OUTER JOIN ZENTA_VEN.AGRUPAMENTO_AGENTE A ON A.CODIGO_REPRESENTANTE = T.CODIGO_REPRESENTANTE
  LEFT OUTER JOIN ZENTA_GER.OBJETO_CUSTO O ON O.CODIGO_OBJETO_CUSTO = T.CODIGO_OBJETO_CUSTO
 WHERE T.DATA_BAIXA IS NOT NULL
   AND T.DATA_BAIXA_PERDA IS NULL
   AND T.SEQUENCIAL_BORDERO IS NULL
   AND T.ORIGEM IN (SELECT CI.CARACTER FROM ZENTA.CLAUSULA_IN CI WHERE CI.CHAVE = 5)
   AND T.CODIGO_EMPRESA IN (SELECT EP.CODIGO_EMPRESA FROM ZENTA.EMPRESAS_PERMITIDAS EP)
   AND NOT EXISTS (SELECT 1 FROM ZENTA_FIN.RECEBIMENTO_TITULO RX WHERE RX.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER)
   AND NOT EXISTS (SELECT 1 FROM ZENTA_FIN.RECEBIMENTO_FATURA RX WHERE RX.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER)
   AND NOT EXISTS (SELECT 1 FROM ZENTA_FIN.RECEBIMENTO_TITULO_CHEQUE RX WHERE RX.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER)
   AND EXISTS (SELECT 1 FROM ZENTA_FIN.INSTRUCAO_TITULO IT WHERE IT.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER
                  AND IT.DATA = T.DATA_BAIXA AND IT.DATA BETWEEN :DATA_INICIAL AND :DATA_FINAL)
UNION ALL
SELECT 'TIT', 'L', 'RC', E.CODIGO_ESPECIE, T.SEQUENCIAL_TITULO_RECEBER, T.NUMERO_TITULO, T.DATA_VENCIMENTO,
       T.VALOR, CLI.RAZAO_SOCIAL, COB.DESCRICAO, RE.RAZAO_SOCIAL, A.TIPO_AGRUPAMENTO, O.DESCRICAO, RV.NOME,
       R.DATA, R.VALOR_LIQUIDO
  FROM ZENTA_FIN.TITULO_RECEBER T
 INNER JOIN ZENTA_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO
 INNER JOIN ZENTA_FIN.RECEBIMENTO_TITULO_CHEQUE R ON R.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER
  LEFT OUTER JOIN ZENTA_FIN.TIPO_BAIXA B ON B.CODIGO_TIPO_BAIXA = R.CODIGO_TIPO_BAIXA
  LEFT OUTER JOIN ZENTA_FIN.CLIENTE CLI ON CLI.CODIGO_CLIENTE = T.CODIGO_CLIENTE
  LEFT OUTER JOIN ZENTA_FIN.REPRESENTANTE RE ON RE.CODIGO_REPRESENTANTE = T.CODIGO_REPRESENTANTE
  LEFT OUTER JOIN ZENTA_FIN.ESPECIE_COBRANCA COB ON COB.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA
  LEFT OUTER JOIN ZENTA_FIN.REGIAO_VENDA RV ON RV.SEQUENCIAL_REGIAO_VENDA = CLI.SEQUENCIAL_REGIAO_VENDA
  LEFT OUTER JOIN ZENTA_VEN.AGRUPAMENTO_AGENTE A ON A.CODIGO_REPRESENTANTE = T.CODIGO_REPRESENTANTE
  LEFT OUTER JOIN ZENTA_GER.OBJETO_CUSTO O ON O.CODIGO_OBJETO_CUSTO = T.CODIGO_OBJETO_CUSTO
 WHERE R.DATA <= :DATA_BASE
   AND R.DATA BETWEEN :DATA_INICIAL AND :DATA_FINAL
   AND T.DATA_BAIXA_PERDA IS NULL
   AND T.SEQUENCIAL_BORDERO IS NULL
   AND T.ORIGEM IN (SELECT CI.CARACTER FROM ZENTA.CLAUSULA_IN CI WHERE CI.CHAVE = 5)
   AND T.CODIGO_EMPRESA IN (SELECT EP.CODIGO_EMPRESA FROM ZENTA.EMPRESAS_PERMITIDAS EP)
UNION ALL
SELECT 'TIT', 'L', 'RF', E.CODIGO_ESPECIE, T.SEQUENCIAL_TITULO_RECEBER, T.NUMERO_TITULO, T.DATA_VENCIMENTO,
       T.VALOR, CLI.RAZAO_SOCIAL, COB.DESCRICAO, RE.RAZAO_SOCIAL, A.TIPO_AGRUPAMENTO, O.DESCRICAO, RV.NOME,
       R.DATA, R.VALOR_LIQUIDO
  FROM ZENTA_FIN.TITULO_RECEBER T
 INNER JOIN ZENTA_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO
 INNER JOIN ZENTA_FIN.RECEBIMENTO_FATURA R ON R.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER
 INNER JOIN ZENTA_FIN.TIPO_BAIXA B ON B.CODIGO_TIPO_BAIXA = R.CODIGO_TIPO_BAIXA
  LEFT OUTER JOIN ZENTA_FIN.CLIENTE CLI ON CLI.CODIGO_CLIENTE = T.CODIGO_CLIENTE
  LEFT OUTER JOIN ZENTA_FIN.REPRESENTANTE RE ON RE.CODIGO_REPRESENTANTE = T.CODIGO_REPRESENTANTE
  LEFT OUTER JOIN ZENTA_FIN.ESPECIE_COBRANCA COB ON COB.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA
  LEFT OUTER JOIN ZENTA_FIN.REGIAO_VENDA RV ON RV.SEQUENCIAL_REGIAO_VENDA = CLI.SEQUENCIAL_REGIAO_VENDA
  LEFT OUTER JOIN ZENTA_VEN.AGRUPAMENTO_AGENTE A ON A.CODIGO_REPRESENTANTE = T.CODIGO_REPRESENTANTE
  LEFT OUTER JOIN ZENTA_GER.OBJETO_CUSTO O ON O.CODIGO_OBJETO_CUSTO = T.CODIGO_OBJETO_CUSTO
 WHERE R.DATA <= :DATA_BASE
   AND R.DATA BETWEEN :DATA_INICIAL AND :DATA_FINAL
   AND B.TIPO IN ('D','F','N')
   AND T.DATA_BAIXA_PERDA IS NULL
   AND T.SEQUENCIAL_BORDERO IS NULL
   AND T.ORIGEM IN (SELECT CI.CARACTER FROM ZENTA.CLAUSULA_IN CI WHERE CI.CHAVE = 5)
   AND T.CODIGO_EMPRESA IN (SELECT EP.CODIGO_EMPRESA FROM ZENTA.EMPRESAS_PERMITIDAS EP)
)sql";

struct Tempo {
    double melhorMs = -1;
    qint64 linhas = 0;
};

// Reads every column of every row, as a report's data pipeline does.
qint64 leTudo(db::Query& query) {
    qint64 linhas = 0;
    for (; !query.eof(); query.next()) {
        for (int i = 0; i < query.fieldCount(); ++i) {
            (void)query.field(i).value();
        }
        ++linhas;
    }
    return linhas;
}

template <typename F> Tempo mede(int execucoes, F&& abreELe) {
    Tempo tempo;
    for (int i = 0; i < execucoes; ++i) {
        const auto inicio = std::chrono::steady_clock::now();
        tempo.linhas = abreELe();
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - inicio)
                .count();
        if (tempo.melhorMs < 0 || ms < tempo.melhorMs) {
            tempo.melhorMs = ms;
        }
    }
    return tempo;
}

// Times a and b alternately, so that both see the same load on the machine; the best of each.
template <typename A, typename B>
std::pair<Tempo, Tempo> medeLadoALado(int execucoes, A&& a, B&& b) {
    Tempo ta;
    Tempo tb;
    for (int i = 0; i < execucoes; ++i) {
        const Tempo ua = mede(1, a);
        const Tempo ub = mede(1, b);
        if (ta.melhorMs < 0 || ua.melhorMs < ta.melhorMs) {
            ta = ua;
        }
        if (tb.melhorMs < 0 || ub.melhorMs < tb.melhorMs) {
            tb = ub;
        }
    }
    return {ta, tb};
}

void imprimeTempo(const char* nome, const Tempo& t) {
    std::printf("%-27s %10.1f ms  %8lld rows  (%.1f us/row)\n", nome, t.melhorMs,
                static_cast<long long>(t.linhas),
                t.melhorMs * 1000 / std::max<qint64>(1, t.linhas));
}

double razao(const Tempo& consulta, const Tempo& nua) {
    return consulta.melhorMs / std::max(0.001, nua.melhorMs);
}

FiltrosRelatorio filtrosDoBench() {
    FiltrosRelatorio f;
    f.dataInicial = kAncora.addYears(-20);
    f.dataFinal = kAncora.addYears(20);
    f.dataBase = kAncora;
    f.situacao = 2; // Todos
    f.chequesPreDatados = true;
    f.usuarioRestrito = false; // the bench user sees every region
    return f;
}

// EXPLAIN QUERY PLAN of the statement as the driver prepares it.
void imprimePlano(sqlite3* handle, const QString& titulo, const QString& oracle) {
    std::printf("\n-- plan: %s\n", qPrintable(titulo));
    for (const auto& traduzido : db::sqlite::translateOracle(oracle)) {
        const QByteArray sql = ("EXPLAIN QUERY PLAN " + traduzido.sql).toUtf8();
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(handle, sql.constData(), -1, &stmt, nullptr) != SQLITE_OK) {
            std::printf("   (cannot explain: %s)\n", sqlite3_errmsg(handle));
            continue;
        }
        std::vector<std::pair<int, int>> pilha; // (id, depth)
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            const int id = sqlite3_column_int(stmt, 0);
            const int pai = sqlite3_column_int(stmt, 1);
            int profundidade = 0;
            for (const auto& [outro, nivel] : pilha) {
                if (outro == pai) {
                    profundidade = nivel + 1;
                }
            }
            pilha.emplace_back(id, profundidade);
            std::printf("   %*s%s\n", profundidade * 2, "",
                        reinterpret_cast<const char*>(sqlite3_column_text(stmt, 3)));
        }
        sqlite3_finalize(stmt);
    }
}

int executa(const QString& arquivo, int titulos, int execucoes, bool plano, bool liquidacoesDoMes,
            int cacheMb) {
    const QString senhaDemo = qEnvironmentVariableIsSet("CORVANTA_DB_PASSWORD")
                                  ? qEnvironmentVariable("CORVANTA_DB_PASSWORD")
                                  : QString::number(QRandomGenerator::system()->generate64(), 36);
    if (!QFileInfo::exists(arquivo)) {
        QElapsedTimer criacao;
        criacao.start();
        hostdb::DemoOptions opcoes;
        opcoes.titles = titulos;
        opcoes.anchor = kAncora;
        opcoes.password = senhaDemo;
        hostdb::createDemoDatabase(arquivo, opcoes);
        std::printf("created %s (%d titles) in %.1f s\n", qPrintable(arquivo), titulos,
                    criacao.elapsed() / 1000.0);
    }
    const QString senha = QString::number(QRandomGenerator::system()->generate64(), 36);
    sqlite3* admin = hostdb::openConnection(arquivo);
    hostdb::setUserPassword(admin, QStringLiteral("BENCH_TITULOS"), senha);
    for (qint64 empresa = 1; empresa <= 5; ++empresa) {
        hostdb::grantCompany(admin, QStringLiteral("BENCH_TITULOS"), empresa);
    }
    hostdb::closeConnection(admin);

    sqlite3* sessao = hostdb::openSession(arquivo, QStringLiteral("BENCH_TITULOS"), senha, 1);
    if (cacheMb > 0) {
        // The host's page cache (SQLite's default is 2 MB): the package routines look up each
        // title's receipts and instructions, and a cache that holds the tables saves the reads.
        hostdb::exec(sessao, QStringLiteral("PRAGMA cache_size = -%1").arg(cacheMb * 1024));
    }
    int resultado = 0;
    {
        db::Connection conexao(QStringLiteral("Data_Base"));
        conexao.adoptHandle(sessao);
        TConsultasRelatorio consultas;
        const FiltrosRelatorio f = filtrosDoBench();

        db::Query crua(QStringLiteral("Data_Base"));
        const auto preparaCrua = [&](const char* sql, const FiltrosRelatorio& filtros) {
            crua.close();
            crua.setSqlText(QString::fromUtf8(sql));
            crua.param(QStringLiteral("DATA_BASE")).setDate(filtros.dataBase);
            crua.param(QStringLiteral("DATA_INICIAL")).setDate(filtros.dataInicial);
            crua.param(QStringLiteral("DATA_FINAL")).setDate(filtros.dataFinal);
        };
        const auto leCrua = [&] {
            crua.close();
            crua.open();
            return leTudo(crua);
        };

        preparaCrua(kConsultaCrua, f);
        const auto [relatorio, nua] = medeLadoALado(
            execucoes,
            [&] {
                consultas.PreparaSelecao(f);
                return leTudo(consultas.Q_Relatorio);
            },
            leCrua);

        // One more run that steps through the rows without reading a column: how much of the
        // time the reading of the 56 columns through the database layer takes.
        const Tempo soPassos = mede(1, [&] {
            consultas.PreparaSelecao(f);
            qint64 linhas = 0;
            for (; !consultas.Q_Relatorio.eof(); consultas.Q_Relatorio.next()) {
                ++linhas;
            }
            return linhas;
        });

        std::printf("database                    %s (%d titles)\n", qPrintable(arquivo), titulos);
        imprimeTempo("titles query", relatorio);
        std::printf("  rows stepped only         %10.1f ms  (columns not read; one run)\n",
                    soPassos.melhorMs);
        imprimeTempo("bare query, same joins", nua);
        if (plano) {
            imprimePlano(sessao, QStringLiteral("titles query (Q_Titulo_Cheque, prepared)"),
                         consultas.Q_Relatorio.sqlText());
            imprimePlano(sessao, QStringLiteral("bare query"), crua.sqlText());
        }
        Tempo baixas;
        Tempo baixasNuas;
        if (liquidacoesDoMes) {
            // The settlements of the anchor's month: where the receipt tables' date indexes
            // matter (branches RT, RC and RF search by R.DATA).
            FiltrosRelatorio mes = f;
            mes.periodo = 1;
            mes.situacao = 1;
            mes.dataInicial = QDate(kAncora.year(), kAncora.month(), 1);
            mes.dataFinal = kAncora;
            preparaCrua(kLiquidacoesCruas, mes);
            std::tie(baixas, baixasNuas) = medeLadoALado(
                execucoes,
                [&] {
                    consultas.PreparaSelecao(mes);
                    return leTudo(consultas.Q_Relatorio);
                },
                leCrua);
            imprimeTempo("settled in the month", baixas);
            imprimeTempo("bare settlements, same joins", baixasNuas);
            if (plano) {
                imprimePlano(sessao, QStringLiteral("titles query, settled in the month"),
                             consultas.Q_Relatorio.sqlText());
                imprimePlano(sessao, QStringLiteral("bare settlements of the month"),
                             crua.sqlText());
            }
        }
        std::printf("ratio titles / bare         %10.1f\n", razao(relatorio, nua));
        if (liquidacoesDoMes) {
            std::printf("ratio settled / bare        %10.1f\n", razao(baixas, baixasNuas));
        }
    }
    hostdb::closeConnection(sessao);
    return resultado;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QString tamanhos = qEnvironmentVariable("CORVANTA_BENCH_TITLES");
    if (tamanhos.isEmpty()) {
        tamanhos = QStringLiteral("10000,100000");
    }
    QString pasta = QCoreApplication::applicationDirPath() + QStringLiteral("/../bench-data");
    int execucoes = 3;
    bool plano = false;
    bool liquidacoesDoMes = false;
    int cacheMb = 0;
    const QStringList args = QCoreApplication::arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& a = args.at(i);
        if (a == QLatin1String("--plan")) {
            plano = true;
        } else if (a == QLatin1String("--settled-in-month")) {
            liquidacoesDoMes = true;
        } else if (i + 1 < args.size() && a == QLatin1String("--titles")) {
            tamanhos = args.at(++i);
        } else if (i + 1 < args.size() && a == QLatin1String("--folder")) {
            pasta = args.at(++i);
        } else if (i + 1 < args.size() && a == QLatin1String("--cache-mb")) {
            cacheMb = std::max(0, args.at(++i).toInt());
        } else if (i + 1 < args.size() && a == QLatin1String("--runs")) {
            execucoes = std::max(1, args.at(++i).toInt());
        } else {
            std::fprintf(stderr, "usage: bench_titulos_receber [--titles N[,N...]] [--folder DIR] "
                                 "[--runs R] [--plan] [--settled-in-month] [--cache-mb M]\n");
            return 2;
        }
    }
    QDir().mkpath(pasta);
    try {
        for (const QString& tamanho : tamanhos.split(u',', Qt::SkipEmptyParts)) {
            const int titulos = tamanho.trimmed().toInt();
            if (titulos <= 0) {
                std::fprintf(stderr, "bench_titulos_receber: bad size %s\n", qPrintable(tamanho));
                return 2;
            }
            const QString arquivo =
                QStringLiteral("%1/titulos-receber-%2.db").arg(pasta).arg(titulos);
            executa(arquivo, titulos, execucoes, plano, liquidacoesDoMes, cacheMb);
            std::printf("\n");
        }
    } catch (const db::DatabaseError& e) {
        std::fprintf(stderr, "bench_titulos_receber: %s\n", qPrintable(e.message()));
        return 1;
    } catch (const hostdb::HostDbError& e) {
        std::fprintf(stderr, "bench_titulos_receber: %s\n", qPrintable(e.message()));
        return 1;
    } catch (const LibraryError& e) {
        std::fprintf(stderr, "bench_titulos_receber: %s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
