#include "i18n/LangTranslator.h"

#include "i18n/LangDispatcher.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QWidget>

#include <cstring>

namespace i18n {

namespace {

void setCaption(QObject* element, bool isWindow, const QString& text) {
    if (isWindow) {
        static_cast<QWidget*>(element)->setWindowTitle(text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(element)) {
        button->setText(text);
    } else if (auto* action = qobject_cast<QAction*>(element)) {
        action->setText(text);
    } else if (auto* label = qobject_cast<QLabel*>(element)) {
        label->setText(text);
    } else if (auto* box = qobject_cast<QGroupBox*>(element)) {
        box->setTitle(text);
    } else if (auto* menu = qobject_cast<QMenu*>(element)) {
        menu->setTitle(text);
    } else {
        element->setProperty("text", text);
    }
}

void setHint(QObject* element, const QString& text) {
    if (auto* widget = qobject_cast<QWidget*>(element))
        widget->setToolTip(text);
    else if (auto* action = qobject_cast<QAction*>(element))
        action->setToolTip(text);
}

} // namespace

LangTranslator::LangTranslator(QWidget* window, TranslationTable table, const QString& name)
    : QObject(window)
    , m_window(window)
    , m_table(std::move(table)) {
    setObjectName(name);
}

void LangTranslator::setDispatcher(LangDispatcher* dispatcher) {
    if (m_dispatcher)
        disconnect(m_dispatcher, nullptr, this, nullptr);
    m_dispatcher = dispatcher;
    if (dispatcher == nullptr)
        return;
    connect(dispatcher, &LangDispatcher::languageChanged, this, &LangTranslator::translate);
    translate(dispatcher->activeLanguage());
}

void LangTranslator::translate(int language) {
    const int index = languageIndex(language);
    const char* windowClass = m_window->metaObject()->className();
    for (const Translation& entry : m_table) {
        const bool isWindow = entry.element == QLatin1String(windowClass);
        QObject* element = isWindow ? m_window : m_window->findChild<QObject*>(entry.element);
        if (element == nullptr)
            continue;
        const QString& text = entry.texts[static_cast<std::size_t>(index)];
        if (entry.property == TextProperty::Caption)
            setCaption(element, isWindow, text);
        else
            setHint(element, text);
    }
}

} // namespace i18n
