// The preparation of a run: range cuts, key lists, checks, parameters and their types,
// the choice of texts, the grouping placeholder and the summaries' ready flags.
#include "RelatorioFixture.h"

#include "hostdb/HostDb.h"
#include "reports/receivables/SqlRelatorio.h"
#include "session/LibraryError.h"
#include "session/U_RotinasBanco.h"
#include "session/db/Param.h"

#include <functional>

namespace {

// RemoveLinhasTrecho on plain texts (no connection is needed to change a query's text).
struct Corte {
    // Becomes the test's name in the suite, so it has to be unique there and hold only letters,
    // digits and underscores.
    const char* nome;
    QStringList antes;
    QStringList depois;
};

// GoogleTest finds this overload through the namespace of Corte, so the two must stay in the same
// one. A failure then shows the case's name instead of a dump of bytes.
void PrintTo(const Corte& corte, std::ostream* os) {
    *os << corte.nome;
}

class RemoveLinhas : public testing::TestWithParam<Corte> {};

// The cut takes whole lines, from the one with the opening mark to the one with the closing mark,
// both included. In Range the marks stand on the second and fourth of five lines, so only "a" and
// "c" remain.
TEST_P(RemoveLinhas, Cut) {
    db::Query query;
    query.setSql(GetParam().antes);
    RemoveLinhasTrecho(query, "X");
    EXPECT_EQ(query.sql(), GetParam().depois);
}

// A range is cut only when its opening mark stands below the first line and its closing mark does
// not stand above it; otherwise the text stays as it was. OneLineRange loses "b" and "c" too,
// because they share the line with the marks. In LastOpeningCounts the marks open on the second
// and fourth lines and close on the sixth, so the fourth to sixth go and the first opening mark
// stays as plain text.
INSTANTIATE_TEST_SUITE_P(
    Cases, RemoveLinhas,
    testing::Values(Corte{"Range", {"a", "/*X(I)*/", "b", "  /*X(F)*/ ", "c"}, {"a", "c"}},
                    Corte{"OneLineRange", {"a", "b /*X(I)*/ c /*X(F)*/", "d"}, {"a", "d"}},
                    Corte{"OpeningOnFirstLine",
                          {"/*X(I)*/", "b", "/*X(F)*/", "c"},
                          {"/*X(I)*/", "b", "/*X(F)*/", "c"}},
                    Corte{"ClosingAboveOpening",
                          {"a", "/*X(F)*/", "b", "/*X(I)*/", "c"},
                          {"a", "/*X(F)*/", "b", "/*X(I)*/", "c"}},
                    Corte{"NoClosing", {"a", "/*X(I)*/", "b"}, {"a", "/*X(I)*/", "b"}},
                    Corte{"NoOpening", {"a", "/*X(F)*/", "b"}, {"a", "/*X(F)*/", "b"}},
                    Corte{"LastOpeningCounts",
                          {"a", "/*X(I)*/", "b", "/*X(I)*/", "c", "/*X(F)*/", "d"},
                          {"a", "/*X(I)*/", "b", "d"}},
                    Corte{"OtherNameUntouched",
                          {"a", "/*Y(I)*/", "b", "/*Y(F)*/"},
                          {"a", "/*Y(I)*/", "b", "/*Y(F)*/"}}),
    [](const auto& info) { return std::string(info.param.nome); });

// The argument is the index that the filters carry in quebra. An index past the last grouping
// gives an empty expression, not an error.
TEST(ExpressaoQuebra, OfEachGrouping) {
    EXPECT_EQ(ExpressaoQuebra(0), "SACADO");
    EXPECT_EQ(ExpressaoQuebra(1), "DATA_VENCIMENTO");
    EXPECT_EQ(ExpressaoQuebra(2), "REPRESENTANTE,SACADO");
    EXPECT_EQ(ExpressaoQuebra(3), "DESC_ESPECIE_COBRANCA,NVL(ID_ESPECIE_COBRANCA,-1),SACADO");
    EXPECT_EQ(ExpressaoQuebra(4), "");
}

class Preparacao : public RelatorioFixture {
public:
    // A key list as its values in insertion order.
    QStringList lista(int chave) {
        db::Query q(kConexaoBanco);
        // Without the ordering the rows could come back in any order, and the tests that compare
        // whole lists depend on it.
        q.setSqlText(
            "SELECT NUMERO, CARACTER FROM ZENTA.CLAUSULA_IN WHERE CHAVE = :C ORDER BY ROWID");
        q.param("C").setInteger(chave);
        QStringList valores;
        for (q.open(); !q.eof(); q.next()) {
            // A key stands in NUMERO or in CARACTER. Reading the second only when the first is
            // null lets numeric and letter lists come back as the same kind of text.
            valores << (q.field(0).isNull() ? q.field(1).asString() : q.field(0).asString());
        }
        return valores;
    }

