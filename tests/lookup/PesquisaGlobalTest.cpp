#include "QtPrinters.h"

#include "MemoryDatabase.h"
#include "errors/ExceptionHandling.h"
#include "lookup/C_PesquisaGlobal5.h"
#include "session/db/DatabaseError.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

using Codes = QList<int>;

// Byte order of the names, as the engine compares them with the identical-case option:
// "100% Algodão" < "Ana Maria" < "JOÃO DA SILVA" < "MARIA CLARA" < "Maria Souza" < "O'Brien"
// < "Zeca ..." < "joão pedro".
constexpr const char* kSchema = R"sql(
CREATE TABLE CLIENTE (CODIGO INTEGER PRIMARY KEY, NOME TEXT, CIDADE TEXT);
INSERT INTO CLIENTE VALUES
    (1, 'JOÃO DA SILVA', 'São Paulo'),
    (2, 'joão pedro', 'Recife'),
    (3, 'Maria Souza', 'Natal'),
    (4, 'MARIA CLARA', 'Natal'),
    (5, 'Ana Maria', 'Recife'),
    (6, 'O''Brien', 'Curitiba'),
    (7, '100% Algodão', 'Natal'),
    (8, 'Zeca -- ; /* x */ :NOME', 'Belém'),
    (9, NULL, 'Belém');
)sql";

const QString kClientes = QStringLiteral("SELECT CODIGO, NOME, CIDADE FROM CLIENTE");

struct Call {
    QString sql = kClientes;
    int resultField = 1;
    int defaultField = 2;
    int defaultOperator = 1;
    pgStyle style = pgWordSearch;
    QString orderField;
};

class LookupTest : public ::testing::Test {
protected:
    void SetUp() override {
        database.exec(kSchema);
        setFailureHandler([this](const QString& message) { failures << message; });
    }
    void TearDown() override { setFailureHandler({}); }

    // Opens the dialog modally and runs the steps once it is up and active; closes it with
    // Cancel if the steps left it open.
    QVariant open(const Call& call, const std::function<void()>& steps) {
        bool ran = false;
        QTimer::singleShot(0, &dialog, [&] {
            ran = true;
            if (QTest::qWaitForWindowActive(&dialog))
                steps();
            else
                ADD_FAILURE() << "the dialog did not become active";
            if (dialog.isVisible())
                dialog.reject();
        });
        const QVariant result = dialog.Open(call.sql, call.resultField, call.defaultField,
                                            call.defaultOperator, call.style, call.orderField);
        EXPECT_TRUE(ran);
        EXPECT_FALSE(dialog.isVisible());
        return result;
    }

    void press(Qt::Key key) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, key);
    }

    void typeWord(const QString& word) {
        dialog.Word_Search->setFocus();
        dialog.Word_Search->selectAll();
        QTest::keyClick(dialog.Word_Search, Qt::Key_Backspace);
        QTest::keyClicks(dialog.Word_Search, word);
    }

    int column(const QString& name) const {
        const QAbstractItemModel* model = dialog.DBGrid1->model();
        for (int c = 0; c < model->columnCount(); ++c) {
            if (model->headerData(c, Qt::Horizontal).toString() == name)
                return c;
        }
        return -1;
    }

    // The codes listed in the grid, in grid order.
    Codes listed() const {
        const QAbstractItemModel* model = dialog.DBGrid1->model();
        const int c = column(QStringLiteral("CODIGO"));
        Codes codes;
        for (int r = 0; c >= 0 && r < model->rowCount(); ++r)
            codes << model->index(r, c).data().toInt();
        return codes;
    }

    static Codes sorted(Codes codes) {
        std::sort(codes.begin(), codes.end());
        return codes;
    }

    void clickTitle(int section) {
        QHeaderView* titles = dialog.DBGrid1->horizontalHeader();
        const QPoint at(titles->sectionViewportPosition(section) + titles->sectionSize(section) / 2,
                        titles->height() / 2);
        QTest::mouseClick(titles->viewport(), Qt::LeftButton, {}, at);
    }

    int linesStartingWith(const QString& start) const {
        const QStringList& lines = dialog.Query.sql();
        return static_cast<int>(std::count_if(
            lines.begin(), lines.end(), [&](const QString& l) { return l.startsWith(start); }));
    }

    int tableRows() {
        db::Query count(QStringLiteral("Data_Base"));
        count.setSqlText(QStringLiteral("SELECT COUNT(*) FROM CLIENTE"));
        count.open();
        return static_cast<int>(count.field(0).asInteger());
    }

    MemoryDatabase database;
    TF_PesquisaGlobal5 dialog;
    QStringList failures;
};

