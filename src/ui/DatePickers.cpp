#include "ui/DatePickers.h"

#include "data/PickerDefaults.h"
#include "platform/DateText.h"
#include "platform/MessageBox.h"

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QTimer>

namespace {

void applyLimits(QDateEdit* picker, const PickerLimits& limits)
{
    if (!limits.found)
        return;
    if (limits.minimum.isValid() && limits.maximum.isValid() && limits.maximum >= limits.minimum)
        picker->setDateRange(limits.minimum, limits.maximum);
    else if (limits.minimum.isValid())
        picker->setMinimumDate(limits.minimum);
    else if (limits.maximum.isValid())
        picker->setMaximumDate(limits.maximum);
    // A box held to the session refuses a typed date outside it as the entry
    // windows refuse such a date at their save.
    if (auto* box = qobject_cast<DateBox*>(picker))
        box->setRangeMessage(
            QStringLiteral("The selected Date does not fall within current Financial Year Limits.\rDate must be within ")
            + dates::text(picker->minimumDate()) + QStringLiteral(" and ") + dates::text(picker->maximumDate()));
}

// The eight digits of a date, day first.
QString digitsOf(const QDate& date)
{
    return date.toString(QStringLiteral("ddMMyyyy"));
}

// The place in "dd-MM-yyyy" just after the n-th digit.
int cursorAfterDigits(int n)
{
    return n + (n >= 2 ? 1 : 0) + (n >= 4 ? 1 : 0);
}

bool isSeparator(QChar c)
{
    return c == u'-' || c == u'/' || c == u'.' || c == u' ';
}

// The limits are those just set from the session, or, with no session, the
// ones the picker already had; the date is handed back inside them.
QDate withDefault(QDateEdit* picker, const PickerDefault& d)
{
    applyLimits(picker, d.limits);
    picker->setDisplayFormat(kPickerFormat);
    return qBound(picker->minimumDate(), d.date, picker->maximumDate());
}

} // namespace

void SetPickerToActiveSession(QDateEdit* picker)
{
    applyLimits(picker, SessionPickerLimits());
    picker->setDisplayFormat(kPickerFormat);
}

QDate SetPickerToLastVoucherDate(QDateEdit* picker)
{
    return withDefault(picker, LastVoucherDateDefault());
}

QDate SetPickerToFirstVoucherDate(QDateEdit* picker)
{
    return withDefault(picker, FirstVoucherDateDefault());
}

QDate SetPickerToLastTranDate(QDateEdit* picker)
{
    picker->setDisplayFormat(kPickerFormat);
    return qBound(picker->minimumDate(), LastTranDateDefault(), picker->maximumDate());
}

QDate SetPickerFromDateText(const QString& text, QDateEdit* picker)
{
    // The picker cannot hold a date outside its limits: such a date is refused
    // like a text that makes no date, not moved onto the nearest limit.
    const auto d = DateFromDayMonthYearText(text);
    if (d && *d >= picker->minimumDate() && *d <= picker->maximumDate())
        picker->setDate(*d);
    return picker->date();
}

void FocusDateBox(QDateEdit* picker)
{
    picker->setFocus(Qt::OtherFocusReason);
    picker->setSelectedSection(QDateTimeEdit::DaySection);
}

DateBox::DateBox(QWidget* parent) : QDateEdit(parent)
{
    setDisplayFormat(kPickerFormat);
    lineEdit()->installEventFilter(this);
}

QString DateBox::rangeMessage() const
{
    if (!m_rangeMessage.isEmpty())
        return m_rangeMessage;
    return QStringLiteral("Date must be within ") + dates::text(minimumDate()) + QStringLiteral(" and ")
        + dates::text(maximumDate());
}

QString DateBox::typedText() const
{
    QString digits = digitsOf(m_before);
    digits.replace(0, m_typed.size(), m_typed);
    return digits.left(2) + u'-' + digits.mid(2, 2) + u'-' + digits.mid(4);
}

void DateBox::startTyping()
{
    if (m_typing)
        return;
    m_typing = true;
    m_typed.clear();
    m_before = date();
    // A click elsewhere ends the typing as leaving the box does; a click on a
    // button that takes no focus included.
    qApp->installEventFilter(this);
}

