#include "QtPrinters.h"
#include "session/U_RotinasBanco.h"
#include "session/db/Param.h"

#include <gtest/gtest.h>

namespace {

TEST(SubstituiTodos, ReplacesLeftToRightWithoutRescanning) {
    EXPECT_EQ(SubstituiTodos("aaaa", "aa", "a"), "aa");
    EXPECT_EQ(SubstituiTodos("abc", "", "x"), "abc");
    EXPECT_EQ(SubstituiTodos("abc", "z", "x"), "abc");
    // Text just inserted is not searched again; with "a" becoming "aa", doing so would never end.
    EXPECT_EQ(SubstituiTodos("aXa", "a", "aa"), "aaXaa");
    EXPECT_EQ(SubstituiTodos("Aa", "a", "b"), "Ab");
}

const QString kTexto = QStringLiteral("SELECT * FROM T\n"
                                      "WHERE 1 = 1\n"
                                      "/*ESPECIE(I)*/ AND E IN (SELECT N FROM C WHERE K = :CHAVE) "
                                      "/*ESPECIE(F)*/\n"
                                      "AND X = :X\n"
                                      "/*ESPECIE(I)*/ AND F = :CHAVE /*ESPECIE(F)*/");

TEST(AlternaTrechos, SwitchingOffCommentsEverySectionAndDoublesItsColons) {
    const QString off = AlternaTrechosTexto(kTexto, {"ESPECIE"}, false);
    EXPECT_EQ(off, "SELECT * FROM T\n"
                   "WHERE 1 = 1\n"
                   "/*ESPECIE(R) AND E IN (SELECT N FROM C WHERE K = ::CHAVE) ESPECIE(R)*/\n"
                   "AND X = :X\n"
                   "/*ESPECIE(R) AND F = ::CHAVE ESPECIE(R)*/");
    // `::CHAVE` does not count as a parameter, so X is the only name left to bind.
    EXPECT_EQ(db::parameterNames(off), QStringList{"X"});
}

TEST(AlternaTrechos, SwitchingOnAgainRestoresTheText) {
    const QString off = AlternaTrechosTexto(kTexto, {"ESPECIE"}, false);
    EXPECT_EQ(AlternaTrechosTexto(off, {"ESPECIE"}, true), kTexto);
}

TEST(AlternaTrechos, SwitchingToTheCurrentStateChangesNothing) {
    EXPECT_EQ(AlternaTrechosTexto(kTexto, {"ESPECIE"}, true), kTexto);
    const QString off = AlternaTrechosTexto(kTexto, {"ESPECIE"}, false);
    // A second pass must not double the colons again, turning `::CHAVE` into `::::CHAVE`.
    EXPECT_EQ(AlternaTrechosTexto(off, {"ESPECIE"}, false), off);
}

TEST(AlternaTrechos, NamesAreCaseSensitiveAndOthersUntouched) {
    const QString text =
        QStringLiteral("/*BAIXA(I)*/ a = :a /*BAIXA(F)*/ /*BAIXA_PERDA(I)*/ b = :b "
                       "/*BAIXA_PERDA(F)*/");
    EXPECT_EQ(AlternaTrechosTexto(text, {"baixa"}, false), text);
    // BAIXA is also the beginning of BAIXA_PERDA, so a match on the bare prefix would switch off
    // both sections.
    EXPECT_EQ(AlternaTrechosTexto(text, {"BAIXA"}, false),
              "/*BAIXA(R) a = ::a BAIXA(R)*/ /*BAIXA_PERDA(I)*/ b = :b /*BAIXA_PERDA(F)*/");
}

TEST(AlternaTrechos, HalfSectionsAndEndBeforeStartAreLeftAlone) {
    const QString onlyStart = QStringLiteral("/*X(I)*/ a = :a");
    EXPECT_EQ(AlternaTrechosTexto(onlyStart, {"X"}, false), onlyStart);
    const QString reversed = QStringLiteral("/*X(F)*/ a = :a /*X(I)*/");
    EXPECT_EQ(AlternaTrechosTexto(reversed, {"X"}, false), reversed);
}

TEST(AlternaTrechos, QueryParametersFollowTheSwitch) {
    db::Query q;
    q.setSqlText(kTexto);
    q.param("X").setInteger(4);
    AlternaTrechosSQL(q, {"ESPECIE"}, false);
    EXPECT_EQ(q.params().names(), QStringList{"X"});
    AlternaTrechosSQL(q, {"ESPECIE"}, true);
    // CHAVE comes back ahead of X, following the order in the text.
    EXPECT_EQ(q.params().names(), (QStringList{"CHAVE", "X"}));
    EXPECT_EQ(q.param("X").value().toInt(), 4); // values of remaining names are kept
}

} // namespace
