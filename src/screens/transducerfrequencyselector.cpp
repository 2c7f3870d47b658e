#include "screens/transducerfrequencyselector.h"

#include "presentation/esdatainfoclass.h"
#include "presentation/setuppropertyinfo.h"

#include <QAbstractButton>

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
    // Bound to the setting itself, not through its setup button: a hold is
    // then this button's own, and the channel's setting knows it pressed.
    if (connectIt) {
        frequency->addButton(m_button, false);
        connect(frequency, &PropertyInfo::valueChanged, this, &TransducerFrequencySelector::changeLabelText);
        return;
    }
    frequency->removeButton(m_button);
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
