#include "NumEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>
#include <charconv>
#include <limits>
#include <string>

namespace {

// QLineEdit's own spacing around its text (QLineEditPrivate::horizontalMargin and
// verticalMargin); the formatted display must sit where the edit draws the raw text.
constexpr int kHorizontalMargin = 2;

constexpr char16_t kBackspace = u'\b';
constexpr char16_t kCopy = 0x03;
constexpr char16_t kPaste = 0x16;
constexpr char16_t kCut = 0x18;

QChar decimalSeparator() {
    const QString point = QLocale().decimalPoint();
    return point.isEmpty() ? QChar(u'.') : point.front();
}

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

} // namespace

TNumEdit::TNumEdit(QWidget* parent)
    : QLineEdit(parent) {
    QLineEdit::setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setText(plainText(0));
}

void TNumEdit::setAlignment(Qt::Alignment alignment) {
    QLineEdit::setAlignment((alignment & Qt::AlignHorizontal_Mask) |
                            (QLineEdit::alignment() & Qt::AlignVertical_Mask));
    if (hasFocus())
        selectAll();
}

void TNumEdit::setDecimals(quint8 decimals) {
    m_decimals = decimals;
    setValue(value());
}

void TNumEdit::setShowSeparator(bool show) {
    if (show == m_showSeparator)
        return;
    m_showSeparator = show;
    update();
}

double TNumEdit::value() const {
    const QString text = this->text();
    if (text == objectName())
        return 0;

    const QChar separator = decimalSeparator();
    std::string collected = "0";
    bool collectedAny = false;
    bool separatorSeen = false;
    for (const QChar c : text) {
        if (isDigit(c)) {
            collected += static_cast<char>(c.unicode());
            collectedAny = true;
        } else if (c == separator && !separatorSeen) {
            collected += '.';
            separatorSeen = true;
            collectedAny = true;
        }
    }

    double number = 0;
    const auto [end, error] =
        std::from_chars(collected.data(), collected.data() + collected.size(), number);
    if (error == std::errc::result_out_of_range)
        number = std::numeric_limits<double>::infinity();
    if (collectedAny && text.startsWith(u'-'))
        number = -number;
    return number;
}

void TNumEdit::setValue(double value) {
    setText(plainText(value));
    if (hasFocus())
        selectAll();
    update();
}

QString TNumEdit::plainText(double value) const {
    QString text = QString::number(value, 'f', m_decimals);
    // A value that rounds to zero shows no sign.
    if (text.startsWith(u'-') &&
        std::none_of(text.begin(), text.end(), [](QChar c) { return c >= u'1' && c <= u'9'; }))
        text.remove(0, 1);
    const qsizetype point = text.indexOf(u'.');
    if (point >= 0)
        text[point] = decimalSeparator();
    return text;
}

QString TNumEdit::formattedText() const {
    QString text = plainText(value());
    if (!m_showSeparator)
        return text;
    const QString group = QLocale().groupSeparator();
    const qsizetype start = text.startsWith(u'-') ? 1 : 0;
    qsizetype end = text.indexOf(decimalSeparator());
    if (end < 0)
        end = text.size();
    for (qsizetype at = end - 3; at > start; at -= 3)
        text.insert(at, group);
    return text;
}

bool TNumEdit::inRange() const {
    if (m_minValue == 0 && m_maxValue == 0)
        return true;
    const double number = value();
    return m_minValue <= number && number <= m_maxValue;
}

bool TNumEdit::wholeTextSelected() const {
    return selectedText().size() == text().size();
}

QRect TNumEdit::textArea() const {
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this);
    return contents.marginsRemoved(textMargins());
}

bool TNumEdit::fitsWidth(const QString& newText) const {
    if (!isVisible())
        return true;
    const int used = fontMetrics().horizontalAdvance(newText) + 1;
    return used <= textArea().width() - 2 * kHorizontalMargin;
}

void TNumEdit::beep() {
    QApplication::beep();
}

