// The query texts as texts: what the preparation relies on (markers, sections, parameters), and
// that every text runs on the host database for every combination of options the preparation
// can make.
#include "RelatorioFixture.h"

#include "reports/receivables/SqlRelatorio.h"
#include "session/LibraryError.h"
#include "session/U_RotinasBanco.h"
#include "session/db/Param.h"

#include <QMap>
#include <QRegularExpression>
#include <set>

namespace {

const QStringList kTitulos{"Q_Relatorio", "Q_RelatorioPermissao", "Q_Titulo_Cheque",
                           "Q_Titulo_Cheque_Permissao"};
const QStringList kResumos{
    "Q_ResumoRel", "Q_ResumoRelPermissao", "Q_ResumoTitCheque", "Q_ResumoTitChequePermissao",
    "Q_ResmGRel",  "Q_ResmGRelPermissao",  "Q_ResmGTitCheque",  "Q_ResmGTitChequePermissao"};
const QStringList kSecoes{"VENCIMENTO",         "EMISSAO", "BAIXA",
                          "BAIXA_PERDA",        "ESPECIE", "ESPECIEDESC",
                          "BAIXA_CANCELAMENTO", "BORDERO"};

class CadaTexto : public testing::TestWithParam<QString> {};

// Each optional section opens and closes on the same level, and nothing inside it ends a
// comment: switched off, the whole section must be one comment.
TEST_P(CadaTexto, SectionsHoldNoComment) {
    const QString texto = TextoSql(GetParam());
    for (const QString& nome : kSecoes) {
        const QString inicio = "/*" + nome + "(I)*/";
        const QString fim = "/*" + nome + "(F)*/";
        qsizetype de = texto.indexOf(inicio);
        while (de >= 0) {
            const qsizetype ate = texto.indexOf(fim, de);
            ASSERT_GT(ate, de) << nome;
            const QString dentro = texto.mid(de + inicio.size(), ate - de - inicio.size());
            EXPECT_FALSE(dentro.contains("*/")) << nome << ": " << dentro;
            EXPECT_FALSE(dentro.contains("/*")) << nome << ": " << dentro;
            EXPECT_FALSE(dentro.contains("--")) << nome << ": " << dentro;
            EXPECT_FALSE(dentro.contains("(I)*/")) << nome << ": " << dentro;
            de = texto.indexOf(inicio, ate);
        }
        EXPECT_EQ(texto.count(inicio), texto.count(fim)) << nome;
    }
}

// Switching every section off and on again gives the text back, with no parameter left inside a
// switched-off section.
TEST_P(CadaTexto, SectionsSwitchBackAndForth) {
    const QString texto = TextoSql(GetParam());
    const QString desligado = AlternaTrechosTexto(texto, kSecoes, false);
    for (const QString& nome : kSecoes) {
        EXPECT_FALSE(desligado.contains("/*" + nome + "(I)*/")) << nome;
    }
    EXPECT_EQ(AlternaTrechosTexto(desligado, kSecoes, true), texto);
}

// The comments outside the statement name no marker, hold no apostrophe (the layer knows quotes,
// not comments) and no colon before a name (it would be a parameter).
TEST_P(CadaTexto, CommentsAreInert) {
    for (const QString& linha : TextoSql(GetParam()).split(u'\n')) {
        const qsizetype comentario = linha.indexOf("--");
        if (comentario < 0) {
            continue;
        }
        const QString resto = linha.mid(comentario);
        EXPECT_FALSE(resto.contains(u'\'')) << linha;
        EXPECT_FALSE(resto.contains("/*")) << linha;
        EXPECT_FALSE(resto.contains(u'%')) << linha;
        EXPECT_FALSE(resto.contains(QRegularExpression(":[A-Za-z_]"))) << linha;
    }
}

// No Oracle outer-join marker, no COUNT(DISTINCT ...) OVER, no AS before a table alias.
TEST_P(CadaTexto, PortableOracle) {
    const QString texto = TextoSql(GetParam());
    EXPECT_FALSE(texto.contains("(+)"));
    EXPECT_FALSE(texto.contains(
        QRegularExpression("COUNT\\s*\\(\\s*DISTINCT", QRegularExpression::CaseInsensitiveOption)));
    EXPECT_FALSE(texto.contains(
        QRegularExpression("\\)\\s+AS\\s+[A-Z]+\\s*$", QRegularExpression::MultilineOption)));
}

INSTANTIATE_TEST_SUITE_P(Todos, CadaTexto, testing::ValuesIn(NomesTextosSql()),
                         [](const auto& info) { return info.param.toStdString(); });

// The cut ranges of the titles and summary texts: each marker alone on its line, pending range
// opening before the settled one, the two overlapping on one "UNION ALL" line.
class TextoComCortes : public testing::TestWithParam<QString> {};

TEST_P(TextoComCortes, RangeMarkersStandAlone) {
    const QStringList linhas = TextoSql(GetParam()).split(u'\n');
    QStringList marcadores;
    for (const QString& linha : linhas) {
        if (linha.contains("PENDENTES(") || linha.contains("LIQUIDADOS(")) {
            marcadores << linha;
        }
    }
    EXPECT_EQ(marcadores, (QStringList{"/*PENDENTES(I)*/", "/*LIQUIDADOS(I)*/", "/*PENDENTES(F)*/",
                                       "/*LIQUIDADOS(F)*/"}));
    const qsizetype liquidados = linhas.indexOf("/*LIQUIDADOS(I)*/");
    ASSERT_GT(liquidados, 0);
    EXPECT_EQ(linhas.at(liquidados + 1), "UNION ALL");
    EXPECT_EQ(linhas.at(liquidados + 2), "/*PENDENTES(F)*/");
}

// The parameters are those the preparation sets (and PARAMETRO_QUEBRA once the per-group markers
// are replaced), the same set in every titles and summary text.
TEST_P(TextoComCortes, ParametersOfThePreparation) {
    const QStringList nomes = db::parameterNames(TextoSql(GetParam()));
    const std::set<QString> achados(nomes.begin(), nomes.end());
    const std::set<QString> esperados{"PENDENTES",
                                      "LIQUIDADOS",
                                      "DATA_INICIAL",
                                      "DATA_FINAL",
                                      "DATA_BASE",
                                      "TodasEmpresas",
                                      "EMPRESA_LOCAL",
                                      "CLIENTE",
                                      "CLIENTE_MATRIZ",
                                      "ESPECIE_COBRANCA",
                                      "BANCO",
                                      "REGIAO",
                                      "REPRESENTANTE",
                                      "CODIGO_OBJETO_CUSTO",
                                      "Indice",
                                      "TIPO_CLIENTE",
                                      "LISTAR_TITULOS_BORDERO",
                                      "TIPO_BAIXA",
                                      "COD_TIPO_BAIXA",
                                      "SEQUENCIAL_BORDERO"};
    EXPECT_EQ(achados, esperados);
}

TEST_P(TextoComCortes, PerGroupMarkersOnlyInPerGroupTexts) {
    const QString nome = GetParam();
    const QString texto = TextoSql(nome);
    const bool porGrupo = nome.startsWith("Q_Resumo");
    const bool cheque = nome.contains("Cheque");
    EXPECT_EQ(texto.count("/*QUEBRA_RESUMO*/"), porGrupo ? 4 : 0); // PE, RT, RC, RF
    EXPECT_EQ(texto.count("/*QUEBRA_RESUMO_CHEQUE*/"), porGrupo && cheque ? 1 : 0);
    // The two window clauses (three places), the ordering, and the literal that sends rows
    // without a collection type last when grouped by it.
    EXPECT_EQ(texto.count("%QUEBRA%"), nome.startsWith("Q_Res") ? 0 : 5);
    EXPECT_EQ(texto.count("'%QUEBRA%'"), nome.startsWith("Q_Res") ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(TitulosEResumos, TextoComCortes, testing::ValuesIn(kTitulos + kResumos),
                         [](const auto& info) { return info.param.toStdString(); });

// Every titles and summary text of a case, prepared for every situation, period and section
// switch, runs on the host database (a few rows of each kind are there) and returns rows.
struct Combinacao {
    const char* nome;
    bool restrito;
    bool cheques;
};

class TextosExecutam : public RelatorioFixture, public testing::WithParamInterface<Combinacao> {};

TEST_P(TextosExecutam, ForEveryOption) {
    titulo(1, "A-1", "10/06/2024", 1000);
    recebimento("RECEBIMENTO_TITULO", 1, 1, "12/06/2024", 1, 300, 5, 0, 305);
    titulo(2, "A-2", "12/06/2024", 400, "DATA_BAIXA = " + dia("15/06/2024"));
    recebimento("RECEBIMENTO_FATURA", 2, 2, "15/06/2024", 3, 400, 0, 0, 400);
    titulo(3, "A-3", "14/06/2024", 300, "DATA_BAIXA = " + dia("14/06/2024"));
    instrucao(1, 3, 11, "14/06/2024", "300");
    titulo(4, "A-4", "16/06/2024", 200);
    recebimento("RECEBIMENTO_TITULO_CHEQUE", 3, 4, "18/06/2024", 1, 50, 0, 0, 50);
    instrucao(2, 4, 12, "02/06/2024", "20");
    cheque(1, 900, "20/06/2024", 250);
    const Combinacao c = GetParam();
    TConsultasRelatorio& q = consultas(c.restrito ? "BIA" : "ANA");
    int abertas = 0;
    for (int situacao : {0, 1, 2}) {
        for (int periodo : {0, 1, 2}) {
            for (int quebra : {0, 1, 2, 3}) {
                FiltrosRelatorio f = filtros();
                f.chequesPreDatados = c.cheques;
                f.situacao = situacao;
                f.periodo = periodo;
                f.quebra = quebra;
                f.baixaPerda = quebra % 2 == 0;
                f.baixaCancelamento = quebra < 2;
                f.especies = quebra == 1 ? QStringList{"1"} : QStringList{};
                f.especiesDesc = quebra == 2 ? QStringList{"2"} : QStringList{};
                f.bordero = quebra == 3 ? "1" : "0";
                f.tipoBaixa = situacao == 1 && quebra == 0 ? "1" : "0";
                SCOPED_TRACE(testing::Message() << "situacao " << situacao << " periodo " << periodo
                                                << " quebra " << quebra);
                ASSERT_NO_THROW(q.PreparaSelecao(f));
                abertas += q.Q_Relatorio.eof() ? 0 : 1;
                if (!q.Q_Relatorio.eof()) {
                    ASSERT_NO_THROW(q.AbreResumoQuebra());
                }
                q.Q_ResmGRel.close();
                ASSERT_NO_THROW(q.Q_ResmGRel.open());
                if (!q.Q_Relatorio.eof()) {
                    q.Q_Abatimento.close();
                    ASSERT_NO_THROW(q.Q_Abatimento.open());
                }
            }
        }
    }
    EXPECT_GT(abertas, 0);
}

INSTANTIATE_TEST_SUITE_P(Casos, TextosExecutam,
                         testing::Values(Combinacao{"Q_Relatorio", false, false},
                                         Combinacao{"Q_RelatorioPermissao", true, false},
                                         Combinacao{"Q_Titulo_Cheque", false, true},
                                         Combinacao{"Q_Titulo_Cheque_Permissao", true, true}),
                         [](const auto& info) { return std::string(info.param.nome); });

} // namespace

// The composition of texts from pieces, on texts made up here.
namespace composicao {

QString compoe(const QString& nome, const QMap<QString, QString>& arquivos) {
    return ComporTextoSql(nome, [&](const QString& arquivo) {
        return arquivos.contains(arquivo) ? arquivos.value(arquivo) : QString();
    });
}

TEST(ComposicaoTextosSql, FlagsVariablesAndPieces) {
    const QMap<QString, QString> arquivos{
        {"Q", "-- a text\n--#include ramo CHEQUE D=C\n--#include ramo D=T\n"},
        {"pecas/ramo", "--#comment not in the text\n"
                       "SELECT ${D}.X\n"
                       "--#if CHEQUE\n"
                       "  FROM CHEQUE ${D}\n"
                       "--#else\n"
                       "--#set TABELA=TITULO\n"
                       "  FROM ${TABELA} ${D}\n"
                       "--#endif\n"
                       "--#if !CHEQUE|NADA\n"
                       " WHERE 1 = 1\n"
                       "--#endif\n"}};
    EXPECT_EQ(compoe("Q", arquivos), "-- a text\n"
                                     "SELECT C.X\n"
                                     "  FROM CHEQUE C\n"
                                     "SELECT T.X\n"
                                     "  FROM TITULO T\n"
                                     " WHERE 1 = 1\n");
}

TEST(ComposicaoTextosSql, FaultsOfTheTextsAreRefused) {
    const struct {
        const char* caso;
        QString texto;
    } casos[] = {
        {"unknown piece", "--#include nenhuma\n"},   {"unknown variable", "SELECT ${NADA}\n"},
        {"if without endif", "--#if X\nSELECT 1\n"}, {"endif without if", "--#endif\n"},
        {"unknown directive", "--#define X\n"},      {"piece including itself", "--#include Q\n"},
    };
    for (const auto& c : casos) {
        EXPECT_THROW(compoe("Q", {{"Q", c.texto}}), LibraryError) << c.caso;
    }
    EXPECT_THROW(TextoSql("ramo_titulo"), LibraryError) << "a piece is not a text";
}

} // namespace composicao
