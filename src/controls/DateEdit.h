#pragma once

#include <QDate>
#include <QLineEdit>

// TDateEdit: a "dd/mm/yyyy" masked date entry that may be left empty.
//
// Contract
// - The text is the only storage: date() reads it every time; an empty field (the bare mask) and
//   a text that is not a date of the calendar both read as an invalid QDate.
// - Leaving: a field that is neither empty nor a real date (31/02/2025, 12/0_/2025) refuses to be
//   left: the focus comes back at once, the text is selected, and a warning box in the library's
//   language says which text is not a date. An empty field is left freely (the report run says
//   when a date it needs is missing). A field is left whenever the focus, however it came in
//   (a click, Tab, the window's activation), moves to another control of its window; a change of
//   window or a pop-up is not leaving, as with TNumEdit.
// - A click into an empty field puts the cursor at the start of the mask, so that typed digits
//   fill it from the day on.
class TDateEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TDateEdit(QWidget* parent = nullptr);

    QDate date() const;
    // An invalid date empties the field.
    void setDate(const QDate& date);

    // Whether the field holds nothing but the mask.
    bool isBlank() const;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    // Tells the user why the field was not left; tests replace the box.
    virtual void warnInvalid(const QString& message);

private:
    bool m_entered = false;
};
