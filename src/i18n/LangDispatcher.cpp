#include "i18n/LangDispatcher.h"

#include "i18n/QtTranslations.h"

#include <QPointer>

namespace i18n {

namespace {

QPointer<LangDispatcher>& registeredMain() {
    static QPointer<LangDispatcher> dispatcher;
    return dispatcher;
}

} // namespace

LangDispatcher::LangDispatcher(QObject* parent)
    : QObject(parent) {
    setObjectName(QStringLiteral("siLangDispatcher_Main"));
}

void LangDispatcher::setActiveLanguage(int language) {
    if (language == m_active)
        return;
    m_active = language;
    emit languageChanged(language);
}

QStringList LangDispatcher::languageNames() {
    return {QStringLiteral("Portuguese"), QStringLiteral("Spanish"), QStringLiteral("English")};
}

void setMainDispatcher(LangDispatcher* dispatcher) {
    if (registeredMain() == dispatcher)
        return;
    if (LangDispatcher* previous = registeredMain().data())
        delete previous->findChild<QtTranslations*>(QString(), Qt::FindDirectChildrenOnly);
    registeredMain() = dispatcher;
    if (dispatcher != nullptr)
        new QtTranslations(dispatcher);
}

LangDispatcher* mainDispatcher() {
    return registeredMain().data();
}

int activeLanguage() {
    const LangDispatcher* dispatcher = mainDispatcher();
    return dispatcher != nullptr ? dispatcher->activeLanguage() : Portuguese;
}

} // namespace i18n
