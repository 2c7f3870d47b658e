#include "nmea/nmeaerrortype.h"
#include "nmea/nmeamessage.h"
#include "nmea/sentences/handlergga.h"
#include "nmea/sentences/handlergll.h"
#include "nmea/sentences/handlervtg.h"
#include "settings/validatedfloatproperty.h"
#include "settings/validatedintproperty.h"
#include "settings/validatedstringproperty.h"

#include <QtTest>

#include <memory>

namespace {

// The position and course fields of the navigation data, under their names there.
class PositionHolder : public QObject
{
    Q_OBJECT
public:
    PositionHolder()
    {
        static const NmeaFieldTable table{
            {"UtcOfPosition", "type=float validityLimit=15"},
            {"Latitude", "type=float"},
            {"NorthOrSouth", "type=string"},
            {"Longitude", "type=float"},
            {"EastOrWest", "type=string"},
            {"SpeedOverGroundKnots", "type=float"},
            {"SpeedOverGroundKmPerH", "type=float"},
            {"CourseOverGroundTrue", "type=float"},
            {"CourseOverGroundMagnetic", "type=float"},
            {"NumberOfSatellitesInUse", "type=int validator=0;30"},
            {"HorizontalDilutionOfPrecision", "type=float"},
        };
        NmeaMessage::initializeProperties(this, table);
    }
};

// Names of the holder's fields that are valid, in name order.
QStringList validFields(const QObject *holder)
{
    QStringList names;
    for (const QByteArray &name : holder->dynamicPropertyNames()) {
        auto *field = holder->property(name.constData()).value<ValidatedProperty *>();
        if (field && field->isValid())
            names.append(QString::fromLatin1(name));
    }
    names.sort();
    return names;
}

double floatOf(const QObject *holder, const char *name)
{
    return holder->property(name).value<ValidatedFloatProperty *>()->value();
}

std::unique_ptr<NmeaMessage> received(const QString &sentence, const QString &port = QStringLiteral("UDP"))
{
    // "$" talker formatter "," fields, as the receive path splits it.
    const QString address = sentence.section(QLatin1Char(','), 0, 0).mid(1);
    std::unique_ptr<NmeaMessage> message(NmeaMessage::createMessage(address.left(2), address.mid(2)));
    if (!message || message->deserializeParamaters(sentence.mid(address.size() + 2)) != SentenceOk)
        return nullptr;
    message->setPort(port);
    return message;
}

} // namespace

class tst_positionhandlers : public QObject
{
    Q_OBJECT

private slots:
    void ggaTakesOnlyRealFixes_data();
    void ggaTakesOnlyRealFixes();
    void gllNeedsStatusAndMode_data();
    void gllNeedsStatusAndMode();
    void vtgNeedsAMode_data();
    void vtgNeedsAMode();
    void refusedSentenceKeepsTheLastAcceptedForOutput();
};

void tst_positionhandlers::ggaTakesOnlyRealFixes_data()
{
    QTest::addColumn<QString>("sentence");
    QTest::addColumn<bool>("accepted");

    const QString gga = QStringLiteral("$GPGGA,123519.00,5930.5000,N,01803.2000,E,%1,08,0.9,545.4,M,46.9,M,,");
    for (int quality = 0; quality <= 8; ++quality)
        QTest::addRow("quality %d", quality) << gga.arg(quality) << (quality >= 1 && quality <= 5);
    QTest::newRow("too short to carry the quality") << "$GPGGA,123519.00,5930.5000,N,01803.2000,E" << false;
}

void tst_positionhandlers::ggaTakesOnlyRealFixes()
{
    QFETCH(QString, sentence);
    QFETCH(bool, accepted);

    PositionHolder data;
    HandlerGga handler(&data, nullptr);
    handler.handleReceivedMessage(received(sentence).get());

    QCOMPARE(handler.isMessageValid(), accepted);
    if (!accepted) {
        QCOMPARE(validFields(&data), QStringList());
        QCOMPARE(handler.getStoredSentence(), QString());
        return;
    }
    QCOMPARE(validFields(&data), (QStringList{"EastOrWest", "HorizontalDilutionOfPrecision", "Latitude", "Longitude",
                                              "NorthOrSouth", "NumberOfSatellitesInUse", "UtcOfPosition"}));
    QCOMPARE(floatOf(&data, "Latitude"), 5930.5);
    QCOMPARE(floatOf(&data, "Longitude"), 1803.2);
    QCOMPARE(data.property("NumberOfSatellitesInUse").value<ValidatedIntProperty *>()->value(), 8);
    QCOMPARE(handler.getStoredSentence(), sentence.section(QLatin1Char(','), 1));
}

