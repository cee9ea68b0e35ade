#include "common/TestSupport.h"
#include "data/DbModule.h"
#include "ui/KeyFilter.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QtTest>

// The key-press filters of the entry boxes, and the box-level filter that
// applies them to typed keys.
class tst_KeyFilters : public QObject {
    Q_OBJECT
private slots:
    void filters_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        // Typed characters as a sequence; control codes written as \x..
        QTest::newRow("numeric points and digits") << "numeric" << "1.2.3/-a" << "1.2.3";
        QTest::newRow("numeric control codes swallowed") << "numeric" << "\r\x1b\x03\x16\x18\x1a\b" << "\b";
        QTest::newRow("signed numeric") << "signed" << "-1,2.5/-x" << "-1,2.5-";
        QTest::newRow("quote-free") << "quote" << "a'b#c[d]e\"\r\x1b\x16" << "abcde\"\r\x1b\x16";
        QTest::newRow("yes/no") << "yesno" << "YyNnxX\b" << "YyNn\b";
        QTest::newRow("debit/credit") << "dc" << "CDcdx\b" << "CD";
    }
    void filters()
    {
        QFETCH(QString, filter);
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        int (*f)(int) = nullptr;
        if (filter == "numeric") f = FilterNumericKey;
        else if (filter == "signed") f = FilterSignedNumericKey;
        else if (filter == "quote") f = FilterQuoteKey;
        else if (filter == "yesno") f = FilterYesNoKey;
        else f = FilterDebitCreditKey;
        QString out;
        for (QChar c : typed) {
            const int code = f(c.unicode());
            QVERIFY(code == 0 || code == c.unicode()); // a filter never changes a code
            if (code)
                out += c;
        }
        QCOMPARE(out, kept);
    }

    void boxTakesOnlyKeptCharacters()
    {
        QLineEdit box;
        KeyFilter::install(&box, FilterNumericKey);
        QTest::keyClicks(&box, "12a.5-/");
        QCOMPARE(box.text(), QStringLiteral("12.5"));
        QTest::keyClick(&box, Qt::Key_Backspace);
        QCOMPARE(box.text(), QStringLiteral("12."));

        QLineEdit dc;
        KeyFilter::install(&dc, FilterDebitCreditKey);
        QTest::keyClicks(&dc, "dC");
        QCOMPARE(dc.text(), QStringLiteral("C"));
        QTest::keyClick(&dc, Qt::Key_Backspace); // Backspace is swallowed too
        QCOMPARE(dc.text(), QStringLiteral("C"));
    }

    // A money box holds whole paise: a typed digit or a paste that would
    // leave a third decimal is refused as a whole, wherever the cursor
    // stands; a box of another figure (a rate) takes any decimals.
    void moneyBoxHoldsWholePaise_data()
    {
        QTest::addColumn<QString>("held");
        QTest::addColumn<int>("cursor"); // -1: the whole text selected
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("after");
        QTest::newRow("a third decimal typed") << "" << 0 << "" << "42635.99";
        QTest::newRow("pasted with three decimals") << "" << 0 << "42635.995" << "";
        QTest::newRow("pasted with two") << "" << 0 << "1234.10" << "1234.10";
        QTest::newRow("pasted behind the paise") << "1.2" << 3 << "34" << "1.2";
        QTest::newRow("pasted before the point") << "1.23" << 0 << "45" << "451.23";
        QTest::newRow("pasted over the whole text") << "1.23" << -1 << "2345.20" << "2345.20";
        QTest::newRow("a point pasted before two digits") << "12345" << 3 << "." << "123.45";
        QTest::newRow("a point pasted before three digits") << "12345" << 2 << "." << "12345";
    }
    void moneyBoxHoldsWholePaise()
    {
        QFETCH(QString, held);
        QFETCH(int, cursor);
        QFETCH(QString, pasted);
        QFETCH(QString, after);
        QLineEdit box;
        KeyFilter::installAmount(&box, FilterNumericKey);
        if (pasted.isEmpty()) {
            QTest::keyClicks(&box, QStringLiteral("42635.995"));
            QCOMPARE(box.text(), after);
            QLineEdit rate;
            KeyFilter::install(&rate, FilterNumericKey);
            QTest::keyClicks(&rate, QStringLiteral("12.125"));
            QCOMPARE(rate.text(), QStringLiteral("12.125"));
            return;
        }
        box.setText(held);
        if (cursor < 0)
            box.selectAll();
        else
            box.setCursorPosition(cursor);
        QApplication::clipboard()->setText(pasted);
        QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(box.text(), after.isEmpty() ? held : after);
        QVERIFY(KeyFilter::inPaise(box.text()));
    }

    // The Delete key edits every filtered box, also where the platform sends
    // it with the text 127.
    void deleteKeyPasses()
    {
        QLineEdit box;
        KeyFilter::install(&box, FilterDebitCreditKey);
        box.setText(QStringLiteral("C"));
        box.setCursorPosition(0);
        QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier, QString(QChar(127)));
        QApplication::sendEvent(&box, &del);
        QCOMPARE(box.text(), QString());
    }

    // Editing shortcuts reach every filtered box, as the keyboard sends them
    // (Ctrl+letter with its control character); pasted text passes the box's
    // filter as a whole: refused when a typed character of it would be.
    void editingShortcutsAndPaste_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("retyped");
        QTest::addColumn<QString>("goodPaste");
        QTest::addColumn<QString>("badPaste");
        QTest::newRow("amount") << "numeric" << "1500" << "1200" << "250.5" << "2a0";
        QTest::newRow("amount, out of range text") << "numeric" << "1500" << "1200" << "99" << "1e20";
        QTest::newRow("yes/no") << "yesno" << "Y" << "N" << "y" << "Yes";
        QTest::newRow("debit/credit") << "dc" << "C" << "D" << "D" << "Dr";
    }
    void editingShortcutsAndPaste()
    {
        QFETCH(QString, filter);
        QFETCH(QString, stored);
        QFETCH(QString, retyped);
        QFETCH(QString, goodPaste);
        QFETCH(QString, badPaste);
        int (*f)(int) = filter == "numeric" ? FilterNumericKey : filter == "yesno" ? FilterYesNoKey : FilterDebitCreditKey;
        QLineEdit box;
        KeyFilter::install(&box, f);
        const auto ctrl = [&box](Qt::Key key, char letter) {
            QKeyEvent press(QEvent::KeyPress, key, Qt::ControlModifier, QString(QChar(letter - 'A' + 1)));
            QApplication::sendEvent(&box, &press);
        };
        QTest::keyClicks(&box, stored);
        QCOMPARE(box.text(), stored);

        // Select all, then retype: the text is replaced.
        ctrl(Qt::Key_A, 'A');
        QCOMPARE(box.selectedText(), stored);
        QTest::keyClicks(&box, retyped);
        QCOMPARE(box.text(), retyped);

        // Copy, cut, undo.
        ctrl(Qt::Key_A, 'A');
        ctrl(Qt::Key_C, 'C');
        QCOMPARE(QApplication::clipboard()->text(), retyped);
        ctrl(Qt::Key_X, 'X');
        QCOMPARE(box.text(), QString());
        ctrl(Qt::Key_Z, 'Z');
        QCOMPARE(box.text(), retyped);

        // Paste of text the box takes, over the selection.
        QApplication::clipboard()->setText(goodPaste);
        ctrl(Qt::Key_A, 'A');
        ctrl(Qt::Key_V, 'V');
        QCOMPARE(box.text(), goodPaste);

        // Paste of text with a character the box refuses: nothing changes,
        // whether by Ctrl+V, Shift+Insert or a drop.
        QApplication::clipboard()->setText(badPaste);
        ctrl(Qt::Key_A, 'A');
        ctrl(Qt::Key_V, 'V');
        QCOMPARE(box.text(), goodPaste);
        QTest::keyClick(&box, Qt::Key_Insert, Qt::ShiftModifier);
        QCOMPARE(box.text(), goodPaste);
        QMimeData dropped;
        dropped.setText(badPaste);
        QDropEvent drop(QPointF(2, 2), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&box, &drop);
        QCOMPARE(box.text(), goodPaste);
    }

    // An amount box selects its text when the focus arrives, by code or by a
    // click, so that typing replaces the amount.
    void amountBoxSelectsOnFocus()
    {
        QWidget window;
        auto* other = new QLineEdit(&window);
        auto* amount = new QLineEdit(&window);
        amount->move(0, 40);
        KeyFilter::install(amount, FilterNumericKey, KeyFilter::Focus::SelectAll);
        amount->setText(QStringLiteral("1500"));
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        amount->setFocus(Qt::OtherFocusReason);
        QCOMPARE(amount->selectedText(), QStringLiteral("1500"));
        other->setFocus();
        QTest::mouseClick(amount, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QVERIFY(amount->hasFocus());
        QCOMPARE(amount->selectedText(), QStringLiteral("1500"));
        QTest::keyClicks(amount, QStringLiteral("1200"));
        QCOMPARE(amount->text(), QStringLiteral("1200"));
        // A click inside the box that has the focus places the cursor.
        QTest::mouseClick(amount, Qt::LeftButton, Qt::NoModifier, QPoint(2, 5));
        QVERIFY(!amount->hasSelectedText());
    }

    void scratchDatabaseFailureBox()
    {
        testing::TempEnvironment env;
        testing::MessageRecorder rec;
        // A folder where the scratch file should be: it cannot be opened.
        QDir(env.dataFolder()).mkpath(QStringLiteral("dbCake.db"));
        QVERIFY(!OpenCakeConnection());
        QCOMPARE(rec.shown().size(), 1);
        QCOMPARE(rec.shown().first().icon, msg::Icon::Exclamation);
        QVERIFY(!rec.lastText().startsWith(QStringLiteral("Error No.")));
        bool numeric = false;
        rec.shown().first().title.toLong(&numeric);
        QVERIFY(numeric);
    }
};

QTEST_MAIN(tst_KeyFilters)
#include "tst_keyfilters.moc"
