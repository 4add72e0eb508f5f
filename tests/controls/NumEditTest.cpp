#include "controls/NumEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLocale>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

namespace {

// Counts refusals instead of sounding them.
class CountingNumEdit : public TNumEdit {
public:
    using TNumEdit::TNumEdit;
    int beeps = 0;

protected:
    void beep() override { ++beeps; }
};

// Brazilian Portuguese: comma decimals, full-stop thousands. The previous default comes back
// after each test.
class BrazilianLocale : public ::testing::Test {
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }
    void TearDown() override { QLocale::setDefault(m_previous); }

private:
    QLocale m_previous;
};

// The edit and a plain neighbour in an active window, so that focus events really happen.
class NumEditWindow : public BrazilianLocale {
protected:
    void SetUp() override {
        BrazilianLocale::SetUp();
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        edit = new CountingNumEdit(window.get());
        edit->setObjectName(QStringLiteral("NumEdit1"));
        other = new QLineEdit(window.get());
        layout->addWidget(edit);
        layout->addWidget(other);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        other->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(other->hasFocus());
    }
    void TearDown() override {
        window.reset();
        BrazilianLocale::TearDown();
    }

    void enter() {
        edit->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(edit->hasFocus());
    }
    void leaveByTab() { QTest::keyClick(edit, Qt::Key_Tab); }
    void type(const QString& keys) {
        for (const QChar key : keys) {
            if (key == u'\b')
                QTest::keyClick(edit, Qt::Key_Backspace);
            else
                QTest::keyClick(edit, char(key.unicode()));
        }
    }
    bool wholeTextSelected() const { return edit->selectedText() == edit->text(); }

    std::unique_ptr<QWidget> window;
    CountingNumEdit* edit = nullptr;
    QLineEdit* other = nullptr;
};

// --- Reading the value --------------------------------------------------------------------

struct ValueCase {
    const char* name;
    QString text;
    double expected;

    friend void PrintTo(const ValueCase& row, std::ostream* out) { *out << row.name; }
};

class NumEditValue : public BrazilianLocale, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(NumEditValue, ReadsNumberFromText) {
    TNumEdit edit;
    edit.setObjectName(QStringLiteral("NumEdit1"));
    edit.setText(GetParam().text);
    EXPECT_DOUBLE_EQ(GetParam().expected, edit.value());
}