void TNumEdit::refuse(QKeyEvent* event) {
    beep();
    event->accept();
}

void TNumEdit::paintEvent(QPaintEvent* event) {
    if (hasFocus()) {
        QLineEdit::paintEvent(event);
        return;
    }

    QPainter painter(this);
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);

    const QRect area = textArea();
    painter.setClipRect(area);

    // The same placement arithmetic as QLineEdit::paintEvent, so that the text does not move
    // when the focus comes and goes.
    const QString text = formattedText();
    const QFontMetrics metrics = fontMetrics();
    const int lineHeight = qMax(metrics.boundingRect(text).height(), metrics.height());
    const Qt::Alignment align = QStyle::visualAlignment(layoutDirection(), alignment());
    int top = 0;
    if (align & Qt::AlignTop)
        top = area.y() + 1;
    else if (align & Qt::AlignBottom)
        top = area.bottom() + 1 - lineHeight - 1;
    else
        top = area.y() + (area.height() - lineHeight + 1) / 2;

    const int lineLeft = area.x() + kHorizontalMargin;
    const int lineWidth = area.width() - 2 * kHorizontalMargin;
    const int used = metrics.horizontalAdvance(text) + 1;
    int scroll = 0;
    if (align & Qt::AlignRight)
        scroll = used - lineWidth + 1;
    else if (align & Qt::AlignHCenter)
        scroll = (used - lineWidth) / 2;

    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    painter.drawText(QPoint(lineLeft - scroll, top + metrics.ascent()), text);
}

void TNumEdit::focusInEvent(QFocusEvent* event) {
    if (m_entered) {
        // Back from another window, a pop-up, or a refused leave: nothing was left.
        QLineEdit::focusInEvent(event);
        return;
    }
    m_entered = true;
    m_focusByMouse = event->reason() == Qt::MouseFocusReason;
    setText(plainText(value()));
    QLineEdit::focusInEvent(event);
    selectAll();
    emit entered();
}

void TNumEdit::focusOutEvent(QFocusEvent* event) {
    m_focusByMouse = false;
    // The window keeps this control as its focus widget when the focus goes to another window
    // or a pop-up; the control is left only when its window's focus moves elsewhere.
    const bool leaving = m_entered && window()->focusWidget() != this;
    if (!leaving) {
        QLineEdit::focusOutEvent(event);
        return;
    }
    // A control being hidden or disabled cannot hold the focus back.
    if (isVisible() && isEnabled() && !inRange()) {
        // Take the focus back before anyone is told, so that a message box shown by the
        // notification sees this control as the one being edited. QLineEdit's own focus-out is
        // skipped: it would report the editing as finished.
        setFocus(Qt::OtherFocusReason);
        selectAll();
        if (isSignalConnected(QMetaMethod::fromSignal(&TNumEdit::OnOutOfRange)))
            emit OnOutOfRange(this);
        else
            beep();
        return;
    }
    m_entered = false;
    QLineEdit::focusOutEvent(event);
    update();
    emit exited();
}

void TNumEdit::mousePressEvent(QMouseEvent* event) {
    // The press that brought the focus selects the whole text instead of placing the caret
    // (the focus arrives before the press is delivered).
    const bool selectOnly = m_focusByMouse && event->button() == Qt::LeftButton;
    m_focusByMouse = false;
    if (!selectOnly) {
        QLineEdit::mousePressEvent(event);
        return;
    }
    m_swallowMouse = true;
    selectAll();
    event->accept();
}

void TNumEdit::mouseMoveEvent(QMouseEvent* event) {
    if (m_swallowMouse) {
        event->accept();
        return;
    }
    QLineEdit::mouseMoveEvent(event);
}

