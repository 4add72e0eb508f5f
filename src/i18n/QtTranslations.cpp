#include "i18n/QtTranslations.h"

#include "i18n/LangDispatcher.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace i18n {

QtTranslations::QtTranslations(LangDispatcher* dispatcher)
    : QObject(dispatcher) {
    setObjectName(QStringLiteral("QtTranslations"));
    connect(dispatcher, &LangDispatcher::languageChanged, this, &QtTranslations::apply);
    apply(dispatcher->activeLanguage());
}

QtTranslations::~QtTranslations() {
    remove();
}

void QtTranslations::remove() {
    if (m_translator == nullptr)
        return;
    if (QCoreApplication::instance() != nullptr)
        QCoreApplication::removeTranslator(m_translator);
    delete m_translator;
    m_translator = nullptr;
}

void QtTranslations::apply(int language) {
    remove();
    if (QCoreApplication::instance() == nullptr)
        return;
    const int index = languageIndex(language);
    if (index == languageIndex(English))
        return;
    const QLocale locale = index == languageIndex(Spanish)
                               ? QLocale(QLocale::Spanish, QLocale::Spain)
                               : QLocale(QLocale::Portuguese, QLocale::Brazil);
    auto* translator = new QTranslator;
    // qtbase holds the texts of the widgets and of the print support; "qtbase_pt_BR" is found
    // from the locale, and so is a plain "qtbase_es".
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return;
    }
    QCoreApplication::installTranslator(translator);
    m_translator = translator;
}

} // namespace i18n
