#pragma once
// The splash screen: a borderless window centred on the screen whose whole
// content is its picture (Package.db's SplashPicture, else 2.jpg of the
// program folder, else its own). Its timer opens the main window 1.5 seconds
// after it was loaded and closes the splash screen.

#include "app/StoredPictures.h"

#include <QPixmap>
#include <QWidget>
#include <functional>

class QTimer;
namespace Ui {
class frmSplash;
}

class frmSplash : public QWidget {
    Q_OBJECT
public:
    // Makes the main window when the timer ticks.
    using MainWindowLoader = std::function<QWidget*()>;

    // Loading the window starts Timer1; the picture is set by Form_Load.
    explicit frmSplash(MainWindowLoader loader, QWidget* parent = nullptr);
    ~frmSplash() override;

    // Sets the picture; a Package.db that cannot be read, or a 2.jpg that is
    // no picture, throws (the built-in picture stays).
    void Form_Load();

    const QPixmap& picture() const { return m_picture; }
    PictureSource pictureSource() const { return m_source; }
    QTimer* Timer1() const { return m_timer; }

    // The picture the window carries itself.
    static QPixmap builtInPicture();

    // The program's start: loads the splash screen (reporting an error of the
    // picture with its number and description; the main window still opens),
    // shows it and paints it at once. The window deletes itself when it closes.
    static frmSplash* StartUp(MainWindowLoader loader);

public slots:
    // The tick: stops the timer, loads the main window, closes the splash
    // screen and shows the main window. An error loading the main window is
    // reported in the standard error box.
    void Timer1_Timer();

signals:
    void mainWindowShown(QWidget* window);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Ui::frmSplash* ui;
    MainWindowLoader m_loader;
    QTimer* m_timer;
    QPixmap m_picture;
    PictureSource m_source = PictureSource::BuiltIn;
};
