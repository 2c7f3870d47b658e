/*
 * Creates both channels in the constructor, so setCustomDefaults can write to the second one
 * without a null check.
 */
#include "instrument/estransducerselectsetup.h"

ESTransducerSelectSetup::ESTransducerSelectSetup(QObject *parent, const QString &name)
    : SetupSerializableClass(parent, name)
{
    m_transducerSetup1 = new EsTransducerSetup(this, QStringLiteral("TransducerSetup1"));
    m_transducerSetup2 = new EsTransducerSetup(this, QStringLiteral("TransducerSetup2"));
}

// Needed because 0, the members' starting value, would mean Fwd and Yes.
void ESTransducerSelectSetup::setCustomDefaults()
{
    // "Not_Connected" and "No".
    m_transducerSetup2->setPosition(4);
    m_transducerSetup2->setApprovedPrimary(1);
}
