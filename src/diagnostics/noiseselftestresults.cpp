/*
 * Passes parent and name to the base; values keep their initializers.
 */
#include "diagnostics/noiseselftestresults.h"

NoiseSelfTestResults::NoiseSelfTestResults(QObject *parent, const QString &name)
    : SetupSerializableClass(parent, name)
{
}
