#include "QtPrinters.h"

#include "HostSession.h"
#include "session/LibraryError.h"
#include "session/SessaoBanco.h"
#include "session/U_RotinasBanco.h"
#include "session/db/DatabaseError.h"

#include <gtest/gtest.h>

namespace {

class RotinasBanco : public testing::Test {
protected:
    // The key list of a key as "NUMERO|DATA|CARACTER" lines, nulls shown as "-".
    QStringList clausulaIn(int chave) {
        db::Query q(kConexaoBanco);
        q.setSqlText("select numero, data, caracter from zenta.clausula_in where chave = :c "
                     "order by rowid");
        q.param("c").setInteger(chave);
        QStringList rows;
        for (q.open(); !q.eof(); q.next()) {
            QStringList cells;
            for (int i = 0; i < 3; ++i) {
                cells << (q.field(i).isNull() ? QStringLiteral("-") : q.field(i).asString());
            }
            rows << cells.join(u'|');
        }
        return rows;
    }

    HostSession host;
};

TEST_F(RotinasBanco, NomeEmpresa) {
    EXPECT_EQ(NomeEmpresa(0), "<Todas>");
    EXPECT_EQ(NomeEmpresa(-4), "<Todas>");
    EXPECT_EQ(NomeEmpresa(1), "COMéRCIO TRêS LTDA"); // only a-z are raised
    EXPECT_EQ(NomeEmpresa(99), "");
}

TEST_F(RotinasBanco, LogotipoEmpresaOfTheCurrentCompanyOrNothing) {
    const QImage logo = LogotipoEmpresa();
    ASSERT_FALSE(logo.isNull());
    EXPECT_EQ(logo.size(), QSize(8, 4));

    hostdb::exec(host.handle(), "SELECT ZENTA__PKG_ZENTA__SET_EMPRESA(2)");
    EXPECT_TRUE(LogotipoEmpresa().isNull());
    hostdb::exec(host.handle(), "SELECT ZENTA__PKG_ZENTA__SET_EMPRESA(3)");
    EXPECT_TRUE(LogotipoEmpresa().isNull()); // bytes that are not a picture
}

TEST_F(RotinasBanco, SessionLookups) {
    EXPECT_EQ(UsuarioBanco(), "ANA");
    EXPECT_EQ(EmpresaAtual(), QVariant(1));
    const QDateTime moment(QDate(2026, 3, 1), QTime(9, 30, 15));
    hostdb::setServerClockFixed(host.handle(), moment);
    EXPECT_EQ(DataServidor(), moment);
}

TEST_F(RotinasBanco, BuscaValor) {
    EXPECT_EQ(BuscaValor("ZENTA_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", "", 2).toString(),
              "Sem Logo S/A");
    EXPECT_TRUE(BuscaValor("ZENTA_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", "", 77).isNull());
    EXPECT_TRUE(
        BuscaValor("ZENTA_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", "LOGOTIPO IS NOT NULL", 2)
            .isNull());
    // Two matching rows: the first one's value.
    EXPECT_EQ(BuscaValor("ZENTA.USUARIO_EMPRESA", "CODIGO_EMPRESA", "USUARIO", "", "ANA").toInt(),
              1);
}

TEST_F(RotinasBanco, InsereClausulaInPutsEachTypeInItsColumn) {
    LimpaClausulaIn(2);
    InsereClausulaIn(2, 15);
    InsereClausulaIn(2, 2.5);
    InsereClausulaIn(2, QDate(2026, 12, 15));
    InsereClausulaIn(2, QStringLiteral("A"));
    EXPECT_EQ(clausulaIn(2), (QStringList{"15|-|-", "2.5|-|-", "-|15/12/2026|-", "-|-|A"}));

    LimpaClausulaIn(2);
    EXPECT_TRUE(clausulaIn(2).isEmpty());
}

TEST_F(RotinasBanco, InsereClausulaInRefusesOtherTypesBeforeSendingAnything) {
    for (const QVariant& bad : {QVariant(), QVariant(true), QVariant(qint64(5)), QVariant(5u),
                                QVariant(QStringList{"x"})}) {
        try {
            InsereClausulaIn(4, bad);
            FAIL() << "accepted " << bad.typeName();
        } catch (const LibraryError& e) {
            EXPECT_EQ(e.message(), "Tipo de dado inválido!");
        }
    }
    EXPECT_TRUE(clausulaIn(4).isEmpty());
}

TEST_F(RotinasBanco, LeParametrosSessaoConsumesTheHostsRows) {
    hostdb::writeSessionParameters(
        host.handle(),
        {{"LANGUAGE", "3"}, {"USER NAME", "ANA"}, {"A*BDE*B", "x"}, {"LANGUAGE", "2"}});
    hostdb::exec(host.handle(), "INSERT INTO ZENTA__ZENTA_SESSION (NAME, C_VALUE, N_VALUE) "
                                "VALUES ('OUTRO', 'fica', 0)");

    EXPECT_EQ(LeParametrosSessao(), "LANGUAGE=3\r\nUSER NAME=ANA\r\nAB=x\r\nLANGUAGE=2");
    EXPECT_EQ(LeParametrosSessao(), "");

    db::Query q(kConexaoBanco);
    q.setSqlText("select name from zenta.zenta_session");
    q.open();
    ASSERT_FALSE(q.eof());
    EXPECT_EQ(q.field(0).asString(), "OUTRO");
}

TEST_F(RotinasBanco, ComandosAposConexaoSetTheDefaultCompany) {
    ExecutaComandosAposConexao({}, {}, "2");
    EXPECT_EQ(EmpresaAtual(), QVariant(2));
    ExecutaComandosAposConexao({}, {}, "");
    EXPECT_EQ(EmpresaAtual(), QVariant(1));
    ExecutaComandosAposConexao({}, {}, "não é número");
    EXPECT_EQ(EmpresaAtual(), QVariant(1));
}

TEST_F(RotinasBanco, ComandosAposConexaoRefuseARoleThatIsNotAName) {
    ExecutaComandosAposConexao("FINANCEIRO", "s3nha", "2"); // nothing to do on the stand-in
    EXPECT_EQ(EmpresaAtual(), QVariant(2));
    EXPECT_THROW(ExecutaComandosAposConexao("x; drop table t", "", "1"), LibraryError);
    EXPECT_THROW(ExecutaComandosAposConexao("R", "a\" x", "1"), LibraryError);
    EXPECT_EQ(EmpresaAtual(), QVariant(2)); // the first failure stops the rest
}

TEST_F(RotinasBanco, DatabaseFailuresReachTheCaller) {
    EXPECT_THROW(BuscaValor("ZENTA_FIS.NAO_EXISTE", "X", "Y", "", 1), db::DatabaseError);
    EXPECT_EQ(NomeEmpresa(2), "SEM LOGO S/A"); // the connection is still usable
}

} // namespace