TEST_F(LookupTest, OpensWithTheCallersColumnsTheDefaultsAndTheQueryLayout) {
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Pesquisa "));
    EXPECT_FALSE(dialog.B_Localiza->isEnabled());
    EXPECT_EQ(dialog.B_Localiza->toolTip(), QStringLiteral("Localiza um registro"));
    EXPECT_TRUE(dialog.RadioMaiuscula->isChecked());
    QStringList operators;
    for (int i = 0; i < dialog.ComboBox2->count(); ++i)
        operators << dialog.ComboBox2->itemText(i);
    EXPECT_EQ(operators,
              QStringList({"Iniciado", "Finalizado", "Contendo", "=", "<", "<=", ">", ">=", "<>"}));

    Call call;
    call.defaultField = 3;
    call.defaultOperator = 3;
    call.orderField = QStringLiteral(" CODIGO ");
    open(call, [&] {
        EXPECT_EQ(dialog.tag(), 1);
        EXPECT_TRUE(dialog.Panel1->isVisible());
        EXPECT_TRUE(dialog.B_Localiza->isVisible());
        EXPECT_FALSE(dialog.B_Tabela->isVisible());
        EXPECT_TRUE(dialog.Word_Search->hasFocus());
        QStringList columns;
        for (int i = 0; i < dialog.ComboBox1->count(); ++i)
            columns << dialog.ComboBox1->itemText(i);
        EXPECT_EQ(columns, QStringList({"CODIGO", "NOME", "CIDADE"}));
        EXPECT_EQ(dialog.ComboBox1->currentText(), QStringLiteral("CIDADE"));
        EXPECT_EQ(dialog.ComboBox2->currentText(), QStringLiteral("Contendo"));
        EXPECT_EQ(dialog.Query.sql(),
                  QStringList({"SELECT * FROM (", kClientes, ")", "/* Clausula WHERE */",
                               "/* Clausula ORDER BY */", "ORDER BY \"CODIGO\""}));
        EXPECT_EQ(listed(), Codes({1, 2, 3, 4, 5, 6, 7, 8, 9}));
        EXPECT_TRUE(dialog.DBGrid1->horizontalHeader()->font().bold());
        EXPECT_EQ(dialog.DBGrid1->currentIndex().row(), 0);
    });
    EXPECT_EQ(dialog.tag(), 1);
    EXPECT_FALSE(dialog.Query.isOpen());
}

// The columns fit what they show, so no name is cut while the grid has room, and the last one
// fills what is left.
TEST_F(LookupTest, ColumnsFitTheirContentAndTheLastFillsTheGrid) {
    const QString longo = QStringLiteral("COMERCIAL DE ALIMENTOS E BEBIDAS NOVA ESPERANÇA LTDA");
    database.exec(QStringLiteral("INSERT INTO CLIENTE VALUES (10, '%1', 'Rio')")
                      .arg(longo)
                      .toUtf8()
                      .constData());
    Call call;
    call.sql = QStringLiteral("SELECT NOME, CODIGO, CIDADE FROM CLIENTE");
    open(call, [&] {
        QHeaderView* titles = dialog.DBGrid1->horizontalHeader();
        EXPECT_GT(titles->sectionSize(0), dialog.DBGrid1->fontMetrics().horizontalAdvance(longo));
        EXPECT_LT(titles->sectionSize(1), 150); // a code column is narrow
        EXPECT_GE(titles->length(), dialog.DBGrid1->viewport()->width());
    });
}

