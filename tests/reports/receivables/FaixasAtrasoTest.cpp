// The ageing bands on a small hand-made host database: every boundary of the default limits, a
// cheque, two indexes, a partly received title whose settlement row must not count twice, a
// settled title that counts nowhere, and a customer with a single title. The expected bands are
// worked out by hand from the base date 28/06/2024.
#include "reports/receivables/FaixasAtraso.h"
#include "RelatorioFixture.h"

#include <QSet>

namespace {

// The due date `dias` days before the base date 28/06/2024, as the fixture writes dates.
QByteArray vencido(int dias) {
    return data("28/06/2024").addDays(-dias).toString(QStringLiteral("dd/MM/yyyy")).toLatin1();
}

// One index's sums as text: "pending/updated/documents" per band.
QString emTexto(const TotaisFaixas& t) {
    QStringList faixas;
    for (size_t i = 0; i < t.pendente.size(); ++i)
        faixas << QStringLiteral("%1/%2/%3")
                      .arg(t.pendente[i], 0, 'f', 2)
                      .arg(t.atualizado[i], 0, 'f', 2)
                      .arg(t.documentos[i]);
    return faixas.join(u' ');
}

QStringList emTexto(const SomaFaixas& soma) {
    QStringList linhas;
    for (const auto& [indice, totais] : soma.indices())
        linhas << QStringLiteral("%1: %2").arg(indice).arg(emTexto(totais));
    return linhas;
}

class FaixasAtrasoTest : public RelatorioFixture {
protected:
    void SetUp() override {
        RelatorioFixture::SetUp();
        int chave = 1;
        // Customer Alfa (100), index 1: due on the base date, one day late, on each limit and one
        // past it.
        for (const int dias : {0, 1, 30, 31, 60, 61, 90, 91, 120, 121}) {
            titulo(chave, QByteArray::number(chave).constData(), vencido(dias).constData(),
                   100.0 * chave);
            ++chave;
        }
        // 31 days late with a 2 % fine: updated 400 + 8.
        sql("UPDATE ZENTA_FIN__TITULO_RECEBER SET PERCENTUAL_MULTA = 2 "
            "WHERE SEQUENCIAL_TITULO_RECEBER = 4");
        titulo(11, "11", vencido(-1).constData(), 50);  // due tomorrow
        titulo(12, "12", vencido(45).constData(), 1000, // index 2, 45 days late
               QStringLiteral("CODIGO_INDICE = 2"));
        titulo(13, "13", vencido(200).constData(), 70, // index 2, far past every limit
               QStringLiteral("CODIGO_INDICE = 2"));
        // Partly received (40 of 100) on 10/06: 60 pending, 15 days late; its receipt row in
        // "Todos" carries the same pending value and must not count again.
        titulo(14, "14", vencido(15).constData(), 100);
        recebimento("RECEBIMENTO_TITULO", 1, 14, "10/06/2024", 1, 40, 0, 0, 40);
        // Settled in full: pending nowhere.
        titulo(15, "15", vencido(20).constData(), 80);
        recebimento("RECEBIMENTO_TITULO", 2, 15, "12/06/2024", 1, 80, 0, 0, 80);
        // A pre-dated cheque 10 days past its due date, placed like a title; its key equals
        // title 1's.
        cheque(1, 501, vencido(10).constData(), 25);
        // Customer Beta (200): a single title, 5 days late.
        titulo(16, "16", vencido(5).constData(), 9, QStringLiteral("CODIGO_CLIENTE = 200"));
    }

