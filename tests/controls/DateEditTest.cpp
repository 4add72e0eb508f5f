#include "controls/DateEdit.h"

#include "i18n/LangDispatcher.h"

#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Records the refusals instead of showing a box.
class RecordingDateEdit : public TDateEdit {
public:
    using TDateEdit::TDateEdit;
    QStringList warnings;

protected:
    void warnInvalid(const QString& message) override { warnings << message; }
};

// The date edit and a plain neighbour in an active window, so that focus events really happen.
class DateEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* layout = new QVBoxLayout(&window);
        edit = new RecordingDateEdit(&window);
        other = new QLineEdit(&window);
        layout->addWidget(edit);
        layout->addWidget(other);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // Types the digits into the field (focused the way given) and clicks the neighbour.
    void typeAndLeave(const QString& digits, Qt::FocusReason reason = Qt::TabFocusReason) {
        edit->setFocus(reason);
        edit->selectAll();
        QTest::keyClicks(edit, digits);
        other->setFocus(Qt::MouseFocusReason);
    }

    QWidget window;
    RecordingDateEdit* edit = nullptr;
    QLineEdit* other = nullptr;
};

struct Typed {
    const char* digits;
    bool refused;
};

class DateEditLeaving : public DateEditTest, public ::testing::WithParamInterface<Typed> {};

TEST_P(DateEditLeaving, RefusesOnlyATextThatIsNoDate) {
    typeAndLeave(QString::fromLatin1(GetParam().digits));
    if (GetParam().refused) {
        EXPECT_TRUE(edit->hasFocus());
        EXPECT_EQ(edit->selectedText(), edit->displayText());
        EXPECT_EQ(edit->warnings.size(), 1);
    } else {
        EXPECT_TRUE(other->hasFocus());
        EXPECT_TRUE(edit->warnings.isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, DateEditLeaving,
                         ::testing::Values(Typed{"28022025", false}, Typed{"29022024", false},
                                           Typed{"", false}, Typed{"31022025", true},
                                           Typed{"29022025", true}, Typed{"31042025", true},
                                           Typed{"00012025", true}, Typed{"12132025", true},
                                           Typed{"1202", true}));

TEST_F(DateEditTest, TheMessageNamesTheTextInTheLibrarysLanguage) {
    i18n::LangDispatcher dispatcher;
    i18n::setMainDispatcher(&dispatcher);
    const QStringList expected{
        "Data inválida: 31/02/2025.\nInforme uma data existente no formato dd/mm/aaaa.",
        "Fecha inválida: 31/02/2025.\nInforme una fecha existente en el formato dd/mm/aaaa.",
        "Invalid date: 31/02/2025.\nEnter an existing date in the format dd/mm/yyyy."};
    for (int language = 1; language <= 3; ++language) {
        dispatcher.setActiveLanguage(language);
        typeAndLeave(QStringLiteral("31022025"));
    }
    i18n::setMainDispatcher(nullptr);
    EXPECT_EQ(edit->warnings, expected);
}

// However the field got the focus (here with its window's activation), leaving it checks it.
TEST_F(DateEditTest, AFieldFocusedByTheWindowsActivationIsCheckedWhenLeft) {
    typeAndLeave(QStringLiteral("31022025"), Qt::ActiveWindowFocusReason);
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->warnings.size(), 1);
}

TEST_F(DateEditTest, AChangeOfWindowIsNotLeaving) {
    edit->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(edit, QStringLiteral("3102"));
    QWidget popup;
    popup.show();
    popup.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&popup));
    EXPECT_TRUE(edit->warnings.isEmpty());
    EXPECT_EQ(window.focusWidget(), edit);
}

// Digits typed after a click into an empty field fill it from the day on, wherever the click
// landed, whether the click brought the focus or the field had it already.
TEST_F(DateEditTest, AClickIntoAnEmptyFieldTypesFromTheStart) {
    for (const bool focusedBefore : {false, true}) {
        edit->setDate(QDate());
        if (focusedBefore)
            edit->setFocus(Qt::TabFocusReason);
        else
            other->setFocus(Qt::TabFocusReason);
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() - 6, edit->height() / 2));
        QTest::keyClicks(edit, QStringLiteral("15062025"));
        EXPECT_EQ(edit->date(), QDate(2025, 6, 15))
            << edit->displayText().toStdString() << (focusedBefore ? " focused" : " by click");
    }
    // A click into a filled field still places the cursor where it lands.
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() - 6, edit->height() / 2));
    EXPECT_EQ(edit->cursorPosition(), edit->text().size());
}

TEST_F(DateEditTest, ReadsAndWritesDates) {
    edit->setDate(QDate(2025, 2, 28));
    EXPECT_EQ(edit->text(), "28/02/2025");
    EXPECT_EQ(edit->date(), QDate(2025, 2, 28));
    EXPECT_FALSE(edit->isBlank());
    edit->setDate(QDate());
    EXPECT_TRUE(edit->isBlank());
    EXPECT_FALSE(edit->date().isValid());
}

} // namespace
