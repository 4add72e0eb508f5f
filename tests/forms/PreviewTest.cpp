/*
 * Drives the preview window with real key, focus and button events and checks that the viewer, the
 * page field and the status text agree afterwards. The fixture builds a five-page report on an
 * in-memory source and replaces printing with an action that records page counts. Pages are made
 * only when the shown window's page field takes the focus, or when printing needs them, so tests
 * about paging and zoom call open() first. The viewer then holds the current page and zoom, and
 * keys sent to the field act on it. The closing tests cover modal use, printing from a window
 * never shown, and failures.
 */
#include "QtPrinters.h"

#include "forms/U_Preview.h"

#include "controls/NumEdit.h"
#include "errors/ExceptionHandling.h"
#include "report/DisplayList.h"
#include "report/MemoryDataSource.h"
#include "report/Report.h"
#include "report/ReportViewer.h"
#include "session/db/DatabaseError.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using report::ReportViewer;
using Mode = report::ReportViewer::ZoomMode;

namespace {

// Rows in the source and pages in the report. The expected status texts spell it out as "de 5", so
// a change here has to reach those strings too.
constexpr int kPages = 5;

// One detail band per page, each taller than the viewer at page width, so every page scrolls.
class PreviewTest : public ::testing::Test {
protected:
    // Leaves the window hidden and the pages unmade, so a test can still alter the report or watch
    // the first generation happen.
    void SetUp() override {
        for (int i = 1; i <= kPages; ++i)
            source.addRow({QStringLiteral("Page %1").arg(i)});
        report.setDataSource(&source);
        report.pageSetup().marginsMm = QMarginsF(10, 10, 10, 10);
        // A second band of 250 does not fit under the first, so five rows give five pages; open()
        // asserts that count.
        report.detail().setHeight(250);
        report.detail().add<report::DataText>(QRectF(0, 0, 50, 5), QStringLiteral("NAME"));
        preview = std::make_unique<TF_Preview>();
        preview->setReport(&report);
        // Stands in for a printer. One entry per print request shows both that the action ran and
        // that it got a document with its pages made.
        preview->setPrintAction([this](const report::Document& document, QWidget*) {
            printed.push_back(document.pageCount());
        });
    }

    // Brings the window to the state that most interaction tests start from. A widget has keyboard
    // focus only in the active window, so the wait comes before the focus check, and the page
    // count follows because that focus starts the generation.
    void open() {
        preview->show();
        preview->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(preview.get()));
        ASSERT_TRUE(preview->NumEdit1->hasFocus());
        ASSERT_EQ(viewer().pageCount(), kPages);
        ASSERT_GT(vertical()->maximum(), 200) << "the page must scroll for the key tests";
    }

    ReportViewer& viewer() { return *preview->ppViewer1; }
    QScrollBar* vertical() { return viewer().verticalScrollBar(); }
    TNumEdit* field() { return preview->NumEdit1; }
    // Sends the key to the page field whichever widget has the focus, so scrolling seen in the
    // viewer has been passed on from the field.
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(field(), key, modifiers);
    }

    // The order of these members matters: they are destroyed from last to first, so the preview
    // goes before the report it was given, and the report before its source.
    report::MemoryDataSource source{{QStringLiteral("NAME")}};
    report::Report report;
    std::unique_ptr<TF_Preview> preview;
    std::vector<int> printed;
};

// Sees the page field's focus before the window's own handler does.
class FocusProbe : public QObject {
public:
    explicit FocusProbe(std::function<void()> onFocusIn)
        : m_onFocusIn(std::move(onFocusIn)) {}

protected:
    // Returning false lets the event go on to the window's filter and to the field. Returning true
    // would swallow the focus-in, and no pages would be made.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::FocusIn)
            m_onFocusIn();
        return false;
    }

private:
    std::function<void()> m_onFocusIn;
};

// The probe notes the page count at each focus-in, so a first entry of 0 proves that the focus
// came before the pages. Whether a generation ran again is judged by the identity of the viewer's
// document.
TEST_F(PreviewTest, GeneratesWhenThePageFieldFirstTakesTheFocusAfterEachShow) {
    std::vector<int> pagesAtFocusIn;
    FocusProbe probe([&] { pagesAtFocusIn.push_back(viewer().pageCount()); });
    // Installed after the window's own filter, so it runs first.
    field()->installEventFilter(&probe);
    open();
    ASSERT_FALSE(pagesAtFocusIn.empty());
    EXPECT_EQ(pagesAtFocusIn.front(), 0) << "generated before the field had the focus";
    EXPECT_TRUE(preview->executed());
    EXPECT_EQ(preview->L_Status->text(), QStringLiteral("Página 1 de 5"));
    EXPECT_EQ(field()->value(), 1);

    // Keeping this pointer holds the first document alive, so a later one cannot reuse its address
    // and the comparisons below are reliable.
    const auto first = viewer().document();
    preview->AdrockComboBox1->setFocus();
    field()->setFocus();
    ASSERT_TRUE(field()->hasFocus());
    EXPECT_EQ(viewer().document(), first) << "a later focus change generated again";

    // Hiding and showing makes the window ready to generate once more, unlike the focus change
    // above, which leaves the same document in place.
    preview->hide();
    preview->show();
    preview->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(preview.get()));
    field()->setFocus();
    EXPECT_TRUE(preview->executed());
    EXPECT_NE(viewer().document(), first) << "showing again must generate again";
}

