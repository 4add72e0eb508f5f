#include "QtPrinters.h"

#include "i18n/LangDispatcher.h"
#include "i18n/LangTranslator.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QSignalSpy>
#include <QToolButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

using namespace i18n;

namespace {

// A window class of its own, so that the table can key the caption by it.
class TW_Sample : public QWidget {
    Q_OBJECT
public:
    TW_Sample() {
        setWindowTitle(QStringLiteral("Amostra"));
        button = new QToolButton(this);
        button->setObjectName(QStringLiteral("B_Ok"));
        button->setText(QStringLiteral("&Confirma"));
        group = new QGroupBox(QStringLiteral("Período"), this);
        group->setObjectName(QStringLiteral("GB_Periodo"));
        // Not in the table: must keep its designed text.
        label = new QLabel(QStringLiteral("Empresa"), group);
        label->setObjectName(QStringLiteral("L_Empresa"));
        action = new QAction(QStringLiteral("&Fechar"), this);
        action->setObjectName(QStringLiteral("Fechar1"));
    }
    QToolButton* button;
    QGroupBox* group;
    QLabel* label;
    QAction* action;
};

class TW_DerivedSample : public TW_Sample {
    Q_OBJECT
public:
    TW_DerivedSample() { setWindowTitle(QStringLiteral("Derivada")); }
};

TranslationTable sampleTable() {
    return {
        {"TW_Sample", TextProperty::Caption, {"Amostra", "Muestra", "Sample"}},
        {"B_Ok", TextProperty::Caption, {"&Confirma", "&Confirmar", "&Confirm"}},
        {"B_Ok", TextProperty::Hint, {"Confirmar", "Confirmar ahora", "Confirm now"}},
        {"GB_Periodo", TextProperty::Caption, {"Período", "Periodo", "Period"}},
        {"Fechar1", TextProperty::Caption, {"&Fechar", "&Cerrar", "&Close"}},
        {"Ausente", TextProperty::Caption, {"x", "y", "z"}},
    };
}

struct Shown {
    QString title, button, hint, group, label, action;
    bool operator==(const Shown&) const = default;
};

void PrintTo(const Shown& s, std::ostream* os) {
    *os << '{' << s.title.toStdString() << '|' << s.button.toStdString() << '|'
        << s.hint.toStdString() << '|' << s.group.toStdString() << '|' << s.label.toStdString()
        << '|' << s.action.toStdString() << '}';
}

Shown shown(const TW_Sample& w) {
    return {w.windowTitle(),  w.button->text(), w.button->toolTip(),
            w.group->title(), w.label->text(),  w.action->text()};
}

const Shown portuguese{"Amostra", "&Confirma", "Confirmar", "Período", "Empresa", "&Fechar"};
const Shown spanish{"Muestra", "&Confirmar", "Confirmar ahora", "Periodo", "Empresa", "&Cerrar"};
const Shown english{"Sample", "&Confirm", "Confirm now", "Period", "Empresa", "&Close"};

TEST(LangDispatcher, KeepsAnyNumberAndSignalsOnlyChanges) {
    LangDispatcher dispatcher;
    EXPECT_EQ(dispatcher.objectName(), "siLangDispatcher_Main");
    EXPECT_EQ(dispatcher.activeLanguage(), Portuguese);
    EXPECT_EQ(LangDispatcher::languageNames(), (QStringList{"Portuguese", "Spanish", "English"}));

    QSignalSpy changed(&dispatcher, &LangDispatcher::languageChanged);
    dispatcher.setActiveLanguage(Portuguese);
    dispatcher.setActiveLanguage(English);
    dispatcher.setActiveLanguage(English);
    dispatcher.setActiveLanguage(7);
    EXPECT_EQ(dispatcher.activeLanguage(), 7);
    ASSERT_EQ(changed.count(), 2);
    EXPECT_EQ(changed[0][0].toInt(), English);
    EXPECT_EQ(changed[1][0].toInt(), 7);
}

TEST(LangDispatcher, MainDispatcherIsForgottenWhenDestroyed) {
    ASSERT_EQ(mainDispatcher(), nullptr);
    EXPECT_EQ(activeLanguage(), Portuguese);
    {
        LangDispatcher dispatcher;
        dispatcher.setActiveLanguage(Spanish);
        setMainDispatcher(&dispatcher);
        EXPECT_EQ(mainDispatcher(), &dispatcher);
        EXPECT_EQ(activeLanguage(), Spanish);
    }
    EXPECT_EQ(mainDispatcher(), nullptr);
    EXPECT_EQ(activeLanguage(), Portuguese);
}

TEST(LangTranslator, AppliesOnAttachAndOnEveryChange) {
    LangDispatcher dispatcher;
    dispatcher.setActiveLanguage(Spanish);
    TW_Sample window;
    auto* translator = new LangTranslator(&window, sampleTable(), QStringLiteral("siLang_Sample"));
    EXPECT_EQ(translator->parent(), &window);
    EXPECT_EQ(shown(window).title, "Amostra") << "nothing changes before attaching";

    translator->setDispatcher(&dispatcher);
    EXPECT_EQ(shown(window), spanish);
    dispatcher.setActiveLanguage(English);
    EXPECT_EQ(shown(window), english);
    dispatcher.setActiveLanguage(Portuguese);
    EXPECT_EQ(shown(window), portuguese);
    // Not settled by the host's contract; the designed texts are the sound choice.
    dispatcher.setActiveLanguage(English);
    dispatcher.setActiveLanguage(0);
    EXPECT_EQ(shown(window), portuguese);
}

TEST(LangTranslator, WindowCaptionKeyedByClassSparesDerivedWindows) {
    LangDispatcher dispatcher;
    dispatcher.setActiveLanguage(English);
    TW_DerivedSample window;
    auto* translator = new LangTranslator(&window, sampleTable(), QStringLiteral("siLang_Sample"));
    translator->setDispatcher(&dispatcher);
    EXPECT_EQ(window.windowTitle(), "Derivada");
    EXPECT_EQ(window.button->text(), "&Confirm");
}

TEST(LangTranslator, DetachesFromPreviousAndSurvivesItsDispatcher) {
    LangDispatcher first;
    TW_Sample window;
    auto* translator = new LangTranslator(&window, sampleTable(), QStringLiteral("siLang_Sample"));
    translator->setDispatcher(&first);
    {
        LangDispatcher second;
        second.setActiveLanguage(Spanish);
        translator->setDispatcher(&second);
        EXPECT_EQ(shown(window), spanish);
        first.setActiveLanguage(English);
        EXPECT_EQ(shown(window), spanish) << "the first dispatcher is no longer listened to";
    }
    EXPECT_EQ(translator->dispatcher(), nullptr);
    EXPECT_EQ(shown(window), spanish);
}

} // namespace

#include "TranslatorTest.moc"
