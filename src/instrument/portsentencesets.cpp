/*
 * Answers whether a sentence may be used on a port: product and platform are tested first and
 * bypass the sets, and only then do port, mode and group decide.
 */
#include "instrument/portsentencesets.h"

#include "app/systeminformation.h"
#include "nmea/port.h"

PortSentenceSets::PortSentenceSets()
{
    for (int group = 0; group < 3; ++group)
        m_sets.insert(group, QSet<QString>());
}

void PortSentenceSets::setMode(int mode)
{
    m_mode = mode;
}

bool PortSentenceSets::isSentenceEnabled(const QString &formatter, int port) const
{
    const SystemInformation *identity = SystemInformation::getInstance();
    if (identity->productIsKvd410 || identity->productIsKvd420 || identity->productIsKvd430)
        return true;
    if (identity->platformIsWindows)
        return true;
    // In mode 3 either group suffices; in other modes a formatter found only in group 2 is
    // refused.
    if (port == UDP)
        return m_sets.value(1).contains(formatter) || (m_mode == 3 && m_sets.value(2).contains(formatter));
    return m_sets.value(0).contains(formatter);
}
