#pragma once

#include <QObject>
#include <QPointer>

class QTranslator;

namespace i18n {

class LangDispatcher;

// Qt's own texts (the print and file dialogs, the standard buttons, the context menus of the
// edits) in the library's language: follows a dispatcher and keeps Qt's translation catalogue of
// its language (Debian qt6-translations-l10n, in Qt's translations folder) installed in the
// application. English needs none, as Qt's own texts are English. The catalogue is removed when
// the language changes and when this object goes (it belongs to the dispatcher).
//
// The catalogue serves the whole process: a host that shows Qt dialogs of its own sees them in the
// library's language too, which is the user's language of the session anyway.
class QtTranslations : public QObject {
    Q_OBJECT
public:
    explicit QtTranslations(LangDispatcher* dispatcher);
    ~QtTranslations() override;

    // The catalogue installed now (nullptr for English or when none was found).
    const QTranslator* installed() const { return m_translator; }

private:
    void apply(int language);
    void remove();

    QTranslator* m_translator = nullptr;
};

} // namespace i18n
