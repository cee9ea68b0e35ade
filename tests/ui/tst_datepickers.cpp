/*
 * Runs the date picker helpers and the DateBox widget against a temporary company whose sessions
 * and vouchers each test sets up. Before a test, init() creates the company, replaces its sessions
 * with two adjoining ones and signs in to the second; cleanup() undoes both. The helper tests add
 * vouchers or transactions, call one SetPicker function and compare the date it returns and the
 * limits it leaves on the picker. The widget tests send real key presses to a DateBox in an active
 * window, then compare its date, its text and the messages caught by a MessageRecorder. The
 * signed-in session is a global, so a test that moves it relies on init() to set it again.
 */
#include "common/TestSupport.h"
#include "data/FigureFixtures.h"

#include "data/DbModule.h"
#include "platform/ProgramError.h"
#include "ui/DatePickers.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>
#include <memory>

using namespace fixture;

namespace {
// Inserts one Session row. The dates are ISO text, the active mark is "Y" or "N", and the name is
// made from the id, so session 2 is called S2.
void session(qint64 id, const char* start, const char* end, const char* active)
{
    insert(QStringLiteral("Session"),
        {{QStringLiteral("SessionID"), id}, {QStringLiteral("SessionName"), QStringLiteral("S%1").arg(id)},
            {QStringLiteral("StartDate"), d(start)}, {QStringLiteral("EndDate"), d(end)},
            {QStringLiteral("Active"), QString::fromLatin1(active)}});
}

// Inserts a Payment voucher that belongs to the given session. The link is the SessionID column,
// so the date need not lie inside that session.
void sessionVoucher(qint64 id, qint64 sessionId, const char* isoDate)
{
    voucher(id, QStringLiteral("Payment"), isoDate, {{QStringLiteral("SessionID"), sessionId}});
}
} // namespace

class tst_DatePickers : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // The company has to exist before the statements below, which write into it.
        m_company = std::make_unique<testing::TempCompany>();
        // The sessions are each test's own.
        exec(QStringLiteral("DELETE FROM Session"));
        // The two sessions adjoin: session 1 ends on 2010-03-31 and session 2 starts the next day.
        // A date one day out of one session is therefore a valid date of the other.
        session(1, "2009-04-01", "2010-03-31", "N");
        session(2, "2010-04-01", "2011-03-31", "Y");
        // By default the signed-in session and the one marked active are the same. Tests that need
        // them to differ change one of the two.
        shared::CurrentSessionID = 2;
    }
    void cleanup()
    {
        m_company.reset();
        // The session id is a global and outlives the company, so it is cleared separately.
        shared::CurrentSessionID = 0;
    }

    void sessionWithoutVouchers();
    void firstAndLastVoucherDates();
    void activeMarkMovedSinceSignIn();
    void noActiveSession();
    void noSessionAtAll();
    void noSessionKeepsTheDateInsideThePicker_data();
    void noSessionKeepsTheDateInsideThePicker();
    void lastTranDate();
    void fromDateText_data();
    void fromDateText();
    void typedDates_data();
    void typedDates();
    void tabLeavesTheDateBox();
    void sessionBoxRefusesWithTheSessionMessage();

private:
    std::unique_ptr<testing::TempCompany> m_company;
};

void tst_DatePickers::sessionWithoutVouchers()
{
    QDateEdit picker;
    sessionVoucher(1, 1, "2009-05-05"); // another session's voucher
    // Session 2 has no voucher of its own, so both the first and the last date fall back to its
    // start.
    QCOMPARE(SetPickerToLastVoucherDate(&picker), QDate(2010, 4, 1));
    QCOMPARE(SetPickerToFirstVoucherDate(&picker), QDate(2010, 4, 1));
    QCOMPARE(picker.displayFormat(), QStringLiteral("dd-MM-yyyy"));
}

