/*
 * Registers the data-info pointer types, and EnumButtonDir by value, with Qt's meta-type system,
 * so that they can be stored in a QVariant and found by name. The constructor does this for each
 * holder, and code without a holder can call the static method. Repeating it is harmless, as Qt
 * returns the existing id.
 */
#include "presentation/abstractdatainfoclass.h"

#include "presentation/bottombarsdatainfo.h"
#include "presentation/enumpropertyinfo.h"
#include "presentation/runtimedatainfo.h"
#include "presentation/runtimeenumpropertyinfo.h"
#include "presentation/runtimepropertywithangleinfo.h"
#include "presentation/setupdatainfo.h"
#include "presentation/valuefromenumpropertyinfo.h"

AbstractDataInfoClass::AbstractDataInfoClass(QObject *parent)
    : QObject(parent)
{
    registerMetaTypes();
}

void AbstractDataInfoClass::registerMetaTypes()
{
    // Qt normalises these names, so the blank before an asterisk makes no difference. The classes
    // need their full headers, because Qt must see whether a pointer's class derives from QObject.
    qRegisterMetaType<SerializableClassInfo *>("SerializableClassInfo*");
    qRegisterMetaType<SetupDataInfo *>("SetupDataInfo *");
    qRegisterMetaType<RuntimeDataInfo *>("RuntimeDataInfo *");
    qRegisterMetaType<BottomBarsDataInfo *>("BottomBarsDataInfo *");
    qRegisterMetaType<PropertyInfo *>("PropertyInfo *");
    qRegisterMetaType<SetupPropertyInfo *>("SetupPropertyInfo *");
    qRegisterMetaType<EnumPropertyInfo *>("EnumPropertyInfo *");
    qRegisterMetaType<ValuePropertyInfo *>("ValuePropertyInfo *");
    qRegisterMetaType<ValueFromEnumPropertyInfo *>("ValueFromEnumPropertyInfo *");
    qRegisterMetaType<RuntimePropertyInfo *>("RuntimePropertyInfo *");
    qRegisterMetaType<RuntimeEnumPropertyInfo *>("RuntimeEnumPropertyInfo*");
    qRegisterMetaType<RuntimePropertyWithAngleInfo *>("RuntimePropertyWithAngleInfo *");
    qRegisterMetaType<EnumButtonDir>("EnumButtonDir");
}
