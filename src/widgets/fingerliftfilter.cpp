/*
 * When the last held button is released over a window, a Leave event for that window is queued and
 * sent from the event loop, while the release itself passes on unchanged.
 */
#include "widgets/fingerliftfilter.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QWindow>

FingerLiftFilter::FingerLiftFilter(QObject *parent)
    : QObject(parent)
{
}

bool FingerLiftFilter::eventFilter(QObject *watched, QEvent *event)
{
    // buttons() no longer includes the button just released, so letting go of one of two sends
    // nothing.
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent *>(event)->buttons() == Qt::NoButton) {
        if (auto *window = qobject_cast<QWindow *>(watched)) {
            // After the release has been delivered, and whatever enter it
            // brought along with it.
            QMetaObject::invokeMethod(
                this,
                [window = QPointer<QWindow>(window)] {
                    // The window may have been destroyed while the call was queued.
                    if (!window)
                        return;
                    QEvent left(QEvent::Leave);
                    QCoreApplication::sendEvent(window, &left);
                },
                Qt::QueuedConnection);
        }
    }
    return QObject::eventFilter(watched, event);
}
