/*
 * Supplies the library's fixed interface texts in Portuguese, Spanish and English, and writes some
 * of them onto message boxes. Each text is a row of three strings; a lookup takes the row from an
 * enum value and the column from languageIndex. The rows sit in function-local statics, built on
 * the first call and shared from then on. Two functions hand out whole tables keyed by control
 * name and property instead of single texts. Box titles and button captions both come through
 * messageCaption, so one table decides them.
 */
#include "i18n/Translations.h"

#include "i18n/LangDispatcher.h"

#include <QAbstractButton>

#include <array>
#include <utility>

namespace i18n {

namespace {

using Texts = std::array<QString, 3>;

// The argument order fixes the columns that the lookups index: 0 Portuguese, 1 Spanish, 2 English.
// The literals must reach this function as UTF-8, or the accented letters come out wrong.
Texts texts(const char* portuguese, const char* spanish, const char* english) {
    return {QString::fromUtf8(portuguese), QString::fromUtf8(spanish), QString::fromUtf8(english)};
}

// The row number is the enum value: MessageCaption::Retry is 9 and finds "&Retry". A caption added
// to the enum needs its row at the same position and a larger array size. A surplus row does not
// compile, but a missing one leaves empty strings at the end and a swapped pair shows the wrong
// caption.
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

// A button has two rows here, told apart by TextProperty, one for its caption and one for its
// hint. The ampersand marks the Alt key, which has to be unique within a language: English uses
// "Expor&t" because "E&xit" already takes the X.
const TranslationTable& printForm5Translations() {
    static const TranslationTable table{
        {"TF_Print_Form5", TextProperty::Caption, texts("Relatorio", "Reporte", "Report")},
        {"B_Visualiza", TextProperty::Caption, texts("&Visualiza", "&Ver", "&View")},
        {"B_Imprime", TextProperty::Caption, texts("&Imprime", "&Imprime", "&Print")},
        {"B_Exportar", TextProperty::Caption, texts("E&xportar", "E&xportar", "Expor&t")},
        {"B_Envia", TextProperty::Caption, texts("&Envia", "&Envia", "&Send")},
        {"B_Sair", TextProperty::Caption, texts("&Sair", "&Salir", "E&xit")},
        {"B_Visualiza", TextProperty::Hint,
         texts("Exibir o relatório em vídeo", "Vea el informe en video",
               "View the report on video")},
        {"B_Imprime", TextProperty::Hint,
         texts("Imprimir o relatório", "Imprimir el informe", "Print the report")},
        {"B_Exportar", TextProperty::Hint, texts("Exportar", "Exportar", "Export")},
        {"B_Envia", TextProperty::Hint, texts("Enviar E-mail", "Enviar correo", "Send E-mail")},
        {"B_Sair", TextProperty::Hint,
         texts("Fechar a janela", "Cierre la ventana", "Close the window")},
    };
    return table;
}

// The window is keyed by its class name and the button by its own name, as in the table above.
const TranslationTable& progressoTranslations() {
    static const TranslationTable table{
        {"TF_Progresso", TextProperty::Caption, texts("Aguarde", "Espere", "Please wait")},
        {"B_Cancelar", TextProperty::Caption, texts("&Cancelar", "&Cancelar", "&Cancel")},
    };
    return table;
}

// The result still holds its %1 and %2, which the caller fills with arg(). QueryingTitles has no
// placeholder and WritingPdf has two.
QString progressText(ProgressText text, int language) {
    // In ProgressText order.
    static const std::array<Texts, 6> table{
        texts("Consultando títulos…", "Consultando títulos…", "Querying titles…"),
        texts("Gerando páginas… %1", "Generando páginas… %1", "Generating pages… %1"),
        texts("Lendo títulos… %1", "Leyendo títulos… %1", "Reading titles… %1"),
        texts("Gravando planilha… %1 títulos", "Grabando planilla… %1 títulos",
              "Writing spreadsheet… %1 titles"),
        texts("Gravando CSV… %1 títulos", "Grabando CSV… %1 títulos", "Writing CSV… %1 titles"),
        texts("Gravando PDF… página %1 de %2", "Grabando PDF… página %1 de %2",
              "Writing PDF… page %1 of %2"),
    };
    // std::array does not check either index, so the enum value must have a row above and
    // languageIndex must yield 0 to 2 for whatever language number comes in.
    return table[static_cast<std::size_t>(text)][static_cast<std::size_t>(languageIndex(language))];
}

// Placeholders are left for the caller here too. A file name may itself contain "%2", so
// NotWritten is best filled by one arg(file, cause) call, which does not look for placeholders in
// the text it has just inserted.
QString outputText(OutputText text, int language) {
    // In OutputText order.
    static const std::array<Texts, 9> table{
        texts("Exportar relatório", "Exportar informe", "Export report"),
        texts("Gravar relatório em PDF", "Grabar informe en PDF", "Save report as PDF"),
        texts("Documento PDF (*.pdf)", "Documento PDF (*.pdf)", "PDF document (*.pdf)"),
        texts("Planilha do Excel (*.xlsx)", "Hoja de cálculo de Excel (*.xlsx)",
              "Excel workbook (*.xlsx)"),
        texts("Texto separado por ponto e vírgula (*.csv)",
              "Texto separado por punto y coma (*.csv)", "Semicolon-separated text (*.csv)"),
        texts("O relatório não foi gravado em \"%1\".\n%2",
              "El informe no fue grabado en \"%1\".\n%2",
              "The report was not saved to \"%1\".\n%2"),
        texts("Não foi possível abrir o programa de e-mail para enviar o relatório.\n%1\n\n"
              "Deseja gravar o relatório em um arquivo PDF?",
              "No fue posible abrir el programa de correo para enviar el informe.\n%1\n\n"
              "¿Desea grabar el informe en un archivo PDF?",
              "The mail program could not be opened to send the report.\n%1\n\n"
              "Do you want to save the report as a PDF file?"),
        texts("O programa \"%1\" não foi encontrado.", "El programa \"%1\" no fue encontrado.",
              "The program \"%1\" was not found."),
        texts("O programa \"%1\" terminou com falha (código %2).",
              "El programa \"%1\" terminó con falla (código %2).",
              "The program \"%1\" failed (exit code %2)."),
    };
    return table[static_cast<std::size_t>(text)][static_cast<std::size_t>(languageIndex(language))];
}

// Returns a finished message: the refused text is put in for %1 here, so the caller has nothing
// left to fill.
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

// The switch names each icon and has no default, so that a compiler can warn when an icon is not
// handled. NoIcon leaves the switch and gets the empty title.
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

// The pairs link Qt's button values, which are bit flags and cannot serve as row numbers, to the
// rows of the caption table. MessageCaption::All is not among them.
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
        // button() gives nullptr for a standard button that the box does not have, so the loop
        // changes only those present and adds none.
        if (QAbstractButton* button = box.button(standard))
            button->setText(messageCaption(caption, language));
    }
    // The title follows the icon the box has at this moment, so the icon must be set first. A box
    // without an icon gets an empty title.
    if (setTitle)
        box.setWindowTitle(messageBoxTitle(box.icon(), language));
}

// The type of the second argument picks the overload: translateMessageBox(box, true) sets the
// title in the active language, while translateMessageBox(box, 1) means language 1 and leaves the
// title alone.
void translateMessageBox(QMessageBox& box, bool setTitle) {
    translateMessageBox(box, activeLanguage(), setTitle);
}

} // namespace i18n
