#include "controls/DateEdit.h"

#include "i18n/LangDispatcher.h"
#include "i18n/Translations.h"

#include <QFocusEvent>
#include <QMessageBox>
#include <QMouseEvent>

namespace {

const QString kFormato = QStringLiteral("dd/MM/yyyy");

} // namespace

TDateEdit::TDateEdit(QWidget* parent)
    : QLineEdit(parent) {
    setInputMask(QStringLiteral("99/99/9999;_"));
    setFixedWidth(90);
}

QDate TDateEdit::date() const {
    return QDate::fromString(text(), kFormato);
}

void TDateEdit::setDate(const QDate& date) {
    setText(date.isValid() ? date.toString(kFormato) : QString());
}

bool TDateEdit::isBlank() const {
    // With a mask, text() holds the typed characters and the separators, without the blanks.
    QString typed = text();
    typed.remove(u'/');
    return typed.trimmed().isEmpty();
}

void TDateEdit::focusInEvent(QFocusEvent* event) {
    m_entered = true;
    QLineEdit::focusInEvent(event);
}

void TDateEdit::focusOutEvent(QFocusEvent* event) {
    // The window keeps this field as its focus widget when the focus goes to another window or a
    // pop-up: only a move to another control of the window leaves it.
    const bool leaving = m_entered && window()->focusWidget() != this;
    if (leaving && isVisible() && isEnabled() && !isBlank() && !date().isValid()) {
        // The focus comes back before the box shows, so that the box returns it here.
        setFocus(Qt::OtherFocusReason);
        selectAll();
        warnInvalid(i18n::invalidDateMessage(displayText(), i18n::activeLanguage()));
        return;
    }
    if (leaving)
        m_entered = false;
    QLineEdit::focusOutEvent(event);
}

void TDateEdit::mousePressEvent(QMouseEvent* event) {
    QLineEdit::mousePressEvent(event);
    // The mask's blanks are all the same: a click among them means "from the start".
    if (isBlank() && !hasSelectedText())
        setCursorPosition(0);
}

void TDateEdit::warnInvalid(const QString& message) {
    QMessageBox box(QMessageBox::Warning, QString(), message, QMessageBox::Ok, this);
    i18n::translateMessageBox(box, true);
    box.exec();
}
