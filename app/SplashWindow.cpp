/*
 * Shows a borderless, stay-on-top window holding one picture, read from the program's resources as
 * raw pixels, sized to that picture and centred on the primary screen. showSplash creates it,
 * shows it and paints it at once, and closing it makes it delete itself without keeping the
 * application alive.
 */
#include "SplashWindow.h"

#include "RawPixels.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QResource>
#include <QScreen>

namespace {

// The picture's pixels straight from the program's resources (stored uncompressed by the build).
QPixmap splashPicture()
{
    const QResource resource(QStringLiteral(":/app/splash.raw"));
    return QPixmap::fromImage(RawPixels::view(resource.data(), resource.size()));
}

} // namespace

SplashWindow::SplashWindow(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    // Closing the splash must not count as closing the last window, or the application could quit
    // when it goes.
    setAttribute(Qt::WA_QuitOnClose, false);
    m_picture = new QLabel(this);
    const QPixmap picture = splashPicture();
    m_picture->setPixmap(picture);
    m_picture->setGeometry(0, 0, picture.width(), picture.height());
    setFixedSize(picture.size());
    // Without a primary screen the window keeps its default position.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }

    setObjectName(QStringLiteral("Form14"));
    m_picture->setObjectName(QStringLiteral("Image1"));
}

void SplashWindow::closeEvent(QCloseEvent* event)
{
    // Deletion is turned on only here, so a splash frees itself after any accepted close, which is
    // why showSplash's callers watch it with a QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    event->accept();
}

SplashWindow* showSplash()
{
    auto* splash = new SplashWindow();
    splash->show();
    // repaint paints immediately instead of waiting for the event loop, which has not started yet.
    splash->repaint();
    return splash;
}
