// The calendar and the conversions window driven as a user drives them.
#include "ui/WindowRegistry.h"
#include "common/TestSupport.h"
#include "ui/windows/frmCalendar.h"
#include "ui/windows/frmConversions.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

using namespace conversions;

namespace {
// Keyboard focus and QApplication::focusWidget() belong to the active window, so tests that check
// focus or send keys and clicks go through here first. Gives false if the window does not become
// active within Qt's default wait.
bool activate(QWidget* w)
{
    w->show();
    w->activateWindow();
    return QTest::qWaitForWindowActive(w);
}

// Searches all descendants, so a control is found on whatever page or panel it sits. The result is
// null unless both the object name and the type T match, which makes these names part of what the
// windows must keep.
template <typename T>
T* child(QWidget* w, const char* name)
{
    return w->findChild<T*>(QString::fromLatin1(name));
}

// processEvents() alone does not carry out deleteLater() when no event loop is running, so the
// deferred deletes are sent explicitly. Without that, a closed window could live on into the next
// test.
void flush()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
} // namespace

// Each test opens its window by name through WindowRegistry, works its controls by object name or
// through the window's own accessors, and compares the texts shown. The tests share no fields;
// what could leak between them is the default locale and the open windows, which init() and
// cleanup() settle around every test.
class tst_DeskWindows : public QObject {
    Q_OBJECT
private slots:
    // Fixes the decimal point and the grouping comma for code that uses the default locale, so
    // texts such as "1.50" and "29,247,121" do not depend on the machine's settings.
    void init() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void cleanup()
    {
        // Closing is done here and not at the end of the tests because a failed QVERIFY or
        // QCOMPARE returns from the test at once, while cleanup() still runs.
        for (ChildWindow* w : WindowRegistry::openWindows())
            if (w)
                w->close();
        flush();
    }

    void calendarOpensOnTodayMarked();
    void calendarButtonsAndClicks();
    void enterConvertsWithAnyModifier();
    void typedValueSurvivesAnotherTabsConversion();
    void failedConversionShowsTheKindsFailureTexts();
    void copyPutsTheShowingTabsSummary();
};

void tst_DeskWindows::calendarOpensOnTodayMarked()
{
    auto* w = qobject_cast<frmCalendar*>(WindowRegistry::open(QStringLiteral("frmCalendar")));
    QVERIFY(w);
    QVERIFY(activate(w));
    const QDate today = QDate::currentDate();
    QCOMPARE(child<QComboBox>(w, "MonthList")->currentText(), QString::number(today.month()));
    QCOMPARE(child<QComboBox>(w, "YearList")->currentText(), QString::number(today.year()));
    // With one entry per year from 1899, 203 entries end at 2101.
    QCOMPARE(child<QComboBox>(w, "YearList")->count(), 203);
    QVERIFY(w->todayCell() >= 0);
    QCOMPARE(w->markedCell(), w->todayCell());
    QVERIFY(child<QLabel>(w, "MonthYearLabel")->text().endsWith(QStringLiteral("  ") + QString::number(today.year())));
}

void tst_DeskWindows::calendarButtonsAndClicks()
{
    auto* w = qobject_cast<frmCalendar*>(WindowRegistry::open(QStringLiteral("frmCalendar")));
    QVERIFY(w);
    QVERIFY(activate(w));
    // The list index is the year less 1899: 2023 is entry 124. Months count from 0, so index 11
    // below is December, and the next step up must carry into the year.
    child<QComboBox>(w, "YearList")->setCurrentIndex(2023 - 1899);
    child<QComboBox>(w, "MonthList")->setCurrentIndex(11);
    QTest::mouseClick(child<QToolButton>(w, "Monthup"), Qt::LeftButton);
    QCOMPARE(child<QComboBox>(w, "MonthList")->currentText(), QStringLiteral("1"));
    QCOMPARE(child<QComboBox>(w, "YearList")->currentText(), QStringLiteral("2024"));
    // Clicking a month arrow hands the focus to the month list; the year arrow does the same for
    // the year list, checked at the end.
    QCOMPARE(QApplication::focusWidget(), child<QComboBox>(w, "MonthList"));
    QCOMPARE(child<QLabel>(w, "MonthYearLabel")->text(), QStringLiteral("January  2024"));
    // Click the 31st (January 2024 starts on a Monday: cell 31), then go on
    // to February: no 31st, no mark; March marks its 31st again.
    QTest::mouseClick(w->dateLabel(31), Qt::LeftButton);
    QCOMPARE(w->markedCell(), 31);
    QTest::mouseClick(child<QToolButton>(w, "Monthup"), Qt::LeftButton);
    // The chosen day is remembered although nothing is marked: -1 stands for no mark, and the 31st
    // comes back in March without another click.
    QCOMPARE(w->markedCell(), -1);
    QVERIFY(!w->dateLabel(33)->isVisible()); // 29 days from cell 4
    QVERIFY(w->dateLabel(32)->isVisible());
    QTest::mouseClick(child<QToolButton>(w, "Monthup"), Qt::LeftButton);
    // 1 March 2024 is a Friday, cell 5, so the 31st falls in cell 5 + 30 = 35.
    QCOMPARE(w->markedCell(), 35);
    // The bounds.
    child<QComboBox>(w, "YearList")->setCurrentIndex(0);
    child<QComboBox>(w, "MonthList")->setCurrentIndex(0);
    // At January 1899 neither arrow may move: a month step down must not wrap to December, nor the
    // year leave the list.
    QTest::mouseClick(child<QToolButton>(w, "MonthDn"), Qt::LeftButton);
    QTest::mouseClick(child<QToolButton>(w, "YearDn"), Qt::LeftButton);
    QCOMPARE(child<QComboBox>(w, "YearList")->currentText(), QStringLiteral("1899"));
    QCOMPARE(child<QComboBox>(w, "MonthList")->currentText(), QStringLiteral("1"));
    QCOMPARE(QApplication::focusWidget(), child<QComboBox>(w, "YearList"));
}

