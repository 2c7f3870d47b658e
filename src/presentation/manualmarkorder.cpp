/*
 * Connects the setting's pushed signal to order, which asks for a refusal, opens the operator
 * change and then writes the held index again.
 */
#include "presentation/manualmarkorder.h"

#include "app/applicationclock.h"
#include "presentation/enumpropertyinfo.h"
#include "settings/unconfirmedchanges.h"

ManualMarkOrder::ManualMarkOrder(EnumPropertyInfo *mark, QObject *parent)
    : QObject(parent)
    , m_mark(mark)
{
    if (mark)
        connect(mark, &EnumPropertyInfo::pushed, this, &ManualMarkOrder::order);
}

void ManualMarkOrder::order()
{
    // Null when the constructor got none or the setting has since been destroyed.
    if (!m_mark)
        return;
    const qint64 pressedMs = ApplicationClock::monotonicMs();
    const QString description = UnconfirmedChanges::markName(pressedMs);
    UnconfirmedChanges *changes = UnconfirmedChanges::instance();
    if (changes->refuses(m_mark->sourceObject(), description, pressedMs))
        return;
    // Named so that it lives past the write; a temporary would end before it.
    const UnconfirmedChanges::OperatorChange change(description, UnconfirmedChanges::Mark);
    // The value means nothing: the one held goes, and nothing here changes.
    m_mark->writeValue(m_mark->currentIndex());
}
