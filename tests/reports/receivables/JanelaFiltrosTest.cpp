#include "QtPrinters.h"

#include "RelatorioFixture.h"
#include "errors/ExceptionHandling.h"
#include "lookup/C_PesquisaGlobal5.h"
#include "reports/receivables/U_RTituloReceberAberto.h"
#include "session/U_RotinasBanco.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

namespace {

// Answers the modal windows that the panel opens while a test drives it: warning boxes are
// recorded and closed with OK; the lookup dialog has its rows recorded ("col1|col2|..."), then
// runs the test's choice (by default nothing, which cancels it).
class Modais {
public:
    explicit Modais(TF_PesquisaGlobal5& dialogo)
        : dialogo_(dialogo) {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] { atende(); });
        timer_.start();
    }

    QStringList avisos;
    QList<QStringList> pesquisas;
    std::function<void(TF_PesquisaGlobal5&)> escolha;

    // Chooses the row whose column (0-based) shows the text.
    static std::function<void(TF_PesquisaGlobal5&)> linha(int coluna, const QString& texto) {
        return [coluna, texto](TF_PesquisaGlobal5& d) {
            QAbstractItemModel* m = d.DBGrid1->model();
            for (int r = 0; r < m->rowCount(); ++r) {
                if (m->index(r, coluna).data().toString() == texto) {
                    d.DBGrid1->setCurrentIndex(m->index(r, coluna));
                    d.B_OKClick();
                    return;
                }
            }
            ADD_FAILURE() << "no row shows " << texto.toStdString();
        };
    }

private:
    void atende() {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            avisos << box->text();
            box->done(QMessageBox::Ok);
        } else if (modal == &dialogo_ && dialogo_.isVisible()) {
            QStringList linhas;
            QAbstractItemModel* m = dialogo_.DBGrid1->model();
            for (int r = 0; r < m->rowCount(); ++r) {
                QStringList celulas;
                for (int c = 0; c < m->columnCount(); ++c)
                    celulas << m->index(r, c).data().toString();
                linhas << celulas.join(u'|');
            }
            pesquisas << linhas;
            if (escolha)
                escolha(dialogo_);
            if (dialogo_.isVisible())
                dialogo_.reject();
        }
    }

    TF_PesquisaGlobal5& dialogo_;
    QTimer timer_;
};

class JanelaFiltrosTest : public RelatorioFixture {
protected:
    void SetUp() override {
        RelatorioFixture::SetUp();
        sql(QStringLiteral(
            "INSERT INTO ZENTA_FIN__REGIAO_REPRESENTANTE (CODIGO_REPRESENTANTE, "
            "SEQUENCIAL_REGIAO_VENDA) VALUES (1, 1), (2, 2);"
            "INSERT INTO ZENTA_FIN__CLIENTE_REPRESENTANTE (CODIGO_CLIENTE, CODIGO_REPRESENTANTE) "
            "VALUES (100, 1), (200, 2);"));
        setFailureHandler([this](const QString& mensagem) { falhas << mensagem; });
    }

    void TearDown() override {
        modais.reset();
        janela_.reset();
        dialogo_.reset();
        setFailureHandler({});
        RelatorioFixture::TearDown();
    }

    // The window of the user, shown and active, with the library's lookup dialog.
    TF_RTituloReceberAberto& janela(const char* usuario = "ANA") {
        consultas(usuario);
        dialogo_ = std::make_unique<TF_PesquisaGlobal5>();
        janela_ = std::make_unique<TF_RTituloReceberAberto>(nullptr, dialogo_.get());
        modais = std::make_unique<Modais>(*dialogo_);
        janela_->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(janela_.get()));
        return *janela_;
    }

    // Leaves the field for another control, as a click elsewhere would.
    // A warning box takes the activation; the window gets it back (the offscreen platform has no
    // window manager to hand it back) before the test goes on.
    void reativa() {
        janela_->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(janela_.get()));
    }

    // Leaves the focused field for another control, as a click elsewhere would.
    void sai(QWidget* para) {
        para->setFocus(Qt::MouseFocusReason);
        reativa();
    }

    QStringList falhas;
    std::unique_ptr<Modais> modais;
    std::unique_ptr<TF_PesquisaGlobal5> dialogo_;
    std::unique_ptr<TF_RTituloReceberAberto> janela_;
};

