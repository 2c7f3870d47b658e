/*
 * Creates the two children of the branch, each named after the property that exposes it.
 */
#include "instrument/essetupsetup.h"

ESSetupSetup::ESSetupSetup(QObject *parent, const QString &name)
    : SetupSerializableClass(parent, name)
{
    m_optionsSetup = new ESOptionsSetup(this, QStringLiteral("OptionsSetup"));
    m_transducerSelectSetup = new ESTransducerSelectSetup(this, QStringLiteral("TransducerSelectSetup"));
}
