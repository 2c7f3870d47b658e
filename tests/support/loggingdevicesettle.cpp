#include "support/loggingdevicesettle.h"

#include "logging/diskspacechecker.h"
#include "logging/esloggingdevicecontroller.h"

#include <QCoreApplication>
#include <QMetaObject>

void settleLoggingDevice(ESLoggingDeviceController *controller)
{
    for (int round = 0; round < 2; ++round) {
        QCoreApplication::processEvents();
        QMetaObject::invokeMethod(
            controller->getDiskSpaceChecker(), [] {}, Qt::BlockingQueuedConnection);
        QCoreApplication::processEvents();
    }
}
