#pragma once

#include <QLineEdit>

#include <functional>

// TNumEdit: the single-line edit through which every number of the library's windows is typed.
//
// Contract
// - The text is the only storage of the number. value() parses the text every time it is read;
//   setValue() rewrites the text in fixed notation with decimals() places and no thousands
//   separators. Separators come from the workstation's locale (QLocale()) at the moment of use.
// - Reading the value: a text equal to objectName() reads 0; otherwise the digits 0-9 and the
//   first decimal separator are collected (everything else is skipped), and a minus sign counts
//   only as the text's first character. A text with nothing collected reads 0.
// - Focus: gaining the focus rewrites the text plainly and selects all of it. While the control
//   does not have the focus it paints the formatted number (thousands separators when
//   showSeparator(), decimals() places), at the place where the edit itself draws its text.
// - Leaving: when minValue() and maxValue() are not both 0 and the value lies outside
//   [minValue(), maxValue()], leaving is refused: the focus comes back at once, the text is
//   selected, and OnOutOfRange is emitted (or, with nothing connected to it, the standard beep
//   sounds). exited() is emitted only when the control is really left. A focus change to another
//   window or to a pop-up is not leaving: the control stays its window's focus widget, so no
//   range check and no exited()/entered() happen then. Exit handling belongs on exited(), not on
//   QLineEdit::editingFinished(), which also fires on Return.
// - Typing: only digits, the minus sign (which toggles the sign in place), one decimal
//   separator (a comma or a full stop typed becomes the locale's separator), backspace and the
//   clipboard keys are accepted; at most decimals() places; a character that would not fit in the
//   visible width is refused. Refusals beep. Keys that are not characters (arrows, Delete, Enter,
//   F-keys, Ctrl shortcuts other than the clipboard ones) go to QLineEdit unchanged, so callers
//   hook key-down (F3, Enter) with an ordinary event filter.
// - OnKeyPress runs before those rules for every typed character; it may change the character or
//   cancel it by setting it to a null QChar. Backspace arrives as u'\b' and the clipboard keys as
//   Ctrl+C u'\x03', Ctrl+V u'\x16' and Ctrl+X u'\x18'.
class TNumEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(Qt::Alignment Alignment READ alignment WRITE setAlignment)
    Q_PROPERTY(uint Decimals READ decimals WRITE setDecimals)
    Q_PROPERTY(double MaxValue READ maxValue WRITE setMaxValue)
    Q_PROPERTY(double MinValue READ minValue WRITE setMinValue)
    Q_PROPERTY(bool ShowSeparator READ showSeparator WRITE setShowSeparator)
    Q_PROPERTY(double Value READ value WRITE setValue USER true)

public:
    explicit TNumEdit(QWidget* parent = nullptr);

    // Only the horizontal part (left, right or centre) is taken; the text is selected when the
    // control has the focus. Hides QLineEdit::setAlignment, which would skip the selection.
    void setAlignment(Qt::Alignment alignment);
    using QLineEdit::alignment;

    quint8 decimals() const { return m_decimals; }
    // Rewrites the text from the current value with the new number of places.
    void setDecimals(quint8 decimals);

    // Both bounds inclusive; both 0 switches the range check off.
    double maxValue() const { return m_maxValue; }
    void setMaxValue(double value) { m_maxValue = value; }
    double minValue() const { return m_minValue; }
    void setMinValue(double value) { m_minValue = value; }

    bool showSeparator() const { return m_showSeparator; }
    void setShowSeparator(bool show);

    double value() const;
    // The text becomes the number in fixed notation; selected when the control has the focus.
    void setValue(double value);

    // What the control paints while it does not have the focus.
    QString formattedText() const;

    // Runs first for every typed character; see the contract above.
    std::function<void(TNumEdit& sender, QChar& key)> OnKeyPress;

signals:
    // Leaving was refused because the value is out of range. Connecting to it silences the beep.
    void OnOutOfRange(QObject* sender);
    // The focus came into the control from another control of its window.
    void entered();
    // The control was left (the range check passed).
    void exited();

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // Every refusal sounds through here (the standard beep).
    virtual void beep();

private:
    QString plainText(double value) const;
    bool inRange() const;
    bool wholeTextSelected() const;
    bool fitsWidth(const QString& newText) const;
    QRect textArea() const;
    void refuse(QKeyEvent* event);

    quint8 m_decimals = 2;
    double m_maxValue = 0;
    double m_minValue = 0;
    bool m_showSeparator = true;
    // Between entering and really leaving; a window switch neither enters nor leaves.
    bool m_entered = false;
    // The focus came with a mouse press: that press selects all instead of placing the caret.
    bool m_focusByMouse = false;
    bool m_swallowMouse = false;
};