void tst_DeskWindows::enterConvertsWithAnyModifier()
{
    auto* w = qobject_cast<frmConversions*>(WindowRegistry::open(QStringLiteral("frmConversions")));
    QVERIFY(w);
    QVERIFY(activate(w));
    QCOMPARE(w->statusText(), QStringLiteral("This Status Bar Tells You What Everything in Conversions Does"));
    // It opens with the first box ready for a number.
    QCOMPARE(QApplication::focusWidget(), w->box(Milli));
    QLineEdit* metre = w->box(Metre);
    metre->setFocus();
    // Typed with a trailing zero to show that Enter also rewrites the source box in the program's
    // own number form: 1.50 becomes 1.5, and 1.5 m gives 1500 mm.
    QTest::keyClicks(metre, QStringLiteral("1.50"));
    QCOMPARE(w->box(Milli)->text(), QString()); // no conversion before Enter
    QTest::keyClick(metre, Qt::Key_Return, Qt::ShiftModifier);
    QCOMPARE(metre->text(), QStringLiteral("1.5"));
    QCOMPARE(w->box(Milli)->text(), QStringLiteral("1500"));
    QCOMPARE(w->box(Gram)->text(), QStringLiteral("0")); // every box shows a number
    QCOMPARE(QApplication::focusWidget(), metre);          // Enter does not move on here
    w->box(Centig)->setText(QStringLiteral("100"));
    // Key_Enter is the keypad's key, Key_Return the main one; both must convert, whatever modifier
    // is held. 100 * 9 / 5 + 32 = 212.
    QTest::keyClick(w->box(Centig), Qt::Key_Enter, Qt::ControlModifier);
    QCOMPARE(w->box(Faren)->text(), QStringLiteral("212"));
    QCOMPARE(w->statusText(), QStringLiteral("This Status Bar Tells You What Everything in Conversions Does"));
}

// Guards against a conversion refreshing the boxes of every kind from stored values, which would
// wipe a number typed on another tab but not yet entered.
void tst_DeskWindows::typedValueSurvivesAnotherTabsConversion()
{
    auto* w = qobject_cast<frmConversions*>(WindowRegistry::open(QStringLiteral("frmConversions")));
    QVERIFY(w);
    QVERIFY(activate(w));
    auto* tabs = child<QTabWidget>(w, "SSTab1");
    // Finds the page by the box it contains, so the test does not depend on the order of the tabs.
    const auto showTabOf = [tabs](QWidget* box) {
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->widget(i)->isAncestorOf(box))
                tabs->setCurrentIndex(i);
    };
    showTabOf(w->box(Metre));
    QLineEdit* metre = w->box(Metre);
    metre->setFocus();
    // 1609.344 m is exactly one mile, or 5280 feet, so the later results come out as whole
    // numbers. Enter is deliberately not pressed yet.
    QTest::keyClicks(metre, QStringLiteral("1609.344"));
    // Another tab is visited and a value converted there.
    showTabOf(w->box(Pound));
    QLineEdit* pound = w->box(Pound);
    pound->setFocus();
    QTest::keyClicks(pound, QStringLiteral("1"));
    QTest::keyClick(pound, Qt::Key_Return);
    // One pound is 0.45359237 kg, shown rounded to four decimals.
    QCOMPARE(w->box(Kilos)->text(), QStringLiteral("0.4536"));
    // Back on the distance tab the typed value is there, and converts.
    showTabOf(metre);
    QCOMPARE(metre->text(), QStringLiteral("1609.344"));
    metre->setFocus();
    QTest::keyClick(metre, Qt::Key_Return);
    QCOMPARE(w->box(Mile)->text(), QStringLiteral("1"));
    QCOMPARE(w->box(Feet)->text(), QStringLiteral("5280"));
    // The mass tab still shows its conversion.
    QCOMPARE(pound->text(), QStringLiteral("1"));
}

