#include "QtPrinters.h"

#include "errors/ExceptionHandling.h"
#include "i18n/LangDispatcher.h"
#include "session/LibraryError.h"
#include "session/db/DatabaseError.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Restores the process-wide handler after each test.
class Guarded : public testing::Test {
protected:
    void TearDown() override { setFailureHandler({}); }

    // Closes the next modal box shortly after it opens and remembers its text.
    void closeNextMessageBox() {
        QTimer::singleShot(50, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                shownText = box->text();
                shownTitle = box->windowTitle();
                shownIcon = box->icon();
                box->accept();
            }
        });
    }

    QString shownText;
    QString shownTitle;
    QMessageBox::Icon shownIcon = QMessageBox::NoIcon;
};

TEST_F(Guarded, AbortIsSilentAndOtherFailuresReachTheHandler) {
    QStringList handled;
    setFailureHandler([&](const QString& message) { handled << message; });

    guarded([] { throw Abort(); });
    guarded([] { throw db::DatabaseError("ORA-00942: table or view does not exist"); });
    guarded([] { throw LibraryError("Tipo de dado inválido!"); });
    guarded([] { throw std::runtime_error("plain"); });

    EXPECT_EQ(handled, (QStringList{"ORA-00942: table or view does not exist",
                                    "Tipo de dado inválido!", "plain"}));
}

TEST_F(Guarded, GuardedSlotPassesArgumentsAndKeepsFailuresIn) {
    QString handled;
    setFailureHandler([&](const QString& message) { handled = message; });
    int seen = 0;
    auto slot = guardedSlot([&](int value) {
        seen = value;
        throw LibraryError("falhou");
    });
    slot(7);
    EXPECT_EQ(seen, 7);
    EXPECT_EQ(handled, "falhou");
}

TEST_F(Guarded, WithoutAHandlerAPlainMessageBoxShowsTheText) {
    closeNextMessageBox();
    guarded([] { throw LibraryError("sem tratador"); });
    EXPECT_EQ(shownText, "sem tratador");
}

TEST_F(Guarded, AFailingHandlerFallsBackToTheOriginalText) {
    setFailureHandler([](const QString&) { throw db::DatabaseError("ORA-03114: not connected"); });
    closeNextMessageBox();
    guarded([] { throw db::DatabaseError("ORA-00001: unique constraint"); });
    EXPECT_EQ(shownText, "ORA-00001: unique constraint");
}

TEST_F(Guarded, WarningAndAbortShowsAWarningThenCancelsSilently) {
    bool handlerCalled = false;
    setFailureHandler([&](const QString&) { handlerCalled = true; });
    bool reachedAfter = false;
    closeNextMessageBox();
    guarded([&] {
        warningAndAbort("A data inicial e a final não pode estar em branco!");
        reachedAfter = true;
    });
    EXPECT_EQ(shownText, "A data inicial e a final não pode estar em branco!");
    EXPECT_EQ(shownIcon, QMessageBox::Warning);
    EXPECT_FALSE(reachedAfter);
    EXPECT_FALSE(handlerCalled);
}

} // namespace

namespace {

TEST_F(Guarded, TheWarningBoxSpeaksTheLibrarysLanguage) {
    i18n::LangDispatcher spanish;
    spanish.setActiveLanguage(i18n::Spanish);
    i18n::setMainDispatcher(&spanish);
    closeNextMessageBox();
    showWarning("Agente inexistente !");
    i18n::setMainDispatcher(nullptr);
    EXPECT_EQ(shownTitle, "Advertencia");
}

} // namespace
