#include "MenuTexts.h"
#include "QtPrinters.h"

#include "HostSession.h"
#include "errors/ExceptionHandling.h"
#include "errors/U_Erro.h"
#include "session/U_RotinasBanco.h"
#include "session/db/DatabaseError.h"
#include "session/db/Query.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class ErrorWindow : public testing::Test {
protected:
    void SetUp() override {
        window.setExibicao([this](TF_Erro& w) { shown << w.Memo1->toPlainText(); });
        window.setListaInconsistencias([this] { listed << rowsOfTheList(); });
    }

    int rowsOfTheList() {
        db::Query q(kConexaoBanco);
        q.setSqlText("select count(*) from zenta_fis.inconsistencia_contabilizacao");
        q.open();
        return static_cast<int>(q.field(0).asInteger());
    }

    // The failure the online accounting raises for a day with `titulos` titles of a species
    // without a ledger account.
    QString falhaDaContabilizacao(int titulos) {
        hostdb::exec(host.handle(),
                     "INSERT INTO ZENTA_FIN__INDICE (CODIGO_INDICE, DESCRICAO) VALUES (1, 'Real');"
                     "INSERT INTO ZENTA_FIN__ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, "
                     "CODIGO_ESPECIE, DESCRICAO, CONTA_CONTABIL) VALUES (1, 'DM', 'Duplicata', "
                     "NULL)");
        for (int i = 1; i <= titulos; ++i) {
            hostdb::exec(
                host.handle(),
                QStringLiteral("INSERT INTO ZENTA_FIN__TITULO_RECEBER "
                               "(SEQUENCIAL_TITULO_RECEBER, NUMERO_TITULO, CODIGO_EMPRESA, "
                               "DATA_EMISSAO, DATA_VENCIMENTO, VALOR, "
                               "SEQUENCIAL_ESPECIE_TITULO, ORIGEM) "
                               "VALUES (%1, 'NF%1', 1, 46000, 46030, 100, 1, 'F')")
                    .arg(i));
        }
        db::Query q(kConexaoBanco);
        q.setSqlText("BEGIN ZENTA_FIS.PKG_CONTABILIZACAO.CONTABILIZA(1, :data); END;");
        q.param("data").setFloat(46000);
        try {
            q.exec();
        } catch (const db::DatabaseError& e) {
            return e.message();
        }
        return {};
    }

    HostSession host;
    TF_Erro window;
    QStringList shown;
    QList<int> listed;
};

TEST_F(ErrorWindow, ShowsTheServersTextAndKeepsTheRawOneForCopying) {
    const QString raw = "ORA-00001: unique constraint (ZENTA_FIN.PK_TITULO) violated";
    window.Translate(raw);
    ASSERT_EQ(shown, QStringList{"Registro já cadastrado.\nVerifique os dados informados."});
    EXPECT_EQ(window.sMensagemTecnica(), raw);

    window.Copiarinformaestcnicas1Click();
    EXPECT_EQ(QApplication::clipboard()->text(), "****** Mensagem Exibida ******\r\n"
                                                 "Registro já cadastrado.\r\n"
                                                 "Verifique os dados informados.\r\n"
                                                 "\r\n"
                                                 "****** Mensagem Técnica ******\r\n" +
                                                     raw + "\r\n");
}

TEST_F(ErrorWindow, TheLibrarysOwnTextsAreShownAsTheyAre) {
    window.Translate("Índice inválido !");
    EXPECT_EQ(shown, QStringList{"Índice inválido !"});
    EXPECT_EQ(window.sMensagemTecnica(), "Índice inválido !");
}

TEST_F(ErrorWindow, ACatalogueWithoutTextForTheFailureShowsTheRawMessage) {
    hostdb::exec(host.handle(), "INSERT INTO ZENTA__MENSAGEM_ERRO (ORDEM, PADRAO, MENSAGEM) "
                                "VALUES (1, '*ORA-09999*', ''), (2, '*ORA-09998*', '  ')");
    window.Translate("ORA-09999: sem texto");
    window.Translate("ORA-09998: em branco");
    EXPECT_EQ(shown, (QStringList{"ORA-09999: sem texto", "ORA-09998: em branco"}));
    EXPECT_EQ(window.sMensagemTecnica(), "ORA-09998: em branco");
}

TEST_F(ErrorWindow, OnlineAccountingFailureListsTheInconsistenciesInstead) {
    window.Translate("ORA-01722: invalid number");
    const QString failure = falhaDaContabilizacao(3);
    ASSERT_TRUE(failure.contains("CTB_ONLINE")) << failure.toStdString();

    window.Translate(failure);

    EXPECT_EQ(listed, QList<int>{3}); // recorded before the list opened
    EXPECT_EQ(shown.size(), 1);       // only the earlier ordinary failure
    EXPECT_EQ(rowsOfTheList(), 0);    // and emptied afterwards
    EXPECT_EQ(window.sMensagemTecnica(), "ORA-01722: invalid number");
}

TEST_F(ErrorWindow, OnlineAccountingWithNothingRecordedShowsNothing) {
    window.Translate("ORA-20900: CTB_ONLINE - nada a registrar");
    EXPECT_EQ(listed, QList<int>{0});
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(ErrorWindow, LowerCaseWordIsAnOrdinaryFailure) {
    window.Translate("falha ctb_online");
    EXPECT_EQ(shown.size(), 1);
    EXPECT_TRUE(listed.isEmpty());
}

TEST_F(ErrorWindow, ASecondFailureInsideFallsBackToTheRawMessage) {
    window.setListaInconsistencias([] { throw db::DatabaseError("ORA-03113: end-of-file"); });
    window.Translate("CTB_ONLINE: rejeitada");
    EXPECT_EQ(shown, QStringList{"CTB_ONLINE: rejeitada"});
    EXPECT_EQ(rowsOfTheList(), 0); // the reset still ran

    host.connection().close(); // the catalogue is out of reach
    db::Connection::find(kConexaoBanco)->setParams(QStringList{"SERVER NAME=/nao/existe.db"});
    shown.clear();
    window.Translate("ORA-00001: perdido");
    EXPECT_EQ(shown, QStringList{"ORA-00001: perdido"});
}

TEST_F(ErrorWindow, EnterInTheMemoClosesTheWindow) {
    window.setExibicao([](TF_Erro& w) {
        w.show();
        w.activateWindow();
        w.Memo1->setFocus();
    });
    window.Translate("ORA-00001: x");
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(window.Memo1, Qt::Key_Return);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.result(), QDialog::Accepted);
}

TEST_F(ErrorWindow, ThePopupMenuShowsEnterBesideFechar) {
    MenuTexts texts;
    EXPECT_EQ(texts.of(*window.PopupMenu1),
              (QStringList{"Copiar informações técnicas", "Fechar\tEnter"}));
}

TEST(ErrorWindowAsHandler, GuardedFailuresReachTranslate) {
    HostSession host;
    TF_Erro window;
    QStringList shown;
    window.setExibicao([&](TF_Erro& w) { shown << w.Memo1->toPlainText(); });
    setFailureHandler([&](const QString& message) { window.Translate(message); });
    guarded([] { throw db::DatabaseError("ORA-01400: cannot insert NULL"); });
    setFailureHandler({});
    EXPECT_EQ(shown, QStringList{"Campo obrigatório não informado."});
}

} // namespace
