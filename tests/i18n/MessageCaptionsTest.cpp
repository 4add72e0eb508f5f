/*
 * Checks the captions that translateMessageBox puts on a message box and those that messageCaption
 * returns directly. The table of rows drives one test that builds a box with many buttons,
 * translates it in the row's language and compares button texts and title. Two further tests cover
 * the call without a language, which goes by the main dispatcher, and a caption that no standard
 * button carries.
 */
#include "QtPrinters.h"

#include "i18n/LangDispatcher.h"
#include "i18n/Translations.h"

#include <QAbstractButton>
#include <QMessageBox>

#include <gtest/gtest.h>

using namespace i18n;

namespace {

struct CaptionRow {
    const char* name;
    // A plain int, so that a row can also pass a number that is no known language.
    int language;
    QMessageBox::Icon icon;
    QString title;
    // Yes, No, OK, Cancel, Abort, Retry, Ignore, Yes to All, No to All, Help
    QStringList buttons;
};

// GoogleTest finds this by the argument's type and shows the row's name in place of its raw bytes.
void PrintTo(const CaptionRow& row, std::ostream* os) {
    *os << row.name;
}

class MessageBoxCaptions : public testing::TestWithParam<CaptionRow> {};

TEST_P(MessageBoxCaptions, ButtonsAndTitle) {
    const CaptionRow& row = GetParam();
    // Save is added because it has no translated caption: its text must come through unchanged.
    QMessageBox box(row.icon, QStringLiteral("Aplicação"), QStringLiteral("texto"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Ok | QMessageBox::Cancel |
                        QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore |
                        QMessageBox::YesToAll | QMessageBox::NoToAll | QMessageBox::Help |
                        QMessageBox::Save);
    // The true asks for the title to be replaced as well, by one that depends on the icon.
    translateMessageBox(box, row.language, true);

    QStringList texts;
    // Must keep the order of CaptionRow's buttons, as the two lists are compared place by place.
    for (QMessageBox::StandardButton button :
         {QMessageBox::Yes, QMessageBox::No, QMessageBox::Ok, QMessageBox::Cancel,
          QMessageBox::Abort, QMessageBox::Retry, QMessageBox::Ignore, QMessageBox::YesToAll,
          QMessageBox::NoToAll, QMessageBox::Help})
        texts << box.button(button)->text();
    EXPECT_EQ(texts, row.buttons);
    EXPECT_EQ(box.windowTitle(), row.title);
    EXPECT_EQ(box.button(QMessageBox::Save)->text(), "Save") << "Qt's own text stays";
}

// Expected for Portuguese, English and the unknown language 9 alike; only Spanish has its own
// texts.
const QStringList englishButtons{"&Yes",   "&No",     "OK",          "Cancel",     "&Abort",
                                 "&Retry", "&Ignore", "Yes to &All", "N&o to All", "&Help"};

INSTANTIATE_TEST_SUITE_P(
    Languages, MessageBoxCaptions,
    testing::Values(CaptionRow{"PortugueseWarning", Portuguese, QMessageBox::Warning, "Warning",
                               englishButtons},
                    CaptionRow{"SpanishQuestion",
                               Spanish,
                               QMessageBox::Question,
                               "Confirmar",
                               {"&Sí", "&No", "OK", "Cancelar", "&Abortar", "&Reintente",
                                "&Pasar por alto", "Sí &a todo", "N&o a todo", "&Ayudar"}},
                    CaptionRow{"SpanishInformation",
                               Spanish,
                               QMessageBox::Information,
                               "Información",
                               {"&Sí", "&No", "OK", "Cancelar", "&Abortar", "&Reintente",
                                "&Pasar por alto", "Sí &a todo", "N&o a todo", "&Ayudar"}},
                    CaptionRow{"EnglishError", English, QMessageBox::Critical, "Error",
                               englishButtons},
                    CaptionRow{"UnknownLanguageShowsPortuguese", 9, QMessageBox::Warning, "Warning",
                               englishButtons}),
    [](const testing::TestParamInfo<CaptionRow>& info) { return info.param.name; });

TEST(MessageBoxCaptions, TitleKeptUnlessAskedAndMainDispatcherLanguageUsed) {
    LangDispatcher dispatcher;
    dispatcher.setActiveLanguage(Spanish);
    setMainDispatcher(&dispatcher);
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Aplicação"), QStringLiteral("texto"),
                    QMessageBox::Ok | QMessageBox::Cancel);
    translateMessageBox(box);
    // The dispatcher lives on this test's stack, so it is unset before it goes and no later test
    // can reach it.
    setMainDispatcher(nullptr);
    EXPECT_EQ(box.windowTitle(), "Aplicação");
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), "Cancelar");
}

TEST(MessageBoxCaptions, AllHasNoStandardButtonButACaption) {
    // With no button to read the text from, the caption is asked for directly.
    EXPECT_EQ(messageCaption(MessageCaption::All, Spanish), "&Todo");
    EXPECT_EQ(messageCaption(MessageCaption::All, English), "&All");
}

} // namespace