TEST_F(JanelaFiltrosTest, ShowingTheWindowSetsTheDefaults) {
    TF_RTituloReceberAberto& j = janela();
    EXPECT_EQ(j.windowTitle(), QStringLiteral("Relatório Títulos Receber Geral"));
    EXPECT_EQ(j.DBLookupComboBox2->currentText(), QStringLiteral("< Todas >"));
    EXPECT_EQ(j.DBLookupComboBox2->currentData().toDouble(), 0.0);
    EXPECT_EQ(j.DBLookupComboBox2->count(), 3); // "< Todas >" and ANA's two companies
    EXPECT_TRUE(j.MemoEmpresa->toPlainText().isEmpty());
    EXPECT_FALSE(j.AdrockDateTimeEdit1->date().isValid());
    EXPECT_FALSE(j.AdrockDateTimeEdit2->date().isValid());
    EXPECT_EQ(j.AdrockDateTimeEdit3->date(), QDate::currentDate());

    const std::pair<TNumEdit*, QLabel*> codigos[] = {
        {j.NumEdit1, j.Label11},        {j.NumEdit2, j.Label8},
        {j.NumEdit8, j.Label20},        {j.NumEdit5, j.labelEspecie},
        {j.edIndice, j.labelindice},    {j.NumEdit6, j.labelbanco},
        {j.NumEdit9, j.LabelTipoBaixa}, {j.nCodigoObjetoCusto, j.lblCodigoObjetoCusto},
        {j.NumEdtBordero, j.lblBordero}};
    for (const auto& [campo, nome] : codigos) {
        EXPECT_EQ(campo->value(), 0.0) << campo->objectName();
        const QString marca = (campo == j.NumEdit1 || campo == j.NumEdit5)
                                  ? QStringLiteral("< Todas >")
                                  : QStringLiteral("< Todos >");
        EXPECT_EQ(nome->text(), marca) << nome->objectName();
        EXPECT_TRUE(nome->font().bold());
    }
    EXPECT_EQ(j.Label14->text(), QStringLiteral("< Todos >"));
    EXPECT_EQ(j.lbCliente->text(), QStringLiteral("< Todos >"));
    EXPECT_FALSE(j.NumEdit9->isEnabled());
    EXPECT_FALSE(j.LabelCodTipoBaixa->isEnabled());
    EXPECT_EQ(j.b_regiao->focusPolicy(), Qt::NoFocus);

    EXPECT_TRUE(j.chkOrigemAdiantamento->isChecked());
    EXPECT_FALSE(j.chkOrigemContrato->isChecked());
    EXPECT_TRUE(j.chkOrigemConversao->isChecked());
    EXPECT_TRUE(j.chkOrigemDiversos->isChecked());
    EXPECT_TRUE(j.chkOrigemFaturamento->isChecked());
    EXPECT_FALSE(j.chkOrigemPrevisoes->isChecked());
    EXPECT_EQ(j.rgPeriodo->itemIndex(), 0);
    EXPECT_EQ(j.rgSituacao->itemIndex(), 0);
    EXPECT_EQ(j.rgQuebra->itemIndex(), 0);
    EXPECT_TRUE(falhas.isEmpty()) << falhas.join(u'\n').toStdString();
}

TEST_F(JanelaFiltrosTest, EveryPeriodChoiceResetsTheBaseDateToToday) {
    TF_RTituloReceberAberto& j = janela();
    for (int item : {1, 2, 0}) {
        j.AdrockDateTimeEdit3->setDate(QDate(2020, 1, 15));
        j.rgPeriodo->item(item)->click();
        EXPECT_EQ(j.AdrockDateTimeEdit3->date(), QDate::currentDate()) << item;
    }
}

TEST_F(JanelaFiltrosTest, WriteOffTypeOnlyWithSettledTitles) {
    TF_RTituloReceberAberto& j = janela();
    j.b_tipobaixa->click();
    EXPECT_TRUE(modais->pesquisas.isEmpty()) << "no search while Pendentes";

    j.rgSituacao->item(1)->click();
    EXPECT_TRUE(j.NumEdit9->isEnabled());
    EXPECT_TRUE(j.LabelCodTipoBaixa->isEnabled());
    modais->escolha = Modais::linha(0, QStringLiteral("2"));
    j.b_tipobaixa->click();
    ASSERT_EQ(modais->pesquisas.size(), 1);
    EXPECT_EQ(j.NumEdit9->value(), 2.0);
    EXPECT_EQ(j.LabelTipoBaixa->text(), QStringLiteral("CANCELAMENTO"));

    j.rgSituacao->item(0)->click();
    EXPECT_EQ(j.NumEdit9->value(), 0.0);
    EXPECT_EQ(j.LabelTipoBaixa->text(), QStringLiteral("< Todos >"));
    EXPECT_FALSE(j.NumEdit9->isEnabled());
    EXPECT_FALSE(j.LabelCodTipoBaixa->isEnabled());

    j.rgSituacao->item(2)->click();
    EXPECT_TRUE(j.NumEdit9->isEnabled());
}

