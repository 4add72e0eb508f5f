// Codes the filter panel refuses, and checks that fail on the database, driven through the window
// with real message boxes (JanelaRelatorio answers them) on the small host database of
// RelatorioFixture: a refused value stays refused on every leave and before every run, until it
// passes or is cleared.

#include "JanelaRelatorioFixture.h"

#include "i18n/LangTranslator.h"

#include <QCheckBox>
#include <QLineEdit>

namespace {

class RecusasJanela : public RelatorioFixture {
protected:
    void SetUp() override {
        RelatorioFixture::SetUp();
        sql(QStringLiteral(
            "INSERT INTO ZENTA_FIN__REGIAO_REPRESENTANTE (CODIGO_REPRESENTANTE, "
            "SEQUENCIAL_REGIAO_VENDA) VALUES (1, 1), (2, 2);"
            "INSERT INTO ZENTA_FIN__CLIENTE_REPRESENTANTE (CODIGO_CLIENTE, CODIGO_REPRESENTANTE) "
            "VALUES (100, 1), (200, 2);"));
        // Rows for every filter below, so that a run that got through would print something.
        titulo(1, "T-1", "20/06/2024", 100);
        titulo(2, "T-2", "20/06/2024", 200,
               QStringLiteral("CODIGO_CLIENTE = 200, CODIGO_REPRESENTANTE = 2"));
    }

    void TearDown() override {
        execucao.fecha();
        RelatorioFixture::TearDown();
    }

    TF_RTituloReceberAberto& abre(const char* usuario) {
        consultas(usuario);
        execucao.abre(data("01/06/2024"), data("30/06/2024"), data("28/06/2024"));
        return *execucao.janela;
    }

    QStringList avisos() const { return execucao.avisos; }

    JanelaRelatorio execucao;
};

// Each warn-and-stop check of the panel, in the form of the window its message belongs to.
struct Recusada {
    const char* nome;
    const char* usuario; // ANA sees every region (open form), BIA only region 1 (regional form)
    const char* campo;
    const char* rotulo;
    const char* texto;
    const char* aviso;
    // The name label beside the refused field: none, or the all-marker where the refusal empties
    // the field.
    const char* nome_;
};

void PrintTo(const Recusada& r, std::ostream* os) {
    *os << r.nome;
}

class CadaRecusa : public RecusasJanela, public testing::WithParamInterface<Recusada> {};

// Refused when left with Tab, again when left with Tab once more, and again when Visualiza is
// pressed while the window has not got the activation back from the box (nothing gave it back,
// as on a desktop without a window manager): no run ever starts from the refused value.
TEST_P(CadaRecusa, OnEveryLeaveAndBeforeTheRun) {
    const Recusada& r = GetParam();
    TF_RTituloReceberAberto& j = abre(r.usuario);
    auto* campo = j.findChild<QLineEdit*>(QString::fromLatin1(r.campo));
    auto* rotulo = j.findChild<QLabel*>(QString::fromLatin1(r.rotulo));
    ASSERT_TRUE(campo != nullptr && rotulo != nullptr);
    const QString texto = QString::fromLatin1(r.texto);
    const QString aviso = QString::fromUtf8(r.aviso);

    campo->setFocus(Qt::TabFocusReason);
    const auto digita = [&] {
        // The head-office field empties a refused number; the user types it again.
        if (campo->text() != texto) {
            campo->selectAll();
            QTest::keyClicks(campo, texto);
        }
    };
    for (int vez = 1; vez <= 2; ++vez) {
        digita();
        QTest::keyClick(campo, Qt::Key_Tab);
        EXPECT_EQ(avisos(), QStringList(vez, aviso)) << "leave " << vez;
        EXPECT_EQ(j.focusWidget(), campo) << "leave " << vez;
        EXPECT_EQ(rotulo->text(), QString::fromUtf8(r.nome_)) << "leave " << vez;
        if (vez == 1)
            execucao.reativa();
    }

    digita();
    execucao.visualiza();
    EXPECT_EQ(avisos(), QStringList(3, aviso));
    EXPECT_TRUE(execucao.saidas.empty()) << "a run started from a refused value";
    EXPECT_EQ(j.focusWidget(), campo);
    EXPECT_TRUE(execucao.falhas.isEmpty()) << execucao.falhas.join(u'\n');

    // Cleared, the field stands for all again and the run goes.
    execucao.reativa();
    campo->setFocus(Qt::TabFocusReason);
    campo->clear();
    execucao.visualiza();
    EXPECT_EQ(avisos().size(), 3);
    EXPECT_EQ(execucao.saidas.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Painel, CadaRecusa,
    testing::Values(
        Recusada{"AgenteFormaAberta", "ANA", "NumEdit2", "Label8", "9", "Agente inexistente !", ""},
        Recusada{"MatrizFormaAberta", "ANA", "NumEdit7", "Label14", "222",
                 "Este CNPJ não pertence a uma matriz!", "< Todos >"},
        Recusada{"RegiaoFormaRegional", "BIA", "NumEdit1", "Label11", "2",
                 "Região de venda não cadastrada para o usuário!", ""},
        Recusada{"AgenteFormaRegional", "BIA", "NumEdit2", "Label8", "2",
                 "Agente inexistente para esta Região de Venda!", ""},
        Recusada{"MatrizFormaRegional", "BIA", "NumEdit7", "Label14", "222",
                 "O CNPJ não existe ou o usuário não tem permissão de visualiza-lo!", "< Todos >"},
        Recusada{"ClienteFormaRegional", "BIA", "NumEdit3", "lbCliente", "222",
                 "Cliente não cadastrado para este agente!", ""}),
    [](const testing::TestParamInfo<Recusada>& info) { return std::string(info.param.nome); });

// A value refused in one field is checked again when another field's search button moves the
// focus, even while the window did not get the activation back: the search does not open.
TEST_F(RecusasJanela, ARefusedValueStopsAnotherFieldsSearch) {
    TF_RTituloReceberAberto& j = abre("ANA");
    j.NumEdit2->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(j.NumEdit2, QStringLiteral("9"));
    QTest::keyClick(j.NumEdit2, Qt::Key_Tab);
    ASSERT_EQ(avisos().size(), 1);

    // The fixture leaves the lookup dialog to the test: a search that opens is noted and closed.
    bool pesquisou = false;
    QTimer vigia;
    vigia.setInterval(5);
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        if (execucao.dialogo->isVisible()) {
            pesquisou = true;
            execucao.dialogo->reject();
        }
    });
    vigia.start();
    j.b_banco->click();
    EXPECT_EQ(avisos().size(), 2);
    EXPECT_FALSE(pesquisou);
    EXPECT_EQ(j.focusWidget(), j.NumEdit2);
}

