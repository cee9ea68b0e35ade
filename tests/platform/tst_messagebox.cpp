#include "platform/MessageBox.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QWindow>
#include <QtTest>

// The real message boxes, keyed through their windows as the desktop
// delivers keys: the press of Enter that closes one box, then a box shown
// right after it and closed with its own Enter.
namespace {

// What the keyboard does to each box shown, queued after its showing.
class KeysOnBoxes : public QObject {
public:
    // How the release of the first Enter arrives: lost to the window the
    // second box blocks (the desktop sent it there), or into the second box.
    enum class FirstRelease { Lost, IntoNextBox };
    explicit KeysOnBoxes(FirstRelease release) : m_release(release) { qApp->installEventFilter(this); }
    ~KeysOnBoxes() override { qApp->removeEventFilter(this); }

    QStringList shown;
    // The boxes a press of Enter did not close (closed by the test after).
    QStringList stayedOpen;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* box = qobject_cast<QMessageBox*>(watched);
        if (!box || event->type() != QEvent::Show)
            return false;
        shown << box->text();
        const bool first = shown.size() == 1;
        QPointer<QMessageBox> open(box);
        QMetaObject::invokeMethod(
            this,
            [this, open, first] {
                if (!open)
                    return;
                QWindow* window = open->windowHandle();
                if (first) {
                    QTest::keyPress(window, Qt::Key_Return);
                    return;
                }
                if (m_release == FirstRelease::IntoNextBox)
                    QTest::keyRelease(window, Qt::Key_Return);
                QTest::keyClick(window, Qt::Key_Return);
                if (open && open->isVisible()) {
                    stayedOpen << open->text();
                    open->done(QMessageBox::Cancel);
                }
            },
            Qt::QueuedConnection);
        return false;
    }

private:
    FirstRelease m_release;
};

} // namespace

class tst_MessageBox : public QObject {
    Q_OBJECT
private slots:
    void init() { msg::setResponder({}); }

    // A box shown after another takes the first Enter pressed on it,
    // whether the release of the Enter that closed the first box was seen
    // or not: a notice then the saved message, a question then its refusal.
    void enterClosesTheBoxShownNext_data()
    {
        QTest::addColumn<int>("release");
        QTest::addColumn<int>("secondButtons");
        QTest::addColumn<int>("answer");
        QTest::newRow("notice then message, release lost")
            << int(KeysOnBoxes::FirstRelease::Lost) << int(msg::Buttons::Ok) << int(msg::Answer::Ok);
        QTest::newRow("notice then message, release into it")
            << int(KeysOnBoxes::FirstRelease::IntoNextBox) << int(msg::Buttons::Ok) << int(msg::Answer::Ok);
        QTest::newRow("question then question, release lost")
            << int(KeysOnBoxes::FirstRelease::Lost) << int(msg::Buttons::YesNo) << int(msg::Answer::Yes);
    }
    void enterClosesTheBoxShownNext()
    {
        QFETCH(int, release);
        QFETCH(int, secondButtons);
        QFETCH(int, answer);
        KeysOnBoxes keys{KeysOnBoxes::FirstRelease(release)};
        QCOMPARE(msg::show(QStringLiteral("first"), msg::Buttons::YesNo, msg::Icon::Question), msg::Answer::Yes);
        const msg::Answer second =
            msg::show(QStringLiteral("second"), msg::Buttons(secondButtons), msg::Icon::Information);
        QCOMPARE(keys.shown, (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
        QCOMPARE(keys.stayedOpen, QStringList());
        QCOMPARE(int(second), answer);
    }

    // The stored texts join their sentences with a carriage return alone
    // (or a carriage return and line feed); the box shows each sentence on
    // a line of its own, whatever the platform makes of a lone carriage
    // return, and a text whose first line looks like markup (a name typed
    // with angle brackets) is shown as it is, its lines still apart.
    void sentencesShowOnLinesOfTheirOwn_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("carriage return") << QStringLiteral("This Installment is not Due Yet.\rDo you want to continue?")
                                         << QStringList{QStringLiteral("This Installment is not Due Yet."),
                                                QStringLiteral("Do you want to continue?")};
        QTest::newRow("carriage return and line feed")
            << QStringLiteral("File already exists on your desktop.\r\nDo you want to replace it?")
            << QStringList{QStringLiteral("File already exists on your desktop."),
                   QStringLiteral("Do you want to replace it?")};
        QTest::newRow("standard error box")
            << msg::standardErrorText(5, QStringLiteral("Disk full."))
            << QStringList{QStringLiteral("Error No. : 5"), QStringLiteral("Disk full."), QString(),
                   QStringLiteral("If you continuously experience such errors then please contact your Program vendor.")};
        QTest::newRow("markup in the first line")
            << QStringLiteral("Account Name: <b>Ramesh</b>\rAre you sure you want to Delete this Contact?")
            << QStringList{QStringLiteral("Account Name: <b>Ramesh</b>"),
                   QStringLiteral("Are you sure you want to Delete this Contact?")};
        QTest::newRow("angle brackets in a sentence")
            << QStringLiteral("Your time is up!\rClick <OK> to end the program.")
            << QStringList{QStringLiteral("Your time is up!"), QStringLiteral("Click <OK> to end the program.")};
    }
    void sentencesShowOnLinesOfTheirOwn()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        QString shown;
        Qt::TextFormat format = Qt::AutoText;
        QLabel* label = nullptr;
        QMetaObject::invokeMethod(
            qApp,
            [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                QVERIFY(box);
                label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
                QVERIFY(label);
                shown = label->text();
                format = label->textFormat();
                // As the label lays it out: one line of text per sentence.
                QVERIFY(label->height() >= lines.size() * label->fontMetrics().lineSpacing());
                box->done(QMessageBox::Ok);
            },
            Qt::QueuedConnection);
        msg::show(text, msg::Buttons::Ok, msg::Icon::Information);
        QVERIFY(label);
        // Shown as plain text, its line breaks kept (rich text would run
        // the lines together).
        QVERIFY(format == Qt::PlainText || (format == Qt::AutoText && !Qt::mightBeRichText(shown)));
        QCOMPARE(shown.split(QLatin1Char('\n')), lines);
        QVERIFY(!shown.contains(QLatin1Char('\r')));
    }
};

QTEST_MAIN(tst_MessageBox)
#include "tst_messagebox.moc"
