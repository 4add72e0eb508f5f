#include "session/db/Param.h"
#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

struct ParamCase {
    const char* name;
    const char* sql;
    QStringList expected;
};

class ParameterNames : public testing::TestWithParam<ParamCase> {};

TEST_P(ParameterNames, AreFoundAsTheSuiteDatabaseLayerFindsThem) {
    EXPECT_EQ(db::parameterNames(QString::fromUtf8(GetParam().sql)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ParameterNames,
    testing::Values(
        ParamCase{"plain", "select * from t where a = :empresa and b = :1", {"empresa", "1"}},
        ParamCase{"repeatedNameOnce", "where a = :X or b = :x", {"X"}},
        ParamCase{"insideCommentsToo", "select 1 /* a = :escondido */ from dual", {"escondido"}},
        ParamCase{"doubledColonIsLiteral", "/*ESPECIE(R) and e = ::ESPECIE ESPECIE(R)*/", {}},
        ParamCase{
            "notInsideStringLiterals", "select to_char(d, 'hh24:mi') from t where x = :p", {"p"}},
        ParamCase{"notInsideQuotedNames", "select 1 \"a:b\" from dual", {}},
        ParamCase{"quoteEscapeInLiteral", "select 'it''s :not' , :yes from dual", {"yes"}},
        ParamCase{"loneColon", "select a : b", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Params, RebuildKeepsTheValuesOfNamesThatRemain) {
    db::Params params;
    params.rebuild({"a", "b"});
    params.find("a")->setInteger(7);
    params.find("b")->setText("x");

    params.rebuild({"B", "c"});

    ASSERT_EQ(params.count(), 2);
    EXPECT_EQ(params.at(0).value().toString(), "x");
    EXPECT_TRUE(params.at(1).isNull());
    EXPECT_EQ(params.find("a"), nullptr);
}

TEST(Params, EmptyTextIsNull) {
    db::Param p("x");
    p.setText("");
    EXPECT_TRUE(p.isNull());
    EXPECT_EQ(p.type(), db::ParamType::Text);
}

} // namespace