// A check that fails on the database goes to the error window; the field keeps the focus, shows
// no name of the value before, and is checked again before a run.
struct FalhaBanco {
    const char* nome;
    const char* campo;
    const char* rotulo;
    const char* valido;
    const char* nomeValido;
    const char* tabela; // dropped between the two values
    const char* outro;
};

void PrintTo(const FalhaBanco& f, std::ostream* os) {
    *os << f.nome;
}

class CheckFailingOnTheDatabase : public RecusasJanela,
                                  public testing::WithParamInterface<FalhaBanco> {};

TEST_P(CheckFailingOnTheDatabase, KeepsTheFocusAndNoStaleName) {
    const FalhaBanco& f = GetParam();
    TF_RTituloReceberAberto& j = abre("ANA");
    auto* campo = j.findChild<QLineEdit*>(QString::fromLatin1(f.campo));
    auto* rotulo = j.findChild<QLabel*>(QString::fromLatin1(f.rotulo));
    ASSERT_TRUE(campo != nullptr && rotulo != nullptr);

    campo->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(campo, QString::fromLatin1(f.valido));
    QTest::keyClick(campo, Qt::Key_Tab);
    ASSERT_EQ(rotulo->text(), QString::fromUtf8(f.nomeValido));

    sql(QStringLiteral("DROP TABLE %1").arg(QString::fromLatin1(f.tabela)));
    campo->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(campo, QString::fromLatin1(f.outro));
    QTest::keyClick(campo, Qt::Key_Tab);
    EXPECT_EQ(execucao.falhas.size(), 1);
    EXPECT_EQ(j.focusWidget(), campo);
    EXPECT_EQ(rotulo->text(), QString());

    execucao.visualiza();
    EXPECT_EQ(execucao.falhas.size(), 2);
    EXPECT_TRUE(execucao.saidas.empty());
    EXPECT_TRUE(avisos().isEmpty()) << avisos().join(u'\n');
}

INSTANTIATE_TEST_SUITE_P(Painel, CheckFailingOnTheDatabase,
                         testing::Values(FalhaBanco{"Banco", "NumEdit6", "labelbanco", "341",
                                                    "Banco A", "ZENTA_FIN__BANCO", "237"},
                                         FalhaBanco{"Agente", "NumEdit2", "Label8", "1", "Rui",
                                                    "ZENTA_FIN__REPRESENTANTE", "2"}),
                         [](const testing::TestParamInfo<FalhaBanco>& info) {
                             return std::string(info.param.nome);
                         });