void DateBox::stopTyping()
{
    if (!m_typing)
        return;
    m_typing = false;
    m_typed.clear();
    qApp->removeEventFilter(this);
}

void DateBox::showTyped()
{
    const QString shown = typedText();
    {
        // Shown without the box reading it: a text on the way to a date is
        // not a date to be cut into shape.
        const QSignalBlocker quiet(lineEdit());
        lineEdit()->setText(shown);
    }
    // What is shown is the value whenever it is a whole date inside the
    // limits (typing the day alone changes the day at once); the judgement
    // of the complete date still decides.
    const QDate d = QDate::fromString(shown, kPickerFormat);
    if (d.isValid() && d >= minimumDate() && d <= maximumDate() && d != date())
        setDate(d);
    const QSignalBlocker quiet(lineEdit());
    if (lineEdit()->text() != shown)
        lineEdit()->setText(shown);
    lineEdit()->setCursorPosition(cursorAfterDigits(int(m_typed.size())));
}

void DateBox::typeCharacter(QChar c)
{
    if (c.isDigit()) {
        startTyping();
        if (m_typed.size() < 8)
            m_typed.append(QChar(u'0' + c.digitValue()));
        showTyped();
        if (m_typed.size() == 8)
            finishTyping();
        return;
    }
    if (!isSeparator(c) || !m_typing)
        return;
    // A separator closes a day or month of one digit: "5-4-2026" is 05-04-2026.
    if (m_typed.size() == 1 || m_typed.size() == 3) {
        m_typed.insert(m_typed.size() - 1, u'0');
        showTyped();
    }
}

void DateBox::backspace()
{
    if (!m_typing) {
        startTyping();
        m_typed = digitsOf(m_before);
    }
    if (!m_typed.isEmpty())
        m_typed.chop(1);
    showTyped();
}

bool DateBox::finishTyping()
{
    if (!m_typing)
        return true;
    const QString typed = m_typed;
    const QDate before = m_before;
    stopTyping();
    if (typed.isEmpty()) {
        setDate(before);
        return true;
    }
    // Each part as typed; a part not typed at all is the date's own.
    const auto part = [&typed](int from, int width, int own) {
        const QString digits = typed.mid(from, width);
        return digits.isEmpty() ? own : digits.toInt();
    };
    const int day = part(0, 2, before.day());
    const int month = part(2, 2, before.month());
    int year = part(4, 4, before.year());
    const qsizetype yearDigits = std::max<qsizetype>(0, typed.size() - 4);
    if (yearDigits == 2)
        year = before.year() / 100 * 100 + year;
    if (typed.size() == 1 || typed.size() == 3) {
        // A day or month of one digit, not closed by a separator, is half
        // typed: it is not read as a whole part.
        refuse(QStringLiteral("%1 is not a complete date. Type the day and the month in two digits each.")
                   .arg(typed.size() == 1 ? typed : typed.left(2) + u'-' + typed.mid(2)));
        return false;
    }
    const QDate typedDate(year, month, day);
    if (!typedDate.isValid() || yearDigits == 1 || yearDigits == 3) {
        QString digits = digitsOf(before);
        digits.replace(0, typed.size(), typed);
        refuse(digits.left(2) + u'-' + digits.mid(2, 2) + u'-' + digits.mid(4, yearDigits ? yearDigits : 4)
            + QStringLiteral(" is not a valid date."));
        return false;
    }
    if (typedDate < minimumDate() || typedDate > maximumDate()) {
        refuse(rangeMessage());
        return false;
    }
    setDate(typedDate);
    return true;
}

void DateBox::refuse(const QString& text)
{
    // Back on the date the box held, shown afresh over the typed digits.
    setDate(m_before);
    lineEdit()->setText(dates::text(date()));
    msg::show(text, msg::Buttons::Ok, msg::Icon::Exclamation);
    FocusDateBox(this);
}

QValidator::State DateBox::validate(QString& input, int& pos) const
{
    // The digits being typed are not a date yet; the box keeps its value.
    if (m_typing)
        return QValidator::Intermediate;
    return QDateEdit::validate(input, pos);
}

