/*
 * Registers GSV and turns one received part into a flat list of satellite values. The constructor
 * lays out three header fields, four satellite blocks and a signal id at fixed positions. A
 * shorter part fills these positions from the front, so satelliteValues() first puts the signal id
 * in its place and then collects the valid blocks. That step changes the object's fields, so the
 * method is more than a getter.
 */
#include "nmea/sentences/msggsv.h"

#include "nmea/nmeamessageregistration.h"
#include "settings/validatedintproperty.h"

namespace {

const NmeaMessageRegistration registration(NmeaMessageRegistration::Standard, "GSV",
                                           &NmeaMessageRegistration::create<MsgGsv>);

// These four definitions are shared by all blocks, which keeps the blocks identical.
const char *const satelliteId = "type=int validator=1;999 validityLimit=-1";
const char *const elevation = "type=int validator=0;90 validityLimit=-1";
const char *const azimuth = "type=int validator=0;359 validityLimit=-1";
const char *const snr = "type=int validator=0;99 defaultValue=0 validityLimit=-1";

constexpr int BlockCount = 4;
constexpr int FirstBlockField = 3;
// Follows the last block: 3 header fields + 4 blocks * 4 fields = 19. The three constants must
// change together with the table.
constexpr int SignalIdField = 19;

} // namespace

MsgGsv::MsgGsv(const QString &talker, QObject *parent)
    : NmeaMessage(talker, QStringLiteral("GSV"), parent)
{
    static const NmeaFieldTable table{
        {"GSV_TotalMessages", "type=int validator=1;9 validityLimit=-1"},
        {"GSV_MessageNumber", "type=int validator=1;9 validityLimit=-1"},
        {"GSV_TotalSatellites", "type=int validator=1;99 validityLimit=-1"},
        {"GSV_SatelliteID_1", satelliteId},
        {"GSV_Elevation_1", elevation},
        {"GSV_Azimuth_1", azimuth},
        {"GSV_SNR_1", snr},
        {"GSV_SatelliteID_2", satelliteId},
        {"GSV_Elevation_2", elevation},
        {"GSV_Azimuth_2", azimuth},
        {"GSV_SNR_2", snr},
        {"GSV_SatelliteID_3", satelliteId},
        {"GSV_Elevation_3", elevation},
        {"GSV_Azimuth_3", azimuth},
        {"GSV_SNR_3", snr},
        {"GSV_SatelliteID_4", satelliteId},
        {"GSV_Elevation_4", elevation},
        {"GSV_Azimuth_4", azimuth},
        {"GSV_SNR_4", snr},
        {"GSV_SignalID", "type=int validator=0;8 validityLimit=-1"},
    };
    initializeFields(table);
}

QList<int> MsgGsv::satelliteValues()
{
    // The cast is unchecked and relies on fields 3 to 19 all being type=int in the table; another
    // type there would make it undefined behaviour.
    auto intField = [this](int index) { return static_cast<ValidatedIntProperty *>(field(index)); };
    auto idField = [&](int block) { return intField(FirstBlockField + 4 * block); };

    const QString received = getFieldsText();
    if (!received.isEmpty()) {
        // Commas plus one is the number of fields; 4 of them are the three header fields and the
        // signal id. With 11 commas there are 12 fields, so (12 - 4) / 4 = 2 blocks. Very short
        // text gives 0, since the division truncates towards zero.
        const int blocks = (received.count(QLatin1Char(',')) + 1 - 4) / 4;
        if (blocks < BlockCount) {
            if (blocks >= 1) {
                // With 2 blocks the signal id arrived at index 3 + 4 * 2 = 11, the third block's
                // satellite id. It is copied to index 19 before the loop below invalidates that
                // field.
                ValidatedIntProperty *signal = intField(SignalIdField);
                signal->setValue(idField(blocks)->value());
            }
            for (int block = blocks; block < BlockCount; ++block)
                idField(block)->setValid(false);
        }
    }

    QList<int> values;
    for (int block = 0; block < BlockCount; ++block) {
        // Only the satellite id decides whether a block counts; its other three values are added
        // without a validity check.
        if (!idField(block)->isValid())
            continue;
        for (int offset = 0; offset < 4; ++offset)
            values.append(intField(FirstBlockField + 4 * block + offset)->value());
        // The signal id is repeated for each block, so the list holds five values per satellite:
        // two valid blocks give ten, none gives an empty list.
        values.append(intField(SignalIdField)->value());
    }
    return values;
}
