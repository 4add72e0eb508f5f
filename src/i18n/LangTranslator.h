#pragma once

#include "i18n/LangDispatcher.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <array>
#include <vector>

class QWidget;

namespace i18n {

enum class TextProperty { Caption, Hint };

// One translated text of a window: the element, which of its texts, and that text in Portuguese,
// Spanish and English.
//
// The element is the objectName of a child of the window (widget, action, menu ...), or the class
// name of the window itself: an entry keyed by a window class applies only to a window of exactly
// that class, so a derived window (with its own Q_OBJECT) keeps its own caption.
struct Translation {
    QString element;
    TextProperty property;
    std::array<QString, 3> texts;
};

using TranslationTable = std::vector<Translation>;

// A window's translator (siLang_<window>): attached to a dispatcher, it writes the texts of its
// table into the window's elements whenever the dispatcher's language changes, and once when it is
// attached. Elements the table does not name are never touched, so they keep their designed
// (Portuguese) texts in every language; table entries whose element is missing are skipped.
//
// A caption is the window title of the window, the title of a group box or a menu, and the text of
// anything else (buttons, labels, actions); a hint is the tool tip. A language outside 1..3 writes
// the Portuguese texts.
//
// The translator belongs to its window (it is created as its child). Without a dispatcher, or once
// the dispatcher is destroyed, the texts stay as they are.
class LangTranslator : public QObject {
    Q_OBJECT
public:
    LangTranslator(QWidget* window, TranslationTable table, const QString& name);

    // Attaches to the dispatcher (detaching from the previous one) and applies its language.
    void setDispatcher(LangDispatcher* dispatcher);
    LangDispatcher* dispatcher() const { return m_dispatcher.data(); }

    // Writes the table's texts for the language into the window.
    void translate(int language);

    const TranslationTable& table() const { return m_table; }

private:
    QWidget* m_window;
    TranslationTable m_table;
    QPointer<LangDispatcher> m_dispatcher;
};

} // namespace i18n
