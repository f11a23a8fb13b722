#pragma once

#include <QPoint>
#include <QString>
#include <QTimer>
#include <QWidget>

class QPainterPath;
class QPropertyAnimation;

// A balloon with a title only, pointing with its stem at a screen point. showAt waits delay()
// milliseconds before the balloon appears, then fades it in; hideHint fades a shown balloon out
// and cancels one still waiting; a shown balloon closes itself hideAfter() milliseconds after it
// appeared. It never takes the focus or the mouse, so the control under it keeps receiving mouse
// moves.
class BalloonHint : public QWidget
{
    Q_OBJECT
public:
    explicit BalloonHint(QWidget* parent = nullptr);

    // The title shown by the next showAt; lines are separated by CR LF. A balloon already on
    // screen keeps the text it appeared with.
    QString title() const { return m_title; }
    void setTitle(const QString& title) { m_title = title; }

    int delay() const { return m_delayTimer.interval(); }
    void setDelay(int milliseconds) { m_delayTimer.setInterval(milliseconds); }
    int hideAfter() const { return m_hideTimer.interval(); }
    void setHideAfter(int milliseconds) { m_hideTimer.setInterval(milliseconds); }

    void showAt(const QPoint& globalPos);
    void hideHint();

    // Whether a shown request is still waiting for its delay.
    bool isPending() const { return m_delayTimer.isActive(); }
    // The text on screen and where the stem ends, in the balloon's own coordinates.
    QString shownTitle() const { return m_shownTitle; }
    QPoint stemTip() const { return m_stemTip; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void appear();
    void layOut();
    QPainterPath outline() const;
    void fadeTo(qreal opacity);

    QString m_title;
    QString m_shownTitle;
    QPoint m_target;
    QPoint m_stemTip;
    int m_stemBase = 0;
    bool m_stemOnTop = true;
    bool m_fadingOut = false;
    QTimer m_delayTimer;
    QTimer m_hideTimer;
    QPropertyAnimation* m_fade;
};