TEST_F(PreviewTest, EnterGoesToTheTypedPageAndKeepsTheFocus) {
    open();
    struct Case {
        const char* typed;
        int page;
    };
    // Beyond the last page the viewer clamps; the field then follows the viewer.
    for (const Case& c : {Case{"3", 3}, Case{"99", kPages}, Case{"2", 2}}) {
        // Selecting first makes the typed digits replace the old number. The pages run 1, 3, 5, 2,
        // with 99 clamped to 5, so each case has to move the viewer.
        field()->selectAll();
        QTest::keyClicks(field(), c.typed);
        key(Qt::Key_Return);
        EXPECT_EQ(viewer().page(), c.page) << c.typed;
        EXPECT_EQ(field()->value(), c.page) << c.typed;
        EXPECT_TRUE(field()->hasFocus()) << c.typed;
    }
}

TEST_F(PreviewTest, LeavingThePageFieldGoesToItsPage) {
    open();
    // Nothing is selected here by the test, so the digit has to replace the 1 already in the
    // field: 14 or 41 would be clamped to page 5 and not give 4.
    QTest::keyClicks(field(), "4");
    // No Enter is sent; losing the focus is the only thing that can apply the number.
    preview->AdrockComboBox1->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(viewer().page(), 4);
}

TEST_F(PreviewTest, PageKeysScrollWithinAPageAndCrossToTheNeighbour) {
    open();
    viewer().setPage(2);
    key(Qt::Key_PageDown);
    EXPECT_EQ(viewer().page(), 2);
    // A page key moves ten single steps and an arrow one. The position goes 10, 11 with Down, 10
    // with Up, and 0 with Page Up.
    EXPECT_EQ(vertical()->value(), 10 * vertical()->singleStep());
    key(Qt::Key_Down);
    EXPECT_EQ(vertical()->value(), 11 * vertical()->singleStep());
    key(Qt::Key_Up);
    key(Qt::Key_PageUp);
    EXPECT_EQ(vertical()->value(), 0);
    // Arriving at the top does not turn the page; that takes another Page Up pressed when already
    // there.
    EXPECT_EQ(viewer().page(), 2);

    // Page Down crosses to the next page only from the very bottom, so End has to bring the bar to
    // its maximum first.
    key(Qt::Key_End);
    ASSERT_EQ(vertical()->value(), vertical()->maximum());
    key(Qt::Key_PageDown);
    EXPECT_EQ(viewer().page(), 3);
    EXPECT_EQ(vertical()->value(), 0);
    EXPECT_EQ(field()->value(), 3);

    // Going back lands at the bottom of page 2, the place that Page Down left, so reading
    // continues without a jump in either direction.
    key(Qt::Key_PageUp);
    EXPECT_EQ(viewer().page(), 2);
    EXPECT_EQ(vertical()->value(), vertical()->maximum());
    EXPECT_TRUE(field()->hasFocus());
}

// Paging needs Ctrl and nothing else: adding Shift or Alt makes the key scroll as it does without
// modifiers. Page 3 is the start because it is neither the first nor the last, so a wrong jump
// shows.
TEST_F(PreviewTest, CtrlAloneWithHomeOrEndPagesOtherwiseTheyScroll) {
    open();
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int page;
        // Compared only for cases that stay on page 3; where a page jump leaves the scroll bar is
        // not checked.
        bool atBottom;
    };
    const Case cases[] = {
        {Qt::Key_End, Qt::ControlModifier, kPages, false},
        {Qt::Key_Home, Qt::ControlModifier, 1, false},
        {Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier, 3, true},
        {Qt::Key_End, Qt::ControlModifier | Qt::AltModifier, 3, true},
        {Qt::Key_End, Qt::NoModifier, 3, true},
        {Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier, 3, false},
    };
    for (const Case& c : cases) {
        // Each case starts afresh, since the one before may have ended on page 1 or 5.
        viewer().setPage(3);
        // Start mid-page so that both scroll ends are a change.
        vertical()->setValue(vertical()->maximum() / 2);
        key(c.key, c.modifiers);
        EXPECT_EQ(viewer().page(), c.page) << c.key << " " << c.modifiers;
        if (c.page == 3) {
            EXPECT_EQ(vertical()->value(), c.atBottom ? vertical()->maximum() : 0)
                << c.key << " " << c.modifiers;
        }
    }
}