    // A parameter of a query as "TYPE value" (null as "-").
    static QString parametro(db::Query& query, const char* nome) {
        // A missing parameter becomes a text of its own, so a comparison fails with "absent"
        // instead of going through a null pointer.
        const db::Param* p = query.findParam(nome);
        if (p == nullptr) {
            return "absent";
        }
        // Indexed by the number of the db::ParamType value, so the names must keep the order of
        // that enumeration, and a new type needs its name here.
        static const char* tipos[] = {"Unknown", "Float", "Integer", "Text", "Date"};
        QString valor = p->isNull() ? "-" : p->value().toString();
        // Dates get a fixed day-first format, because the variant's own text for a date and time
        // is in ISO form and would not match the expected values.
        if (p->type() == db::ParamType::Date && !p->isNull()) {
            valor = p->value().toDateTime().toString("dd/MM/yyyy");
        }
        return QString::fromLatin1(tipos[static_cast<int>(p->type())]) + ' ' + valor;
    }
};

// PreparaSelecao stores the list filters as rows under a numeric key, and the test reads them back
// through lista. The second preparation, with the fixture's plain filters, must leave no company
// keys of the first one behind.
TEST_F(Preparacao, KeyListsFromTheFilters) {
    TConsultasRelatorio& q = consultas();
    FiltrosRelatorio f = filtros();
    // Spaces are trimmed and empty lines skipped, so these four lines give three keys: 1, 2 and 0.
    f.empresas = {"1", " 2 ", "", "x"};
    f.especies = {" 2", ""};
    // These two origins add the letters T and P to the four that the fixture's filters already
    // give. T lands between A and O, not at the end, because the order does not follow the order
    // in which the flags are set.
    f.origemPrevisoes = true;
    f.origemContrato = true;
    q.PreparaSelecao(f);
    EXPECT_EQ(lista(2), (QStringList{"1", "2", "0"})); // a line that is not a number gives 0
    EXPECT_EQ(lista(3), QStringList{"2"});
    EXPECT_EQ(lista(4), QStringList{});
    EXPECT_EQ(lista(5), (QStringList{"A", "T", "O", "D", "F", "P"})); // fixed order
    EXPECT_EQ(parametro(q.Q_Relatorio, "TodasEmpresas"), "Integer 0");

    f = filtros();
    q.PreparaSelecao(f);
    EXPECT_EQ(lista(2), QStringList{});
    EXPECT_EQ(lista(5), (QStringList{"A", "O", "D", "F"}));
    // The flag is the reverse of having company keys: 0 above with three keys, 1 here with an
    // empty list.
    EXPECT_EQ(parametro(q.Q_Relatorio, "TodasEmpresas"), "Integer 1");
}

// The checks, with their texts and the control they point to.
struct Verificacao {
    const char* nome;
    // Spoils one thing in filters that are otherwise valid, so the expected warning can have no
    // other cause.
    std::function<void(FiltrosRelatorio&)> ajuste;
    QString mensagem;
    // Compared along with the message, since several checks could share a text and still point to
    // different controls.
    CampoAviso campo;
};

void PrintTo(const Verificacao& v, std::ostream* os) {
    *os << v.nome;
}

// Preparacao already derives from the GoogleTest base class, so only the parameter interface is
// added; TestWithParam would bring in that base a second time.
class Verificacoes : public Preparacao, public testing::WithParamInterface<Verificacao> {};

// The exception is caught by hand because its message and field are both compared. FAIL leaves the
// test at once when no warning comes.
TEST_P(Verificacoes, WarnAndStop) {
    TConsultasRelatorio& q = consultas();
    FiltrosRelatorio f = filtros();
    GetParam().ajuste(f);
    try {
        q.PreparaSelecao(f);
        FAIL() << "no warning";
    } catch (const AvisoSelecao& aviso) {
        EXPECT_EQ(aviso.mensagem(), GetParam().mensagem);
        EXPECT_EQ(aviso.campo(), GetParam().campo);
    }
    // A warning has to come before the title query is opened, so no result of a refused selection
    // is left to read.
    EXPECT_FALSE(q.Q_Relatorio.isOpen());
}

// Messages are compared character by character, spaces and spelling included, so a change of
// wording in the checks has to be repeated here. FinalBeforeInitial sets the final date one day
// before the period's start of 01/06/2024.
INSTANTIATE_TEST_SUITE_P(
    Cases, Verificacoes,
    testing::Values(
        Verificacao{"NoInitialDate", [](FiltrosRelatorio& f) { f.dataInicial = QDate(); },
                    "A data inicial e a final não pode estar em branco!", CampoAviso::Periodo},
        Verificacao{"NoFinalDate", [](FiltrosRelatorio& f) { f.dataFinal = QDate(); },
                    "A data inicial e a final não pode estar em branco!", CampoAviso::Periodo},
        Verificacao{"FinalBeforeInitial",
                    [](FiltrosRelatorio& f) { f.dataFinal = data("31/05/2024"); },
                    "A data inici al não pode ser maior que a final!", CampoAviso::Periodo},
        Verificacao{"NoOrigin",
                    [](FiltrosRelatorio& f) {
                        // Clears the four origins that the fixture leaves on; the other two are
                        // off already, so no origin remains.
                        f.origemAdiantamento = f.origemConversao = f.origemDiversos =
                            f.origemFaturamento = false;
                    },
                    "É necessário informar ao menos uma Origem de título, por vafor verifique.",
                    CampoAviso::OrigemAdiantamento},
        Verificacao{"SpeciesInBothLists",
                    [](FiltrosRelatorio& f) {
                        f.especies = {"1", "2"};
                        // The spaces around 2 show that the lists are compared by trimmed value: "
                        // 2 " here meets "2" in the other list.
                        f.especiesDesc = {"3", " 2 "};
                    },
                    "Existem espécies de título iguais informadas nos campos \"Espécies\" e "
                    "\"Espécies a Desconsiderar\", por vafor verifique.",
                    CampoAviso::Especies}),
    [](const auto& info) { return std::string(info.param.nome); });

// The period may be a single day, since only a final date before the initial one is refused. The
// second part fixes an order: the key lists are written before the origin check throws, so the
// refused run's company key 2 is already stored.
TEST_F(Preparacao, EqualDatesPassAndKeyListsStayAfterAFailedCheck) {
    TConsultasRelatorio& q = consultas();
    FiltrosRelatorio f = filtros();
    f.dataFinal = f.dataInicial;
    EXPECT_NO_THROW(q.PreparaSelecao(f));
    f.empresas = {"2"};
    f.origemAdiantamento = f.origemConversao = f.origemDiversos = f.origemFaturamento = false;
    EXPECT_THROW(q.PreparaSelecao(f), AvisoSelecao);
    EXPECT_EQ(lista(2), QStringList{"2"});
}

// The parameters in their types, with the no-filter values.
TEST_F(Preparacao, ParametersWithoutFilters) {
    TConsultasRelatorio& q = consultas();
    FiltrosRelatorio f = filtros();
    f.situacao = 0;
    // "0" and an empty text both mean no client, and each becomes a null Text parameter, as the
    // expected list shows.
    f.cliente = "0";
    f.clienteMatriz = "";
    q.PreparaSelecao(f);
    // Most of the absent filters are sent as a Float 0, but the client texts and COD_TIPO_BAIXA
    // are sent as null. TodasEmpresas is 1 because no company was chosen. The types matter as much
    // as the values, so both are part of the text compared.
    const QStringList esperado{"PENDENTES=Text S",
                               "LIQUIDADOS=Text N",
                               "DATA_INICIAL=Date 01/06/2024",
                               "DATA_FINAL=Date 30/06/2024",
                               "DATA_BASE=Date 28/06/2024",
                               "TodasEmpresas=Integer 1",
                               "EMPRESA_LOCAL=Float 0",
                               "CLIENTE=Text -",
                               "CLIENTE_MATRIZ=Text -",
                               "ESPECIE_COBRANCA=Float 0",
                               "BANCO=Float 0",
                               "REGIAO=Float 0",
                               "REPRESENTANTE=Float 0",
                               "CODIGO_OBJETO_CUSTO=Float 0",
                               "Indice=Float 0",
                               "TIPO_CLIENTE=Float 0",
                               "LISTAR_TITULOS_BORDERO=Float 0",
                               "TIPO_BAIXA=Float 0",
                               "COD_TIPO_BAIXA=Float -",
                               "SEQUENCIAL_BORDERO=Float 0"};
    // The title query and the two summaries must receive the same parameters, or their totals
    // would cover different titles.
    for (db::Query* query : {&q.Q_Relatorio, &q.Q_ResumoRel, &q.Q_ResmGRel}) {
        QStringList achados;
        for (const QString& nome : esperado) {
            // Takes the part before the equals sign, so the expected list also serves as the list
            // of names to look up.
            const QString parametroNome = nome.section(u'=', 0, 0);
            achados << parametroNome + u'=' +
                           parametro(*query, parametroNome.toLatin1().constData());
        }
        // Compared as one text per query, so a failure shows the whole set and not just the first
        // difference.
        EXPECT_EQ(emLinhas(achados), emLinhas(esperado));
    }
}

TEST_F(Preparacao, ParametersWithFilters) {
    TConsultasRelatorio& q = consultas();
    FiltrosRelatorio f = filtros();
    f.situacao = 1;
    // The client is trimmed before it becomes a parameter: the result is 111 without spaces.
    f.cliente = " 111 ";
    f.clienteMatriz = "111";
    f.tipoCliente = 70; // the code; the key is 7
    // One filter feeds two parameters: TIPO_BAIXA turns to 1 to say that a filter exists, and
    // COD_TIPO_BAIXA carries the 3.
    f.tipoBaixa = "3";
    f.bordero = "1";
    f.titulosBordero = true;
    f.objetoCusto = 0.1;
    f.indice = 2;
    f.empresaLocal = 4;
    q.PreparaSelecao(f);
    const QStringList nomes{"PENDENTES",
                            "LIQUIDADOS",
                            "CLIENTE",
                            "CLIENTE_MATRIZ",
                            "TIPO_CLIENTE",
                            "TIPO_BAIXA",
                            "COD_TIPO_BAIXA",
                            "SEQUENCIAL_BORDERO",
                            "LISTAR_TITULOS_BORDERO",
                            "CODIGO_OBJETO_CUSTO",
                            "Indice",
                            "EMPRESA_LOCAL"};
    QStringList achados;
    for (const QString& nome : nomes) {
        achados << nome + u'=' + parametro(q.Q_Relatorio, nome.toLatin1().constData());
    }
    EXPECT_EQ(emLinhas(achados),
              emLinhas({"PENDENTES=Text N", "LIQUIDADOS=Text S", "CLIENTE=Text 111",
                        "CLIENTE_MATRIZ=Text 111", "TIPO_CLIENTE=Float 7", "TIPO_BAIXA=Float 1",
                        "COD_TIPO_BAIXA=Float 3", "SEQUENCIAL_BORDERO=Float 1",
                        "LISTAR_TITULOS_BORDERO=Float 1", "CODIGO_OBJETO_CUSTO=Float 0.1",
                        "Indice=Float 2", "EMPRESA_LOCAL=Float 4"}));
    // Completes the three situations: 0 asks for pending titles only, 1 for settled ones only and
    // 2 for both. The same object is prepared again, so the new values must replace the old ones.
    f.situacao = 2;
    q.PreparaSelecao(f);
    EXPECT_EQ(parametro(q.Q_Relatorio, "PENDENTES"), "Text S");
    EXPECT_EQ(parametro(q.Q_Relatorio, "LIQUIDADOS"), "Text S");
}

// A client type code without a row fails as the number conversion of the empty lookup.
TEST_F(Preparacao, UnknownClientTypeCodeFails) {
    TConsultasRelatorio& q = consultas();
    FiltrosRelatorio f = filtros();
    // No client type has this code, while the 70 used above does have a row.
    f.tipoCliente = 71;
    try {
        q.PreparaSelecao(f);
        FAIL() << "no failure";
    } catch (const LibraryError& erro) {
        // The empty quotes are the result of the lookup. The failure is a LibraryError and not an
        // AvisoSelecao, so it does not point to a control.
        EXPECT_EQ(erro.message(), "'' is not a valid floating point value");
    }
}

// A bordereau field that is not a number filters on 0 (no title); the section is on.
TEST_F(Preparacao, BordereauTextThatIsNotANumber) {
    // The title belongs to bordereau 1, so it would be listed if the unreadable text were taken as
    // no filter.
    titulo(1, "B-1", "10/06/2024", 100, "SEQUENCIAL_BORDERO = 1");
    TConsultasRelatorio& q = consultas();
    FiltrosRelatorio f = filtros();
    f.bordero = "abc";
    f.titulosBordero = true;
    q.PreparaSelecao(f);
    EXPECT_EQ(parametro(q.Q_Relatorio, "SEQUENCIAL_BORDERO"), "Float 0");
    EXPECT_TRUE(q.Q_Relatorio.sqlText().contains("/*BORDERO(I)*/"));
    // PreparaSelecao leaves the title query open on its result, so the end of data can be read
    // here without opening it.
    EXPECT_TRUE(q.Q_Relatorio.eof());
}

// Without a base date (edit empty or disabled) the server's date is the base date.
TEST_F(Preparacao, BaseDateFromTheServer) {
    // The clock is fixed with a time of day to show that only its date is used: 15:30 does not
    // reach the base date or the parameter.
    hostdb::setServerClockFixed(admin_, QDateTime(data("27/06/2024"), QTime(15, 30)));
    titulo(1, "S-1", "10/06/2024", 100);
    TConsultasRelatorio& q = consultas();
    FiltrosRelatorio f = filtros();
    f.dataBase = QDate();
    f.situacao = 0;
    q.PreparaSelecao(f);
    EXPECT_EQ(q.dataBase(), data("27/06/2024"));
    EXPECT_EQ(parametro(q.Q_Relatorio, "DATA_BASE"), "Date 27/06/2024");
    // The delay is counted from the due date to the base date: from 10/06 to 27/06 is 17 days.
    EXPECT_EQ(emLinhas(linhas(q.Q_Relatorio, {"CHAVE", "ATRASO"})), "CHAVE=1 ATRASO=17");
}

// The texts for the user and the cheque option.
struct Escolha {
    const char* nome;
    const char* usuario;
    bool cheques;
    // Left empty, the restriction is read from the user's employee row; a value here takes the
    // place of that row.
    std::optional<bool> restrito;
    // This and the next two name the stored texts expected in the title query, the summary and the
    // general summary.
    const char* titulos;
    const char* resumo;
    const char* geral;
};

void PrintTo(const Escolha& e, std::ostream* os) {
    *os << e.nome;
}

class EscolhaDosTextos : public Preparacao, public testing::WithParamInterface<Escolha> {};

// The loaded text is the stored one with the placeholder replaced, the cuts (none for "Todos")
// and the section switch applied.
TEST_P(EscolhaDosTextos, TextsForTheUserAndTheChequeOption) {
    const Escolha& e = GetParam();
    TConsultasRelatorio& q = consultas(e.usuario);
    FiltrosRelatorio f = filtros();
    f.chequesPreDatados = e.cheques;
    f.usuarioRestrito = e.restrito;
    q.PreparaSelecao(f);
    // Builds the expected text from the stored one: the placeholder becomes SACADO, the expression
    // of grouping 0, and all the listed sections are switched off. The comparisons then switch on
    // VENCIMENTO alone, the section that the fixture's filters leave in use.
    const auto preparado = [&](const char* nome) {
        QString texto = TextoSql(nome);
        texto.replace("%QUEBRA%", "SACADO");
        QStringList secoes{"VENCIMENTO",         "EMISSAO", "BAIXA", "ESPECIE", "ESPECIEDESC",
                           "BAIXA_CANCELAMENTO", "BORDERO"};
        return AlternaTrechosTexto(texto, secoes, false);
    };
    EXPECT_EQ(q.Q_Relatorio.sqlText(),
              AlternaTrechosTexto(preparado(e.titulos), {"VENCIMENTO"}, true));
    // The summaries get their sections switched only when they open, so comparing their texts
    // before this would find them still as stored. The title query needs no such step.
    q.Q_ResumoRel.open();
    q.Q_ResmGRel.open();
    EXPECT_EQ(q.Q_ResumoRel.sqlText(),
              AlternaTrechosTexto(preparado(e.resumo), {"VENCIMENTO"}, true));
    EXPECT_EQ(q.Q_ResmGRel.sqlText(),
              AlternaTrechosTexto(preparado(e.geral), {"VENCIMENTO"}, true));
}

// ANA may see everything and BIA is restricted, which together with the cheque option gives four
// sets of texts. The last case takes ANA and forces the restriction, so it must end with the same
// texts as BIA with cheques.
INSTANTIATE_TEST_SUITE_P(
    Cases, EscolhaDosTextos,
    testing::Values(
        Escolha{"OpenUser", "ANA", false, {}, "Q_Relatorio", "Q_ResumoRel", "Q_ResmGRel"},
        Escolha{"RestrictedUser",
                "BIA",
                false,
                {},
                "Q_RelatorioPermissao",
                "Q_ResumoRelPermissao",
                "Q_ResmGRelPermissao"},
        Escolha{"OpenUserCheques",
                "ANA",
                true,
                {},
                "Q_Titulo_Cheque",
                "Q_ResumoTitCheque",
                "Q_ResmGTitCheque"},
        Escolha{"RestrictedUserCheques",
                "BIA",
                true,
                {},
                "Q_Titulo_Cheque_Permissao",
                "Q_ResumoTitChequePermissao",
                "Q_ResmGTitChequePermissao"},
        Escolha{"FlagOverridesTheEmployeeRow", "ANA", true, true, "Q_Titulo_Cheque_Permissao",
                "Q_ResumoTitChequePermissao", "Q_ResmGTitChequePermissao"}),
    [](const auto& info) { return std::string(info.param.nome); });

// A user without an employee row reads as restricted (VISUALIZAR_REGIOES 0).
TEST_F(Preparacao, UserWithoutEmployeeRowIsRestricted) {
    // Runs before the queries object is requested, so the choice of texts already finds no row for
    // the user.
    sql("DELETE FROM ZENTA_RH__FUNCIONARIO WHERE USERNAME = 'ANA'");
    TConsultasRelatorio& q = consultas();
    q.EscolheTextos();
    // Only the choice was made here, without a preparation, so the text must equal the stored one
    // with its placeholder still in it.
    EXPECT_EQ(q.textoRelatorio(), TextoSql("Q_RelatorioPermissao"));
}

// The sections of a summary query are switched at its first open in a run only.
TEST_F(Preparacao, SummaryReadyFlags) {
    TConsultasRelatorio& q = consultas();
    FiltrosRelatorio f = filtros();
    // A species filter, so that one section has to be switched on and can be told apart from those
    // that go off.
    f.especies = {"1"};
    q.PreparaSelecao(f);
    EXPECT_FALSE(q.Q_ResmGRel_pronta);
    // Before the first open the text still has its sections as stored, this one included.
    EXPECT_TRUE(q.Q_ResmGRel.sqlText().contains("/*BAIXA_PERDA(I)*/"));
    q.Q_ResmGRel.open();
    EXPECT_TRUE(q.Q_ResmGRel_pronta);
    const QString aberto = q.Q_ResmGRel.sqlText();
    // The first open did the switching: BAIXA went off because no filter asks for it, and ESPECIE
    // stayed on for species 1.
    EXPECT_TRUE(aberto.contains("/*BAIXA(R)"));
    EXPECT_TRUE(aberto.contains("/*ESPECIE(I)*/"));
    // A changed text in the same run is not switched again.
    q.Q_ResmGRel.close();
    // Switches BAIXA on by hand, against the filters. If the next open switched the sections again
    // it would go back off, so finding it on afterwards proves that the ready flag was respected.
    AlternaTrechosSQL(q.Q_ResmGRel, {"BAIXA"}, true);
    q.Q_ResmGRel.open();
    EXPECT_TRUE(q.Q_ResmGRel.sqlText().contains("/*BAIXA(I)*/"));
    // A new preparation clears both flags, so each summary is switched again for the new filters
    // at its next open.
    q.PreparaSelecao(f);
    EXPECT_FALSE(q.Q_ResmGRel_pronta);
    EXPECT_FALSE(q.Q_ResumoRel_pronta);
}

// The grouping expression goes into both window clauses and the ordering.
TEST_F(Preparacao, GroupingPlaceholderReplacedEverywhere) {
    TConsultasRelatorio& q = consultas();
    FiltrosRelatorio f = filtros();
    f.quebra = 2;
    q.PreparaSelecao(f);
    const QString texto = q.Q_Relatorio.sqlText();
    // The count includes the copy inside the quoted literal checked below, so an added or removed
    // placeholder in the stored text changes this number.
    EXPECT_EQ(texto.count("REPRESENTANTE,SACADO"), 5);
    EXPECT_TRUE(texto.contains("\n          REPRESENTANTE,SACADO, Z.DATA_VENCIMENTO,"));
    // The placeholder is also replaced inside a quoted text, which lets the SQL ask which grouping
    // is in use. Both sides are equal only for grouping 3; here, with grouping 2, they differ.
    EXPECT_TRUE(texto.contains(
        "'REPRESENTANTE,SACADO' = 'DESC_ESPECIE_COBRANCA,NVL(ID_ESPECIE_COBRANCA,-1),SACADO'"));
}

} // namespace
