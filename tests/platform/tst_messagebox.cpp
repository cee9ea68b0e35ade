#include "platform/MessageBox.h"

#include <QApplication>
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
};

QTEST_MAIN(tst_MessageBox)
#include "tst_messagebox.moc"
