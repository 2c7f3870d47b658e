#pragma once

#include <QString>

class JunctionBoxPeer;
class UnitProgram;

// What the built program shows of the junction box's settings, read as its
// end-to-end tests read it: from its debug output and from what it sends.
namespace UnitReadings {

// The range index that the unit's echogram shows, as the unit reports it when
// the junction box makes the depth valid again; -1 when it reports none.
int shownRange(JunctionBoxPeer &peer, const UnitProgram &unit);

// After a new connection's complete setup the unit asks about automatic TVG
// (and, with the recommended TVG already set, reports the question closed):
// how many such texts it has sent the junction box.
int newConnectionAnswers(const JunctionBoxPeer &peer);

// The system name the unit reports to a configuration tool; "<no report>"
// when it reports none.
QString systemName(JunctionBoxPeer &peer);

} // namespace UnitReadings
