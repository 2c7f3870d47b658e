/*
 * Drains work passing between the calling thread and the logging worker threads by alternating
 * event processing here with an empty call that blocks until the worker reaches it.
 */
#include "support/loggingdevicesettle.h"

#include "logging/diskspacechecker.h"
#include "logging/echosounderdatalogger.h"
#include "logging/esfilelogging.h"
#include "logging/esloggingdevicecontroller.h"

#include <QCoreApplication>
#include <QMetaObject>

void settleLoggingDevice(ESLoggingDeviceController *controller)
{
    for (int round = 0; round < 2; ++round) {
        QCoreApplication::processEvents();
        // Returns only once the checker has run what was queued to it before; called from the
        // checker's own thread it would deadlock.
        QMetaObject::invokeMethod(
            controller->getDiskSpaceChecker(), [] {}, Qt::BlockingQueuedConnection);
        QCoreApplication::processEvents();
    }
}

void settleFileLogging(ESFileLogging *logging)
{
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::processEvents();
        QMetaObject::invokeMethod(
            logging->getLoggingDeviceController()->getDiskSpaceChecker(), [] {}, Qt::BlockingQueuedConnection);
        QMetaObject::invokeMethod(
            logging->getEchosounderDataLogger(), [] {}, Qt::BlockingQueuedConnection);
        QCoreApplication::processEvents();
    }
}
