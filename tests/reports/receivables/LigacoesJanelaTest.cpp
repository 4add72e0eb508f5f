// The report window wired to the database and to the layouts: runs through its buttons on the
// small host database of RelatorioFixture, read back from the generated pages.

#include "JanelaRelatorioFixture.h"

#include <QLineEdit>
#include <map>

namespace {

// Right edges (mm on the page) of the amount columns of the customer layouts, where the index
// summaries must place the same amounts.
const std::map<int, const char*> kColunasValor = {
    {14581, "Valor"},     {15931, "Abatimento"}, {17521, "Pendente"}, {18821, "Acréscimos"},
    {20011, "Descontos"}, {21361, "Atualizado"}, {23981, "Bruto"},    {25121, "Acrés."},
    {26071, "Desc"},      {27311, "Liquidado"},
};

// The texts of one printed line, left to right.
std::vector<TextoPagina> naLinha(const std::vector<TextoPagina>& textos, int pagina, double y) {
    std::vector<TextoPagina> linha;
    for (const TextoPagina& t : textos) {
        if (t.pagina == pagina && std::abs(t.y - y) < 0.01)
            linha.push_back(t);
    }
    std::sort(linha.begin(), linha.end(),
              [](const TextoPagina& a, const TextoPagina& b) { return a.x < b.x; });
    return linha;
}

// An index line of a summary as "code description Column=amount ...", amounts named by the
// detail column they end under.
QString linhaIndice(const std::vector<TextoPagina>& linha) {
    QStringList partes;
    for (const TextoPagina& t : linha) {
        if (t.texto == QLatin1String("-") && t.x < 20)
            continue;
        if (t.x < 100) {
            partes << t.texto;
            continue;
        }
        const auto coluna = kColunasValor.find(qRound(t.direita() * 100));
        partes << QStringLiteral("%1=%2").arg(coluna == kColunasValor.end()
                                                  ? QStringLiteral("?%1").arg(t.direita())
                                                  : QString::fromUtf8(coluna->second),
                                              t.texto);
    }
    return partes.join(u' ');
}

// The index lines under each summary titled `titulo`, as "<group>: line; line", the group named
// by the last "Cliente:" header printed before it. `inicio` is how far below the title text the
// first line starts, `passo` the line height.
QStringList resumos(const std::vector<TextoPagina>& textos, const QString& titulo, double inicio,
                    bool porGrupo = true) {
    const double passo = 2.9;
    QStringList blocos;
    QString grupo;
    for (size_t i = 0; i < textos.size(); ++i) {
        const TextoPagina& t = textos[i];
        if (t.texto == QLatin1String("Cliente:") && t.y > 60 && i + 1 < textos.size())
            grupo = textos[i + 1].texto;
        if (t.texto != titulo)
            continue;
        QStringList linhas;
        for (double y = t.y + inicio;; y += passo) {
            const std::vector<TextoPagina> linha = naLinha(textos, t.pagina, y);
            if (linha.empty() || linha.front().x > 20)
                break;
            linhas << linhaIndice(linha);
        }
        blocos << (porGrupo ? grupo + QStringLiteral(": ") : QString()) +
                      linhas.join(QStringLiteral("; "));
    }
    return blocos;
}

// The lines of the printed quotation lists, each as "index|quotation", sorted.
QStringList cotacoesImpressas(const std::vector<TextoPagina>& textos) {
    QStringList cotacoes;
    for (const TextoPagina& t : textos) {
        if (t.texto == QStringLiteral("Cotação Índices -")) {
            for (double y = t.y + 7.1;; y += 3.2) {
                const std::vector<TextoPagina> linha = naLinha(textos, t.pagina, y);
                if (linha.size() != 2)
                    break;
                cotacoes << linha[0].texto + u'|' + linha[1].texto;
            }
        }
    }
    cotacoes.sort();
    return cotacoes;
}

bool contem(const std::vector<TextoPagina>& textos, const QString& texto) {
    return std::any_of(textos.begin(), textos.end(),
                       [&](const TextoPagina& t) { return t.texto == texto; });
}

class Ligacoes : public RelatorioFixture {
protected:
    void SetUp() override {
        RelatorioFixture::SetUp();
        sql(QStringLiteral(
                "INSERT INTO ZENTA_FIN__REGIAO_REPRESENTANTE (CODIGO_REPRESENTANTE, "
                "SEQUENCIAL_REGIAO_VENDA) VALUES (1, 1), (2, 2);"
                "INSERT INTO ZENTA_FIN__CLIENTE_REPRESENTANTE (CODIGO_CLIENTE, "
                "CODIGO_REPRESENTANTE) "
                "VALUES (100, 1), (200, 2);"
                "INSERT INTO ZENTA_FIN__MOVIMENTO_INDICE (CODIGO_INDICE, DATA, VALOR) VALUES "
                "(1, %1, 1), (2, %1, 5.1), (2, %2, 5.0), (3, %1, 5.5);")
                .arg(dia("28/06/2024"), dia("27/06/2024")));
    }

