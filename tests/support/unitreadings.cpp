/*
 * Reads the unit's state by prompting it through the peer and waiting for its answer. Both
 * prompting readings count the earlier reports first, since output and sentences accumulate and an
 * old report would otherwise pass for the answer.
 */
#include "support/unitreadings.h"

#include "support/junctionboxpeer.h"
#include "support/unitprogram.h"

#include <QRegularExpression>

namespace UnitReadings {

int shownRange(JunctionBoxPeer &peer, const UnitProgram &unit)
{
    const QRegularExpression report(QStringLiteral("depthValidityChanged\\s+(\\d+)"));
    const auto reports = [&] { return unit.output().count(report); };
    const int before = reports();
    // The empty value comes first so that the depth that follows is a change of validity, even
    // when the unit already had a depth.
    peer.sendSettingsText(QStringLiteral("Type_Runtime,SingleProperty,ESRuntime,DepthTransducerCh1="));
    peer.sendSettingsText(QStringLiteral("Type_Runtime,SingleProperty,ESRuntime,DepthTransducerCh1=23.4"));
    if (!UnitProgram::waitFor([&] { return reports() > before; }, 15000))
        return -1;
    QRegularExpressionMatch last;
    // Both texts may bring a report, so the latest match is taken.
    for (auto match = report.globalMatch(unit.output()); match.hasNext();)
        last = match.next();
    return last.captured(1).toInt();
}

int newConnectionAnswers(const JunctionBoxPeer &peer)
{
    return peer.settingsTextsFromUnit().filter(QStringLiteral("OtherSettings,AutoTvgDialog=")).size();
}

QString systemName(JunctionBoxPeer &peer)
{
    const auto reports = [&peer] { return peer.sentencesFromUnit(QStringLiteral("$PVRLCFGR,1,")); };
    const int before = reports().size();
    peer.sendSentences({JunctionBoxPeer::sentence(QStringLiteral("PVRLGCF,"))});
    if (!UnitProgram::waitFor([&] { return reports().size() > before; }, 10000))
        return QStringLiteral("<no report>");
    // Sections count from 0: "$PVRLCFGR,1,x,NAME" gives "NAME".
    return reports().last().section(QLatin1Char(','), 3, 3);
}

} // namespace UnitReadings
