#include "SplashWindow.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

SplashWindow::SplashWindow(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setAttribute(Qt::WA_QuitOnClose, false);
    m_picture = new QLabel(this);
    const QPixmap picture(QStringLiteral(":/app/splash.png"));
    m_picture->setPixmap(picture);
    m_picture->setGeometry(0, 0, picture.width(), picture.height());
    setFixedSize(picture.size());
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }

    setObjectName(QStringLiteral("Form14"));
    m_picture->setObjectName(QStringLiteral("Image1"));
}

void SplashWindow::closeEvent(QCloseEvent* event)
{
    setAttribute(Qt::WA_DeleteOnClose);
    event->accept();
}

SplashWindow* showSplash()
{
    auto* splash = new SplashWindow();
    splash->show();
    splash->repaint();
    return splash;
}
