#include "screens/transducerfrequencyselector.h"

#include "presentation/esdatainfoclass.h"
#include "presentation/setuppropertyinfo.h"

#include <QAbstractButton>
#include <QPushButton>

TransducerFrequencySelector::TransducerFrequencySelector(QObject *parent)
    : QObject(parent)
{
}

SetupPropertyInfo *TransducerFrequencySelector::transducerInfo(const QString &property, const QString &channel)
{
    return ESDataInfoClass::getInstance()->getSetupPropertyInfo(QStringLiteral("es"), property,
                                                                QStringLiteral("TransducerSetup") + channel);
}

void TransducerFrequencySelector::setButton(QAbstractButton *button)
{
    m_button = button;
}

void TransducerFrequencySelector::bind(bool connectIt)
{
    SetupPropertyInfo *frequency = transducerInfo(QStringLiteral("SensorFrequency"), m_channel);
    if (!frequency)
        return;
    QPushButton *setupButton = frequency->button();
    if (connectIt) {
        if (m_button && setupButton) {
            connect(m_button.data(), &QAbstractButton::pressed, setupButton, &QAbstractButton::pressed);
            connect(m_button.data(), &QAbstractButton::released, setupButton, &QAbstractButton::released);
        }
        connect(frequency, &PropertyInfo::valueChanged, this, &TransducerFrequencySelector::changeLabelText);
        return;
    }
    if (m_button && setupButton) {
        disconnect(m_button.data(), &QAbstractButton::pressed, setupButton, &QAbstractButton::pressed);
        disconnect(m_button.data(), &QAbstractButton::released, setupButton, &QAbstractButton::released);
    }
    disconnect(frequency, &PropertyInfo::valueChanged, this, &TransducerFrequencySelector::changeLabelText);
}

void TransducerFrequencySelector::setChannel(QString channel)
{
    if (!m_channel.isEmpty())
        bind(false);
    m_channel = channel;
    if (!m_button)
        return;
    bind(true);
    changeLabelText();
}

void TransducerFrequencySelector::changeLabelText()
{
    SetupPropertyInfo *position = transducerInfo(QStringLiteral("Position"), m_channel);
    SetupPropertyInfo *frequency = transducerInfo(QStringLiteral("SensorFrequency"), m_channel);
    if (!position || !frequency)
        return;
    // The shown texts end in a blank where the value has no unit.
    emit signalRightTitleLableText(position->text().trimmed() + QStringLiteral("/") + frequency->text().trimmed());
}