TEST_F(PreviewTest, ArrowsScrollByOneStepEachWay) {
    open();
    // At page width the page fits across the viewer, so a zoom above it is needed to get a
    // horizontal range.
    preview->AdrockComboBox1->setCurrentText(QStringLiteral("150%"));
    QScrollBar* horizontal = viewer().horizontalScrollBar();
    // The range must be longer than one step, or Right would be cut short at its end and the exact
    // comparison would mean nothing.
    ASSERT_GT(horizontal->maximum(), horizontal->singleStep());
    key(Qt::Key_Right);
    EXPECT_EQ(horizontal->value(), horizontal->singleStep());
    key(Qt::Key_Left);
    EXPECT_EQ(horizontal->value(), 0);
    key(Qt::Key_Down);
    EXPECT_EQ(vertical()->value(), vertical()->singleStep());
}

TEST_F(PreviewTest, ZoomItemsSetTheViewerAndReturnTheFocusToThePageField) {
    open();
    EXPECT_EQ(viewer().zoomMode(), Mode::FitWidth);
    struct Case {
        const char* item;
        Mode mode;
        int percent; // checked for Percentage only
    };
    // Page width is last because it is the starting mode: tried first, it would pass even if
    // choosing it did nothing. Each item also differs from the one before, so every selection is a
    // change.
    const Case cases[] = {
        {"Página Inteira", Mode::WholePage, 0},
        {"Tamanho Normal", Mode::Percentage, 100},
        {"10%", Mode::Percentage, 10},
        {"25%", Mode::Percentage, 25},
        {"50%", Mode::Percentage, 50},
        {"75%", Mode::Percentage, 75},
        {"100%", Mode::Percentage, 100},
        {"150%", Mode::Percentage, 150},
        {"Largura da Página", Mode::FitWidth, 0},
    };
    for (const Case& c : cases) {
        // Moves the focus away first, so the check at the end of the loop proves that choosing an
        // item gave it back.
        preview->AdrockComboBox1->setFocus();
        const int index = preview->AdrockComboBox1->findText(QString::fromUtf8(c.item));
        // findText gives -1 for a missing item, and setting that index would clear the selection.
        ASSERT_GE(index, 0) << c.item;
        preview->AdrockComboBox1->setCurrentIndex(index);
        EXPECT_EQ(viewer().zoomMode(), c.mode) << c.item;
        if (c.mode == Mode::Percentage) {
            EXPECT_EQ(viewer().zoomPercent(), c.percent) << c.item;
        }
        EXPECT_TRUE(field()->hasFocus()) << c.item;
    }
}

TEST_F(PreviewTest, ShowingAgainSelectsPageWidthInTheListWithoutChangingTheZoom) {
    open();
    preview->AdrockComboBox1->setCurrentIndex(1);
    ASSERT_EQ(viewer().zoomMode(), Mode::WholePage);
    preview->hide();
    preview->show();
    // The list is back on its first item while the viewer keeps the whole page, so resetting the
    // selection must not apply the zoom as a user's choice does.
    EXPECT_EQ(preview->AdrockComboBox1->currentIndex(), 0);
    EXPECT_EQ(viewer().zoomMode(), Mode::WholePage);
}

TEST_F(PreviewTest, PagingButtonsMoveTheViewerAndTheFieldFollows) {
    open();
    struct Case {
        QToolButton* button;
        int page;
    };
    // The cases form a chain, each starting where the last one ended: last page 5, previous 4,
    // first 1, next 2. Reordering them changes the expected pages.
    const Case cases[] = {{preview->SpeedButton6, kPages},
                          {preview->SpeedButton4, kPages - 1},
                          {preview->SpeedButton3, 1},
                          {preview->SpeedButton5, 2}};
    for (const Case& c : cases) {
        c.button->click();
        EXPECT_EQ(viewer().page(), c.page) << c.button->objectName().toStdString();
        EXPECT_EQ(field()->value(), c.page) << c.button->objectName().toStdString();
        EXPECT_EQ(preview->L_Status->text(), QStringLiteral("Página %1 de 5").arg(c.page));
    }
}