TEST_F(JanelaFiltrosTest, F3InAFieldRunsItsSearch) {
    TF_RTituloReceberAberto& j = janela();
    j.rgSituacao->item(2)->click();
    // Each field with the first row its search lists.
    const std::pair<QWidget*, QString> casos[] = {
        {j.MemoEmpresa, QStringLiteral("1|( 01) Empresa Um")},
        {j.NumEdit1, QStringLiteral("NORTE|2")},
        {j.NumEdit2, QStringLiteral("1|Rui|")},
        {j.NumEdit7, QStringLiteral("111|Alfa")},
        {j.NumEdit3, QStringLiteral("100|111|Alfa|")},
        {j.NumEdit8, QStringLiteral("70|Varejista")},
        {j.mmEspecies, QStringLiteral("1|Duplicata")},
        {j.mmEspeciesDesc, QStringLiteral("1|Duplicata")},
        {j.NumEdit5, QStringLiteral("1|CARTEIRA")},
        {j.edIndice, QStringLiteral("1|REAL")},
        {j.NumEdit6, QStringLiteral("237|Banco B")},
        {j.NumEdit9, QStringLiteral("1|RECEBIMENTO")},
        {j.nCodigoObjetoCusto, QStringLiteral("5|Projeto X")},
        {j.NumEdtBordero, QStringLiteral("1|||Banco")},
    };
    for (const auto& [campo, primeira] : casos) {
        modais->pesquisas.clear();
        campo->setFocus(Qt::TabFocusReason);
        QTest::keyClick(campo, Qt::Key_F3, Qt::ShiftModifier);
        ASSERT_EQ(modais->pesquisas.size(), 1) << campo->objectName();
        ASSERT_FALSE(modais->pesquisas.first().isEmpty()) << campo->objectName();
        EXPECT_TRUE(modais->pesquisas.first().contains(primeira))
            << campo->objectName() << ": " << modais->pesquisas.first().join(u'/').toStdString();
    }
    EXPECT_TRUE(falhas.isEmpty()) << falhas.join(u'\n').toStdString();

    // Accepting writes the value and runs the field's check.
    modais->escolha = Modais::linha(0, QStringLiteral("341"));
    j.NumEdit6->setFocus(Qt::TabFocusReason);
    QTest::keyClick(j.NumEdit6, Qt::Key_F3);
    EXPECT_EQ(j.NumEdit6->value(), 341.0);
    EXPECT_EQ(j.labelbanco->text(), QStringLiteral("Banco A"));
}

TEST_F(JanelaFiltrosTest, RegionOutsideTheUsersRegionsIsRefused) {
    TF_RTituloReceberAberto& j = janela("BIA");
    j.NumEdit1->setFocus(Qt::TabFocusReason);
    j.NumEdit1->setText(QStringLiteral("2"));
    sai(j.NumEdit2);
    EXPECT_EQ(modais->avisos, QStringList{QStringLiteral("Região de venda não cadastrada para o "
                                                         "usuário!")});
    EXPECT_EQ(j.focusWidget(), j.NumEdit1);
    EXPECT_EQ(j.Label11->text(), QString()) << "no name beside a refused code";

    // The search offers only the user's region, and choosing it names it.
    modais->escolha = Modais::linha(1, QStringLiteral("1"));
    j.NumEdit1->setText(QStringLiteral("0"));
    j.b_regiao->click();
    ASSERT_EQ(modais->pesquisas.size(), 1);
    EXPECT_EQ(modais->pesquisas.first(), QStringList{QStringLiteral("SUL|1")});
    EXPECT_EQ(j.NumEdit1->value(), 1.0);
    EXPECT_EQ(j.Label11->text(), QStringLiteral("SUL"));
    EXPECT_EQ(modais->avisos.size(), 1);
}

