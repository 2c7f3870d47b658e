#include "instrument/esothersettings.h"

#include "settings/signalemitter.h"

ESOtherSettings::ESOtherSettings(QObject *parent, const QString &name)
    : SetupSerializableClass(parent, name)
{
}

// A push button: every write, whatever its value, is a new mark request.
void ESOtherSettings::setMark(int value)
{
    m_mark = value;
    emit MarkChanged(value);
    emit signalEmitter()->signalMarkString(QStringLiteral("ManualMark"));
}
