#pragma once

#include "net450/nmeadatagramgroup.h"

#include <QObject>

#include <iterator>
#include <list>

class QTimer;

// A list of sentence groups and the repeating timer that ages them.
class NmeaBufferClass : public QObject
{
    Q_OBJECT

public:
    explicit NmeaBufferClass(int period, QObject *parent = nullptr);

    QTimer *getTimer() const { return m_timer; }
    int groupCount() const { return int(m_groups.size()); }
    const NmeaDatagramGroup &groupAt(int index) const { return *std::next(m_groups.begin(), index); }

protected:
    // Groups being assembled or awaiting acknowledgement live here in place;
    // a list, so that the input buffer's indexes stay valid while others come
    // and go.
    std::list<NmeaDatagramGroup> m_groups;
    QTimer *m_timer = nullptr;
};