TEST_F(JanelaFiltrosTest, OpenFormAcceptsAnyRegion) {
    TF_RTituloReceberAberto& j = janela("ANA");
    j.NumEdit1->setFocus(Qt::TabFocusReason);
    j.NumEdit1->setText(QStringLiteral("2"));
    sai(j.NumEdit2);
    EXPECT_TRUE(modais->avisos.isEmpty());
    EXPECT_EQ(j.Label11->text(), QStringLiteral("NORTE"));
}

TEST_F(JanelaFiltrosTest, UnknownAgentWarnsKeepsFocusAndBlocksOtherSearches) {
    TF_RTituloReceberAberto& j = janela();
    j.NumEdit2->setFocus(Qt::TabFocusReason);
    j.NumEdit2->setText(QStringLiteral("9"));
    sai(j.NumEdit7);
    EXPECT_EQ(modais->avisos, QStringList{QStringLiteral("Agente inexistente !")});
    EXPECT_EQ(j.focusWidget(), j.NumEdit2);
    EXPECT_TRUE(j.Label8->text().isEmpty());

    // Another field's search first leaves the agent, which refuses again: no search opens.
    j.b_banco->click();
    reativa();
    EXPECT_EQ(modais->avisos.size(), 2);
    EXPECT_TRUE(modais->pesquisas.isEmpty());
    EXPECT_EQ(j.focusWidget(), j.NumEdit2);
}

TEST_F(JanelaFiltrosTest, AgentOutsideTheRegionInTheRegionalForm) {
    TF_RTituloReceberAberto& j = janela("BIA");
    j.NumEdit2->setFocus(Qt::TabFocusReason);
    j.NumEdit2->setText(QStringLiteral("2"));
    sai(j.NumEdit7);
    EXPECT_EQ(modais->avisos,
              QStringList{QStringLiteral("Agente inexistente para esta Região de Venda!")});
    j.NumEdit2->setText(QStringLiteral("1"));
    sai(j.NumEdit7);
    EXPECT_EQ(j.Label8->text(), QStringLiteral("Rui"));
}

// Leaving a code field: its check, then its name label. A refused value keeps the focus on the
// field with no name beside it (an emptied head office shows the all-marker); a code without a
// check is accepted even when nothing matches it.
struct CasoSaida {
    const char* usuario;
    const char* campo;
    const char* texto;
    const char* label;
    QString aviso;    // the warning box, if any
    QString falha;    // the error window's text, if any
    QString nome;     // the name label afterwards
    QString textoFim; // the field's text afterwards
};

class LeavingAFieldTest : public JanelaFiltrosTest,
                          public ::testing::WithParamInterface<CasoSaida> {};