TEST_F(LookupTest, PredicadoTrimsTheWordDoublesQuotesAndEndsWithOneBlank) {
    struct Case {
        const char* op;
        const char* word;
        const char* expected;
    };
    for (const Case& c :
         {Case{"Iniciado", " ab ", "LIKE 'ab%' "}, Case{"Finalizado", "ab", "LIKE '%ab' "},
          Case{"Contendo", "o'b", "LIKE '%o''b%' "}, Case{"=", "x", "= 'x' "},
          Case{"<>", "'", "<> '''' "}, Case{">=", "", ">= '' "}}) {
        EXPECT_EQ(TF_PesquisaGlobal5::Predicado(QString::fromUtf8(c.op), QString::fromUtf8(c.word)),
                  QString::fromUtf8(c.expected))
            << c.op << " " << c.word;
    }
}

struct SearchCase {
    const char* name;
    const char* op;
    const char* letterCase; // object name of the case option
    const char* word;
    Codes found;
};

void PrintTo(const SearchCase& c, std::ostream* os) {
    *os << c.name;
}

class SearchTable : public LookupTest, public ::testing::WithParamInterface<SearchCase> {};

// The word goes into the SQL text, so these cases also show that no word leaves its literal: the
// statement finds only rows holding the typed text, raises nothing, and the table is intact.
TEST_P(SearchTable, FindsTheRowsOfTheOperatorAndCaseOption) {
    const SearchCase& c = GetParam();
    Codes found;
    open(Call{}, [&] {
        dialog.ComboBox2->setCurrentText(QString::fromUtf8(c.op));
        ASSERT_EQ(dialog.ComboBox2->currentText(), QString::fromUtf8(c.op));
        auto* option = dialog.findChild<QRadioButton*>(QString::fromUtf8(c.letterCase));
        ASSERT_NE(option, nullptr);
        QTest::mouseClick(option, Qt::LeftButton);
        ASSERT_TRUE(option->isChecked());
        dialog.Word_Search->setText(QString::fromUtf8(c.word));
        ASSERT_TRUE(dialog.B_Localiza->isEnabled());
        QTest::mouseClick(dialog.B_Localiza, Qt::LeftButton);
        found = listed();
        EXPECT_EQ(dialog.isVisible(), found.size() != 1)
            << "one row closes the dialog, none or several keep it open";
    });
    EXPECT_EQ(sorted(found), c.found);
    EXPECT_EQ(failures, QStringList());
    EXPECT_EQ(tableRows(), 9);
}

INSTANTIATE_TEST_SUITE_P(
    Operators, SearchTable,
    ::testing::Values(
        SearchCase{
            "StartsUpperFindsAccentedCapitals", "Iniciado", "RadioMaiuscula", "joão", {1, 2}},
        SearchCase{
            "StartsLowerFindsAccentedSmallLetters", "Iniciado", "RadioMinuscula", "JOÃO", {1, 2}},
        SearchCase{"StartsIdenticalKeepsTheCase", "Iniciado", "RadioIdentico", "joão", {2}},
        SearchCase{"StartsWithTrimmedWord", "Iniciado", "RadioMaiuscula", "  ana  ", {5}},
        SearchCase{"Ends", "Finalizado", "RadioMaiuscula", "maria", {5}},
        SearchCase{"Contains", "Contendo", "RadioMaiuscula", "maria", {3, 4, 5}},
        SearchCase{"ContainsIdentical", "Contendo", "RadioIdentico", "Maria", {3, 5}},
        SearchCase{
            "UnderscoreKeepsItsLikeMeaning", "Contendo", "RadioMaiuscula", "m_ria", {3, 4, 5}},
        SearchCase{"EqualsUpper", "=", "RadioMaiuscula", "maria clara", {4}},
        SearchCase{"EqualsLower", "=", "RadioMinuscula", "MARIA SOUZA", {3}},
        SearchCase{"Less", "<", "RadioIdentico", "Maria Souza", {1, 4, 5, 7}},
        SearchCase{"LessOrEqual", "<=", "RadioIdentico", "Maria Souza", {1, 3, 4, 5, 7}},
        SearchCase{"Greater", ">", "RadioIdentico", "Maria Souza", {2, 6, 8}},
        SearchCase{"GreaterOrEqual", ">=", "RadioIdentico", "Maria Souza", {2, 3, 6, 8}},
        SearchCase{"Different", "<>", "RadioIdentico", "Maria Souza", {1, 2, 4, 5, 6, 7, 8}},
        SearchCase{"QuoteIsSearchedFor", "Contendo", "RadioMaiuscula", "o'b", {6}},
        SearchCase{"PercentKeepsItsLikeMeaning", "Contendo", "RadioIdentico", "100%o", {7}},
        SearchCase{"QuoteCannotWidenTheCondition", "=", "RadioIdentico", "x' OR '1'='1", {}},
        SearchCase{"QuoteCannotEndTheStatement",
                   "Contendo",
                   "RadioIdentico",
                   "'; DROP TABLE CLIENTE; --",
                   {}},
        SearchCase{"CommentMarkersAreText", "Contendo", "RadioIdentico", "-- ; /* x */", {8}},
        SearchCase{"UnclosedCommentIsText", "Contendo", "RadioIdentico", "*/ OR 1=1 /*", {}},
        SearchCase{"ParameterSyntaxIsText", "Contendo", "RadioIdentico", ":NOME", {8}},
        SearchCase{"DoubleQuoteIsText", "Contendo", "RadioIdentico", "\"NOME\"", {}}),
    [](const ::testing::TestParamInfo<SearchCase>& info) { return info.param.name; });