void tst_positionhandlers::gllNeedsStatusAndMode_data()
{
    QTest::addColumn<QString>("sentence");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("A, A") << "$GPGLL,5930.5000,N,01803.2000,E,123519.00,A,A" << true;
    QTest::newRow("A, D") << "$GPGLL,5930.5000,N,01803.2000,E,123519.00,A,D" << true;
    QTest::newRow("A, E") << "$GPGLL,5930.5000,N,01803.2000,E,123519.00,A,E" << false;
    QTest::newRow("V, A") << "$GPGLL,5930.5000,N,01803.2000,E,123519.00,V,A" << false;
    QTest::newRow("six fields: mode N") << "$GPGLL,5930.5000,N,01803.2000,E,123519.00,A" << false;
}

void tst_positionhandlers::gllNeedsStatusAndMode()
{
    QFETCH(QString, sentence);
    QFETCH(bool, accepted);

    PositionHolder data;
    HandlerGll handler(&data, nullptr);
    handler.handleReceivedMessage(received(sentence).get());

    QCOMPARE(handler.isMessageValid(), accepted);
    const QStringList position{"EastOrWest", "Latitude", "Longitude", "NorthOrSouth", "UtcOfPosition"};
    QCOMPARE(validFields(&data), accepted ? position : QStringList());
}

void tst_positionhandlers::vtgNeedsAMode_data()
{
    QTest::addColumn<QString>("sentence");
    QTest::addColumn<bool>("accepted");

    const QString vtg = QStringLiteral("$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K,%1");
    for (const char *mode : {"A", "D", "P"})
        QTest::addRow("mode %s", mode) << vtg.arg(QLatin1String(mode)) << true;
    for (const char *mode : {"E", "M", "S", "N"})
        QTest::addRow("mode %s", mode) << vtg.arg(QLatin1String(mode)) << false;
    QTest::newRow("eight fields: mode N") << "$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K" << false;
}

void tst_positionhandlers::vtgNeedsAMode()
{
    QFETCH(QString, sentence);
    QFETCH(bool, accepted);

    PositionHolder data;
    HandlerVtg handler(&data, nullptr);
    handler.handleReceivedMessage(received(sentence).get());

    QCOMPARE(handler.isMessageValid(), accepted);
    if (!accepted) {
        QCOMPARE(validFields(&data), QStringList());
        return;
    }
    QCOMPARE(validFields(&data), (QStringList{"CourseOverGroundMagnetic", "CourseOverGroundTrue",
                                              "SpeedOverGroundKmPerH", "SpeedOverGroundKnots"}));
    QCOMPARE(floatOf(&data, "CourseOverGroundTrue"), 54.7);
    QCOMPARE(floatOf(&data, "SpeedOverGroundKmPerH"), 10.2);
}

void tst_positionhandlers::refusedSentenceKeepsTheLastAcceptedForOutput()
{
    PositionHolder data;
    HandlerGga handler(&data, nullptr);
    QCOMPARE(handler.getSentencesToSend(), QStringList{"$SDGGA,,,,,,0,,,,,,,,*66\r\n"});

    handler.handleReceivedMessage(received("$GPGGA,123519.00,5930.5000,N,01803.2000,E,1,08,0.9,545.4,M,46.9,M,,").get());
    handler.handleReceivedMessage(received("$GPGGA,123520.00,5930.5100,N,01803.2100,E,0,00,,,,,,,").get());

    QCOMPARE(handler.getSentencesToSend(),
             QStringList{"$SDGGA,123519.00,5930.5000,N,01803.2000,E,1,08,0.9,545.4,M,46.9,M,,*69\r\n"});
}

QTEST_GUILESS_MAIN(tst_positionhandlers)
#include "tst_positionhandlers.moc"
