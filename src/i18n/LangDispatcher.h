#pragma once

#include <QObject>
#include <QStringList>

namespace i18n {

// The languages of the library's translated texts. The numbers are those the host sends as its
// "LANGUAGE" session parameter.
enum Language : int { Portuguese = 1, Spanish = 2, English = 3 };

// The designed texts are Portuguese; a language number outside 1..3 shows them too.
constexpr int languageCount = 3;
// Index 0..2 of a language's text in a translation row; the Portuguese one for an unknown number.
constexpr int languageIndex(int language) {
    return language >= 1 && language <= languageCount ? language - 1 : 0;
}

// The language dispatcher (the data module's siLangDispatcher_Main): holds the active language of
// the library's windows and tells every attached translator when it changes.
//
// Any number is accepted and kept as given, also one outside 1..3 (translators then show the
// Portuguese texts). languageChanged is emitted only when the number really changes; a translator
// applies the current language when it is attached, so it never misses the state before.
class LangDispatcher : public QObject {
    Q_OBJECT
public:
    explicit LangDispatcher(QObject* parent = nullptr);

    int activeLanguage() const { return m_active; }
    void setActiveLanguage(int language);

    // "Portuguese", "Spanish", "English", in language order.
    static QStringList languageNames();

signals:
    void languageChanged(int language);

private:
    int m_active = Portuguese;
};

// The dispatcher of the data module, which windows attach to unless they are given another one.
// The library registers it when the data module is created; it is forgotten automatically when the
// dispatcher is destroyed (a window that outlives it keeps the texts it shows). While registered,
// it also keeps Qt's own texts in its language (QtTranslations).
void setMainDispatcher(LangDispatcher* dispatcher);
LangDispatcher* mainDispatcher();
// The main dispatcher's active language; Portuguese while there is none.
int activeLanguage();

} // namespace i18n