void tst_DatePickers::firstAndLastVoucherDates()
{
    // The vouchers are not in date order: the latest date is on id 2, not on the highest id.
    // Taking the last row instead of the latest date would give 2010-09-09.
    sessionVoucher(1, 2, "2010-04-03");
    sessionVoucher(2, 2, "2011-02-28");
    sessionVoucher(3, 2, "2010-09-09");
    QDateEdit picker;
    QCOMPARE(SetPickerToFirstVoucherDate(&picker), QDate(2010, 4, 3));
    QCOMPARE(SetPickerToLastVoucherDate(&picker), QDate(2011, 2, 28));
    // The limits are those of the whole session, not the span between its first and last voucher.
    QCOMPARE(picker.minimumDate(), QDate(2010, 4, 1));
    QCOMPARE(picker.maximumDate(), QDate(2011, 3, 31));

    // A second, untouched picker shows that the limits and the format also come from
    // SetPickerToActiveSession alone, without a call that looks for a voucher date.
    QDateEdit other;
    SetPickerToActiveSession(&other);
    QCOMPARE(other.minimumDate(), QDate(2010, 4, 1));
    QCOMPARE(other.maximumDate(), QDate(2011, 3, 31));
    QCOMPARE(other.displayFormat(), QStringLiteral("dd-MM-yyyy"));
}

void tst_DatePickers::activeMarkMovedSinceSignIn()
{
    // Signed in to session 1; the active mark is on session 2: the limits are
    // session 2's and the date, session 1's last voucher, is kept inside them.
    shared::CurrentSessionID = 1;
    // This date is valid in session 1 but lies before session 2's start, so the picker moves it up
    // to 2010-04-01.
    sessionVoucher(1, 1, "2009-12-12");
    QDateEdit picker;
    QCOMPARE(SetPickerToLastVoucherDate(&picker), QDate(2010, 4, 1));
    QCOMPARE(picker.minimumDate(), QDate(2010, 4, 1));
}

void tst_DatePickers::noActiveSession()
{
    // Both sessions are now marked "N", while the signed-in id stays 2.
    exec(QStringLiteral("UPDATE Session SET Active = 'N'"));
    testing::MessageRecorder boxes;
    QDateEdit picker;
    // The first session gives the limits; the signed-in session 2 its start, kept inside them.
    QCOMPARE(SetPickerToLastVoucherDate(&picker), QDate(2010, 3, 31));
    // Session 2 starts on 2010-04-01, one day past session 1's end, which is why the date above
    // comes back as 2010-03-31.
    QCOMPARE(picker.minimumDate(), QDate(2009, 4, 1));
    QCOMPARE(picker.maximumDate(), QDate(2010, 3, 31));
    // A missing active mark is handled without telling the user.
    QCOMPARE(boxes.shown().size(), 0);
}

void tst_DatePickers::noSessionAtAll()
{
    exec(QStringLiteral("DELETE FROM Session"));
    testing::MessageRecorder boxes;
    QDateEdit picker;
    // The limits of a fresh picker are kept for comparison, because without a session there is
    // nothing to replace them with.
    const QDate min = picker.minimumDate();
    QCOMPARE(SetPickerToFirstVoucherDate(&picker), QDate::currentDate());
    QCOMPARE(picker.minimumDate(), min);
    // A database failure shows the box and still gives a date.
    db::close(db::CompanyDatabase);
    QCOMPARE(SetPickerToLastVoucherDate(&picker), QDate::currentDate());
    // One box in all: having no session is not an error, while the closed database is.
    QCOMPARE(boxes.shown().size(), 1);
}

void tst_DatePickers::noSessionKeepsTheDateInsideThePicker_data()
{
    // Limits the picker already has when the company has no session; with
    // nothing else to go on the default is today, brought inside them.
    QTest::addColumn<QDate>("minimum");
    QTest::addColumn<QDate>("maximum");
    QTest::addColumn<QDate>("expected");
    // Today lies after the upper limit, so the upper limit is the nearest date allowed.
    QTest::newRow("limits in the past") << QDate(2010, 4, 1) << QDate(2011, 3, 31) << QDate(2011, 3, 31);
    // Today lies before the lower limit, so the lower limit is taken instead.
    QTest::newRow("limits in the future") << QDate(2200, 4, 1) << QDate(2201, 3, 31) << QDate(2200, 4, 1);
}

void tst_DatePickers::noSessionKeepsTheDateInsideThePicker()
{
    QFETCH(QDate, minimum);
    QFETCH(QDate, maximum);
    QFETCH(QDate, expected);
    exec(QStringLiteral("DELETE FROM Session"));
    testing::MessageRecorder boxes;
    // Each function gets a picker of its own, so the date set by the first call cannot carry over
    // into the second.
    QDateEdit first;
    first.setDateRange(minimum, maximum);
    QCOMPARE(SetPickerToFirstVoucherDate(&first), expected);
    QDateEdit last;
    last.setDateRange(minimum, maximum);
    QCOMPARE(SetPickerToLastVoucherDate(&last), expected);
    QCOMPARE(last.minimumDate(), minimum); // no session: the limits stay
    QCOMPARE(last.maximumDate(), maximum);
    QCOMPARE(boxes.shown().size(), 0);
}