TEST_P(LeavingAFieldTest, ChecksAndNames) {
    const CasoSaida& caso = GetParam();
    TF_RTituloReceberAberto& j = janela(caso.usuario);
    auto* campo = j.findChild<QLineEdit*>(QString::fromLatin1(caso.campo));
    auto* label = j.findChild<QLabel*>(QString::fromLatin1(caso.label));
    ASSERT_TRUE(campo != nullptr && label != nullptr);
    campo->setFocus(Qt::TabFocusReason);
    campo->setText(QString::fromLatin1(caso.texto));
    sai(j.NumEdit6);

    EXPECT_EQ(modais->avisos, caso.aviso.isEmpty() ? QStringList{} : QStringList{caso.aviso});
    EXPECT_EQ(falhas, caso.falha.isEmpty() ? QStringList{} : QStringList{caso.falha});
    const bool recusado = !caso.aviso.isEmpty() || !caso.falha.isEmpty();
    EXPECT_EQ(j.focusWidget(), recusado ? static_cast<QWidget*>(campo) : j.NumEdit6);
    EXPECT_EQ(label->text(), caso.nome);
    EXPECT_EQ(campo->text(), caso.textoFim);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, LeavingAFieldTest,
    ::testing::Values(CasoSaida{"ANA", "NumEdit7", "111", "Label14", "", "", "Alfa", "111"},
                      CasoSaida{"ANA", "NumEdit7", "222", "Label14",
                                "Este CNPJ não pertence a uma matriz!", "", "< Todos >", ""},
                      CasoSaida{"BIA", "NumEdit7", "111", "Label14", "", "", "Alfa", "111"},
                      CasoSaida{"BIA", "NumEdit7", "222", "Label14",
                                "O CNPJ não existe ou o usuário não tem permissão de visualiza-lo!",
                                "", "< Todos >", ""},
                      CasoSaida{"ANA", "NumEdit7", "0", "Label14", "", "", "< Todos >", "0"},
                      CasoSaida{"ANA", "NumEdit3", "222", "lbCliente", "", "", "Beta", "222"},
                      CasoSaida{"ANA", "NumEdit3", "999", "lbCliente", "", "", "", "999"},
                      CasoSaida{"BIA", "NumEdit3", "111", "lbCliente", "", "", "Alfa", "111"},
                      CasoSaida{"BIA", "NumEdit3", "222", "lbCliente",
                                "Cliente não cadastrado para este agente!", "", "", "222"},
                      CasoSaida{"ANA", "edIndice", "2", "labelindice", "", "", "DOLAR", "2"},
                      CasoSaida{"ANA", "edIndice", "9", "labelindice", "", "Índice inválido !", "",
                                "9"},
                      CasoSaida{"ANA", "nCodigoObjetoCusto", "5", "lblCodigoObjetoCusto", "", "",
                                "Projeto X", "5"},
                      CasoSaida{"ANA", "nCodigoObjetoCusto", "6", "lblCodigoObjetoCusto", "",
                                "Objeto de Custo Inválido", "", "6"},
                      CasoSaida{"ANA", "NumEdit8", "70", "Label20", "", "", "Varejista", "70"},
                      CasoSaida{"ANA", "NumEdit8", "71", "Label20", "", "", "", "71"},
                      CasoSaida{"ANA", "NumEdit5", "2", "labelEspecie", "", "", "SIMPLES", "2"},
                      CasoSaida{"ANA", "NumEdit5", "0", "labelEspecie", "", "", "< Todas >", "0"}));

// The focus can come back to a tax-number field with the window's own activation (closing the
// preview, say); leaving the field afterwards still runs its check, so a cleared customer or head
// office never keeps the name of the one before.
TEST_F(JanelaFiltrosTest, AFieldFocusedByTheWindowsActivationIsCheckedWhenLeft) {
    TF_RTituloReceberAberto& j = janela();
    const std::pair<QLineEdit*, QLabel*> campos[] = {{j.NumEdit3, j.lbCliente},
                                                     {j.NumEdit7, j.Label14}};
    for (const auto& [campo, nome] : campos) {
        campo->setFocus(Qt::TabFocusReason);
        campo->setText(QStringLiteral("111"));
        sai(j.NumEdit6);
        ASSERT_EQ(nome->text(), QStringLiteral("Alfa")) << campo->objectName().toStdString();

        campo->setFocus(Qt::ActiveWindowFocusReason);
        campo->clear();
        sai(j.NumEdit6);
        EXPECT_EQ(nome->text(), QStringLiteral("< Todos >")) << campo->objectName().toStdString();
    }
}

// A period date that is no date of the calendar is refused when left, as the code checks are.
TEST_F(JanelaFiltrosTest, AnImpossibleDateIsRefusedWhenLeft) {
    TF_RTituloReceberAberto& j = janela();
    j.AdrockDateTimeEdit1->setFocus(Qt::TabFocusReason);
    j.AdrockDateTimeEdit1->selectAll();
    QTest::keyClicks(j.AdrockDateTimeEdit1, QStringLiteral("31022025"));
    sai(j.AdrockDateTimeEdit2);
    EXPECT_EQ(modais->avisos, QStringList{QStringLiteral("Data inválida: 31/02/2025.\nInforme uma "
                                                         "data existente no formato dd/mm/aaaa.")});
    EXPECT_EQ(j.focusWidget(), j.AdrockDateTimeEdit1);
}

// The company list keeps the codes, one a line, as the run reads them; their names show beside it.
TEST_F(JanelaFiltrosTest, TheCompanyListShowsTheNamesOfItsCodes) {
    TF_RTituloReceberAberto& j = janela();
    EXPECT_EQ(j.lblEmpresas->text(), QStringLiteral("< Todas >"));
    modais->escolha = Modais::linha(0, QStringLiteral("1"));
    j.b_filial->click();
    reativa(); // the lookup dialog had the activation
    EXPECT_EQ(j.MemoEmpresa->toPlainText(), QStringLiteral("1"));
    EXPECT_EQ(j.lblEmpresas->text(), QStringLiteral("1 - Empresa Um"));

    j.MemoEmpresa->appendPlainText(QStringLiteral("2\n9"));
    sai(j.NumEdit6);
    EXPECT_EQ(j.lblEmpresas->text(), QStringLiteral("1 - Empresa Um\n2 - Empresa Dois\n9"));
    EXPECT_EQ(j.LeFiltros().empresas,
              (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("9")}));
}

