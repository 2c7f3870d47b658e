#include "devices/seriallineframing.h"

QStringList SerialLineFraming::addBytes(const QByteArray &bytes)
{
    m_waiting.append(bytes);
    if (!m_waiting.contains('\n')) {
        if (m_waiting.size() > MaxWaitingBytes)
            m_waiting.clear();
        return {};
    }

    // A NUL byte is line noise, not the end of the data.
    m_waiting.replace('\0', QByteArray());
    m_pending.append(QString::fromLatin1(m_waiting));
    m_waiting.clear();

    const int dollar = m_pending.indexOf(QLatin1Char('$'));
    const int bang = m_pending.indexOf(QLatin1Char('!'));
    const int start = dollar < 0 ? bang : (bang < 0 ? dollar : qMin(dollar, bang));
    if (start < 0) {
        m_pending.clear();
        return {};
    }
    if (start > 0)
        m_pending.remove(0, start);

    QStringList lines;
    int end;
    while ((end = m_pending.indexOf(QLatin1Char('\n'))) >= 0) {
        QString line = m_pending.left(end + 1);
        m_pending.remove(0, end + 1);
        // A broken sentence followed by a whole one on the same line: the
        // last "$" begins the sentence that can still be sound.
        const int lastDollar = line.lastIndexOf(QLatin1Char('$'));
        if (lastDollar > 0)
            line.remove(0, lastDollar);
        lines.append(line);
    }
    if (m_pending.size() > MaxPendingCharacters)
        m_pending.clear();
    return lines;
}

void SerialLineFraming::clear()
{
    m_waiting.clear();
    m_pending.clear();
}