void tst_DatePickers::lastTranDate()
{
    // The books start on 2010-04-01, the date expected while there are no transactions.
    testing::TempCompany::setBooks(testing::BooksYear::starting(2010));
    QDateEdit picker;
    // The range is wide enough to leave the first two results as they are, so they show the date
    // found and not a limit.
    picker.setDateRange(QDate(2000, 1, 1), QDate(2030, 1, 1));
    QCOMPARE(SetPickerToLastTranDate(&picker), QDate(2010, 4, 1));
    // The two transactions lie on either side of the start of the books, and the later one
    // decides.
    tran(1, "2009-06-01", 1, "D", 5.0);
    tran(2, "2010-08-15", 1, "C", 5.0);
    QCOMPARE(SetPickerToLastTranDate(&picker), QDate(2010, 8, 15));
    QCOMPARE(picker.minimumDate(), QDate(2000, 1, 1)); // limits untouched
    // The last transaction, 2010-08-15, is now past the upper limit, so the result is cut back to
    // 2010-06-30.
    picker.setMaximumDate(QDate(2010, 6, 30));
    QCOMPARE(SetPickerToLastTranDate(&picker), QDate(2010, 6, 30));
    // With neither a transaction nor a financial year left, today is the last resort. The upper
    // limit is raised first so that it does not cut today's date back.
    exec(QStringLiteral("DELETE FROM Tran"));
    exec(QStringLiteral("DELETE FROM FinancialYear"));
    picker.setMaximumDate(QDate(9999, 12, 31));
    QCOMPARE(SetPickerToLastTranDate(&picker), QDate::currentDate());
}

void tst_DatePickers::fromDateText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("expected");
    // The picker holds 2010-05-01 and is limited to 2010-04-01..2011-03-31.
    QTest::newRow("a date") << "05/04/2010" << QDate(2010, 4, 5);
    QTest::newRow("separators are not looked at") << "31.03-2011" << QDate(2011, 3, 31);
    QTest::newRow("first day of the limits") << "01/04/2010" << QDate(2010, 4, 1);
    // February has no 31st day, so the text is no date at all and the picker stays on 1 May.
    QTest::newRow("no date keeps the old value") << "31/02/2010" << QDate(2010, 5, 1);
    QTest::newRow("after the limits keeps the old value") << "15/06/2012" << QDate(2010, 5, 1);
    // The limits include their last day, 2011-03-31; one day more is refused.
    QTest::newRow("a day after the limits") << "01/04/2011" << QDate(2010, 5, 1);
    QTest::newRow("before the limits keeps the old value") << "31/03/2010" << QDate(2010, 5, 1);
}

void tst_DatePickers::fromDateText()
{
    QFETCH(QString, text);
    QFETCH(QDate, expected);
    QDateEdit picker;
    picker.setDateRange(QDate(2010, 4, 1), QDate(2011, 3, 31));
    picker.setDate(QDate(2010, 5, 1));
    // The returned date and the picker's own date must agree, also when the text was refused and
    // the old value is kept.
    QCOMPARE(SetPickerFromDateText(text, &picker), expected);
    QCOMPARE(picker.date(), expected);
}

