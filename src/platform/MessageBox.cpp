#include "platform/MessageBox.h"
#include "platform/MessageBoxTitle.h"

#include "platform/BackgroundRead.h"
#include "platform/Database.h"
#include "platform/ProgramError.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QThread>

#include <utility>

namespace msg {

namespace {
Responder& responder()
{
    static Responder r;
    return r;
}
// The boxes asked for on this thread while a HeldBoxes lives on it.
QList<Shown>*& held()
{
    thread_local QList<Shown>* h = nullptr;
    return h;
}

bool onGuiThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

const QString kTail = QStringLiteral("If you continuously experience such errors then please contact your Program vendor.");

bool isEnterOrSpace(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
}

// The key that closes a box is the box's alone: until that key is let go,
// its further presses (the keyboard's repeats, or a press that reaches the
// window before the release) go to no window, so the control whose key
// raised the box never runs again on it. Lives from the box's showing until
// the release of the key that closed it.
class ClosingKeyGuard : public QObject {
public:
    explicit ClosingKeyGuard(QWidget* box) : m_box(box) { qApp->installEventFilter(this); }

    // After the box has closed: the guard stays only while the closing key
    // is still down.
    void boxClosed()
    {
        m_closed = true;
        if (!m_key)
            deleteLater();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::KeyPress && type != QEvent::KeyRelease)
            return false;
        // A key reaches the filters twice: at the top-level window first,
        // then at the focused control. Only the control's delivery counts:
        // at the window it is not yet known which box the key is for, and a
        // fresh press into the box shown next would be held there before it
        // could be told apart from a repeat.
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool inBox = m_box && (widget == m_box || m_box->isAncestorOf(widget));
        if (!m_key) {
            // A key going to the open box: the one that may close it.
            if (type == QEvent::KeyPress && inBox && m_box->isVisible() && isEnterOrSpace(key->key()))
                m_key = key->key();
            return false;
        }
        if (key->key() != m_key) {
            if (type == QEvent::KeyPress && !inBox)
                release(); // another key: the closing key is long gone
            return false;
        }
        if (type == QEvent::KeyRelease) {
            if (!key->isAutoRepeat())
                release();
            return false;
        }
        // A fresh press into another box shown since (the release was lost
        // to the window the boxes block): the closing key was let go, and
        // this press is that box's.
        QWidget* modal = QApplication::activeModalWidget();
        if (m_closed && !key->isAutoRepeat() && widget && modal && (modal == widget || modal->isAncestorOf(widget))) {
            release();
            return false;
        }
        // A further press of the closing key: the box's while it is open,
        // no one's once it has closed.
        return !(inBox && m_box->isVisible());
    }

private:
    void release()
    {
        m_key = 0;
        if (m_closed)
            deleteLater();
    }

    QPointer<QWidget> m_box;
    int m_key = 0;
    bool m_closed = false;
};
} // namespace

void fitTitle(QMessageBox& box)
{
    // The title bar's font is the desktop's; a bold one of a size larger is
    // allowed for, with the bar's icon and three buttons.
    QFont titleFont = box.font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.2);
    const int width = QFontMetrics(titleFont).horizontalAdvance(box.windowTitle()) + 160;
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
            grid->columnCount());
}

QString appTitle()
{
    return QStringLiteral("Quillary");
}

void setResponder(Responder r)
{
    responder() = std::move(r);
}

void showAfterTheNextBox(const QString& text, Buttons buttons, Icon icon, const QString& title)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) {
        show(text, buttons, icon, title);
        return;
    }
    QMetaObject::invokeMethod(
        app,
        [=] {
            QPointer<QMessageBox> open = qobject_cast<QApplication*>(QCoreApplication::instance())
                ? qobject_cast<QMessageBox*>(QApplication::activeModalWidget())
                : nullptr;
            if (!open) {
                show(text, buttons, icon, title);
                return;
            }
            QObject::connect(
                open, &QObject::destroyed, QCoreApplication::instance(), [=] { show(text, buttons, icon, title); },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

Answer show(const QString& text, Buttons buttons, Icon icon, const QString& title)
{
    Shown s{text, title.isEmpty() ? appTitle() : title, icon, buttons};
    if (!onGuiThread()) {
        // No widget is made off the GUI thread: the box waits for it.
        if (held())
            held()->append(s);
        return buttons == Buttons::YesNo ? Answer::No : (buttons == Buttons::Ok ? Answer::Ok : Answer::Cancel);
    }
    if (responder())
        return responder()(s);

    QMessageBox box;
    box.setWindowTitle(s.title);
    // The stored texts break lines with a carriage return alone. The text is
    // shown as it is: a name typed with angle brackets would otherwise turn
    // it into markup and run its lines together.
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    box.setTextFormat(Qt::PlainText);
    box.setText(shown);
    switch (icon) {
    case Icon::None: box.setIcon(QMessageBox::NoIcon); break;
    case Icon::Information: box.setIcon(QMessageBox::Information); break;
    case Icon::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case Icon::Critical: box.setIcon(QMessageBox::Critical); break;
    case Icon::Question: box.setIcon(QMessageBox::Question); break;
    }
    switch (buttons) {
    case Buttons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case Buttons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case Buttons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case Buttons::YesNoCancel: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel); break;
    case Buttons::RetryCancel: box.setStandardButtons(QMessageBox::Retry | QMessageBox::Cancel); break;
    }
    fitTitle(box);
    auto* guard = new ClosingKeyGuard(&box);
    const int result = box.exec();
    guard->boxClosed();
    switch (result) {
    case QMessageBox::Cancel: return Answer::Cancel;
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    case QMessageBox::Retry: return Answer::Retry;
    default: return buttons == Buttons::YesNo ? Answer::No : Answer::Ok;
    }
}

HeldBoxes::HeldBoxes() : m_outer(held())
{
    held() = &m_boxes;
}

HeldBoxes::~HeldBoxes()
{
    held() = m_outer;
}

QList<Shown> HeldBoxes::take()
{
    return std::exchange(m_boxes, {});
}

void showHeld(const QList<Shown>& boxes)
{
    for (const Shown& s : boxes)
        show(s.text, s.buttons, s.icon, s.title);
}

QString standardErrorText(long number, const QString& description, Tail tail)
{
    QString last = kTail;
    if (tail == Tail::TrailingBlank)
        last += QLatin1Char(' ');
    else if (tail == Tail::NoFullStop)
        last.chop(1);
    return QStringLiteral("Error No. : ") + QString::number(number) + QLatin1Char('\r') + description
        + QStringLiteral("\r\r") + last;
}

QString shortErrorText(long number, const QString& description)
{
    return QStringLiteral("Error No. : ") + QString::number(number) + QLatin1Char('\r') + description;
}

void standardError(long number, const QString& description, Tail tail)
{
    show(standardErrorText(number, description, tail));
}

long errorNumber(const std::exception& e)
{
    if (auto s = dynamic_cast<const db::SqlError*>(&e))
        return s->number();
    if (auto p = dynamic_cast<const ProgramError*>(&e))
        return p->number();
    return 0;
}

QString errorDescription(const std::exception& e)
{
    if (auto s = dynamic_cast<const db::SqlError*>(&e))
        return s->description();
    if (auto p = dynamic_cast<const ProgramError*>(&e))
        return p->description();
    return QString::fromStdString(e.what());
}

void standardError(const std::exception& e, Tail tail)
{
    standardError(errorNumber(e), errorDescription(e), tail);
}

void shortError(long number, const QString& description)
{
    show(shortErrorText(number, description));
}

} // namespace msg
