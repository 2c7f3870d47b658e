#include "support/removablestick.h"

#include "devices/esstoragedevicecontroller.h"
#include "support/busydeadline.h"
#include "support/timerdriver.h"

#include <QDir>
#include <QDirIterator>
#include <QTest>
#include <QTimer>
#include <QVariant>

RemovableStick::RemovableStick(const QString &mountPoint, qint64 sizeBytes)
    : m_mountPoint(mountPoint)
    , m_volume(sizeBytes)
{
    QDir().mkpath(m_mountPoint);
}

bool RemovableStick::putIn()
{
    return m_volume.showAlsoAt(m_mountPoint);
}

bool RemovableStick::pull()
{
    return m_volume.hideFrom(m_mountPoint);
}

QStringList RemovableStick::entriesBelowMountPoint() const
{
    QStringList entries;
    const QDir mountPoint(m_mountPoint);
    QDirIterator it(m_mountPoint, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        entries << mountPoint.relativeFilePath(it.next());
    entries.sort();
    return entries;
}

bool pollSeesAChange(ESStorageDeviceController *storage)
{
    static const char *const presenceSeen = "presenceSeenByPollSeesAChange";
    QTimer *look = storage->getCheckTimer();
    // Only the test looks from now on.
    look->setInterval(24 * 3600 * 1000);
    if (!TimerDriver::fire(look))
        return false;
    // A look of the storage's own may have found and told the change before
    // this one: what the storage holds tells, not a signal awaited from now.
    if (!QTest::qWaitFor([storage] { return !storage->isUsbChangePending(); }, BusyDeadlineMs))
        return false;
    const int presence = (storage->isUsbPresent() ? 1 : 0) | (storage->isSdPresent() ? 2 : 0);
    const int before = storage->property(presenceSeen).toInt();
    storage->setProperty(presenceSeen, presence);
    return presence != before;
}