bool DateBox::focusNextPrevChild(bool next)
{
    // Tab and Backtab leave the box (the date is typed whole, not part by
    // part); the date typed is judged first, and a refused one keeps the box.
    if (m_typing && !finishTyping())
        return true;
    return QWidget::focusNextPrevChild(next);
}

bool DateBox::event(QEvent* event)
{
    // A shortcut (Alt+O, Ctrl+S) acts on the date typed: the date is judged
    // first, and a refused one keeps the shortcut from acting.
    if (event->type() == QEvent::ShortcutOverride && m_typing) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier)) {
            if (!finishTyping()) {
                event->accept();
                return true;
            }
        }
    }
    return QDateEdit::event(event);
}

void DateBox::keyPressEvent(QKeyEvent* event)
{
    const auto mods = event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    if (event->matches(QKeySequence::Paste)) {
        // Pasted text goes in as if typed: a date, digits and separators only.
        const QString text = QApplication::clipboard()->text().trimmed();
        const bool plain = !text.isEmpty()
            && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit() || isSeparator(c); });
        if (plain) {
            stopTyping();
            for (QChar c : text)
                if (m_typing || c.isDigit())
                    typeCharacter(c);
        }
        event->accept();
        return;
    }
    if (mods == Qt::NoModifier) {
        const QString text = event->text();
        if (text.size() == 1 && (text[0].isDigit() || isSeparator(text[0]))) {
            typeCharacter(text[0]);
            event->accept();
            return;
        }
        switch (event->key()) {
        case Qt::Key_Backspace:
            backspace();
            event->accept();
            return;
        case Qt::Key_Delete:
            event->accept();
            return;
        case Qt::Key_Escape:
            if (m_typing) {
                dropTyping();
                setSelectedSection(QDateTimeEdit::DaySection);
                event->accept();
                return;
            }
            break;
        default:
            if (!text.isEmpty() && text[0].isPrint()) {
                // Letters and other signs have no place in a date.
                event->accept();
                return;
            }
            break;
        }
    }
    // Any other key (arrows, Enter, Tab, Home) acts on the judged date.
    if (m_typing && !finishTyping()) {
        event->accept();
        return;
    }
    QDateEdit::keyPressEvent(event);
}

void DateBox::focusInEvent(QFocusEvent* event)
{
    QDateEdit::focusInEvent(event);
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        setSelectedSection(QDateTimeEdit::DaySection);
}

void DateBox::focusOutEvent(QFocusEvent* event)
{
    // Leaving the box judges the date typed; the box keeps it while another
    // window (a message, the calendar) has the focus.
    if (m_typing && event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason) {
        if (!finishTyping())
            return;
    }
    QDateEdit::focusOutEvent(event);
}

void DateBox::dropTyping()
{
    if (!m_typing)
        return;
    const QDate before = m_before;
    stopTyping();
    setDate(before);
    lineEdit()->setText(dates::text(date()));
}

void DateBox::mousePressEvent(QMouseEvent* event)
{
    // The arrows and the calendar button: a click starts the typing afresh.
    dropTyping();
    QDateEdit::mousePressEvent(event);
}

bool DateBox::eventFilter(QObject* watched, QEvent* event)
{
    const auto type = event->type();
    if (watched == lineEdit()) {
        // A click in the text starts the typing afresh at the day, wherever
        // it falls.
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick)
            dropTyping();
        else if (type == QEvent::MouseButtonRelease && hasFocus())
            QTimer::singleShot(0, this, [this] {
                if (hasFocus() && !m_typing)
                    setSelectedSection(QDateTimeEdit::DaySection);
            });
        return QDateEdit::eventFilter(watched, event);
    }
    if (m_typing && type == QEvent::MouseButtonPress) {
        // A click elsewhere in the window judges the date typed first.
        auto* w = qobject_cast<QWidget*>(watched);
        if (w && w != this && !isAncestorOf(w) && (w == window() || window()->isAncestorOf(w))) {
            if (!finishTyping())
                return true;
        }
    }
    return QDateEdit::eventFilter(watched, event);
}