// Narrower filters never contradict wider ones: a region chosen resets the agent, opening the
// agent search empties the head office, an agent chosen empties the customer, opening the
// head-office search empties the customer.
TEST_F(JanelaFiltrosTest, SearchesClearTheNarrowerFilters) {
    TF_RTituloReceberAberto& j = janela();
    j.NumEdit2->setValue(2);
    j.Label8->setText(QStringLiteral("Eva"));
    modais->escolha = Modais::linha(1, QStringLiteral("1"));
    j.b_regiao->click();
    EXPECT_EQ(j.NumEdit1->value(), 1.0);
    EXPECT_EQ(j.Label11->text(), QStringLiteral("SUL"));
    EXPECT_EQ(j.NumEdit2->value(), 0.0);
    EXPECT_EQ(j.Label8->text(), QStringLiteral("< Todos >"));
    EXPECT_EQ(j.focusWidget(), j.NumEdit2);

    // The region narrows the agents; cancelling still empties the head office but not the
    // customer.
    j.NumEdit7->setText(QStringLiteral("111"));
    j.Label14->setText(QStringLiteral("Alfa"));
    j.NumEdit3->setText(QStringLiteral("222"));
    modais->escolha = nullptr;
    modais->pesquisas.clear();
    j.b_representante->click();
    ASSERT_EQ(modais->pesquisas.size(), 1);
    EXPECT_EQ(modais->pesquisas.first(), QStringList{QStringLiteral("1|Rui|")});
    EXPECT_TRUE(j.NumEdit7->text().isEmpty());
    EXPECT_EQ(j.Label14->text(), QStringLiteral("< Todos >"));
    EXPECT_EQ(j.NumEdit3->text(), QStringLiteral("222"));

    modais->escolha = Modais::linha(0, QStringLiteral("1"));
    j.b_representante->click();
    EXPECT_EQ(j.NumEdit2->value(), 1.0);
    EXPECT_EQ(j.Label8->text(), QStringLiteral("Rui"));
    EXPECT_TRUE(j.NumEdit3->text().isEmpty());
    EXPECT_EQ(j.lbCliente->text(), QStringLiteral("< Todos >"));

    j.NumEdit3->setText(QStringLiteral("111"));
    modais->escolha = nullptr;
    j.SpeedButton1->click();
    EXPECT_TRUE(j.NumEdit3->text().isEmpty());
    EXPECT_TRUE(modais->avisos.isEmpty());
    EXPECT_TRUE(falhas.isEmpty()) << falhas.join(u'\n').toStdString();
}

TEST_F(JanelaFiltrosTest, BorderoNotFoundLeavesZeroAndAnEmptyLabel) {
    TF_RTituloReceberAberto& j = janela();
    j.NumEdtBordero->setFocus(Qt::TabFocusReason);
    j.NumEdtBordero->setText(QStringLiteral("99"));
    sai(j.NumEdit6);
    EXPECT_EQ(modais->avisos,
              QStringList{QStringLiteral("Bôrdero não encontrado. Por favor Verifique!")});
    EXPECT_EQ(j.NumEdtBordero->value(), 0.0);
    EXPECT_TRUE(j.lblBordero->text().isEmpty());
    EXPECT_EQ(j.focusWidget(), j.NumEdtBordero);

    sai(j.NumEdit6);
    EXPECT_EQ(j.lblBordero->text(), QStringLiteral("< Todos >"));

    // Bordereau 1 belongs to company 1: found while no company is listed, not with company 2.
    j.NumEdtBordero->setFocus(Qt::TabFocusReason);
    j.NumEdtBordero->setText(QStringLiteral("1"));
    sai(j.NumEdit6);
    EXPECT_EQ(j.lblBordero->text(), QStringLiteral("1"));
    LimpaClausulaIn(2);
    InsereClausulaIn(2, 2);
    j.NumEdtBordero->setFocus(Qt::TabFocusReason);
    sai(j.NumEdit6);
    EXPECT_EQ(j.NumEdtBordero->value(), 0.0);
    EXPECT_EQ(modais->avisos.size(), 2);
}