    // The bands of a run grouped by customer, fed row by row as the layouts feed them, and each
    // customer's bands as its footer would take them.
    // With cheques the run reads the text whose open value is on a document's first row only;
    // without, the one that repeats it on every row of the document.
    void executa(FaixasAtraso& faixas, QStringList& grupos, bool cheques) {
        FiltrosRelatorio f = filtros();
        f.dataInicial = data("01/01/2023");
        f.dataFinal = data("31/12/2024");
        f.chequesPreDatados = cheques;
        TConsultasRelatorio& c = consultas();
        c.PreparaSelecao(f);
        db::Query& q = c.Q_Relatorio;
        QVariant grupo;
        for (; !q.eof(); q.next()) {
            const QVariant sacado = q.field(QStringLiteral("SACADO")).value();
            if (grupo.isValid() && sacado != grupo)
                grupos << grupo.toString() + QStringLiteral(" | ") +
                              emTexto(faixas.fechaGrupo()).join(QStringLiteral(" | "));
            grupo = sacado;
            // As the layouts feed it, reading the row's columns only as far as needed.
            faixas.linha(q.field(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).asFloat(),
                         [&q](const QString& coluna) { return q.field(coluna).value(); });
        }
        grupos << grupo.toString() + QStringLiteral(" | ") +
                      emTexto(faixas.fechaGrupo()).join(QStringLiteral(" | "));
    }
};

TEST_F(FaixasAtrasoTest, EveryBoundaryFallsInItsBandPerIndexAndPerGroup) {
    FaixasAtraso faixas;
    QStringList grupos;
    executa(faixas, grupos, true);

    EXPECT_EQ(faixas.nomes(), QStringList({"A vencer", "1 a 30 dias", "31 a 60 dias",
                                           "61 a 90 dias", "91 a 120 dias", "Acima de 120 dias"}));
    // Index 1: A vencer = titles 1 (due today) and 11 (due tomorrow); 1-30 = 2, 3, the cheque
    // and the 60 still open of title 14; 31-60 = 4 (with its fine) and 5; 61-90 = 6, 7;
    // 91-120 = 8, 9; above 120 = 10. Index 2: 31-60 = 12; above 120 = 13. Beta's title is in
    // 1-30 of index 1 in the total only.
    const QStringList total = emTexto(faixas.total());
    EXPECT_EQ(emLinhas(total),
              emLinhas({"1: 150.00/150.00/2 594.00/594.00/5 900.00/908.00/2 1300.00/1300.00/2 "
                        "1700.00/1700.00/2 1000.00/1000.00/1",
                        "2: 0.00/0.00/0 0.00/0.00/0 1000.00/1000.00/1 0.00/0.00/0 0.00/0.00/0 "
                        "70.00/70.00/1"}));
    EXPECT_EQ(emLinhas(grupos),
              emLinhas({"Alfa - 100 | 1: 150.00/150.00/2 585.00/585.00/4 900.00/908.00/2 "
                        "1300.00/1300.00/2 1700.00/1700.00/2 1000.00/1000.00/1 | 2: "
                        "0.00/0.00/0 0.00/0.00/0 1000.00/1000.00/1 0.00/0.00/0 0.00/0.00/0 "
                        "70.00/70.00/1",
                        "Beta - 200 | 1: 0.00/0.00/0 9.00/9.00/1 0.00/0.00/0 0.00/0.00/0 "
                        "0.00/0.00/0 0.00/0.00/0"}));
}

TEST_F(FaixasAtrasoTest, OwnLimitsMakeTheirOwnBands) {
    FaixasAtraso faixas({1, 60, 180});
    QStringList grupos;
    executa(faixas, grupos, false);
    EXPECT_EQ(faixas.nomes(), QStringList({"A vencer", "1 dia", "2 a 60 dias", "61 a 180 dias",
                                           "Acima de 180 dias"}));
    // Without the cheque. 1 day: title 2; 2-60: 3, 4, 5, 14 and Beta's 16; 61-180: 6 to 10;
    // above: 13.
    EXPECT_EQ(emLinhas(emTexto(faixas.total())),
              emLinhas({"1: 150.00/150.00/2 200.00/200.00/1 1269.00/1277.00/5 "
                        "4000.00/4000.00/5 0.00/0.00/0",
                        "2: 0.00/0.00/0 0.00/0.00/0 1000.00/1000.00/1 0.00/0.00/0 "
                        "70.00/70.00/1"}));
}

TEST(LimitesFaixas, AscendingWholeNumbersAboveZeroAtMostEight) {
    EXPECT_EQ(LeLimitesFaixas(QStringLiteral("30;60;90;120"), u';'), LimitesFaixasPadrao());
    EXPECT_EQ(LeLimitesFaixas(QStringLiteral(" 15 , 45 "), u','), QList<int>({15, 45}));
    EXPECT_EQ(LeLimitesFaixas(QStringLiteral("1;2;3;4;5;6;7;8"), u';').size(), 8);
    for (const char* recusado : {"", " ", "0;30", "-5;30", "30;30", "60;30", "30;;60", "30;abc",
                                 "1.5", "30;60;", "1;2;3;4;5;6;7;8;9", "999999", "30,60"}) {
        EXPECT_THROW(LeLimitesFaixas(QString::fromLatin1(recusado), u';'), LimitesFaixasInvalidos)
            << recusado;
    }
    try {
        LeLimitesFaixas(QStringLiteral("60;30"), u';', 3);
        FAIL();
    } catch (const LimitesFaixasInvalidos& e) {
        EXPECT_EQ(e.mensagem(), QStringLiteral("Ageing bands: \"60;30\" is not valid. Enter 1 to 8 "
                                               "limits in days, whole numbers greater than zero "
                                               "in ascending order, separated by \";\"."));
    }
}

TEST(LimitesFaixas, DaysLateOnTheBoundaries) {
    const QList<int> limites = LimitesFaixasPadrao();
    const std::pair<QVariant, int> casos[] = {
        {QVariant(), 0}, {-3, 0}, {0, 0},  {1, 1},  {30, 1},  {31, 2},
        {60, 2},         {61, 3}, {90, 3}, {91, 4}, {120, 4}, {121, 5},
    };
    for (const auto& [dias, faixa] : casos)
        EXPECT_EQ(FaixaDoAtraso(dias, limites), faixa) << dias.toString();
}

} // namespace