    void TearDown() override {
        execucao.fecha();
        RelatorioFixture::TearDown();
    }

    // Logs the user in and opens the window on the period of the cases.
    TF_RTituloReceberAberto& abre(const char* usuario = "ANA") {
        consultas(usuario);
        execucao.abre(data("01/06/2024"), data("30/06/2024"), data("28/06/2024"));
        return *execucao.janela;
    }

    std::vector<TextoPagina> visualiza() {
        execucao.saidas.clear();
        execucao.visualiza();
        const JanelaRelatorio::Saida* saida = execucao.unica();
        return saida ? textosDe(*saida->documento) : std::vector<TextoPagina>{};
    }

    // Two customers with titles in two indexes other than 1: Alfa a DOLAR title with a 10 %
    // discount until the end of the period and an overdue EURO title; Beta two DOLAR titles,
    // one overdue with a 2 % fine.
    void titulosEmDoisIndices() {
        titulo(1, "T-1", "30/06/2024", 100,
               QStringLiteral("CODIGO_INDICE = 2, PERCENTUAL_DESCONTO = 10, "
                              "DATA_LIMITE_DESCONTO = %1")
                   .arg(dia("30/06/2024")));
        titulo(2, "T-2", "20/06/2024", 50, QStringLiteral("CODIGO_INDICE = 3"));
        titulo(3, "T-3", "10/06/2024", 400,
               QStringLiteral("CODIGO_INDICE = 2, CODIGO_CLIENTE = 200, CODIGO_REPRESENTANTE = 2, "
                              "PERCENTUAL_MULTA = 2"));
        titulo(4, "T-4", "30/06/2024", 300,
               QStringLiteral("CODIGO_INDICE = 2, CODIGO_CLIENTE = 200, CODIGO_REPRESENTANTE = 2"));
    }