// Calls ConvertFromBox() directly, so the window needs neither focus nor activation. A failed
// conversion changes the boxes of its kind but not the stored values, and the two are checked
// separately.
void tst_DeskWindows::failedConversionShowsTheKindsFailureTexts()
{
    auto* w = qobject_cast<frmConversions*>(WindowRegistry::open(QStringLiteral("frmConversions")));
    QVERIFY(w);
    // A good conversion first, so the store holds 37 and 98.6 before the empty box makes the next
    // one fail.
    w->box(Centig)->setText(QStringLiteral("37"));
    w->ConvertFromBox(Centig);
    w->box(Faren)->clear();
    w->ConvertFromBox(Faren);
    // The temperature boxes fall back to a matching pair, 32 and 0, rather than to zero in both.
    QCOMPARE(w->box(Faren)->text(), QStringLiteral("32"));
    QCOMPARE(w->box(Centig)->text(), QStringLiteral("0"));
    // The store keeps its values: the summary reports them.
    QCOMPARE(ValueText(w->BoxValues()[Faren]), QStringLiteral("98.6"));
    w->box(Years)->setText(QStringLiteral("29,247,121"));
    w->ConvertFromBox(Years);
    // The number itself is read, commas included, as the store shows below; it is the conversion
    // that fails, and then every time box shows 0, the source box too.
    for (Unit u : UnitsOf(Kind::Time))
        QCOMPARE(w->box(u)->text(), QStringLiteral("0"));
    QCOMPARE(ValueText(w->BoxValues()[Years]), QStringLiteral("29247121"));
}

void tst_DeskWindows::copyPutsTheShowingTabsSummary()
{
    auto* w = qobject_cast<frmConversions*>(WindowRegistry::open(QStringLiteral("frmConversions")));
    QVERIFY(w);
    QVERIFY(activate(w));
    // 1 pint is 1/8 gallon, hence the 0.125 at the end of the summary.
    w->box(Pint)->setText(QStringLiteral("1"));
    w->ConvertFromBox(Pint);
    // The showing tab decides what is copied, not the last conversion. Index 4 is volume and index
    // 3 mass, so reordering the tabs breaks this test.
    child<QTabWidget>(w, "SSTab1")->setCurrentIndex(4);
    QTest::mouseClick(child<QPushButton>(w, "Command2"), Qt::LeftButton);
    QCOMPARE(QGuiApplication::clipboard()->text(), Summary(Kind::Volume, w->BoxValues()));
    QVERIFY(QGuiApplication::clipboard()->text().endsWith(QStringLiteral("0.125 gal")));
    QCOMPARE(w->statusText(), QStringLiteral("Copying to clipboard..."));
    // No mass value was converted here, yet the copy still replaces the volume text with a mass
    // summary. Its lines end in CR LF.
    child<QTabWidget>(w, "SSTab1")->setCurrentIndex(3);
    QTest::mouseClick(child<QPushButton>(w, "Command2"), Qt::LeftButton);
    QVERIFY(QGuiApplication::clipboard()->text().startsWith(QStringLiteral("Conversion for mass...\r\n")));
    // The hint of the converter program and of the buttons.
    w->ShowCurrencyProgramHint(0, 0, 1, 2);
    QVERIFY(w->statusText().startsWith(QStringLiteral("Loads conversions parter, ")));
    // Moving the pointer onto the button is enough to change the hint; no click is sent, as this
    // one would quit.
    QTest::mouseMove(child<QPushButton>(w, "Command1"));
    QCOMPARE(w->statusText(), QStringLiteral("Quits conversions"));
}

// Supplies main() with a QApplication, which widgets need. The .moc include that follows is
// required because the Q_OBJECT class is defined in this .cpp and not in a header.
QTEST_MAIN(tst_DeskWindows)
#include "tst_deskwindows.moc"