TEST_F(LookupTest, EnterOnAWordWithOneMatchClosesAndReturnsTheResultColumn) {
    Call call;
    call.resultField = 2;
    const QVariant result = open(call, [&] {
        typeWord(QStringLiteral("ana"));
        press(Qt::Key_Return);
        EXPECT_FALSE(dialog.isVisible());
    });
    EXPECT_EQ(result.toString(), QStringLiteral("Ana Maria"));
}

TEST_F(LookupTest, SeveralMatchesStayOpenAndASecondSearchReplacesTheFirst) {
    Call call;
    call.defaultOperator = 3;
    int second = -1;
    const QVariant result = open(call, [&] {
        typeWord(QStringLiteral("maria"));
        press(Qt::Key_Return);
        ASSERT_TRUE(dialog.isVisible());
        EXPECT_TRUE(dialog.Word_Search->hasFocus());
        EXPECT_EQ(sorted(listed()), Codes({3, 4, 5}));
        EXPECT_EQ(dialog.DBGrid1->currentIndex().row(), 0);

        typeWord(QStringLiteral("a"));
        press(Qt::Key_Return);
        ASSERT_TRUE(dialog.isVisible());
        EXPECT_EQ(sorted(listed()), Codes({1, 3, 4, 5, 7, 8}));
        EXPECT_EQ(linesStartingWith(QStringLiteral("WHERE")), 1);

        // Enter outside the word box accepts the current row.
        dialog.DBGrid1->setFocus();
        dialog.DBGrid1->setCurrentIndex(dialog.DBGrid1->model()->index(1, 0));
        second = listed().value(1);
        press(Qt::Key_Return);
        EXPECT_FALSE(dialog.isVisible());
    });
    EXPECT_EQ(result.toInt(), second);
    EXPECT_NE(second, 0);
}

TEST_F(LookupTest, ASearchWithoutMatchesMovesTheFocusToTheGrid) {
    open(Call{}, [&] {
        typeWord(QStringLiteral("nada assim"));
        press(Qt::Key_Return);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_TRUE(dialog.DBGrid1->hasFocus());
        EXPECT_EQ(listed(), Codes());
    });
}

TEST_F(LookupTest, F3SearchesEvenWhileTheButtonIsDisabled) {
    open(Call{}, [&] {
        typeWord(QString());
        ASSERT_FALSE(dialog.B_Localiza->isEnabled());
        press(Qt::Key_F3);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(sorted(listed()), Codes({1, 2, 3, 4, 5, 6, 7, 8}))
            << "an empty word with Iniciado lists every row whose column is not null";
        EXPECT_TRUE(dialog.Word_Search->hasFocus()) << "F3 does not move the focus";
    });
}

