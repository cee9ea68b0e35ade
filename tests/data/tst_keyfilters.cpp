#include "common/TestSupport.h"
#include "data/DbModule.h"
#include "ui/KeyFilter.h"

#include <QLineEdit>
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
