/*
 * Holds the handler tables for each kind of unit and picks from them by the unit's identity flags.
 * productSetFor maps product and junction-box role to one product table or to none, and setsFor
 * puts the common set behind it, giving the order in which rows are registered. Each table is a
 * function-local static built on first use, so the pointers handed out stay valid for the rest of
 * the run.
 */
#include "nmea/nmeahandlerset.h"

#include "app/systeminformation.h"

namespace {

constexpr NmeaHandlerRegistration::Table S = NmeaHandlerRegistration::Standard;
constexpr NmeaHandlerRegistration::Table P = NmeaHandlerRegistration::Proprietary;

} // namespace

// The rows are copied, but their formatter pointers still refer to the caller's text, which has to
// outlive the set; string literals do.
NmeaHandlerSet::NmeaHandlerSet(const char *name, std::initializer_list<NmeaHandlerSetRow> rows)
    : m_name(QString::fromLatin1(name)), m_rows(rows)
{
}

const NmeaHandlerSet &NmeaHandlerSet::satelliteLogSet()
{
    // Members left out of a row take their defaults, so {S, "ACK"} leaves the handler's periodic
    // output and data objects as constructed.
    static const NmeaHandlerSet set("satellite speed-log set", {
        {S, "ACK"}, {S, "ACN"}, {S, "DAT"}, {S, "DPT"}, {S, "GGA"}, {S, "GLL"}, {S, "HBT"},
        {S, "HDT"}, {S, "THS"}, {S, "VBW"}, {S, "VTG"}, {S, "ZDA"}, {S, "DTM"}, {S, "RMC"},
        {S, "ROT"}, {S, "VHW"}, {S, "VLW"}, {S, "GSA"}, {S, "GST"}, {S, "GSV"}, {S, "IIVBW"},
        {P, "RSTT"}, {P, "RSTO"}, {P, "STL"},
    });
    return set;
}

const NmeaHandlerSet &NmeaHandlerSet::wx8Set()
{
    static const NmeaHandlerSet set("WX8 set", {
        {S, "ACK"}, {S, "ACN"}, {S, "DAT"}, {S, "DPT"}, {S, "HBT"}, {S, "HDT"}, {S, "THS"},
        {S, "VBW"}, {S, "ROT"}, {S, "VLW"}, {S, "MTW"}, {S, "VHW"}, {S, "CUR"},
        {P, "RSTT"}, {P, "RSTO"}, {P, "STL"},
    });
    return set;
}

const NmeaHandlerSet &NmeaHandlerSet::echoSounderSet()
{
    static const NmeaHandlerSet set("echo-sounder set", {
        {S, "ACK"}, {S, "ACN"}, {S, "ALC"}, {S, "ALF"}, {S, "ALR"}, {S, "ARC"}, {S, "DBT"},
        {S, "DPT"}, {S, "GGA"}, {S, "GSA"}, {S, "GLL"}, {S, "HBT"}, {S, "HDT"}, {S, "ZDA"},
        {S, "DBS"}, {S, "DBK"}, {S, "XDR"}, {S, "RMC"}, {S, "ROT"}, {S, "DTM"}, {S, "EPV"},
        {S, "NAK"}, {S, "MTW"},
        {P, "DPT"}, {P, "SYC"},
        {S, "DAT"},
        // On an echo sounder a received heading is a runtime value, not one to send.
        {S, "THS", true, NmeaHandlerSetRow::UseRuntimeData},
        {S, "VBW", true}, {S, "VTG", true},
    });
    return set;
}

const NmeaHandlerSet &NmeaHandlerSet::furtherProductSet()
{
    // "DAT" stands here under both S and P; these are separate keys, so neither handler replaces
    // the other.
    static const NmeaHandlerSet set("further-product set", {
        {S, "ACK"}, {S, "ACN"}, {S, "ALC"}, {S, "ALF"}, {S, "ALR"}, {S, "ARC"}, {S, "DAT"},
        {S, "DPT"}, {S, "GGA"}, {S, "GLL"}, {S, "HBT"}, {S, "HDT"}, {S, "THS"}, {S, "VBW"},
        {S, "VTG"}, {S, "ZDA"}, {S, "RMC"}, {S, "ROT"}, {S, "VHW"}, {S, "MTW"}, {S, "VLW"},
        {P, "RSTT"}, {P, "RSTO"}, {P, "STL"}, {P, "VBWF"}, {P, "MTWF"}, {P, "DAT"}, {P, "SNF"},
        {P, "CFG"}, {P, "TST"},
    });
    return set;
}

const NmeaHandlerSet &NmeaHandlerSet::commonSet()
{
    static const NmeaHandlerSet set("common set", {
        {S, "DDC"}, {S, "SRP"},
        {P, "PAIR"}, {P, "SFIACK"}, {P, "SFICHK"}, {P, "SFITKN"}, {P, "SFICHANGE"}, {P, "DEVSTART"},
        {P, "SLP"}, {P, "GCF"}, {P, "SCF"}, {P, "CFGR"}, {P, "ERRORTABLE"}, {P, "ERRORCODE"},
        {P, "VMPCGTER"}, {P, "MACA"}, {P, "REBOOT"}, {P, "ICM"}, {P, "PARA"},
    });
    return set;
}

const NmeaHandlerSet *NmeaHandlerSet::productSetFor(const SystemInformation &identity)
{
    const bool furtherProduct = identity.productIsSpeedLogA || identity.productIsSpeedLogB
        || identity.productIsSpeedLogC || identity.productIsSpeedLogD || identity.productIsSpeedLogE;
    // Speed logs are served by their junction box; their control unit has the common set only.
    if (furtherProduct)
        return identity.softwareIsJb ? &furtherProductSet() : nullptr;
    if (identity.productIsPeravo5000 || identity.productIsPeravo6000)
        return identity.softwareIsJb ? &satelliteLogSet() : nullptr;
    // Reached by an identity with none of the product flags tested above. Unless it is a WX8 it
    // gets the echo-sounder set whatever its role, so an identity with no product flag at all does
    // not end up with null.
    if (!identity.productIsWx8)
        return &echoSounderSet();
    return identity.softwareIsJb ? &wx8Set() : nullptr;
}

QList<const NmeaHandlerSet *> NmeaHandlerSet::setsFor(const SystemInformation &identity)
{
    QList<const NmeaHandlerSet *> sets;
    // A null product set must stay out of the list, because the registry dereferences each entry
    // of it without a check.
    if (const NmeaHandlerSet *product = productSetFor(identity))
        sets.append(product);
    // Being last, the common set would win if a product set ever named the same formatter in the
    // same table.
    sets.append(&commonSet());
    return sets;
}
