/*
 * Wraps the objects held by ESDataClass in four trees of property descriptions and finds single
 * properties in them by name. The two setup trees are built first, because the runtime and bottom
 * bar trees take both as arguments. The build ends by giving PropertyInfo a lookup that turns the
 * index of a unit choice into its text, which lets shown values follow the unit settings.
 */
#include "presentation/esdatainfoclass.h"

#include "instrument/esbottombars.h"
#include "instrument/esdataclass.h"
#include "instrument/eslocalsetup.h"
#include "instrument/esruntime.h"
#include "instrument/essetup.h"
#include "presentation/bottombarsdatainfo.h"
#include "presentation/enumpropertyinfo.h"
#include "presentation/runtimedatainfo.h"
#include "presentation/setupdatainfo.h"

ESDataInfoClass *ESDataInfoClass::getInstance()
{
    static ESDataInfoClass *instance = nullptr;
    // The pointer is set only after the constructor has returned. A build that throws leaves it
    // null, so the next call builds again, and code run during the build must not call
    // getInstance.
    if (!instance)
        instance = new ESDataInfoClass();
    return instance;
}

ESDataInfoClass::ESDataInfoClass(QObject *parent)
    : AbstractDataInfoClass(parent)
{
    createDataInfos();
}

void ESDataInfoClass::createDataInfos()
{
    ESDataClass *root = ESDataClass::getInstance();
    m_setupDataInfo = new SetupDataInfo(root->getESSetup(), nullptr);
    m_localSetupDataInfo = new SetupDataInfo(root->getESLocalSetup(), nullptr);
    m_runtimeDataInfo = new RuntimeDataInfo(root->getESRuntime(), m_setupDataInfo, m_localSetupDataInfo, nullptr);
    m_bottomBarsDataInfo =
        new BottomBarsDataInfo(root->getESBottomBars(), m_setupDataInfo, m_localSetupDataInfo, nullptr);
    // The lambda keeps this in a static of PropertyInfo, so the instance has to outlive every unit
    // change.
    PropertyInfo::setUnitLookup(
        [this](const QString &scalesName, int index) { return unitText(scalesName, index); });
}

QString ESDataInfoClass::unitText(const QString &scalesName, int index) const
{
    EnumPropertyInfo *scales = m_setupDataInfo->getEnumPropertyInfo(scalesName, QStringLiteral("OptionsSetup"));
    // An unknown scalesName gives an empty text, which PropertyInfo::followUnitSetting takes as
    // "keep the present unit".
    return scales ? scales->valueAt(index) : QString();
}

SetupPropertyInfo *ESDataInfoClass::getSetupPropertyInfo(const QString &prefix, const QString &property_name,
                                                         const QString &object_name) const
{
    SetupDataInfo *tree = prefix == QLatin1String("ls") ? m_localSetupDataInfo : m_setupDataInfo;
    return tree->getSetupPropertyInfo(property_name, object_name);
}

PropertyInfo *ESDataInfoClass::getESRuntimePropertyInfo(const QString &property_name) const
{
    return m_runtimeDataInfo->getPropertyInfo(property_name, QStringLiteral("ESRuntime"));
}

PropertyInfo *ESDataInfoClass::nextRuntimePropertyInfo(const QString &property_name) const
{
    return m_runtimeDataInfo->nextPropertyInfo(property_name);
}

QStringList ESDataInfoClass::runtimePropertyNames() const
{
    return m_runtimeDataInfo->propertyNames();
}

PropertyInfo *ESDataInfoClass::getBottomBarsPropertyInfo(const QString &property_name,
                                                         const QString &object_name) const
{
    if (object_name != m_bottomBarsDataInfo->objectName())
        return nullptr;
    return m_bottomBarsDataInfo->getPropertyInfo(property_name, object_name);
}
