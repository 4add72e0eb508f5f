#include "i18n/QtTranslations.h"
#include "i18n/LangDispatcher.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

QString printToPdf() {
    return QCoreApplication::translate("QPrintDialog", "Print to File (PDF)");
}

// Qt's own dialogs speak the library's language while its dispatcher is the main one, and
// English again once it is not.
TEST(QtTranslations, QtsOwnTextsFollowTheMainDispatcher) {
    i18n::LangDispatcher dispatcher;
    dispatcher.setActiveLanguage(i18n::Spanish);
    i18n::setMainDispatcher(&dispatcher);
    EXPECT_EQ(printToPdf(), QStringLiteral("Imprimir a archivo (PDF)"));
    dispatcher.setActiveLanguage(i18n::Portuguese);
    EXPECT_EQ(printToPdf(), QStringLiteral("Imprimir para arquivo (PDF)"));
    dispatcher.setActiveLanguage(i18n::English);
    EXPECT_EQ(printToPdf(), QStringLiteral("Print to File (PDF)"));
    dispatcher.setActiveLanguage(7); // the designed texts' language
    EXPECT_EQ(printToPdf(), QStringLiteral("Imprimir para arquivo (PDF)"));

    i18n::setMainDispatcher(nullptr);
    EXPECT_EQ(printToPdf(), QStringLiteral("Print to File (PDF)"));
    EXPECT_EQ(dispatcher.findChild<i18n::QtTranslations*>(), nullptr);
}

TEST(QtTranslations, GoWithTheirDispatcher) {
    {
        i18n::LangDispatcher dispatcher;
        i18n::setMainDispatcher(&dispatcher);
        ASSERT_EQ(printToPdf(), QStringLiteral("Imprimir para arquivo (PDF)"));
    }
    EXPECT_EQ(printToPdf(), QStringLiteral("Print to File (PDF)"));
    EXPECT_EQ(i18n::mainDispatcher(), nullptr);
}

} // namespace