void tst_DatePickers::typedDates_data()
{
    // Keys: '<' Backspace, '>' Enter, '|' the focus moved on, '\t' the Tab
    // key, '@' a mouse click on the year first; every other character is
    // typed as it is.
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("minimum");
    QTest::addColumn<QDate>("maximum");
    QTest::addColumn<QDate>("expected");
    QTest::addColumn<QString>("message"); // empty: none shows
    const QDate apr25(2025, 4, 1), mar26(2026, 3, 31), sep25(2025, 9, 25), jun25(2025, 6, 30);
    const QString range = QStringLiteral("Date must be within 01-04-2025 and 31-03-2026");
    // September, the month on show, has 30 days. A day of 31 must still be accepted while it is
    // typed, since the month that follows may have it.
    QTest::newRow("day longer than the month on show") << "31082025" << sep25 << apr25 << mar26 << QDate(2025, 8, 31) << "";
    // With the year on show, 31-03 would be 31 March 2025, which is before the range. The date may
    // be judged only once the typed year is in.
    QTest::newRow("last day of the range") << "31032026" << jun25 << apr25 << mar26 << mar26 << "";
    QTest::newRow("first day of the range") << "01042025" << jun25 << apr25 << mar26 << apr25 << "";
    QTest::newRow("separators typed") << "31-08-2025" << sep25 << apr25 << mar26 << QDate(2025, 8, 31) << "";
    // A separator ends a part early, so 5 becomes day 05 and 4 becomes month 04.
    QTest::newRow("one-digit parts closed by separators") << "5/4/2025" << sep25 << apr25 << mar26 << QDate(2025, 4, 5) << "";
    // Typing starts with the day wherever the click put the cursor.
    QTest::newRow("after a click on the year") << "@31082025" << sep25 << apr25 << mar26 << QDate(2025, 8, 31) << "";
    // The two Backspaces take back the 9 and the 0, leaving 31; then 08 and 2025 complete the
    // date.
    QTest::newRow("backspace while typing") << "3109<<082025" << sep25 << apr25 << mar26 << QDate(2025, 8, 31) << "";
    // Backspace removes the last digit of 25-09-2025 and the 6 takes its place, giving 2026. The
    // range reaches to 2030 here because the usual one would refuse that date.
    QTest::newRow("backspace on the date shown") << "<6" << sep25 << apr25 << QDate(2030, 1, 1) << QDate(2026, 9, 25) << "";
    // The parts not typed come from the date on show, here September 2025.
    QTest::newRow("day alone, then Enter") << "15>" << sep25 << apr25 << mar26 << QDate(2025, 9, 15) << "";
    QTest::newRow("day and month, then Tab") << "2812|" << sep25 << apr25 << mar26 << QDate(2025, 12, 28) << "";
    QTest::newRow("two-digit year") << "010126>" << sep25 << apr25 << mar26 << QDate(2026, 1, 1) << "";
    // One day past the range: the box tells the limits and goes back to the date it had.
    QTest::newRow("after the range") << "01042026" << sep25 << apr25 << mar26 << sep25 << range;
    QTest::newRow("before the range") << "31032025" << sep25 << apr25 << mar26 << sep25 << range;
    QTest::newRow("no such day") << "31092025" << sep25 << apr25 << mar26 << sep25 << "31-09-2025 is not a valid date.";
    // The year is filled in before the check, so the message names 31-02-2025 although four digits
    // were typed.
    QTest::newRow("no such day, left by Enter") << "3102>" << sep25 << apr25 << mar26 << sep25 << "31-02-2025 is not a valid date.";
    QTest::newRow("day and month, then the Tab key") << "2812\t" << sep25 << apr25 << mar26 << QDate(2025, 12, 28) << "";
    // A single digit might be the start of a longer day, so Enter does not complete it and the
    // message repeats what was typed.
    QTest::newRow("one digit, then Enter") << "2>" << sep25 << apr25 << mar26 << sep25
                                           << "2 is not a complete date. Type the day and the month in two digits each.";
    QTest::newRow("one digit, then the Tab key") << "2\t" << sep25 << apr25 << mar26 << sep25
                                                 << "2 is not a complete date. Type the day and the month in two digits each.";
    QTest::newRow("day and one digit of the month, then Enter")
        << "120>" << sep25 << apr25 << mar26 << sep25
        << "12-0 is not a complete date. Type the day and the month in two digits each.";
    // The separator marks the 2 as a finished day, unlike the bare 2 above, so Enter takes it as 2
    // September.
    QTest::newRow("one digit closed by a separator, then Enter") << "2->" << sep25 << apr25 << mar26 << QDate(2025, 9, 2) << "";
    // The a and the b are dropped without ending a part, so the 3 and the 1 still join into day
    // 31.
    QTest::newRow("letters are not taken") << "3a1b082025" << sep25 << apr25 << mar26 << QDate(2025, 8, 31) << "";
}

