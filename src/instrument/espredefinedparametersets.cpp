/*
 * Builds the parameter sets, one object per range, and passes itself to each as the parent.
 */
#include "instrument/espredefinedparametersets.h"

// The base constructor runs first, so this is already a usable QObject when the sets receive it as
// parent. Each name string repeats the matching property name and has to follow it on a rename.
// The sets are created in the order of the member declarations, which here equals the order of
// this list, from 10 up to 6000.
EsPredefinedParameterSets::EsPredefinedParameterSets(QObject *parent, const QString &name)
    : SetupSerializableClass(parent, name)
    , m_parametersForRange10(new EsParameterSet(this, QStringLiteral("ParametersForRange10")))
    , m_parametersForRange20(new EsParameterSet(this, QStringLiteral("ParametersForRange20")))
    , m_parametersForRange50(new EsParameterSet(this, QStringLiteral("ParametersForRange50")))
    , m_parametersForRange100(new EsParameterSet(this, QStringLiteral("ParametersForRange100")))
    , m_parametersForRange200(new EsParameterSet(this, QStringLiteral("ParametersForRange200")))
    , m_parametersForRange400(new EsParameterSet(this, QStringLiteral("ParametersForRange400")))
    , m_parametersForRange500(new EsParameterSet(this, QStringLiteral("ParametersForRange500")))
    , m_parametersForRange1000(new EsParameterSet(this, QStringLiteral("ParametersForRange1000")))
    , m_parametersForRange2000(new EsParameterSet(this, QStringLiteral("ParametersForRange2000")))
    , m_parametersForRange3000(new EsParameterSet(this, QStringLiteral("ParametersForRange3000")))
    , m_parametersForRange4000(new EsParameterSet(this, QStringLiteral("ParametersForRange4000")))
    , m_parametersForRange5000(new EsParameterSet(this, QStringLiteral("ParametersForRange5000")))
    , m_parametersForRange6000(new EsParameterSet(this, QStringLiteral("ParametersForRange6000")))
{
}