INSTANTIATE_TEST_SUITE_P(
    Texts, NumEditValue,
    ::testing::Values(ValueCase{"ThousandsAndDecimals", QStringLiteral("1.234,56"), 1234.56},
                      ValueCase{"Negative", QStringLiteral("-12,5"), -12.5},
                      ValueCase{"MinusAlone", QStringLiteral("-"), 0},
                      ValueCase{"Empty", QString(), 0},
                      ValueCase{"MinusInsideIgnored", QStringLiteral("12-3"), 123},
                      ValueCase{"SecondSeparatorSkipped", QStringLiteral("1,2,3"), 1.23},
                      ValueCase{"TrailingSeparator", QStringLiteral("12,"), 12},
                      ValueCase{"BlanksAndLetters", QStringLiteral(" 7x "), 7},
                      ValueCase{"FullStopIsNotDecimal", QStringLiteral("3.5"), 35},
                      ValueCase{"ComponentName", QStringLiteral("NumEdit1"), 0}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Writing properties -------------------------------------------------------------------

TEST_F(BrazilianLocale, WritingValueAndDecimalsRewritesTheText) {
    TNumEdit edit;
    EXPECT_EQ(QStringLiteral("0,00"), edit.text());

    edit.setValue(1234.567);
    EXPECT_EQ(QStringLiteral("1234,57"), edit.text());
    edit.setValue(-0.001);
    EXPECT_EQ(QStringLiteral("0,00"), edit.text()) << "no sign on a value that shows as zero";

    edit.setValue(1234.56);
    edit.setDecimals(0);
    EXPECT_EQ(QStringLiteral("1235"), edit.text());
    edit.setDecimals(3);
    EXPECT_EQ(QStringLiteral("1235,000"), edit.text()) << "rewritten from the rounded text";
}

struct FormatCase {
    const char* name;
    double value;
    quint8 decimals;
    bool showSeparator;
    QString expected;

    friend void PrintTo(const FormatCase& row, std::ostream* out) { *out << row.name; }
};

class NumEditFormat : public BrazilianLocale, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(NumEditFormat, FormatsTheDisplay) {
    TNumEdit edit;
    edit.setDecimals(GetParam().decimals);
    edit.setShowSeparator(GetParam().showSeparator);
    edit.setValue(GetParam().value);
    EXPECT_EQ(GetParam().expected, edit.formattedText());
}

INSTANTIATE_TEST_SUITE_P(
    Values, NumEditFormat,
    ::testing::Values(
        FormatCase{"Millions", 1234567.891, 2, true, QStringLiteral("1.234.567,89")},
        FormatCase{"NegativeNoDecimals", -1234, 0, true, QStringLiteral("-1.234")},
        FormatCase{"NegativeThreeDigits", -123, 0, true, QStringLiteral("-123")},
        FormatCase{"RoundsIntoNextGroup", 999.999, 2, true, QStringLiteral("1.000,00")},
        FormatCase{"Zero", 0, 2, true, QStringLiteral("0,00")},
        FormatCase{"WithoutSeparator", 1234567.891, 2, false, QStringLiteral("1234567,89")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NumEditWindow, WritingValueWhileFocusedSelectsAll) {
    enter();
    edit->setCursorPosition(0);
    edit->setValue(42);
    EXPECT_EQ(QStringLiteral("42,00"), edit->text());
    EXPECT_TRUE(wholeTextSelected());

    edit->setCursorPosition(0);
    edit->setAlignment(Qt::AlignLeft);
    EXPECT_TRUE(wholeTextSelected());
    EXPECT_EQ(Qt::AlignLeft | Qt::AlignVCenter, edit->alignment());
}

// --- Focus and mouse ----------------------------------------------------------------------

TEST_F(NumEditWindow, EnteringRewritesTheTextPlainlyAndSelectsIt) {
    QSignalSpy entered(edit, &TNumEdit::entered);
    edit->setText(QStringLiteral("1.234,5"));
    enter();
    EXPECT_EQ(QStringLiteral("1234,50"), edit->text());
    EXPECT_TRUE(wholeTextSelected());
    EXPECT_EQ(1, entered.count());
}

struct RangeCase {
    const char* name;
    double minValue;
    double maxValue;
    QString text;
    bool passes;

    friend void PrintTo(const RangeCase& row, std::ostream* out) { *out << row.name; }
};

class NumEditRange : public NumEditWindow, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(NumEditRange, LeavingChecksTheRange) {
    const RangeCase& row = GetParam();
    edit->setMinValue(row.minValue);
    edit->setMaxValue(row.maxValue);
    QSignalSpy exited(edit, &TNumEdit::exited);
    enter();
    edit->setText(row.text);
    edit->setCursorPosition(0);

    leaveByTab();

    if (row.passes) {
        EXPECT_TRUE(other->hasFocus());
        EXPECT_EQ(1, exited.count());
        EXPECT_EQ(0, edit->beeps);
    } else {
        EXPECT_TRUE(edit->hasFocus());
        EXPECT_TRUE(wholeTextSelected());
        EXPECT_EQ(0, exited.count());
        EXPECT_EQ(1, edit->beeps);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Bounds, NumEditRange,
    ::testing::Values(RangeCase{"AboveMax", 1, 10, QStringLiteral("11"), false},
                      RangeCase{"BelowMin", 1, 10, QStringLiteral("0,99"), false},
                      RangeCase{"AtMax", 1, 10, QStringLiteral("10"), true},
                      RangeCase{"AtMin", 1, 10, QStringLiteral("1"), true},
                      RangeCase{"NoRange", 0, 0, QStringLiteral("-5"), true},
                      RangeCase{"OnlyMinSet", 5, 0, QStringLiteral("5"), false},
                      RangeCase{"NegativeRange", -10, -1, QStringLiteral("-5"), true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NumEditWindow, OutOfRangeNotificationReplacesTheBeep) {
    edit->setMinValue(1);
    edit->setMaxValue(10);
    QSignalSpy outOfRange(edit, &TNumEdit::OnOutOfRange);
    QSignalSpy exited(edit, &TNumEdit::exited);
    QSignalSpy entered(edit, &TNumEdit::entered);
    enter();
    edit->setText(QStringLiteral("11"));

    leaveByTab();
    ASSERT_EQ(1, outOfRange.count());
    EXPECT_EQ(edit, outOfRange.at(0).at(0).value<QObject*>());
    EXPECT_EQ(0, edit->beeps);
    EXPECT_TRUE(edit->hasFocus());

    // Once corrected, the control is left normally; the refused attempt did not count as a
    // second entry.
    edit->setText(QStringLiteral("7"));
    leaveByTab();
    EXPECT_TRUE(other->hasFocus());
    EXPECT_EQ(1, exited.count());
    EXPECT_EQ(1, entered.count());
}

TEST_F(NumEditWindow, SwitchingWindowsIsNotLeaving) {
    edit->setMinValue(1);
    edit->setMaxValue(10);
    QSignalSpy exited(edit, &TNumEdit::exited);
    QSignalSpy entered(edit, &TNumEdit::entered);
    enter();
    edit->setText(QStringLiteral("11"));

    QWidget dialog;
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    EXPECT_FALSE(edit->hasFocus());
    EXPECT_EQ(0, edit->beeps);
    EXPECT_EQ(0, exited.count());

    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(QStringLiteral("11"), edit->text());
    EXPECT_EQ(1, entered.count());
}

TEST_F(NumEditWindow, FirstClickSelectsAllLaterClickPlacesTheCaret) {
    edit->setValue(1234.5);
    const QPoint nearLeft(4, edit->height() / 2);

    QTest::mouseClick(edit, Qt::LeftButton, {}, nearLeft);
    ASSERT_TRUE(edit->hasFocus());
    EXPECT_TRUE(wholeTextSelected());

    QTest::mouseClick(edit, Qt::LeftButton, {}, nearLeft);
    EXPECT_FALSE(edit->hasSelectedText());
    EXPECT_EQ(0, edit->cursorPosition());
}

// --- Typed characters ---------------------------------------------------------------------

constexpr int kSelectAll = -1;

struct TypingCase {
    const char* name;
    quint8 decimals;
    QString text;
    int caret; // kSelectAll: the whole text is selected
    QString keys;
    QString expectedText;
    int expectedCaret;
    int expectedBeeps;

    friend void PrintTo(const TypingCase& row, std::ostream* out) { *out << row.name; }
};

class NumEditTyping : public NumEditWindow, public ::testing::WithParamInterface<TypingCase> {};

TEST_P(NumEditTyping, AppliesTheCharacterRules) {
    const TypingCase& row = GetParam();
    edit->setDecimals(row.decimals);
    enter();
    edit->setText(row.text);
    if (row.caret == kSelectAll)
        edit->selectAll();
    else
        edit->setCursorPosition(row.caret);

    type(row.keys);

    EXPECT_EQ(row.expectedText, edit->text());
    EXPECT_EQ(row.expectedCaret, edit->cursorPosition());
    EXPECT_EQ(row.expectedBeeps, edit->beeps);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, NumEditTyping,
    ::testing::Values(
        TypingCase{"DigitInFullDecimalsShiftsLastOut", 2, "12,50", 4, "7", "12,57", 5, 0},
        TypingCase{"DigitAtEndOfFullDecimalsBeeps", 2, "12,57", 5, "1", "12,57", 5, 1},
        TypingCase{"DigitsBeforeSeparatorAreFree", 2, "12,50", 1, "9", "192,50", 2, 0},
        TypingCase{"FullStopBecomesComma", 2, "12", 2, ".5", "12,5", 4, 0},
        TypingCase{"CommaRefusedWithoutDecimals", 0, "12", 2, ",.", "12", 2, 2},
        TypingCase{"LetterRefused", 2, "12", 2, "a ", "12", 2, 2},
        TypingCase{"SecondSeparatorJumpsAfterFirst", 2, "12,34", 1, ",", "12,34", 3, 0},
        TypingCase{"SeparatorCutsExcessDigits", 2, "12345", 1, ",", "1,23", 2, 0},
        TypingCase{"SeparatorKeepsExactDecimals", 2, "123", 1, ",", "1,23", 2, 0},
        TypingCase{"MinusOnZeroDoesNothing", 2, "0,00", 4, "-", "0,00", 4, 0},
        TypingCase{"MinusMakesNegative", 2, "15,00", 2, "-", "-15,00", 3, 0},
        TypingCase{"MinusMakesPositive", 2, "-15,00", 3, "-", "15,00", 2, 0},
        TypingCase{"MinusReplacesWholeSelection", 2, "15,00", kSelectAll, "-4", "-4", 2, 0},
        TypingCase{"NothingInFrontOfTheSign", 2, "-15", 0, "3", "-15", 0, 1},
        TypingCase{"BackspaceInFullDecimalsOnlyDeletes", 2, "12,50", 4, "\b", "12,0", 3, 0},
        TypingCase{"TypingOverSelection", 2, "0,00", kSelectAll, "1234,567", "1234,56", 7, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NumEditWindow, KeyPressHookRunsFirstAndMayChangeOrCancel) {
    QString seen;
    edit->OnKeyPress = [&](TNumEdit& sender, QChar& key) {
        EXPECT_EQ(edit, &sender);
        seen += key;
        if (key == u'x')
            key = u'5';
        else if (key == u'9')
            key = QChar();
    };
    enter();
    type(QStringLiteral("x9.\b"));
    EXPECT_EQ(QStringLiteral("x9.\b"), seen) << "the hook sees the raw characters";
    EXPECT_EQ(QStringLiteral("5"), edit->text());
    EXPECT_EQ(0, edit->beeps);
}

TEST_F(NumEditWindow, KeysThatAreNotCharactersReachTheEdit) {
    enter();
    edit->setText(QStringLiteral("12,50"));
    edit->setCursorPosition(5);
    QTest::keyClick(edit, Qt::Key_Left);
    QTest::keyClick(edit, Qt::Key_Left);
    QTest::keyClick(edit, Qt::Key_Delete);
    EXPECT_EQ(QStringLiteral("12,0"), edit->text());
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(wholeTextSelected());
    EXPECT_EQ(0, edit->beeps);
}

TEST_F(NumEditWindow, ClipboardKeysAreAllowed) {
    QClipboard* clipboard = QApplication::clipboard();
    const QString saved = clipboard->text();
    enter();
    edit->setText(QStringLiteral("12,50"));
    edit->setSelection(0, 2);
    QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QStringLiteral("12"), clipboard->text());
    EXPECT_EQ(QStringLiteral("12,50"), edit->text()) << "copying never drops a decimal";

    edit->setCursorPosition(0);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(QStringLiteral("1212,50"), edit->text());
    EXPECT_EQ(0, edit->beeps);
    clipboard->setText(saved);
}

TEST_F(NumEditWindow, TextCannotGrowBeyondTheVisibleWidth) {
    edit->setDecimals(0);
    edit->setFixedWidth(40);
    enter();
    edit->selectAll();
    type(QStringLiteral("1234567890"));
    const QString kept = edit->text();
    EXPECT_LT(kept.size(), 10);
    EXPECT_GT(kept.size(), 0);
    EXPECT_TRUE(QStringLiteral("1234567890").startsWith(kept));
    EXPECT_EQ(10 - kept.size(), edit->beeps);
}

// --- Painting -----------------------------------------------------------------------------

// Columns of the text area where the image differs from the background colour.
std::pair<int, int> inkColumns(const QImage& image) {
    const QRgb background = image.pixel(image.width() / 2, 3);
    int first = -1;
    int last = -1;
    for (int x = 4; x < image.width() - 4; ++x) {
        for (int y = 4; y < image.height() - 4; ++y) {
            if (image.pixel(x, y) != background) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
        }
    }
    return {first, last};
}

class NumEditPaint : public NumEditWindow,
                     public ::testing::WithParamInterface<Qt::AlignmentFlag> {};

TEST_P(NumEditPaint, FormattedDisplaySitsWhereTheEditDrawsText) {
    edit->setFixedSize(140, 30);
    edit->setAlignment(GetParam());
    edit->setValue(1234.5);
    auto* reference = new QLineEdit(QStringLiteral("1.234,50"), window.get());
    reference->setFixedSize(140, 30);
    reference->setAlignment(GetParam());
    window->layout()->addWidget(reference);
    QApplication::processEvents();

    const auto painted = inkColumns(edit->grab().toImage());
    const auto expected = inkColumns(reference->grab().toImage());
    ASSERT_GE(expected.first, 0);
    EXPECT_NEAR(expected.first, painted.first, 1);
    EXPECT_NEAR(expected.second, painted.second, 1);
}

INSTANTIATE_TEST_SUITE_P(Alignments, NumEditPaint,
                         ::testing::Values(Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter),
                         [](const auto& info) {
                             switch (info.param) {
                             case Qt::AlignLeft:
                                 return std::string("Left");
                             case Qt::AlignRight:
                                 return std::string("Right");
                             default:
                                 return std::string("Centre");
                             }
                         });

TEST_F(NumEditWindow, DisabledDisplayIsGrey) {
    edit->setValue(88);
    const QColor grey = edit->palette().color(QPalette::Disabled, QPalette::Text);
    const QColor normal = edit->palette().color(QPalette::Active, QPalette::Text);
    ASSERT_NE(grey, normal);
    auto contains = [](const QImage& image, const QColor& colour) {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y) == colour)
                    return true;
        return false;
    };

    const QImage enabled = edit->grab().toImage();
    edit->setEnabled(false);
    const QImage disabled = edit->grab().toImage();
    EXPECT_TRUE(contains(enabled, normal));
    EXPECT_TRUE(contains(disabled, grey));
    EXPECT_FALSE(contains(disabled, normal));
}

} // namespace