TEST_F(PreviewTest, MenuShortcutsWorkWhereverTheFocusIs) {
    open();
    // Ctrl+Z is the line edit's undo; the window's zoom shortcut must win over it.
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(preview->AdrockComboBox1->hasFocus());
    // The keys go to the list here and to the field above, so the shortcuts are tried from both
    // widgets.
    QTest::keyClick(preview->AdrockComboBox1, Qt::Key_G, Qt::ControlModifier);
    EXPECT_TRUE(field()->hasFocus());
    QTest::keyClick(preview->AdrockComboBox1, Qt::Key_P, Qt::ControlModifier);
    // Exactly one entry: the shortcut printed once, with all five pages.
    EXPECT_EQ(printed, std::vector<int>{kPages});
    key(Qt::Key_Escape);
    EXPECT_FALSE(preview->isVisible());
}

TEST_F(PreviewTest, ExecuteShowsTheReportModallyUntilClosed) {
    auto other = std::make_unique<TF_Preview>();
    bool checked = false;
    // Execute blocks in its own event loop, so the checks are queued beforehand and run inside it.
    // They use EXPECT because an ASSERT would return before the closing click and leave Execute
    // waiting.
    QTimer::singleShot(0, other.get(), [&] {
        EXPECT_TRUE(other->isModal());
        EXPECT_TRUE(other->isVisible());
        EXPECT_EQ(other->windowTitle(), QStringLiteral("Visualização"));
        EXPECT_TRUE(other->windowState() & Qt::WindowMaximized);
        other->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(other.get()));
        EXPECT_EQ(other->ppViewer1->pageCount(), kPages);
        checked = true;
        other->B_Sair->click();
    });
    other->Execute(report);
    // Without this flag the test would pass even if the queued checks had never run.
    EXPECT_TRUE(checked);
    EXPECT_FALSE(other->isVisible());
}

TEST_F(PreviewTest, PrintingGeneratesFirstWhenNeeded) {
    // The window was never shown, so its field had no focus and no pages exist; the button has to
    // make them before it calls the print action.
    preview->B_Imprime->click();
    EXPECT_EQ(printed, std::vector<int>{kPages});
}

// The zoom list shows its longest item whole, in whatever font the desktop gives it.
TEST_F(PreviewTest, TheZoomListShowsItsItemsWhole) {
    preview->show();
    QComboBox* zoom = preview->AdrockComboBox1;
    EXPECT_GE(zoom->width(), zoom->sizeHint().width());
    // The width has a floor of 124 even where a narrow font would need less, and the next check
    // keeps a wide font from pushing the list out of its panel.
    EXPECT_GE(zoom->width(), 124);
    EXPECT_LE(zoom->geometry().right(), preview->Panel3->contentsRect().right());
}

// A failure while the pages are made or printed goes to the application's failure handler (the
// error window, with the catalogue's text and the technical details), not to the status line.
TEST_F(PreviewTest, FailuresWhileProducingOrPrintingGoToTheFailureHandler) {
    QStringList handled;
    setFailureHandler([&handled](const QString& message) { handled << message; });
    // Throws at the second row, so the generation fails midway, after the first page's band has
    // been through.
    report.detail().setBeforePrint([](const report::BandEvent& e) {
        if (e.value(QStringLiteral("NAME")).toString() == QStringLiteral("Page 2"))
            throw db::DatabaseError(QStringLiteral("ORA-00942: table or view does not exist"));
    });
    // A message box of its own would be a failure shown without the error window.
    QStringList boxes;
    // A message box would hold the test in its own event loop. The timer still fires there, notes
    // the text and closes the box, so the test ends with a failure and does not hang.
    QTimer boxWatcher;
    QObject::connect(&boxWatcher, &QTimer::timeout, [&boxes] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            boxes << box->text();
            box->close();
        }
    });
    boxWatcher.start(20);

    preview->show();
    preview->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(preview.get()));

    // Removes the throwing hook so the second preview can make its pages and the next failure
    // comes from the print action alone.
    report.detail().setBeforePrint({});
    TF_Preview printing;
    printing.setReport(&report);
    printing.setPrintAction([](const report::Document&, QWidget*) {
        throw db::DatabaseError(QStringLiteral("ORA-03113: end-of-file on communication channel"));
    });
    printing.B_Imprime->click();
    // The handler refers to a local list, so it is taken out before that list goes out of scope.
    setFailureHandler({});

    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
    // Each failure arrives once, in the order raised, with the exception's text unchanged.
    EXPECT_EQ(handled, (QStringList{QStringLiteral("ORA-00942: table or view does not exist"),
                                    QStringLiteral("ORA-03113: end-of-file on communication "
                                                   "channel")}));
}

} // namespace
