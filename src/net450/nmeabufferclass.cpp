/*
 * Starts the repeating timer, its period in milliseconds, for subclasses to connect to.
 */
#include "net450/nmeabufferclass.h"

#include <QTimer>

NmeaBufferClass::NmeaBufferClass(int period, QObject *parent)
    : QObject(parent),
      m_timer(new QTimer(this))
{
    m_timer->start(period);
}
