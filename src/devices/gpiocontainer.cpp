/*
 * Keeps the pin objects and looks them up by name and number, while the output switches are empty
 * and the input queries ignore their argument.
 */
#include "devices/gpiocontainer.h"

GpioContainer::GpioContainer(QObject *parent) : QObject(parent)
{
    m_thirdPin.setDirection(0);
    m_auxInput1.setDirection(0);
    m_auxInput2.setDirection(0);
}

GpioContainer::~GpioContainer()
{
    // The extra pins are held as plain pointers and need this; the three fixed pins are members
    // and go by themselves.
    qDeleteAll(m_extraPins);
}

GpioPin *GpioContainer::findPin(const QString &name, const QString &number)
{
    if (name == m_auxInput1.name() || name == m_auxInput2.name()) {
        if (m_auxInput1.number() == number)
            return &m_auxInput1;
        if (m_auxInput2.number() == number)
            return &m_auxInput2;
    }
    // An auxiliary name whose number fits neither input also arrives here, so an extra pin may
    // share that name. The pin found stays owned by the container.
    for (GpioPin *pin : qAsConst(m_extraPins)) {
        if (pin->name() == name && pin->number() == number)
            return pin;
    }
    return nullptr;
}

void GpioContainer::switchOnAlarmOutput()
{
}

void GpioContainer::switchOffAlarmOutput()
{
}

void GpioContainer::switchOnSounderTestOutput()
{
}

void GpioContainer::buttonBeep()
{
}

int GpioContainer::auxInputState(int input) const
{
    Q_UNUSED(input)
    return 0;
}

QString GpioContainer::auxInputName(int input) const
{
    Q_UNUSED(input)
    return QStringLiteral("No_Aux");
}

QString GpioContainer::auxInputFunction(int input) const
{
    Q_UNUSED(input)
    return QStringLiteral("No_Aux");
}
