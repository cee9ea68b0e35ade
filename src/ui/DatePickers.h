#pragma once
// The defaults of the date pickers: limits of the session in use, the
// "dd-MM-yyyy" format, and the dates a picker opens on (data/PickerDefaults.h
// works them out). The routines return the date; the caller puts it into the
// picker's value.

#include <QDate>
#include <QDateEdit>
#include <QString>

// Limits the picker to the session (active, else the first) and sets the format.
void SetPickerToActiveSession(QDateEdit* picker);
// Limits and format as above; returns the date of the last (first) voucher of
// the signed-in session, or its start date, inside the picker's limits (with
// no session, inside the limits the picker already had).
QDate SetPickerToLastVoucherDate(QDateEdit* picker);
QDate SetPickerToFirstVoucherDate(QDateEdit* picker);
// Format only; returns the latest date posted to Tran (the financial year's
// start when there is none), kept inside the picker's own limits.
QDate SetPickerToLastTranDate(QDateEdit* picker);
// Sets the picker to a dd/mm/yyyy text when it makes a date inside the
// picker's limits and returns the picker's value; a text that makes no date,
// or a date outside the limits, leaves the picker as it was. A
// part that is not a number throws a type error (13) to the caller.
QDate SetPickerFromDateText(const QString& text, QDateEdit* picker);

// Puts the focus on the date box with its day section selected, so that the
// digits typed next replace the day. Every window that moves the focus to a
// date box by code (after a save, on a refusal, when it empties or opens) goes
// through here. The section stays selected when the window gets the focus
// only later (after a message box, say).
void FocusDateBox(QDateEdit* picker);

// The display format every date picker uses.
inline const QString kPickerFormat = QStringLiteral("dd-MM-yyyy");

// The one date box of every window. A date is typed whole, day first
// (ddMMyyyy, with or without separators between the parts), and judged only
// once it is complete: the eighth digit, or Enter, Tab, a click elsewhere or a
// shortcut with a part of it typed. Until then the box shows the digits typed
// so far over the date it held, so a day is never cut to the length of the
// month on show; whenever the text shown is a whole date inside the limits,
// it is the box's value at once. A part left untyped keeps the date's own; a
// year of two digits keeps the century. A date that does not exist, or that
// lies outside the box's limits, is refused with a message and the box goes
// back to the date it held before the typing; so is a date left with a day or
// month of one digit (typed "2", or "120", then Enter or Tab), which would
// otherwise be read as a whole part.
// Tab and Backtab leave the box as Enter does; they do not walk its parts.
// Typing always starts at the day, wherever the box was clicked; Backspace
// takes back the last digit (on a date not being typed, the year's last).
// The arrows, the calendar and setDate work as in any date box.
class DateBox : public QDateEdit {
    Q_OBJECT
public:
    explicit DateBox(QWidget* parent = nullptr);

    // The refusal of a date outside the limits. Empty (the default): "Date
    // must be within " and the two limits.
    void setRangeMessage(const QString& text) { m_rangeMessage = text; }
    QString rangeMessage() const;

    // True while a date is being typed.
    bool isTyping() const { return m_typing; }
    // Judges the date being typed: true when the box holds it (or nothing was
    // being typed), false when it was refused (the message has shown and the
    // box is back on its date).
    bool finishTyping();

protected:
    bool event(QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    QValidator::State validate(QString& input, int& pos) const override;

private:
    void typeCharacter(QChar c);
    void backspace();
    void startTyping();
    void stopTyping();
    // Leaves the typing, back on the date held before it.
    void dropTyping();
    void showTyped();
    void refuse(const QString& text);
    QString typedText() const;

    QString m_rangeMessage;
    bool m_typing = false;
    QString m_typed; // the digits typed, day first, at most eight
    QDate m_before;  // the date shown when the typing began
};
