#include "QtPrinters.h"

#include "controls/NumEdit.h"
#include "errors/ExceptionHandling.h"
#include "forms/C_Form5.h"
#include "forms/C_Print_Form5.h"
#include "i18n/LangDispatcher.h"
#include "i18n/LangTranslator.h"
#include "session/LibraryError.h"

#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QStyle>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// A report window as the library's report windows derive it: its own caption, its own controls and
// one handler for both buttons, telling them apart by the sender.
class TW_Report : public TF_Print_Form5 {
    Q_OBJECT
public:
    explicit TW_Report(i18n::LangDispatcher* dispatcher)
        : TF_Print_Form5(nullptr, dispatcher) {
        setWindowTitle(QStringLiteral("Relatório de Teste"));
        auto* layout = new QVBoxLayout(ClientArea);
        L_Empresa = new QLabel(QStringLiteral("Empresa"), ClientArea);
        L_Empresa->setObjectName(QStringLiteral("L_Empresa"));
        NumEdit1 = new TNumEdit(ClientArea);
        NumEdit1->setObjectName(QStringLiteral("NumEdit1"));
        NumEdit1->setDecimals(0);
        NumEdit1->setMinValue(1);
        NumEdit1->setMaxValue(10);
        NumEdit1->setValue(5);
        Edit2 = new QLineEdit(ClientArea);
        layout->addWidget(L_Empresa);
        layout->addWidget(NumEdit1);
        layout->addWidget(Edit2);
        MostraExportarEnvia();
    }

    QLabel* L_Empresa;
    TNumEdit* NumEdit1;
    QLineEdit* Edit2;
    QStringList runs;
    std::function<void(QObject* sender)> onRun;
    // Stands for the window's own checks of values it refused earlier.
    std::function<void()> onCheck;

protected:
    void ConfereCampos() override {
        if (onCheck)
            onCheck();
    }
    void B_VisualizaClick(QObject* sender) override {
        runs << sender->objectName();
        if (onRun)
            onRun(sender);
    }
    void B_ImprimeClick(QObject* sender) override { B_VisualizaClick(sender); }
    void B_ExportarClick(QObject* sender) override { B_VisualizaClick(sender); }
    void B_EnviaClick(QObject* sender) override { B_VisualizaClick(sender); }
};

