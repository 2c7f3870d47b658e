/*
 * Registers the proprietary CFGR sentence and describes a part index followed by eight parameters.
 */
#include "nmea/sentences/msgpvrlcfgr.h"

#include "nmea/nmeamessageregistration.h"

namespace {

const NmeaMessageRegistration registration(NmeaMessageRegistration::Proprietary, "CFGR",
                                           &NmeaMessageRegistration::create<MsgPvrlCfgr>);

} // namespace

MsgPvrlCfgr::MsgPvrlCfgr(const QString &talker, QObject *parent)
    : NmeaMessage(QStringLiteral("PVRL"), QStringLiteral("CFGR"), parent)
{
    // The parameter only keeps the signature shared with the other sentences; Q_UNUSED brings its
    // own semicolon. The parameters stay text under neutral names, because one layout serves both
    // parts and the index tells which part it is.
    Q_UNUSED(talker)
    static const NmeaFieldTable table{
        {"MessagePartIndex", "type=int"},
        {"Param1", "type=string"},
        {"Param2", "type=string"},
        {"Param3", "type=string"},
        {"Param4", "type=string"},
        {"Param5", "type=string"},
        {"Param6", "type=string"},
        {"Param7", "type=string"},
        {"Param8", "type=string"},
    };
    initializeFields(table);
}