TEST_F(LookupTest, ATitleClickSortsAndKeepsTheCondition) {
    Call call;
    call.defaultOperator = 3;
    open(call, [&] {
        typeWord(QStringLiteral("a"));
        press(Qt::Key_Return);
        ASSERT_TRUE(dialog.isVisible());

        clickTitle(column(QStringLiteral("NOME")));
        EXPECT_EQ(listed(), Codes({7, 5, 1, 4, 3, 8}));
        clickTitle(column(QStringLiteral("CODIGO")));
        EXPECT_EQ(listed(), Codes({1, 3, 4, 5, 7, 8}));
        clickTitle(column(QStringLiteral("CODIGO")));
        EXPECT_EQ(listed(), Codes({1, 3, 4, 5, 7, 8})) << "the same title sorts the same way";
        EXPECT_EQ(linesStartingWith(QStringLiteral("ORDER BY")), 1);
        EXPECT_EQ(linesStartingWith(QStringLiteral("WHERE")), 1);

        // And a later search keeps the sort.
        typeWord(QStringLiteral("maria"));
        press(Qt::Key_Return);
        EXPECT_EQ(listed(), Codes({3, 4, 5}));
    });
    EXPECT_EQ(failures, QStringList());
}

TEST_F(LookupTest, CancelEscapeAndClosingReturnNull) {
    const std::vector<std::pair<const char*, std::function<void()>>> ways{
        {"Cancela button", [&] { QTest::mouseClick(dialog.B_Cancela, Qt::LeftButton); }},
        {"Esc in the word box", [&] { press(Qt::Key_Escape); }},
        {"Esc in the grid",
         [&] {
             dialog.DBGrid1->setFocus();
             press(Qt::Key_Escape);
         }},
        {"menu item", [&] { dialog.Cancela1->trigger(); }},
        {"closing the window", [&] { dialog.close(); }},
    };
    for (const auto& [name, how] : ways) {
        bool closed = false;
        const QVariant result = open(Call{}, [&] {
            how();
            closed = !dialog.isVisible();
        });
        EXPECT_TRUE(closed) << name;
        EXPECT_TRUE(result.isNull()) << name;
    }
}

TEST_F(LookupTest, OkAndDoubleClickReturnTheCurrentRow) {
    Call call;
    call.resultField = 2;
    call.orderField = QStringLiteral("CODIGO");
    EXPECT_EQ(open(call, [&] { QTest::mouseClick(dialog.B_OK, Qt::LeftButton); }).toString(),
              QStringLiteral("JOÃO DA SILVA"));

    const QVariant picked = open(call, [&] {
        QTableView* grid = dialog.DBGrid1;
        const QRect cell = grid->visualRect(grid->model()->index(2, 1));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    });
    EXPECT_EQ(picked.toString(), QStringLiteral("Maria Souza"));
}

TEST_F(LookupTest, RowIdIsNeverShownNorOfferedButCanBeReturned) {
    Call call;
    call.sql = QStringLiteral("SELECT ROWID, NOME FROM CLIENTE WHERE CODIGO IN (3, 4, 5)");
    call.defaultField = 2;
    call.defaultOperator = 3;
    const QVariant result = open(call, [&] {
        ASSERT_EQ(dialog.ComboBox1->count(), 1);
        EXPECT_EQ(dialog.ComboBox1->currentText(), QStringLiteral("NOME"));
        const int rowId = column(QStringLiteral("ROWID"));
        ASSERT_GE(rowId, 0);
        EXPECT_TRUE(dialog.DBGrid1->isColumnHidden(rowId));
        typeWord(QStringLiteral("maria"));
        press(Qt::Key_Return);
        ASSERT_TRUE(dialog.isVisible());
        EXPECT_TRUE(dialog.DBGrid1->isColumnHidden(rowId)) << "after a search";
        clickTitle(column(QStringLiteral("NOME")));
        EXPECT_TRUE(dialog.DBGrid1->isColumnHidden(rowId)) << "after a sort";
        // Sorted by name: Ana Maria (5), MARIA CLARA (4), Maria Souza (3).
        QTest::mouseClick(dialog.B_OK, Qt::LeftButton);
    });
    EXPECT_EQ(result.toInt(), 5);
}

TEST_F(LookupTest, SingleModeHidesThePanelAndIgnoresF3) {
    Call call;
    call.style = pgSingle;
    call.orderField = QStringLiteral("CODIGO");
    const QVariant result = open(call, [&] {
        EXPECT_EQ(dialog.tag(), 0);
        EXPECT_FALSE(dialog.Panel1->isVisible());
        EXPECT_FALSE(dialog.B_Localiza->isVisible());
        EXPECT_TRUE(dialog.DBGrid1->hasFocus());
        dialog.Word_Search->setText(QStringLiteral("maria"));
        const QStringList before = dialog.Query.sql();
        press(Qt::Key_F3);
        EXPECT_EQ(dialog.Query.sql(), before);
        EXPECT_EQ(listed().size(), 9);
        press(Qt::Key_Return);
    });
    EXPECT_EQ(result.toInt(), 1);
}