void showActive(QWidget& window) {
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

// Records what reaches the application's failure handler, and restores the plain box afterwards.
class FailureRecorder : public testing::Test {
protected:
    void SetUp() override {
        setFailureHandler([this](const QString& message) { failures << message; });
    }
    void TearDown() override { setFailureHandler({}); }
    QStringList failures;
};

// ---- The Enter rule, on both windows that preview keys ----

struct EnterWindow {
    std::unique_ptr<QDialog> window;
    QWidget* client = nullptr;
};

struct WindowKind {
    const char* name;
    std::function<EnterWindow()> make;
};

void PrintTo(const WindowKind& kind, std::ostream* os) {
    *os << kind.name;
}

class EnterRule : public testing::TestWithParam<WindowKind> {
protected:
    void SetUp() override {
        EnterWindow made = GetParam().make();
        window = std::move(made.window);
        auto* layout = new QVBoxLayout(made.client);
        edit1 = new QLineEdit(made.client);
        edit2 = new QLineEdit(made.client);
        grid = new QTableWidget(2, 3, made.client);
        memo = new QPlainTextEdit(made.client);
        for (QWidget* widget : {static_cast<QWidget*>(edit1), static_cast<QWidget*>(edit2),
                                static_cast<QWidget*>(grid), static_cast<QWidget*>(memo)})
            layout->addWidget(widget);
        window->setMinimumSize(0, 0);
        window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        window->resize(500, 500);
        showActive(*window);
    }

    void focus(QWidget* widget) {
        widget->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(widget->hasFocus());
    }

    std::unique_ptr<QDialog> window;
    QLineEdit* edit1 = nullptr;
    QLineEdit* edit2 = nullptr;
    QTableWidget* grid = nullptr;
    QPlainTextEdit* memo = nullptr;
};

TEST_P(EnterRule, InAnEditMovesToTheNextControlAndNeverReachesTheEdit) {
    focus(edit1);
    QSignalSpy returned(edit1, &QLineEdit::returnPressed);
    QTest::keyClick(edit1, Qt::Key_Return);
    EXPECT_TRUE(edit2->hasFocus());
    EXPECT_EQ(returned.count(), 0);
    QTest::keyClick(edit2, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(grid->hasFocus());
}

TEST_P(EnterRule, InAGridMovesTheColumnRightWrappingAndTheGridStillGetsTheKey) {
    struct Case {
        int from;
        int hidden;
        int expected;
    };
    for (const Case& c : {Case{0, -1, 1}, Case{2, -1, 0}, Case{0, 1, 2}, Case{1, 2, 0}}) {
        SCOPED_TRACE(testing::Message() << "from " << c.from << ", hidden " << c.hidden);
        for (int column = 0; column < grid->columnCount(); ++column)
            grid->setColumnHidden(column, column == c.hidden);
        focus(grid);
        grid->setCurrentCell(1, c.from);
        QSignalSpy activated(grid, &QAbstractItemView::activated);
        QTest::keyClick(grid, Qt::Key_Return);
        EXPECT_EQ(grid->currentRow(), 1);
        EXPECT_EQ(grid->currentColumn(), c.expected);
        ASSERT_EQ(activated.count(), 1);
        EXPECT_EQ(activated[0][0].toModelIndex().column(), c.expected);
        EXPECT_TRUE(grid->hasFocus());
    }
}

TEST_P(EnterRule, InAMemoStartsANewLine) {
    focus(memo);
    QTest::keyClicks(memo, QStringLiteral("ab"));
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, QStringLiteral("c"));
    EXPECT_EQ(memo->toPlainText(), "ab\nc");
    EXPECT_TRUE(memo->hasFocus());
}

INSTANTIATE_TEST_SUITE_P(
    BaseWindows, EnterRule,
    testing::Values(WindowKind{"Single",
                               [] {
                                   auto window = std::make_unique<TF_Single_Form5>();
                                   QWidget* client = window->ClientArea;
                                   return EnterWindow{std::move(window), client};
                               }},
                    WindowKind{"Print",
                               [] {
                                   auto window = std::make_unique<TF_Print_Form5>(nullptr, nullptr);
                                   QWidget* client = window->ClientArea;
                                   return EnterWindow{std::move(window), client};
                               }}),
    [](const testing::TestParamInfo<WindowKind>& info) { return info.param.name; });

// ---- Esc ----

TEST(SingleForm5, EscAnywhereClosesThroughTheExitButton) {
    TF_Single_Form5 window;
    auto* edit = new QLineEdit(window.ClientArea);
    showActive(window);
    edit->setFocus(Qt::OtherFocusReason);
    QSignalSpy exitClicked(window.B_Sair, &QToolButton::clicked);
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(exitClicked.count(), 1);
    EXPECT_FALSE(window.isVisible());
}

TEST(PrintForm5, EscDoesNotCloseTheParameterWindow) {
    TF_Print_Form5 window(nullptr, nullptr);
    auto* edit = new QLineEdit(window.ClientArea);
    showActive(window);
    edit->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_TRUE(window.isVisible());
}

// ---- The click guard ----

class ClickGuard : public FailureRecorder {
protected:
    void SetUp() override {
        FailureRecorder::SetUp();
        window = std::make_unique<TW_Report>(nullptr);
        showActive(*window);
    }
    void click(QToolButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

    std::unique_ptr<TW_Report> window;
};

TEST_F(ClickGuard, EachButtonReachesTheHandlerWithItselfAsSender) {
    click(window->B_Visualiza);
    click(window->B_Imprime);
    click(window->B_Exportar);
    click(window->B_Envia);
    EXPECT_EQ(window->runs, (QStringList{"B_Visualiza", "B_Imprime", "B_Exportar", "B_Envia"}));
    EXPECT_FALSE(window->botaoClicado());

    // Without a window that takes them on, Exportar and Envia stay hidden.
    TF_Print_Form5 base(nullptr, nullptr);
    showActive(base);
    EXPECT_FALSE(base.B_Exportar->isVisible());
    EXPECT_FALSE(base.B_Envia->isVisible());
    EXPECT_TRUE(base.B_Sair->isVisible());
}

TEST_F(ClickGuard, ClicksWhileAHandlerRunsDoNothingAndShowNothing) {
    bool flagDuringRun = false;
    window->onRun = [&](QObject*) {
        if (window->runs.size() > 1)
            return; // only reached when the guard let a click through
        flagDuringRun = window->botaoClicado();
        // Straight from the handler, and from a nested event loop as a preview window runs one.
        window->B_Visualiza->click();
        window->B_Imprime->click();
        QEventLoop loop;
        QTimer::singleShot(0, &loop, [&] {
            click(window->B_Visualiza);
            click(window->B_Imprime);
            click(window->B_Exportar);
            click(window->B_Envia);
            loop.quit();
        });
        loop.exec();
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    };
    click(window->B_Visualiza);
    EXPECT_TRUE(flagDuringRun);
    EXPECT_EQ(window->runs, QStringList{"B_Visualiza"});
    EXPECT_EQ(failures, QStringList{});
    EXPECT_FALSE(window->botaoClicado());

    window->onRun = nullptr;
    click(window->B_Imprime);
    EXPECT_EQ(window->runs, (QStringList{"B_Visualiza", "B_Imprime"}));
}

TEST_F(ClickGuard, AfterAFailureTheNextClickRuns) {
    window->onRun = [](QObject*) { throw LibraryError(QStringLiteral("Falha ao gerar")); };
    click(window->B_Visualiza);
    EXPECT_EQ(failures, QStringList{"Falha ao gerar"});
    EXPECT_FALSE(window->botaoClicado());

    window->onRun = [](QObject*) { throw Abort(); };
    click(window->B_Imprime);
    EXPECT_EQ(failures, QStringList{"Falha ao gerar"}) << "a cancellation is silent";

    window->onRun = nullptr;
    click(window->B_Visualiza);
    EXPECT_EQ(window->runs, (QStringList{"B_Visualiza", "B_Imprime", "B_Visualiza"}));
}

TEST_F(ClickGuard, TheFieldBeingEditedIsLeftFirstAndARefusalCancelsTheClick) {
    QStringList order;
    QObject::connect(window->NumEdit1, &TNumEdit::exited, [&] { order << "exited"; });
    window->onRun = [&](QObject*) { order << "run"; };

    window->NumEdit1->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(window->NumEdit1->hasFocus());
    window->NumEdit1->setText(QStringLiteral("50"));
    QSignalSpy refused(window->NumEdit1, &TNumEdit::OnOutOfRange);
    click(window->B_Visualiza);
    EXPECT_EQ(refused.count(), 1);
    EXPECT_TRUE(window->NumEdit1->hasFocus());
    EXPECT_EQ(order, QStringList{});
    EXPECT_EQ(failures, QStringList{});
    EXPECT_FALSE(window->botaoClicado());

    window->NumEdit1->setText(QStringLiteral("7"));
    click(window->B_Visualiza);
    EXPECT_EQ(order, (QStringList{"exited", "run"}));
    EXPECT_EQ(window->focusWidget(), nullptr);
}

// The window is not the active one (a message box closed and nothing gave the activation back):
// the toolkit would tell the field being edited nothing, and the guard still makes it leave.
TEST_F(ClickGuard, AFieldOfAnInactiveWindowIsStillLeftFirst) {
    QStringList order;
    QObject::connect(window->NumEdit1, &TNumEdit::exited, [&] { order << "exited"; });
    window->onRun = [&](QObject*) { order << "run"; };
    window->NumEdit1->setFocus(Qt::OtherFocusReason);
    window->NumEdit1->setText(QStringLiteral("50"));
    QWidget elsewhere;
    showActive(elsewhere);
    ASSERT_EQ(window->focusWidget(), window->NumEdit1);

    QSignalSpy refused(window->NumEdit1, &TNumEdit::OnOutOfRange);
    click(window->B_Visualiza);
    EXPECT_EQ(refused.count(), 1);
    EXPECT_EQ(window->runs, QStringList{});
    EXPECT_EQ(window->focusWidget(), window->NumEdit1);

    window->NumEdit1->setText(QStringLiteral("7"));
    click(window->B_Visualiza);
    EXPECT_EQ(order, (QStringList{"exited", "run"}));
}

// After the field being edited is left, the window checks again what it refused earlier; a
// refusal there cancels the click as silently.
TEST_F(ClickGuard, TheWindowsOwnChecksRunBeforeTheHandler) {
    QStringList order;
    QObject::connect(window->NumEdit1, &TNumEdit::exited, [&] { order << "exited"; });
    window->onRun = [&](QObject*) { order << "run"; };
    bool refuse = true;
    window->onCheck = [&] {
        order << "check";
        if (refuse)
            throw Abort();
    };
    window->NumEdit1->setFocus(Qt::OtherFocusReason);
    click(window->B_Imprime);
    EXPECT_EQ(order, (QStringList{"exited", "check"}));
    EXPECT_EQ(failures, QStringList{});
    EXPECT_FALSE(window->botaoClicado());

    refuse = false;
    click(window->B_Imprime);
    EXPECT_EQ(order, (QStringList{"exited", "check", "check", "run"}));
}

// ---- Key preview while shown only ----

// Counts what the window's filter is shown; the filter itself stays the window's.
template <class Window> class CountingFilter : public Window {
public:
    using Window::Window;
    int seen = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        ++seen;
        return Window::eventFilter(watched, event);
    }
};

TEST(KeyPreview, AHiddenWindowLooksAtNoEventOfTheProcess) {
    CountingFilter<TF_Single_Form5> single;
    CountingFilter<TF_Print_Form5> print(nullptr, nullptr);
    auto* first = new QLineEdit(single.ClientArea);
    auto* second = new QLineEdit(single.ClientArea);
    for (QDialog* window : {static_cast<QDialog*>(&single), static_cast<QDialog*>(&print)}) {
        showActive(*window);
        window->hide();
    }
    QWidget other;
    auto* edit = new QLineEdit(&other);
    showActive(other);
    edit->setFocus(Qt::OtherFocusReason);
    single.seen = 0;
    print.seen = 0;
    QTest::keyClicks(edit, QStringLiteral("abc"));
    EXPECT_EQ(single.seen, 0);
    EXPECT_EQ(print.seen, 0);

    // Shown again, the window previews keys again: Enter moves on.
    showActive(single);
    first->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(first, Qt::Key_Return);
    EXPECT_TRUE(second->hasFocus());
}

// ---- Tool bar pictures ----

// Every tool button of both base windows shows its picture at the platform's tool bar size, with
// room for picture and caption inside the button and the strip.
TEST(ToolBar, PicturesAtThePlatformsToolBarSize) {
    const int platform = QApplication::style()->pixelMetric(QStyle::PM_ToolBarIconSize);
    ASSERT_GT(platform, 10);
    TW_Report print(nullptr);
    TF_Single_Form5 single;
    for (QToolBar* bar : {print.ToolBar1, single.ToolBar1}) {
        bar->window()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(bar->window()));
        const QList<QToolButton*> buttons =
            bar->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly);
        ASSERT_FALSE(buttons.isEmpty());
        for (QToolButton* button : buttons) {
            if (!button->isVisible() || button->objectName().isEmpty())
                continue;
            SCOPED_TRACE(button->objectName().toStdString());
            EXPECT_FALSE(button->icon().isNull());
            EXPECT_EQ(button->iconSize(), QSize(platform, platform));
            EXPECT_EQ(button->icon().actualSize(button->iconSize()), button->iconSize());
            EXPECT_GE(button->height(), button->sizeHint().height());
            EXPECT_TRUE(bar->rect().contains(button->geometry()));
        }
    }
}

