/*
 * Holds one brightness number that the setters change and keep within 0 to 255. The device file
 * changes only when applyBrightness is called.
 */
#include "devices/dimmingcontroller.h"

#include <QDebug>
#include <QFile>

#include <algorithm>

DimmingController::DimmingController(QObject *parent) : QObject(parent)
{
}

bool DimmingController::init()
{
    // Until this runs the level is 0.
    m_level = 128;
    return true;
}

void DimmingController::setBrightness(int dimming)
{
    if (dimming == m_level)
        return;
    m_level = std::clamp(dimming, 0, 255);
}

void DimmingController::increaseBrightness(int delta)
{
    // Widened so that a huge delta clamps instead of wrapping round.
    setBrightness(int(std::clamp<qint64>(qint64(m_level) + delta, -1, 256)));
}

void DimmingController::decreaseBrightness(int delta)
{
    // Level 10 less 300 gives -290, held to -1 here and to 0 in setBrightness.
    setBrightness(int(std::clamp<qint64>(qint64(m_level) - delta, -1, 256)));
}

bool DimmingController::applyBrightness()
{
    QFile device(m_backlightPath);
    if (!device.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        qDebug().noquote() << "Cannot write backlight level to " + m_backlightPath + ": " + device.errorString();
        return false;
    }
    const QByteArray text = QByteArray::number(m_level) + '\n';
    // A short write counts as failure.
    return device.write(text) == text.size();
}
