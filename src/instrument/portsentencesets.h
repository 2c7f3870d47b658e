#pragma once

#include <QMap>
#include <QSet>
#include <QString>

// Sentence formatters allowed per sentence group (0 serial ports, 1 and 2 the
// network port) and the mode that opens group 2; the sets start empty.
class PortSentenceSets
{
public:
    PortSentenceSets();

    void setMode(int mode);
    int getMode() const { return m_mode; }
    bool isSentenceEnabled(const QString &formatter, int port) const;

private:
    QMap<int, QSet<QString>> m_sets;
    int m_mode = 1;
};