TEST_F(LookupTest, ACallersOwnOrderByStaysInsideTheWrapper) {
    Call call;
    // The line comment also shows that the wrapper's closing parenthesis is on its own line.
    call.sql = QStringLiteral("SELECT CODIGO, NOME FROM CLIENTE WHERE CODIGO < 6 "
                              "ORDER BY CODIGO DESC -- o mais novo primeiro");
    open(call, [&] { EXPECT_EQ(listed(), Codes({5, 4, 3, 2, 1})); });
    call.orderField = QStringLiteral("NOME");
    open(call, [&] { EXPECT_EQ(listed(), Codes({5, 1, 4, 3, 2})); });
    EXPECT_EQ(failures, QStringList());
}

TEST_F(LookupTest, QuotesInAColumnNameAreDoubled) {
    Call call;
    call.sql = QStringLiteral("SELECT CODIGO, NOME \"Nome \"\"popular\"\"\" FROM CLIENTE");
    call.defaultOperator = 3;
    call.orderField = QStringLiteral("Nome \"popular\"");
    const QVariant result = open(call, [&] {
        EXPECT_EQ(listed(), Codes({9, 7, 5, 1, 4, 3, 6, 8, 2}));
        clickTitle(column(QStringLiteral("Nome \"popular\"")));
        EXPECT_EQ(failures, QStringList());
        typeWord(QStringLiteral("brien"));
        press(Qt::Key_Return);
    });
    EXPECT_EQ(result.toInt(), 6);
    EXPECT_EQ(failures, QStringList());
}

TEST_F(LookupTest, WordCaseOptionAndButtonStayForTheNextCallerButNotTheCondition) {
    Call first;
    first.defaultOperator = 3;
    open(first, [&] {
        QTest::mouseClick(dialog.RadioMinuscula, Qt::LeftButton);
        dialog.ComboBox1->setCurrentIndex(2);
        dialog.ComboBox2->setCurrentIndex(4);
        typeWord(QStringLiteral("maria"));
        press(Qt::Key_Return);
        press(Qt::Key_Escape);
    });

    Call second;
    second.defaultField = 1;
    second.defaultOperator = 1;
    open(second, [&] {
        EXPECT_EQ(dialog.Word_Search->text(), QStringLiteral("maria"));
        EXPECT_EQ(dialog.Word_Search->selectedText(), QStringLiteral("maria"));
        EXPECT_TRUE(dialog.Word_Search->hasFocus());
        EXPECT_TRUE(dialog.RadioMinuscula->isChecked());
        EXPECT_TRUE(dialog.B_Localiza->isEnabled());
        EXPECT_EQ(dialog.ComboBox1->currentText(), QStringLiteral("CODIGO"));
        EXPECT_EQ(dialog.ComboBox2->currentText(), QStringLiteral("Iniciado"));
        EXPECT_EQ(listed().size(), 9) << "the last word is not applied until searched";
        EXPECT_EQ(linesStartingWith(QStringLiteral("WHERE")), 0);
    });
}

TEST_F(LookupTest, DatabaseErrorsRestoreTheCursor) {
    bool shown = false;
    // Closes the dialog should it come up anyway, so that a fault cannot hang the test.
    QTimer::singleShot(0, &dialog, [&] {
        shown = dialog.isVisible();
        dialog.reject();
    });
    EXPECT_THROW(dialog.Open(QStringLiteral("SELECT NADA FROM TABELA_AUSENTE"), 1, 1, 1,
                             pgWordSearch, QString()),
                 db::DatabaseError);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    QApplication::processEvents();
    EXPECT_FALSE(shown) << "the dialog was shown after a failed open";

    open(Call{}, [&] {
        database.exec("DROP TABLE CLIENTE");
        typeWord(QStringLiteral("maria"));
        press(Qt::Key_Return);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        ASSERT_EQ(failures.size(), 1);
        EXPECT_TRUE(failures.front().contains(QStringLiteral("CLIENTE")))
            << failures.front().toStdString();
    });
}

} // namespace
