#pragma once

#include "i18n/LangTranslator.h"

#include <QMessageBox>
#include <QString>

namespace i18n {

// The translation table of the report-parameter window base (TF_Print_Form5): the window caption
// (keyed by the base class, so derived windows keep theirs) and the tool bar's captions and hints.
const TranslationTable& printForm5Translations();

// The translation table of the progress dialog of a report run (TF_Progresso): its caption and
// its Cancel button.
const TranslationTable& progressoTranslations();

// The phases that the progress dialog names.
enum class ProgressText {
    QueryingTitles,  // "Consultando títulos…"
    GeneratingPages, // "Gerando páginas… %1", %1 the pages made so far
    ReadingTitles,   // "Lendo títulos… %1", %1 the titles read so far
    WritingXlsx,     // "Gravando planilha… %1 títulos", %1 the titles written so far
    WritingCsv,      // "Gravando CSV… %1 títulos"
    WritingPdf,      // "Gravando PDF… página %1 de %2"
};

// The text in the language (Portuguese for a number outside 1..3).
QString progressText(ProgressText text, int language);

// The texts of a report written to a file or handed to the mail program (the report windows'
// Exportar and Envia).
enum class OutputText {
    ExportTitle,  // the save dialog's title for Exportar
    SavePdfTitle, // its title when the PDF that could not be mailed is saved instead
    PdfFilter,    // the dialog's file types
    XlsxFilter,
    CsvFilter,
    NotWritten,   // %1 the file, %2 the cause
    MailFailed,   // the question after a failed hand-off, %1 the cause
    MailMissing,  // %1 the mail program
    MailExitCode, // %1 the mail program, %2 its exit code
};

QString outputText(OutputText text, int language);

// The standard message-box captions: the titles and the buttons.
enum class MessageCaption {
    Warning,
    Error,
    Information,
    Confirm,
    Yes,
    No,
    OK,
    Cancel,
    Abort,
    Retry,
    Ignore,
    All,
    NoToAll,
    YesToAll,
    Help,
};

// The date edit's refusal of a text that is no date of the calendar, naming the text as shown.
QString invalidDateMessage(const QString& shown, int language);

// The caption in the language (Portuguese texts for a number outside 1..3).
QString messageCaption(MessageCaption caption, int language);

// The title of a box with that icon: Warning, Error (critical), Information, Confirm (question);
// an empty text for a box without an icon.
QString messageBoxTitle(QMessageBox::Icon icon, int language);

// Writes the captions of the language onto the box's standard buttons (Yes, No, OK, Cancel, Abort,
// Retry, Ignore, Yes to All, No to All, Help; the others keep Qt's texts). With setTitle the window
// title becomes the one of the box's icon as well. Call it after the buttons are set and before the
// box is shown.
void translateMessageBox(QMessageBox& box, int language, bool setTitle = false);
// The same in the main dispatcher's active language.
void translateMessageBox(QMessageBox& box, bool setTitle = false);

} // namespace i18n