void TNumEdit::mouseReleaseEvent(QMouseEvent* event) {
    if (m_swallowMouse) {
        m_swallowMouse = false;
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void TNumEdit::keyPressEvent(QKeyEvent* event) {
    if (isReadOnly()) {
        QLineEdit::keyPressEvent(event);
        return;
    }

    QChar key;
    if (event->key() == Qt::Key_Backspace)
        key = kBackspace;
    else if (event->matches(QKeySequence::Copy))
        key = kCopy;
    else if (event->matches(QKeySequence::Paste))
        key = kPaste;
    else if (event->matches(QKeySequence::Cut))
        key = kCut;
    else {
        const Qt::KeyboardModifiers modifiers = event->modifiers();
        const bool shortcut = (modifiers & (Qt::ControlModifier | Qt::MetaModifier)) &&
                              !(modifiers & Qt::AltModifier);
        const QString typed = event->text();
        if (shortcut || typed.isEmpty() || !typed.front().isPrint()) {
            // Not a character: navigation, Delete, Enter, function keys, other shortcuts.
            QLineEdit::keyPressEvent(event);
            return;
        }
        if (typed.size() != 1) {
            refuse(event);
            return;
        }
        key = typed.front();
    }

    const QChar original = key;
    if (OnKeyPress) {
        OnKeyPress(*this, key);
        if (key.isNull()) {
            event->accept();
            return;
        }
    }

    const QChar separator = decimalSeparator();
    if (key == u',' || key == u'.')
        key = separator;

    const bool editingKey = key == kBackspace || key == kCopy || key == kPaste || key == kCut;
    if (!isDigit(key) && key != u'-' && key != separator && !editingKey) {
        refuse(event);
        return;
    }
    // Nothing may be typed in front of the sign.
    if (value() < 0 && cursorPosition() == 0 && !hasSelectedText() && key != u'-') {
        refuse(event);
        return;
    }
    if (key == separator && m_decimals == 0) {
        refuse(event);
        return;
    }

    if (key == u'-' && !wholeTextSelected()) {
        event->accept();
        const double number = value();
        const int caret = cursorPosition();
        if (number > 0) {
            setCursorPosition(0);
            insert(QStringLiteral("-"));
            setCursorPosition(caret + 1);
        } else if (number < 0) {
            setSelection(0, 1);
            del();
            setCursorPosition(qMax(0, caret - 1));
        }
        return;
    }

    if (key == separator && !wholeTextSelected()) {
        const qsizetype existing = text().indexOf(separator);
        if (existing >= 0) {
            event->accept();
            setCursorPosition(int(existing) + 1);
            return;
        }
        const int caret = hasSelectedText() ? selectionStart() : cursorPosition();
        const int after = int(text().size()) - caret;
        if (after > m_decimals) {
            setSelection(caret + m_decimals, after - m_decimals);
            del();
            setCursorPosition(caret);
        }
    }

    // The limit on decimal places applies to typed characters only: dropping a digit because
    // Ctrl+C or backspace was pressed would destroy what the user meant to keep.
    if (!editingKey) {
        const QString text = this->text();
        const qsizetype point = text.indexOf(separator);
        const int caret = cursorPosition();
        if (point >= 0 && caret > point && !hasSelectedText() &&
            text.size() - point - 1 >= m_decimals) {
            if (caret == text.size()) {
                refuse(event);
                return;
            }
            // Typing inside a full decimal part shifts its last digit out.
            setSelection(int(text.size()) - 1, 1);
            del();
            setCursorPosition(caret);
        }
    }

    if (key == kPaste || !editingKey) {
        const QString inserted = key == kPaste ? QApplication::clipboard()->text() : QString(key);
        QString result = text();
        const int at = hasSelectedText() ? selectionStart() : cursorPosition();
        result.replace(at, selectedText().size(), inserted);
        if (!fitsWidth(result)) {
            refuse(event);
            return;
        }
    }

    if (key == original && (editingKey || QString(key) == event->text())) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    event->accept();
    if (key == kBackspace)
        backspace();
    else if (key == kCopy)
        copy();
    else if (key == kPaste)
        paste();
    else if (key == kCut)
        cut();
    else
        insert(QString(key));
}
