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
    peer.sendSettingsText(QStringLiteral("Type_Runtime,SingleProperty,ESRuntime,DepthTransducerCh1="));
    peer.sendSettingsText(QStringLiteral("Type_Runtime,SingleProperty,ESRuntime,DepthTransducerCh1=23.4"));
    if (!UnitProgram::waitFor([&] { return reports() > before; }, 15000))
        return -1;
    QRegularExpressionMatch last;
    for (auto match = report.globalMatch(unit.output()); match.hasNext();)
        last = match.next();
    return last.captured(1).toInt();
}

int newConnectionAnswers(const JunctionBoxPeer &peer)
{
    return peer.settingsTextsFromUnit().filter(QStringLiteral("OtherSettings,AutoTvgDialog=")).size();
}

} // namespace UnitReadings
