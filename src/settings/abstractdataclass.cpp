/*
 * Makes the settings classes known to Qt's type system by name and passes texts from the settings
 * hub on as parseData. The hub has one signal with destinations and one without; each has its own
 * testSlot overload, and both send the same formatter.
 */
#include "settings/abstractdataclass.h"

#include "instrument/cu_r550_setup.h"
#include "settings/localserializableclass.h"
#include "settings/runtimeserializableclass.h"
#include "settings/setupserializableclass.h"
#include "settings/signalemitter.h"

#include <QMetaType>

namespace {

// The constructor runs for every data object, so names already known are skipped. T must be a
// complete type that can be default-constructed and copied.
template<typename T>
void registerOnce(const char *name)
{
    if (QMetaType::type(name) == QMetaType::UnknownType)
        qRegisterMetaType<T>(name);
}

} // namespace

AbstractDataClass::AbstractDataClass(QObject *parent)
    : QObject(parent)
{
    // Lookups go by these strings, so they must match the type names exactly; the value and
    // pointer forms are separate types.
    registerOnce<SerializableClass>("SerializableClass");
    registerOnce<SerializableClass *>("SerializableClass*");
    registerOnce<RuntimeSerializableClass>("RuntimeSerializableClass");
    registerOnce<RuntimeSerializableClass *>("RuntimeSerializableClass*");
    registerOnce<LocalSerializableClass>("LocalSerializableClass");
    registerOnce<LocalSerializableClass *>("LocalSerializableClass*");
    registerOnce<SetupSerializableClass>("SetupSerializableClass");
    registerOnce<SetupSerializableClass *>("SetupSerializableClass*");
    registerOnce<CU_R550_Setup>("CU_R550_Setup");
    registerOnce<CU_R550_Setup *>("CU_R550_Setup*");

    SignalEmitter *hub = SerializableClass::signalEmitter();
    // testSlot is overloaded, so QOverload has to pick the version that fits the signal's
    // arguments.
    connect(hub, &SignalEmitter::signalEmitString, this,
            QOverload<QString>::of(&AbstractDataClass::testSlot));
    connect(hub, &SignalEmitter::signalSerializedSetupAndDestinationSfis, this,
            QOverload<QString, QStringList>::of(&AbstractDataClass::testSlot));
}

AbstractDataClass::~AbstractDataClass() = default;

void AbstractDataClass::testSlot(QString string, QStringList destination_sfis)
{
    emit parseData(string, QStringLiteral("PVRLAVG"), destination_sfis);
}

void AbstractDataClass::testSlot(QString string)
{
    // An empty list tells receivers that no destinations were given.
    emit parseData(string, QStringLiteral("PVRLAVG"), QStringList());
}