// ---- Translations ----

struct ToolBarTexts {
    QString visualiza, imprime, exportar, envia, sair, visualizaHint, sairHint;
    bool operator==(const ToolBarTexts&) const = default;
};

void PrintTo(const ToolBarTexts& t, std::ostream* os) {
    *os << '{' << t.visualiza.toStdString() << '|' << t.imprime.toStdString() << '|'
        << t.exportar.toStdString() << '|' << t.envia.toStdString() << '|' << t.sair.toStdString()
        << '|' << t.visualizaHint.toStdString() << '|' << t.sairHint.toStdString() << '}';
}

ToolBarTexts toolBarTexts(const TF_Print_Form5& window) {
    return {window.B_Visualiza->text(), window.B_Imprime->text(), window.B_Exportar->text(),
            window.B_Envia->text(),     window.B_Sair->text(),    window.B_Visualiza->toolTip(),
            window.B_Sair->toolTip()};
}

struct LanguageRow {
    int language;
    QString baseCaption;
    ToolBarTexts toolBar;
};

const LanguageRow languageRows[] = {
    {i18n::Spanish,
     "Reporte",
     {"&Ver", "&Imprime", "E&xportar", "&Envia", "&Salir", "Vea el informe en video",
      "Cierre la ventana"}},
    {i18n::English,
     "Report",
     {"&View", "&Print", "Expor&t", "&Send", "E&xit", "View the report on video",
      "Close the window"}},
    {i18n::Portuguese,
     "Relatorio",
     {"&Visualiza", "&Imprime", "E&xportar", "&Envia", "&Sair", "Exibir o relatório em vídeo",
      "Fechar a janela"}},
};

