#pragma once

#include "net450/nmeadatagramgroup.h"

#include <QObject>

#include <vector>

class QTimer;

// A list of sentence groups and the repeating timer that ages them.
class NmeaBufferClass : public QObject
{
    Q_OBJECT

public:
    explicit NmeaBufferClass(int period, QObject *parent = nullptr);

    QTimer *getTimer() const { return m_timer; }
    int groupCount() const { return int(m_groups.size()); }
    const NmeaDatagramGroup &groupAt(int index) const { return m_groups.at(size_t(index)); }

protected:
    // Groups being assembled or awaiting acknowledgement live here in place;
    // moves keep their counts, which copies would restart.
    std::vector<NmeaDatagramGroup> m_groups;
    QTimer *m_timer = nullptr;
};
