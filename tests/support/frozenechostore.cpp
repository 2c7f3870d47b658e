/*
 * Timers are found through the QObject tree, so only those that exist at the time of the call are
 * stopped.
 */
#include "support/frozenechostore.h"

#include "echogram/multiplees_transducersbuffer.h"

#include <QTimer>

void freezeEchoStore(MultipleES_TransducersBuffer *store)
{
    const QList<QTimer *> timers = store->findChildren<QTimer *>();
    for (QTimer *timer : timers)
        timer->stop();
    store->setElapsedClock([] { return qint64(0); });
}
