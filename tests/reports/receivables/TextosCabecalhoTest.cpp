/*
 * Pins the header texts and layout choice of the receivables report to exact strings, so a changed
 * word, space or accent fails a test. The text tests pass literals straight to the functions. The
 * layout cases are table rows that one parameterized test sends through EscolheLayout and then
 * NomeLayout.
 */
#include "QtPrinters.h"

#include "reports/receivables/TextosCabecalho.h"

#include <gtest/gtest.h>

namespace {

TEST(TextosCabecalho, Especies) {
    EXPECT_EQ(TextoEspecies({}, {}), "Considerada(s): < Todas > - Desconsiderada(s): < Nenhuma >");
    // Blank entries are dropped and the rest trimmed before joining, so " 3 ", "" and "7" give "3,
    // 7".
    EXPECT_EQ(TextoEspecies({" 3 ", "", "7"}, {"", "9", "12 "}),
              "Considerada(s): 3, 7 - Desconsiderada(s): 9, 12");
    // A list holding only spaces counts as empty and falls back to < Todas >.
    EXPECT_EQ(TextoEspecies({"  "}, {"5"}), "Considerada(s): < Todas > - Desconsiderada(s): 5");
}

TEST(TextosCabecalho, Empresas) {
    EXPECT_EQ(TextoEmpresas({}), "< Todas >");
    EXPECT_EQ(TextoEmpresas({"", "   "}), "< Todas >");
    EXPECT_EQ(TextoEmpresas({"1", " 2", "", "3 "}), "1, 2, 3");
}

TEST(TextosCabecalho, EmpresaLocalEPeriodo) {
    const QDate base(2026, 12, 15);
    const QString formato = QStringLiteral("dd/MM/yyyy");
    EXPECT_EQ(TextoEmpresaLocalPeriodo("< Todas >", 0, "01/12/2026", "31/12/2026", base, formato),
              "< Todas > - Período Vencimento: 01/12/2026 a 31/12/2026 - Data Base: 15/12/2026");
    EXPECT_EQ(
        TextoEmpresaLocalPeriodo("( 01) AURORA", 1, "01/12/2026", "02/12/2026", base, formato),
        "( 01) AURORA - Período Baixa: 01/12/2026 a 02/12/2026 - Data Base: 15/12/2026");
    // The period limits are copied as given, not parsed as dates: the middle "a" is the separator
    // between "a" and "b".
    EXPECT_EQ(TextoEmpresaLocalPeriodo("X", 2, "a", "b", base, formato),
              "X - Período Emissão: a a b - Data Base: 15/12/2026");
    // Only 0, 1 and 2 are shown to select a period label; 3 yields no value instead of a default
    // text.
    EXPECT_FALSE(TextoEmpresaLocalPeriodo("X", 3, "a", "b", base, formato).has_value());
}

TEST(TextosCabecalho, CodigoComNome) {
    EXPECT_EQ(TextoCodigo("5", 5, "SUL"), "5 - SUL");
    // With code zero the name passed in is ignored, so a leftover label can't reach the header.
    EXPECT_EQ(TextoCodigo("0", 0, "rótulo antigo"), "< Todas >");
}

struct LayoutCase {
    // Becomes the test name suffix, so it must be unique and use only characters GoogleTest
    // accepts.
    const char* name;
    double qtdIndices;
    double codigoIndice;
    int quebra;
    const char* layout;
};

class EscolhaDoLayout : public testing::TestWithParam<LayoutCase> {};

TEST_P(EscolhaDoLayout, PeloAgrupamentoEPelosIndices) {
    const LayoutCase& c = GetParam();
    EXPECT_EQ(NomeLayout(EscolheLayout(c.qtdIndices, c.codigoIndice, c.quebra)), c.layout);
}

// The first two rows differ only in codigoIndice: one index with code 1 gives the Simples layout,
// code 2 the full one. The last row shows quebra -1 ending in the same layout family as 3.
INSTANTIATE_TEST_SUITE_P(
    Casos, EscolhaDoLayout,
    testing::Values(LayoutCase{"allInIndex1", 1, 1, 0, "ppRelatorioClienteSimples"},
                    LayoutCase{"oneOtherIndex", 1, 2, 0, "ppRelatorioCliente"},
                    LayoutCase{"twoIndexes", 2, 1, 1, "ppRelatorioVencimento"},
                    LayoutCase{"agentSimple", 1, 1, 2, "ppRelatorioAgenteSimples"},
                    LayoutCase{"collectionType", 1, 1, 3, "ppRelatorioEspCobrancaSimples"},
                    LayoutCase{"noGroupingChosen", 3, 1, -1, "ppRelatorioEspCobranca"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