TEST(PrintForm5Translation, ToolBarFollowsTheLanguageWhileTheDerivedWindowStaysPortuguese) {
    i18n::LangDispatcher dispatcher;
    dispatcher.setActiveLanguage(i18n::Spanish);
    TW_Report derived(&dispatcher);
    TF_Print_Form5 base(nullptr, &dispatcher);
    EXPECT_EQ(toolBarTexts(derived), languageRows[0].toolBar) << "translated when attached";

    for (const LanguageRow& row : languageRows) {
        SCOPED_TRACE(row.language);
        dispatcher.setActiveLanguage(row.language);
        EXPECT_EQ(toolBarTexts(derived), row.toolBar);
        EXPECT_EQ(toolBarTexts(base), row.toolBar);
        EXPECT_EQ(base.windowTitle(), row.baseCaption);
        EXPECT_EQ(derived.windowTitle(), "Relatório de Teste");
        EXPECT_EQ(derived.L_Empresa->text(), "Empresa");
    }
}

TEST(PrintForm5Translation, AttachesToTheMainDispatcherByDefault) {
    i18n::LangDispatcher dispatcher;
    dispatcher.setActiveLanguage(i18n::English);
    i18n::setMainDispatcher(&dispatcher);
    TF_Print_Form5 window;
    i18n::setMainDispatcher(nullptr);
    EXPECT_EQ(window.siLang_F_Print_Form5->dispatcher(), &dispatcher);
    EXPECT_EQ(window.B_Sair->text(), "E&xit");
}

} // namespace

#include "BaseFormsTest.moc"