TEST_F(JanelaFiltrosTest, ListButtonsOfferOnlyWhatIsNotListed) {
    TF_RTituloReceberAberto& j = janela();
    j.mmEspecies->setPlainText(QStringLiteral("1\n\n"));
    j.btnEspeciesDesc->click();
    j.btnEspecies->click();
    ASSERT_EQ(modais->pesquisas.size(), 2);
    EXPECT_EQ(modais->pesquisas.at(0), QStringList{QStringLiteral("2|Nota promissória")});
    EXPECT_EQ(modais->pesquisas.at(1), QStringList{QStringLiteral("2|Nota promissória")});

    modais->escolha = Modais::linha(0, QStringLiteral("2"));
    j.btnEspeciesDesc->click();
    EXPECT_EQ(j.mmEspeciesDesc->toPlainText(), QStringLiteral("2"));

    modais->pesquisas.clear();
    j.MemoEmpresa->setPlainText(QStringLiteral("1"));
    modais->escolha = Modais::linha(0, QStringLiteral("2"));
    j.b_filial->click();
    ASSERT_EQ(modais->pesquisas.size(), 1);
    EXPECT_EQ(modais->pesquisas.first(), QStringList{QStringLiteral("2|( 02) Empresa Dois")});
    EXPECT_EQ(j.MemoEmpresa->toPlainText(), QStringLiteral("1\n2"));
    db::Query chave(QStringLiteral("Data_Base"));
    chave.setSqlText(
        QStringLiteral("SELECT NUMERO FROM ZENTA.CLAUSULA_IN WHERE CHAVE = 2 ORDER BY NUMERO"));
    chave.open();
    QStringList numeros;
    for (; !chave.eof(); chave.next())
        numeros << QString::number(chave.field(0).asInteger());
    EXPECT_EQ(numeros, (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
}

// The customer search hands back the tax number in every form: open and regional, with and
// without a head office. Beta (222) is the branch of head office Alfa (111), in region 2; BIA
// sees region 1 only.
struct CasoCliente {
    const char* usuario;
    const char* matriz;
    QStringList linhas;
    const char* codigoEscolhido; // the "Código" of the row accepted; empty: none listed
    QString cgc;
    QString nome;
};

class CustomerSearchTest : public JanelaFiltrosTest,
                           public ::testing::WithParamInterface<CasoCliente> {};

TEST_P(CustomerSearchTest, ReturnsTheTaxNumber) {
    const CasoCliente& caso = GetParam();
    TF_RTituloReceberAberto& j = janela(caso.usuario);
    j.NumEdit7->setText(QString::fromLatin1(caso.matriz));
    if (*caso.codigoEscolhido != '\0')
        modais->escolha = Modais::linha(0, QString::fromLatin1(caso.codigoEscolhido));
    j.b_cliente->click();
    ASSERT_EQ(modais->pesquisas.size(), 1);
    EXPECT_EQ(modais->pesquisas.first(), caso.linhas);
    EXPECT_EQ(j.NumEdit3->text(), caso.cgc);
    EXPECT_EQ(j.lbCliente->text(), caso.nome);
    EXPECT_TRUE(falhas.isEmpty()) << falhas.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Forms, CustomerSearchTest,
    ::testing::Values(
        CasoCliente{"ANA", "", {"100|111|Alfa|", "200|222|Beta|"}, "200", "222", "Beta"},
        CasoCliente{"ANA", "111", {"200|222|Beta|"}, "200", "222", "Beta"},
        CasoCliente{"BIA", "", {"100|Alfa||111"}, "100", "111", "Alfa"},
        CasoCliente{"BIA", "111", {}, "", "", "< Todos >"}));

TEST_F(JanelaFiltrosTest, AQuoteInTheHeadOfficeStaysInsideTheLiteral) {
    TF_RTituloReceberAberto& j = janela();
    for (const QString& matriz :
         {QStringLiteral("111' OR 'a'='a"), QStringLiteral("O'Brien"), QStringLiteral("'")}) {
        modais->pesquisas.clear();
        j.NumEdit7->setText(matriz);
        j.b_cliente->click();
        ASSERT_EQ(modais->pesquisas.size(), 1) << matriz.toStdString();
        EXPECT_TRUE(modais->pesquisas.first().isEmpty()) << matriz.toStdString();
    }
    EXPECT_TRUE(falhas.isEmpty()) << falhas.join(u'\n').toStdString();
}

TEST_F(JanelaFiltrosTest, FiltersAreReadFromTheControls) {
    TF_RTituloReceberAberto& j = janela();
    j.rgPeriodo->item(1)->click();
    j.AdrockDateTimeEdit1->setDate(QDate(2024, 6, 1));
    j.AdrockDateTimeEdit2->setDate(QDate(2024, 6, 30));
    j.AdrockDateTimeEdit3->setDate(QDate(2024, 6, 28));
    j.MemoEmpresa->setPlainText(QStringLiteral("1\n2"));
    j.DBLookupComboBox2->setCurrentIndex(j.DBLookupComboBox2->findData(2.0));
    j.NumEdit1->setValue(1);
    j.NumEdit2->setValue(2);
    j.NumEdit7->setText(QStringLiteral("111"));
    j.NumEdit3->setText(QStringLiteral("222"));
    j.NumEdit8->setValue(70);
    j.mmEspecies->setPlainText(QStringLiteral("1"));
    j.mmEspeciesDesc->setPlainText(QStringLiteral("2"));
    j.NumEdit5->setValue(2);
    j.edIndice->setValue(3);
    j.NumEdit6->setValue(237);
    j.rgSituacao->item(1)->click();
    j.NumEdit9->setValue(4);
    j.nCodigoObjetoCusto->setValue(5);
    j.NumEdtBordero->setValue(1);
    j.chkOrigemContrato->setChecked(true);
    j.chkOrigemAdiantamento->setChecked(false);
    j.CheckBox1->setChecked(false);
    j.ChkBxTituloBaixaPerda->setChecked(true);
    j.ChkBxTituloBordero->setChecked(true);
    j.chkImprimirBaixaCancelamento->setChecked(false);
    j.rgQuebra->item(3)->click();

    const FiltrosRelatorio f = j.LeFiltros();
    EXPECT_EQ(f.periodo, 1);
    EXPECT_EQ(f.dataInicial, QDate(2024, 6, 1));
    EXPECT_EQ(f.dataFinal, QDate(2024, 6, 30));
    EXPECT_EQ(f.dataBase, QDate(2024, 6, 28));
    EXPECT_EQ(f.empresas, (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_EQ(f.empresaLocal, 2.0);
    EXPECT_EQ(f.regiao, 1.0);
    EXPECT_EQ(f.representante, 2.0);
    EXPECT_EQ(f.clienteMatriz, QStringLiteral("111"));
    EXPECT_EQ(f.cliente, QStringLiteral("222"));
    EXPECT_EQ(f.tipoCliente, 70.0);
    EXPECT_EQ(f.especies, QStringList{QStringLiteral("1")});
    EXPECT_EQ(f.especiesDesc, QStringList{QStringLiteral("2")});
    EXPECT_EQ(f.especieCobranca, 2.0);
    EXPECT_EQ(f.indice, 3.0);
    EXPECT_EQ(f.banco, 237.0);
    EXPECT_EQ(f.situacao, 1);
    EXPECT_EQ(f.tipoBaixa, QStringLiteral("4"));
    EXPECT_EQ(f.objetoCusto, 5.0);
    EXPECT_EQ(f.bordero, QStringLiteral("1"));
    EXPECT_FALSE(f.origemAdiantamento);
    EXPECT_TRUE(f.origemContrato);
    EXPECT_TRUE(f.origemConversao);
    EXPECT_TRUE(f.origemDiversos);
    EXPECT_TRUE(f.origemFaturamento);
    EXPECT_FALSE(f.origemPrevisoes);
    EXPECT_FALSE(f.chequesPreDatados);
    EXPECT_TRUE(f.baixaPerda);
    EXPECT_TRUE(f.titulosBordero);
    EXPECT_FALSE(f.baixaCancelamento);
    EXPECT_EQ(f.quebra, 3);
    EXPECT_FALSE(f.usuarioRestrito.has_value());

    // An empty period date reads as no date.
    j.AdrockDateTimeEdit1->clear();
    EXPECT_FALSE(j.LeFiltros().dataInicial.isValid());
}

} // namespace
