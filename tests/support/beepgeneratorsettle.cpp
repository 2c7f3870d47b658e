/*
 * Processes this thread's events before and after a blocking empty call into the generator's
 * thread.
 */
#include "support/beepgeneratorsettle.h"

#include "app/beepgenerator.h"

#include <QCoreApplication>
#include <QMetaObject>

void settleBeepGenerator(BeepGenerator *generator)
{
    QCoreApplication::processEvents();
    // The generator must live in another, running thread, or this call never returns.
    QMetaObject::invokeMethod(generator, [] {}, Qt::BlockingQueuedConnection);
    QCoreApplication::processEvents();
}
