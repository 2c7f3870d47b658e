#include "support/removablestick.h"

#include "devices/esstoragedevicecontroller.h"
#include "support/timerdriver.h"

#include <QDir>
#include <QDirIterator>
#include <QSignalSpy>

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
    QSignalSpy heard(storage, &ESStorageDeviceController::esDevicePresenceChanged);
    return TimerDriver::fire(storage->getCheckTimer()) && heard.wait(10000);
}
