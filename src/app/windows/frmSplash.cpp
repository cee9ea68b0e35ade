/*
 * Shows a borderless start-up picture for a moment, then hands over to the main window. StartUp
 * builds, loads, centres and paints the window; the timer started in the constructor fires once
 * the event loop runs, calls the loader, shows its window and closes this one.
 */
#include "app/windows/frmSplash.h"

#include "platform/MessageBox.h"
#include "ui_frmSplash.h"

#include <QApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QTimer>

// The drawn picture is set first, so there is something to paint even if Form_Load fails.
frmSplash::frmSplash(MainWindowLoader loader, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint), ui(new Ui::frmSplash), m_loader(std::move(loader)),
      m_timer(new QTimer(this)), m_picture(builtInPicture())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmSplash"));
    setWindowTitle(QString());
    m_timer->setObjectName(QStringLiteral("Timer1"));
    m_timer->setInterval(1500);
    connect(m_timer, &QTimer::timeout, this, &frmSplash::Timer1_Timer);
    m_timer->start();
}

frmSplash::~frmSplash()
{
    delete ui;
}

void frmSplash::Form_Load()
{
    const DevelopPicture found = readDevelopPicture(QStringLiteral("SplashPicture"), QStringLiteral("2.jpg"), true);
    m_source = found.source;
    if (found.source != PictureSource::BuiltIn)
        m_picture = found.picture;
    update();
}

QPixmap frmSplash::builtInPicture()
{
    // A new pixmap's content is undefined, so the gradient must cover all of it.
    QPixmap pm(500, 317);
    QPainter p(&pm);
    QLinearGradient g(0, 0, 0, 317);
    g.setColorAt(0, QColor(128, 0, 0));
    g.setColorAt(1, QColor(32, 0, 0));
    p.fillRect(pm.rect(), g);
    p.setPen(Qt::white);
    QFont title(QStringLiteral("Arial"));
    title.setPixelSize(48);
    title.setBold(true);
    p.setFont(title);
    p.drawText(QRect(0, 90, 500, 70), Qt::AlignCenter, QStringLiteral("Quillary"));
    QFont line(QStringLiteral("Arial"));
    line.setPixelSize(16);
    p.setFont(line);
    p.drawText(QRect(0, 165, 500, 30), Qt::AlignCenter, QStringLiteral("Hire purchase and accounts"));
    return pm;
}

frmSplash* frmSplash::StartUp(MainWindowLoader loader)
{
    auto* splash = new frmSplash(std::move(loader));
    // The window deletes itself on closing, so the returned pointer is not to be used after that.
    splash->setAttribute(Qt::WA_DeleteOnClose);
    try {
        splash->Form_Load();
    } catch (const std::exception& e) {
        msg::show(QString::number(msg::errorNumber(e)) + QLatin1Char(' ') + msg::errorDescription(e));
    }
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        splash->move(area.center() - splash->rect().center());
    }
    splash->show();
    // Paints at once, without waiting for the event loop.
    splash->repaint();
    return splash;
}

void frmSplash::Timer1_Timer()
{
    // Stopped first, so a slow loader that processes events gets no second timeout.
    m_timer->stop();
    QWidget* main = nullptr;
    try {
        main = m_loader ? m_loader() : nullptr;
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
    // The main window shows as the splash screen goes (shown first, so that
    // the program never is without a window).
    if (main)
        main->show();
    // Deletion on close is deferred to the event loop, so the signal can still be sent below.
    close();
    if (main)
        emit mainWindowShown(main);
}

void frmSplash::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawPixmap(0, 0, m_picture);
    // A single-line border.
    p.setPen(palette().color(QPalette::WindowText));
    // The outline falls one pixel beyond the rectangle's size, hence the -1 on the right and
    // bottom.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}