// A region that passes goes on to the agent field, wherever the user was going; an empty region
// lets the focus go where it was going.
TEST_F(RecusasJanela, LeavingARegionGoesOnToTheAgent) {
    TF_RTituloReceberAberto& j = abre("ANA");
    j.NumEdit1->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(j.NumEdit1, QStringLiteral("2"));
    QTest::mouseClick(j.NumEdit6, Qt::LeftButton);
    EXPECT_EQ(j.Label11->text(), QStringLiteral("NORTE"));
    EXPECT_EQ(j.focusWidget(), j.NumEdit2);

    j.NumEdit1->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(j.NumEdit1, QStringLiteral("0"));
    QTest::mouseClick(j.NumEdit6, Qt::LeftButton);
    EXPECT_EQ(j.Label11->text(), QStringLiteral("< Todas >"));
    EXPECT_EQ(j.focusWidget(), j.NumEdit6);

    // Taken away by the run, the focus goes nowhere and the run goes on.
    j.NumEdit1->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(j.NumEdit1, QStringLiteral("1"));
    execucao.visualiza();
    EXPECT_EQ(j.Label11->text(), QStringLiteral("SUL"));
    EXPECT_EQ(execucao.saidas.size(), 1u);
    EXPECT_TRUE(avisos().isEmpty()) << avisos().join(u'\n');
}

// The library frees its lookup dialog at LibExit; a non-modal window still open then says so
// when a search is asked for, instead of using the freed dialog.
TEST_F(RecusasJanela, ASearchAfterTheDialogWasFreedFailsWithAMessage) {
    TF_RTituloReceberAberto& j = abre("ANA");
    execucao.dialogo.reset();
    j.b_banco->click();
    EXPECT_EQ(execucao.falhas, QStringList{"A janela de pesquisa não está disponível."});
}

// The ageing summary's limits: off by default, the field follows the box, the box is disabled
// while only settled titles are asked for, and limits that break the rule stop the run with the
// rule in the window's language, the focus on the field.
TEST_F(RecusasJanela, AgeingLimitsAreCheckedBeforeTheRunInTheWindowsLanguage) {
    TF_RTituloReceberAberto& j = abre("ANA");
    EXPECT_FALSE(j.ChkBxResumoFaixas->isChecked());
    EXPECT_FALSE(j.edFaixasAtraso->isEnabled());
    EXPECT_EQ(j.edFaixasAtraso->text(), QStringLiteral("30;60;90;120"));
    j.ChkBxResumoFaixas->click();
    EXPECT_TRUE(j.edFaixasAtraso->isEnabled());

    j.rgSituacao->item(1)->click();
    EXPECT_FALSE(j.ChkBxResumoFaixas->isEnabled());
    EXPECT_FALSE(j.edFaixasAtraso->isEnabled());
    EXPECT_FALSE(j.OpcoesDoRelatorio().resumoFaixas);
    j.rgSituacao->item(2)->click();
    EXPECT_TRUE(j.edFaixasAtraso->isEnabled());
    EXPECT_TRUE(j.OpcoesDoRelatorio().resumoFaixas);

    const struct {
        int lingua;
        const char* legenda;
        const char* aviso;
    } casos[] = {
        {i18n::Portuguese, "Imprimir Resumo por Faixa de Atraso",
         "Faixas de atraso: \"30;90;60\" não vale. Informe de 1 a 8 limites em dias, números "
         "inteiros maiores que zero em ordem crescente, separados por \";\"."},
        {i18n::Spanish, "Imprimir Resumen de Antigüedad de Saldos",
         "Tramos de antigüedad: \"30;90;60\" no es válido. Informe de 1 a 8 límites en días, "
         "números enteros mayores que cero en orden creciente, separados por \";\"."},
        {i18n::English, "Print Ageing Summary",
         "Ageing bands: \"30;90;60\" is not valid. Enter 1 to 8 limits in days, whole numbers "
         "greater than zero in ascending order, separated by \";\"."},
    };
    i18n::LangDispatcher lingua;
    j.siLang_F_Print_Form5->setDispatcher(&lingua);
    j.siLang_F_RTituloReceberAberto->setDispatcher(&lingua);
    j.edFaixasAtraso->setText(QStringLiteral("30;90;60"));
    for (const auto& caso : casos) {
        lingua.setActiveLanguage(caso.lingua);
        EXPECT_EQ(j.ChkBxResumoFaixas->text(), QString::fromUtf8(caso.legenda));
        execucao.avisos.clear();
        execucao.visualiza();
        EXPECT_EQ(avisos(), QStringList{QString::fromUtf8(caso.aviso)});
        EXPECT_TRUE(execucao.saidas.empty());
        EXPECT_EQ(j.focusWidget(), j.edFaixasAtraso);
        execucao.reativa();
    }

    j.edFaixasAtraso->setText(QStringLiteral("15;45"));
    execucao.avisos.clear();
    execucao.visualiza();
    EXPECT_TRUE(avisos().isEmpty()) << avisos().join(u'\n');
    EXPECT_EQ(execucao.saidas.size(), 1u);
    EXPECT_EQ(j.OpcoesDoRelatorio().faixasAtraso, QList<int>({15, 45}));
}

} // namespace