    JanelaRelatorio execucao;
};

// The per-group summary is opened for the group its footer closes (not for the row the titles
// query has moved on to), and both summaries carry the discounts and surcharges at the base date
// under their own columns.
TEST_F(Ligacoes, IndexSummariesOfEachGroupAndOfTheReport) {
    titulosEmDoisIndices();
    abre();
    const std::vector<TextoPagina> textos = visualiza();
    EXPECT_EQ(execucao.unica()->layout, QStringLiteral("ppRelatorioCliente"));
    EXPECT_EQ(resumos(textos, QStringLiteral("Resumo de Índices do Cliente"), 3.7),
              (QStringList{"100 - Alfa: 2 DOLAR Valor=100,00 Abatimento=0,00 Pendente=100,00 "
                           "Acréscimos=0,00 Descontos=10,00 Atualizado=90,00 Acrés.=0,00 Desc=0,00 "
                           "Liquidado=0,00; 3 EURO Valor=50,00 Abatimento=0,00 Pendente=50,00 "
                           "Acréscimos=0,00 Descontos=0,00 Atualizado=50,00 Acrés.=0,00 Desc=0,00 "
                           "Liquidado=0,00",
                           "200 - Beta: 2 DOLAR Valor=700,00 Abatimento=0,00 Pendente=700,00 "
                           "Acréscimos=8,00 Descontos=0,00 Atualizado=708,00 Acrés.=0,00 Desc=0,00 "
                           "Liquidado=0,00"}));
    EXPECT_EQ(
        resumos(textos, QStringLiteral("Resumo Geral"), 8.0, false),
        (QStringList{"2 DOLAR Valor=800,00 Abatimento=0,00 Pendente=800,00 "
                     "Acréscimos=8,00 Descontos=10,00 Atualizado=798,00 Bruto=0,00 Acrés.=0,00 "
                     "Desc=0,00 Liquidado=0,00; 3 EURO Valor=50,00 Abatimento=0,00 Pendente=50,00 "
                     "Acréscimos=0,00 Descontos=0,00 Atualizado=50,00 Bruto=0,00 Acrés.=0,00 "
                     "Desc=0,00 Liquidado=0,00"}));
    EXPECT_TRUE(execucao.falhas.isEmpty()) << execucao.falhas.join(u'\n');
}

// Every printed detail row of a full layout records its index under key 1, and the quotation
// list shows the base date's quotation of each index met, index 1 left out.
TEST_F(Ligacoes, PrintedRowsFeedTheQuotationList) {
    titulosEmDoisIndices();
    titulo(5, "T-5", "25/06/2024", 10);
    abre();
    const std::vector<TextoPagina> textos = visualiza();

    db::Query chave1(QStringLiteral("Data_Base"));
    chave1.setSqlText(
        QStringLiteral("SELECT NUMERO FROM ZENTA.CLAUSULA_IN WHERE CHAVE = 1 ORDER BY NUMERO"));
    chave1.open();
    EXPECT_EQ(emLinhas(linhas(chave1, {"NUMERO"})),
              "NUMERO=1\nNUMERO=2\nNUMERO=2\nNUMERO=2\nNUMERO=3");

    EXPECT_EQ(cotacoesImpressas(textos), (QStringList{"2 - DOLAR|5,10", "3 - EURO|5,50"}));
}

// Each run lists only the indexes it prints: a run narrowed to index 2 after a run of every index
// no longer lists the EURO of the first.
TEST_F(Ligacoes, TheQuotationListForgetsTheRunsBefore) {
    titulosEmDoisIndices();
    TF_RTituloReceberAberto& j = abre();
    ASSERT_EQ(cotacoesImpressas(visualiza()), (QStringList{"2 - DOLAR|5,10", "3 - EURO|5,50"}));

    j.edIndice->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(j.edIndice, QStringLiteral("2"));
    EXPECT_EQ(cotacoesImpressas(visualiza()), QStringList{"2 - DOLAR|5,10"});
    EXPECT_TRUE(execucao.falhas.isEmpty()) << execucao.falhas.join(u'\n');
}

// The abatement instructions print under their title, after its last row, also when the title's
// footer closes on a settlement row that carries no abatement (the cheque texts give it on a
// document's first row only).
TEST_F(Ligacoes, AbatementLinesUnderTheirTitle) {
    titulo(1, "AB-1", "20/06/2024", 1000, QStringLiteral("CODIGO_INDICE = 2"));
    instrucao(1, 1, 10, "05/06/2024", "100", "integral");
    instrucao(2, 1, 12, "07/06/2024", "50", "parcial");
    recebimento("RECEBIMENTO_TITULO", 1, 1, "15/06/2024", 1, 200, 0, 0, 200);
    titulo(2, "AB-2", "25/06/2024", 300, QStringLiteral("CODIGO_INDICE = 2"));
    TF_RTituloReceberAberto& j = abre();
    j.rgSituacao->item(2)->click();
    for (const bool cheques : {true, false}) {
        j.CheckBox1->setChecked(cheques);
        const std::vector<TextoPagina> textos = visualiza();
        QStringList impresso;
        for (const TextoPagina& t : textos) {
            if (t.y < 60)
                continue;
            if (t.texto.startsWith(QLatin1String("AB-")) || t.texto == QLatin1String("15/06/2024"))
                impresso << t.texto;
            if (t.texto == QLatin1String("INST")) {
                QStringList linha;
                for (const TextoPagina& o : naLinha(textos, t.pagina, t.y))
                    linha << o.texto;
                impresso << linha.join(u'|');
            }
        }
        EXPECT_EQ(impresso, (QStringList{"AB-1", "15/06/2024", "INST|100|integral",
                                         "INST|50|parcial", "AB-2"}))
            << "cheques " << cheques;
    }
}

struct Permissao {
    const char* usuario;
    bool todasRegioesNoRelatorio;
    bool regiaoAlheiaAceita;
};

void PrintTo(const Permissao& p, std::ostream* os) {
    *os << p.usuario;
}

class PermissaoRegioes : public Ligacoes, public testing::WithParamInterface<Permissao> {};

// VISUALIZAR_REGIOES 1 opens everything; any other value, or no employee row, narrows the
// lookups and checks to the user's regions; only 0 or no row narrows the report's rows.
TEST_P(PermissaoRegioes, ReportRowsAndRegionCheck) {
    const Permissao& p = GetParam();
    sql(QStringLiteral("INSERT INTO ZENTA_RH__FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, USERNAME, "
                       "VISUALIZAR_REGIOES) "
                       "VALUES (3, 'Caio', 'CAIO', 2);"
                       "INSERT INTO ZENTA_FIN__REGIAO_USUARIO (USUARIO, SEQUENCIAL_REGIAO_VENDA) "
                       "VALUES ('CAIO', 1), ('DIVA', 1);"));
    for (const char* usuario : {"CAIO", "DIVA"}) {
        hostdb::setUserPassword(admin_, QString::fromLatin1(usuario), senha());
        hostdb::grantCompany(admin_, QString::fromLatin1(usuario), 1);
    }
    titulo(1, "DO-SUL", "20/06/2024", 100);
    titulo(2, "DO-NORTE", "20/06/2024", 200,
           QStringLiteral("CODIGO_CLIENTE = 200, CODIGO_REPRESENTANTE = 2"));
    TF_RTituloReceberAberto& j = abre(p.usuario);

    const std::vector<TextoPagina> textos = visualiza();
    EXPECT_TRUE(contem(textos, QStringLiteral("DO-SUL")));
    EXPECT_EQ(contem(textos, QStringLiteral("DO-NORTE")), p.todasRegioesNoRelatorio);

    j.NumEdit1->setFocus(Qt::TabFocusReason);
    j.NumEdit1->setText(QStringLiteral("2"));
    j.NumEdit2->setFocus(Qt::MouseFocusReason);
    execucao.reativa();
    if (p.regiaoAlheiaAceita) {
        EXPECT_TRUE(execucao.avisos.isEmpty());
        EXPECT_EQ(j.Label11->text(), QStringLiteral("NORTE"));
    } else {
        EXPECT_EQ(execucao.avisos,
                  QStringList{QStringLiteral("Região de venda não cadastrada para o usuário!")});
        EXPECT_EQ(j.focusWidget(), j.NumEdit1);
    }
    EXPECT_TRUE(execucao.falhas.isEmpty()) << execucao.falhas.join(u'\n');
}

INSTANTIATE_TEST_SUITE_P(
    Receivables, PermissaoRegioes,
    testing::Values(Permissao{"ANA", true, true}, Permissao{"CAIO", true, false},
                    Permissao{"DIVA", false, false}, Permissao{"BIA", false, false}),
    [](const testing::TestParamInfo<Permissao>& info) { return std::string(info.param.usuario); });

// Each header value comes from its own field's name label: every filter is set to a value whose
// name no other filter shares, and each caption must show its own.
TEST_F(Ligacoes, HeaderValuesComeFromTheirOwnLabels) {
    sql(QStringLiteral("UPDATE ZENTA_FIN__CLIENTE SET SEQUENCIAL_TIPO_CLIENTE = 7 "
                       "WHERE CODIGO_CLIENTE = 200"));
    titulo(
        1, "CAB-1", "20/06/2024", 500,
        QStringLiteral("CODIGO_CLIENTE = 200, CODIGO_REPRESENTANTE = 2, ID_ESPECIE_COBRANCA = 2, "
                       "SEQUENCIAL_ESPECIE_TITULO = 2, CODIGO_BANCO = 237, CODIGO_INDICE = 2"));
    recebimento("RECEBIMENTO_TITULO", 1, 1, "12/06/2024", 1, 100, 0, 0, 100);
    TF_RTituloReceberAberto& j = abre();
    j.rgSituacao->item(2)->click();
    j.MemoEmpresa->setPlainText(QStringLiteral("1"));
    j.mmEspecies->setPlainText(QStringLiteral("2"));
    const std::pair<QLineEdit*, const char*> campos[] = {
        {j.NumEdit1, "2"},   {j.NumEdit2, "2"},   {j.NumEdit7, "111"},
        {j.NumEdit3, "222"}, {j.NumEdit8, "70"},  {j.NumEdit5, "2"},
        {j.edIndice, "2"},   {j.NumEdit6, "237"}, {j.NumEdit9, "1"},
    };
    for (const auto& [campo, valor] : campos) {
        campo->setFocus(Qt::TabFocusReason);
        campo->setText(QString::fromLatin1(valor));
        j.NumEdtBordero->setFocus(Qt::TabFocusReason);
    }
    ASSERT_TRUE(execucao.avisos.isEmpty()) << execucao.avisos.join(u'\n');
    const std::vector<TextoPagina> textos = visualiza();

    const std::pair<const char*, const char*> esperados[] = {
        {"Empresa Local:",
         "< Todas > - Período Vencimento: 01/06/2024 a 30/06/2024 - Data Base: 28/06/2024"},
        {"Empresa:", "1"},
        {"Espécie Cobranca:", "SIMPLES"},
        {"Espécie Título:", "Considerada(s): 2 - Desconsiderada(s): < Nenhuma >"},
        {"Banco:", "Banco B"},
        {"Índice:", "DOLAR"},
        {"Cliente:", "Beta"},
        {"Matriz:", "Alfa"},
        {"Tipo Cliente:", "Varejista"},
        {"Agente:", "Eva"},
        {"Região Venda:", "2 - NORTE"},
        {"Borderô:", "0 - < Todos >"},
        {"Tipo Baixa", "1 - RECEBIMENTO"},
    };
    for (const auto& [legenda, valor] : esperados) {
        QString visto = QStringLiteral("(caption not found)");
        for (const TextoPagina& t : textos) {
            if (t.pagina != 1 || t.y > 55 || t.texto != QString::fromUtf8(legenda))
                continue;
            const std::vector<TextoPagina> linha = naLinha(textos, 1, t.y);
            const auto depois = std::find_if(linha.begin(), linha.end(), [&](const TextoPagina& o) {
                return o.x > t.direita();
            });
            visto = depois == linha.end() ? QStringLiteral("(nothing)") : depois->texto;
        }
        EXPECT_EQ(visto, QString::fromUtf8(valor)) << legenda;
    }
}

struct Recusa {
    const char* nome;
    std::function<void(TF_RTituloReceberAberto&)> prepara;
    const char* aviso;
    std::function<QWidget*(TF_RTituloReceberAberto&)> foco;
};

void PrintTo(const Recusa& r, std::ostream* os) {
    *os << r.nome;
}

class RecusasDaExecucao : public Ligacoes, public testing::WithParamInterface<Recusa> {};

// A run refused for its origins or species puts the focus on the control to mend.
TEST_P(RecusasDaExecucao, WarnAndFocusTheControl) {
    const Recusa& r = GetParam();
    titulo(1, "T-1", "20/06/2024", 100);
    TF_RTituloReceberAberto& j = abre();
    r.prepara(j);
    j.NumEdit6->setFocus(Qt::TabFocusReason);
    execucao.visualiza();
    execucao.reativa();
    EXPECT_EQ(execucao.avisos, QStringList{QString::fromUtf8(r.aviso)});
    EXPECT_TRUE(execucao.saidas.empty());
    EXPECT_EQ(j.focusWidget(), r.foco(j));
}

INSTANTIATE_TEST_SUITE_P(
    Receivables, RecusasDaExecucao,
    testing::Values(
        Recusa{"NoOrigin",
               [](TF_RTituloReceberAberto& j) {
                   for (QCheckBox* c :
                        {j.chkOrigemAdiantamento, j.chkOrigemContrato, j.chkOrigemConversao,
                         j.chkOrigemDiversos, j.chkOrigemFaturamento, j.chkOrigemPrevisoes})
                       c->setChecked(false);
               },
               "É necessário informar ao menos uma Origem de título, por vafor verifique.",
               [](TF_RTituloReceberAberto& j) -> QWidget* { return j.chkOrigemAdiantamento; }},
        Recusa{"SpeciesInBothLists",
               [](TF_RTituloReceberAberto& j) {
                   j.mmEspecies->setPlainText(QStringLiteral("2\n1"));
                   j.mmEspeciesDesc->setPlainText(QStringLiteral("1"));
               },
               "Existem espécies de título iguais informadas nos campos \"Espécies\" e "
               "\"Espécies a Desconsiderar\", por vafor verifique.",
               [](TF_RTituloReceberAberto& j) -> QWidget* { return j.mmEspecies; }}),
    [](const testing::TestParamInfo<Recusa>& info) { return std::string(info.param.nome); });

// A database error while the bordereau is looked up is no reason to stop the user: the field
// goes back to 0, "< Todos >", without a message.
TEST_F(Ligacoes, BordereauLookupFailureLeavesAllBordereaux) {
    TF_RTituloReceberAberto& j = abre();
    j.NumEdtBordero->setFocus(Qt::TabFocusReason);
    j.NumEdtBordero->setText(QStringLiteral("1"));
    j.NumEdit6->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(j.lblBordero->text(), QStringLiteral("1")); // found

    sql(QStringLiteral("DROP TABLE ZENTA_FIN__BORDERO"));
    j.NumEdtBordero->setFocus(Qt::TabFocusReason);
    j.NumEdtBordero->setText(QStringLiteral("1"));
    j.NumEdit6->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(j.NumEdtBordero->value(), 0.0);
    EXPECT_EQ(j.lblBordero->text(), QStringLiteral("< Todos >"));
    EXPECT_TRUE(execucao.avisos.isEmpty()) << execucao.avisos.join(u'\n');
    EXPECT_TRUE(execucao.falhas.isEmpty()) << execucao.falhas.join(u'\n');
}

struct Opcao {
    const char* caixa;
    const char* legenda;
    bool ligada; // at window show
    // Texts printed only while the box is on, and only while it is off.
    QStringList comCaixa;
    QStringList semCaixa;
};

QCheckBox* caixa(TF_RTituloReceberAberto& j, const char* nome) {
    return j.findChild<QCheckBox*>(QString::fromLatin1(nome));
}

void PrintTo(const Opcao& o, std::ostream* os) {
    *os << o.caixa;
}

class OpcoesRelatorio : public Ligacoes, public testing::WithParamInterface<Opcao> {};

// Each of the six report options at its default, and what flipping it alone changes on the
// pages. A receipt without a write-off type is no cancellation: it stays when cancellations are
// left out.
TEST_P(OpcoesRelatorio, DefaultAndWhatItChanges) {
    const Opcao& o = GetParam();
    titulo(1, "COMUM", "20/06/2024", 100, QStringLiteral("CODIGO_INDICE = 2"));
    titulo(2, "COMUM-2", "22/06/2024", 200, QStringLiteral("CODIGO_INDICE = 2"));
    instrucao(1, 1, 10, "05/06/2024", "30", "instrucao de abatimento");
    cheque(1, 7007, "25/06/2024", 80);
    titulo(3, "PERDA", "20/06/2024", 100,
           QStringLiteral("DATA_BAIXA_PERDA = %1").arg(dia("10/06/2024")));
    titulo(4, "BORDERO", "20/06/2024", 100, QStringLiteral("SEQUENCIAL_BORDERO = 1"));
    titulo(5, "CANCELADO", "20/06/2024", 100);
    recebimento("RECEBIMENTO_TITULO", 1, 5, "12/06/2024", 2, 100, 0, 0, 100);
    titulo(6, "SEM-TIPO", "20/06/2024", 100);
    recebimento("RECEBIMENTO_TITULO", 2, 6, "13/06/2024", 1, 100, 0, 0, 100);
    sql(QStringLiteral("UPDATE ZENTA_FIN__RECEBIMENTO_TITULO SET CODIGO_TIPO_BAIXA = NULL "
                       "WHERE SEQUENCIAL_RECEBIMENTO = 2"));
    TF_RTituloReceberAberto& j = abre();
    j.rgSituacao->item(2)->click();

    QCheckBox* box = caixa(j, o.caixa);
    ASSERT_NE(box, nullptr) << o.caixa;
    EXPECT_EQ(box->text(), QString::fromUtf8(o.legenda));
    EXPECT_EQ(box->isChecked(), o.ligada);

    for (const bool ligada : {o.ligada, !o.ligada}) {
        box->setChecked(ligada);
        const std::vector<TextoPagina> textos = visualiza();
        for (const char* sempre : {"COMUM", "COMUM-2", "SEM-TIPO", "13/06/2024"})
            EXPECT_TRUE(contem(textos, QString::fromLatin1(sempre))) << sempre << " " << ligada;
        for (const QString& texto : o.comCaixa)
            EXPECT_EQ(contem(textos, texto), ligada) << texto << " with the box " << ligada;
        for (const QString& texto : o.semCaixa)
            EXPECT_EQ(contem(textos, texto), !ligada) << texto << " with the box " << ligada;
    }
    EXPECT_TRUE(execucao.falhas.isEmpty()) << execucao.falhas.join(u'\n');
}

INSTANTIATE_TEST_SUITE_P(
    Receivables, OpcoesRelatorio,
    testing::Values(
        Opcao{"CheckBox1", "Imprimir Cheques Pré-Datados", true, {"CHE", "7007"}, {}},
        Opcao{
            "ChkBxTituloBaixaPerda", "Imprimir Títulos com Baixa por Perda", false, {"PERDA"}, {}},
        Opcao{"ChkBxTituloBordero", "Imprimir Títulos Borderô", false, {"BORDERO"}, {}},
        Opcao{"ChkBxResumoIndices",
              "Imprimir Resumo de Índices",
              true,
              {"Resumo de Índices do Cliente"},
              {}},
        Opcao{"ChkBxAbatimento",
              "Imprimir Instruções de Abatimento",
              true,
              {"Abatimento", "instrucao de abatimento"},
              {}},
        Opcao{"chkImprimirBaixaCancelamento",
              "Imprimir Título Baixa por Cancelamento",
              true,
              {"CANCELADO"},
              {}}),
    [](const testing::TestParamInfo<Opcao>& info) { return std::string(info.param.caixa); });

} // namespace
