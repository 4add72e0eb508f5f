#include "i18n/Translations.h"

#include "i18n/LangDispatcher.h"

#include <QAbstractButton>

#include <array>
#include <utility>

namespace i18n {

namespace {

using Texts = std::array<QString, 3>;

Texts texts(const char* portuguese, const char* spanish, const char* english) {
    return {QString::fromUtf8(portuguese), QString::fromUtf8(spanish), QString::fromUtf8(english)};
}

const std::array<Texts, 15>& messageCaptions() {
    // In MessageCaption order. The Portuguese column is the designed one of the library's boxes.
    static const std::array<Texts, 15> table{
        texts("Warning", "Advertencia", "Warning"),
        texts("Error", "Error", "Error"),
        texts("Information", "Información", "Information"),
        texts("Confirm", "Confirmar", "Confirm"),
        texts("&Yes", "&Sí", "&Yes"),
        texts("&No", "&No", "&No"),
        texts("OK", "OK", "OK"),
        texts("Cancel", "Cancelar", "Cancel"),
        texts("&Abort", "&Abortar", "&Abort"),
        texts("&Retry", "&Reintente", "&Retry"),
        texts("&Ignore", "&Pasar por alto", "&Ignore"),
        texts("&All", "&Todo", "&All"),
        texts("N&o to All", "N&o a todo", "N&o to All"),
        texts("Yes to &All", "Sí &a todo", "Yes to &All"),
        texts("&Help", "&Ayudar", "&Help"),
    };
    return table;
}

} // namespace

const TranslationTable& printForm5Translations() {
    static const TranslationTable table{
        {"TF_Print_Form5", TextProperty::Caption, texts("Relatorio", "Reporte", "Report")},
        {"B_Visualiza", TextProperty::Caption, texts("&Visualiza", "&Ver", "&View")},
        {"B_Imprime", TextProperty::Caption, texts("&Imprime", "&Imprime", "&Print")},
        {"B_Envia", TextProperty::Caption, texts("&Envia", "&Envia", "&Send")},
        {"B_Sair", TextProperty::Caption, texts("&Sair", "&Salir", "E&xit")},
        {"B_Visualiza", TextProperty::Hint,
         texts("Exibir o relatório em vídeo", "Vea el informe en video",
               "View the report on video")},
        {"B_Imprime", TextProperty::Hint,
         texts("Imprimir o relatório", "Imprimir el informe", "Print the report")},
        {"B_Envia", TextProperty::Hint, texts("Enviar E-mail", "Enviar correo", "Send E-mail")},
        {"B_Sair", TextProperty::Hint,
         texts("Fechar a janela", "Cierre la ventana", "Close the window")},
    };
    return table;
}

const TranslationTable& progressoTranslations() {
    static const TranslationTable table{
        {"TF_Progresso", TextProperty::Caption, texts("Aguarde", "Espere", "Please wait")},
        {"B_Cancelar", TextProperty::Caption, texts("&Cancelar", "&Cancelar", "&Cancel")},
    };
    return table;
}

QString progressText(ProgressText text, int language) {
    // In ProgressText order.
    static const std::array<Texts, 2> table{
        texts("Consultando títulos…", "Consultando títulos…", "Querying titles…"),
        texts("Gerando páginas… %1", "Generando páginas… %1", "Generating pages… %1"),
    };
    return table[static_cast<std::size_t>(text)][static_cast<std::size_t>(languageIndex(language))];
}

QString invalidDateMessage(const QString& shown, int language) {
    static const Texts table =
        texts("Data inválida: %1.\nInforme uma data existente no formato dd/mm/aaaa.",
              "Fecha inválida: %1.\nInforme una fecha existente en el formato dd/mm/aaaa.",
              "Invalid date: %1.\nEnter an existing date in the format dd/mm/yyyy.");
    return table[static_cast<std::size_t>(languageIndex(language))].arg(shown);
}

QString messageCaption(MessageCaption caption, int language) {
    return messageCaptions()[static_cast<std::size_t>(caption)]
                            [static_cast<std::size_t>(languageIndex(language))];
}

QString messageBoxTitle(QMessageBox::Icon icon, int language) {
    switch (icon) {
    case QMessageBox::Warning:
        return messageCaption(MessageCaption::Warning, language);
    case QMessageBox::Critical:
        return messageCaption(MessageCaption::Error, language);
    case QMessageBox::Information:
        return messageCaption(MessageCaption::Information, language);
    case QMessageBox::Question:
        return messageCaption(MessageCaption::Confirm, language);
    case QMessageBox::NoIcon:
        break;
    }
    return {};
}

void translateMessageBox(QMessageBox& box, int language, bool setTitle) {
    static const std::array<std::pair<QMessageBox::StandardButton, MessageCaption>, 10> buttons{{
        {QMessageBox::Yes, MessageCaption::Yes},
        {QMessageBox::No, MessageCaption::No},
        {QMessageBox::Ok, MessageCaption::OK},
        {QMessageBox::Cancel, MessageCaption::Cancel},
        {QMessageBox::Abort, MessageCaption::Abort},
        {QMessageBox::Retry, MessageCaption::Retry},
        {QMessageBox::Ignore, MessageCaption::Ignore},
        {QMessageBox::YesToAll, MessageCaption::YesToAll},
        {QMessageBox::NoToAll, MessageCaption::NoToAll},
        {QMessageBox::Help, MessageCaption::Help},
    }};
    for (const auto& [standard, caption] : buttons) {
        if (QAbstractButton* button = box.button(standard))
            button->setText(messageCaption(caption, language));
    }
    if (setTitle)
        box.setWindowTitle(messageBoxTitle(box.icon(), language));
}

void translateMessageBox(QMessageBox& box, bool setTitle) {
    translateMessageBox(box, activeLanguage(), setTitle);
}

} // namespace i18n
