#include "devices/communicationforwardingcontroller.h"

#include "app/systeminformation.h"
#include "instrument/escommunicationinformation.h"

namespace {

const int OutputOnly = 0;
const int InputOnly = 1;
const int FullSentences = 1;
// The control unit's own serial ports are the system's additional serial ports.
const int ControlUnitChannelOffset = 4;

} // namespace

CommunicationForwardingController::CommunicationForwardingController(QObject *parent)
    : QObject(parent)
{
}

void CommunicationForwardingController::setSource(ESCommunicationInformation *source)
{
    m_source = source;
}

bool CommunicationForwardingController::isChannelMonitored(int port, int excludedDirection) const
{
    if (!m_source)
        return false;
    const SystemInformation *identity = SystemInformation::getInstance();
    int channel = port;
    if (identity->softwareIsCu) {
        if (identity->isTarnScreen && port > 2)
            return false;
        channel = port + ControlUnitChannelOffset;
    } else if (port > 3) {
        return false;
    }
    return m_source->getCommsInfoOn() != 0 && m_source->getChannelNumber() == channel
        && m_source->getDataDirection() != excludedDirection;
}

bool CommunicationForwardingController::isChannelOutputMonitored(int port) const
{
    return isChannelMonitored(port, InputOnly);
}

bool CommunicationForwardingController::isChannelInputMonitored(int port) const
{
    return isChannelMonitored(port, OutputOnly);
}

void CommunicationForwardingController::appendEntry(const QString &sentence, int status)
{
    const bool full = m_source && m_source->getDataFormat() == FullSentences;
    m_entries.append(full ? sentence.left(sentence.size() - 2) : sentence.section(QLatin1Char(','), 0, 0));
    m_statuses.append(status);
}

void CommunicationForwardingController::addCommunicationInformation(QString sentence, int status,
                                                                    bool flush_instantly)
{
    appendEntry(sentence, status);
    if (flush_instantly)
        flushInformationBuffer();
}

void CommunicationForwardingController::addCommunicationInformation(QList<QString> sentence_list, int status,
                                                                    bool flush_instantly)
{
    for (const QString &sentence : qAsConst(sentence_list))
        appendEntry(sentence, status);
    if (flush_instantly)
        flushInformationBuffer();
}

void CommunicationForwardingController::flushInformationBuffer()
{
    if (m_entries.isEmpty())
        return;
    const QList<QString> entries = m_entries;
    const QList<int> statuses = m_statuses;
    m_entries.clear();
    m_statuses.clear();
    if (SystemInformation::getInstance()->softwareIsCu)
        emit comsInformationReceived(entries, statuses);
}

bool CommunicationForwardingController::isPortForwarded(int port) const
{
    return m_forwardedPorts.contains(port);
}

int CommunicationForwardingController::getForwardingTarget(int port) const
{
    const int index = m_forwardedPorts.indexOf(port);
    return index < 0 ? -1 : m_forwardingTargets.at(index);
}

void CommunicationForwardingController::setPortForwarding(int port, int target, bool enable)
{
    const int index = m_forwardedPorts.indexOf(port);
    if (index >= 0) {
        m_forwardedPorts.removeAt(index);
        m_forwardingTargets.removeAt(index);
    }
    if (enable) {
        m_forwardedPorts.append(port);
        m_forwardingTargets.append(target);
    }
}