void tst_DatePickers::typedDates()
{
    QFETCH(QString, keys);
    QFETCH(QDate, start);
    QFETCH(QDate, minimum);
    QFETCH(QDate, maximum);
    QFETCH(QDate, expected);
    QFETCH(QString, message);
    testing::MessageRecorder boxes;
    QWidget window;
    auto* box = new DateBox(&window);
    // The line edit gives the focus somewhere to go, for the rows that leave the box.
    auto* next = new QLineEdit(&window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(box);
    layout->addWidget(next);
    box->setDateRange(minimum, maximum);
    box->setDate(start);
    window.show();
    QApplication::setActiveWindow(&window);
    // Keys and focus depend on an active window, so the test stops here if the window does not
    // become active.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    box->setFocus(Qt::TabFocusReason);
    for (QChar c : keys) {
        // Keys go to the box itself, except for Tab, which goes to whichever widget has the focus,
        // as a real key press would.
        if (c == u'<')
            QTest::keyClick(box, Qt::Key_Backspace);
        else if (c == u'>')
            QTest::keyClick(box, Qt::Key_Return);
        else if (c == u'|')
            next->setFocus(Qt::TabFocusReason);
        else if (c == u'\t')
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        else if (c == u'@') {
            // The click lands on the line edit inside the box, 12 pixels from its right edge,
            // where the year stands.
            QLineEdit* text = box->findChild<QLineEdit*>();
            QTest::mouseClick(text, Qt::LeftButton, {}, QPoint(text->width() - 12, text->height() / 2));
        } else
            QTest::keyClick(box, c.toLatin1());
    }
    QCOMPARE(box->date(), expected);
    // The text is compared as well as the date, since half-typed text could be left on show over a
    // correct date.
    QCOMPARE(box->text(), expected.toString(QStringLiteral("dd-MM-yyyy")));
    QVERIFY(!box->isTyping());
    QCOMPARE(boxes.lastText(), message);
    // A refused date is reported once, not again when the typed text is dropped.
    QCOMPARE(boxes.shown().size(), message.isEmpty() ? 0 : 1);
}

// Tab leaves the date box, with or without a date being typed, and Backtab
// comes back to it: the box is one stop of the tab order, not three.
void tst_DatePickers::tabLeavesTheDateBox()
{
    testing::MessageRecorder boxes;
    QWidget window;
    // The widgets are created in the order the focus should move, because Qt takes the tab order
    // from it.
    auto* before = new QLineEdit(&window);
    auto* box = new DateBox(&window);
    auto* next = new QLineEdit(&window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(before);
    layout->addWidget(box);
    layout->addWidget(next);
    box->setDateRange(QDate(2025, 4, 1), QDate(2026, 3, 31));
    box->setDate(QDate(2025, 9, 25));
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));

    before->setFocus(Qt::TabFocusReason);
    QTest::keyClick(before, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), box);
    QTest::keyClick(box, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), next);

    // From: typed, Tab; To: typed into the next box, not into the date.
    QTest::keyClick(next, Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), box);
    // Eight digits complete the date, and Tab must then still move just one stop on.
    QTest::keyClicks(box, QStringLiteral("01102025"));
    QTest::keyClick(box, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), next);
    QTest::keyClicks(next, QStringLiteral("31032026"));
    // The digits typed into the next box must leave this date alone, although they would form a
    // valid date within its range.
    QCOMPARE(box->date(), QDate(2025, 10, 1));
    QCOMPARE(next->text(), QStringLiteral("31032026"));
    QVERIFY(boxes.shown().isEmpty());
}

void tst_DatePickers::sessionBoxRefusesWithTheSessionMessage()
{
    testing::MessageRecorder boxes;
    DateBox box;
    // The call sets the session's limits on the box and returns its start date, as there is no
    // voucher yet.
    box.setDate(SetPickerToLastVoucherDate(&box));
    box.show();
    box.setFocus();
    // One day past the end of session 2, so the box refuses it and keeps 2010-04-01.
    QTest::keyClicks(&box, QStringLiteral("01042011"));
    QCOMPARE(box.date(), QDate(2010, 4, 1));
    // The refusal opens with a sentence about the financial year, which the boxes in typedDates,
    // given their limits by setDateRange, do not show.
    QCOMPARE(boxes.lastText(),
        QStringLiteral("The selected Date does not fall within current Financial Year Limits.\r"
                       "Date must be within 01-04-2010 and 31-03-2011"));
    // After a refusal the box takes a new date from its first digit, and the last day of the
    // session is accepted.
    QTest::keyClicks(&box, QStringLiteral("31032011"));
    QCOMPARE(box.date(), QDate(2011, 3, 31));
}

QTEST_MAIN(tst_DatePickers)
#include "tst_datepickers.moc"
