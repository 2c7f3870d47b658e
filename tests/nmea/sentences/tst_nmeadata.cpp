/*
 * Checks NmeaData, the process-wide holder of received navigation values: its fields and their
 * defaults, the conversion of positions to degrees, the expiry of values and the records kept for
 * each satellite receiver. As the holder is a singleton, what one test writes is still there in
 * the next. Qt Test runs the slots in the order of their declaration, so the two that need an
 * untouched holder come first. The expiry test invalidates everything before it starts, and time
 * is advanced by firing the shared validity timer by hand.
 */
#include "nmea/nmeaerrortype.h"
#include "nmea/nmeamessage.h"
#include "nmea/sentences/handlergga.h"
#include "nmea/sentences/nmeadata.h"
#include "nmea/sentences/pvrldptdata.h"
#include "nmea/sentences/rmcdata.h"
#include "nmea/sentences/zdadata.h"
#include "settings/validatedfloatproperty.h"
#include "settings/validatedstringproperty.h"
#include "support/navigationdatareset.h"
#include "support/timerdriver.h"

#include <QtTest>

#include <cmath>
#include <memory>

class tst_nmeadata : public QObject
{
    Q_OBJECT

private slots:
    // First: they look at the holder as nothing has touched it.
    void freshHolder();
    // Has to run before degrees() stores a position and a hemisphere.
    void degreesWithoutPosition();

    void degrees_data();
    void degrees();
    void positionExpires();
    void recordsPerSource();
};

void tst_nmeadata::freshHolder()
{
    NmeaData *data = NmeaData::getInstance();
    QCOMPARE(NmeaData::getInstance(), data);
    QCOMPARE(data->parent(), nullptr);
    QCOMPARE(data->dynamicPropertyNames().size(), 55);

    // Fields with a default start valid with it; every other starts not valid.
    QStringList valid;
    for (const QByteArray &name : data->dynamicPropertyNames()) {
        ValidatedProperty *field = data->field(name.constData());
        QVERIFY2(field, name.constData());
        if (field->isValid())
            valid.append(QString::fromLatin1(name) + QLatin1Char('=') + field->toString());
    }
    QCOMPARE(valid, (QStringList{"THS_ModeIndicator=V", "StatusWaterSpeed=V", "StatusSternWaterSpeed=V",
                                 "VBWX_Wx7StatusWaterSpeed=V", "StatusGroundSpeed=V", "StatusSternGroundSpeed=V"}));
    // The named getter and the lookup by name must lead to the same object, not to two copies of
    // the time.
    QCOMPARE(data->field("UtcOfPosition"), data->getUtcOfPosition());
    QCOMPARE(data->field("UtcOfPosition")->validityLimit(), 15);
    QCOMPARE(data->field("Latitude")->validityLimit(), 10);
    // objectName is a property of QObject itself and Heading is not a name the holder knows; in
    // both cases the lookup gives null.
    QCOMPARE(data->field("objectName"), nullptr);
    QCOMPARE(data->field("Heading"), nullptr);

    QCOMPARE(data->zdaData()->parent(), data);
    QCOMPARE(data->pvrlDptData()->parent(), data);
    // No product of this system is a speed log with sensor records.
    QCOMPARE(data->pvrlDatData(), nullptr);
}

void tst_nmeadata::degreesWithoutPosition()
{
    const double latitude = NmeaData::getInstance()->latitudeDegrees();
    QCOMPARE(latitude, 0.0);
    // With no hemisphere stored the result is negated, which turns 0 into -0.0. That compares
    // equal to 0.0, so the sign has to be looked at separately.
    QVERIFY(std::signbit(latitude));
}

void tst_nmeadata::degrees_data()
{
    QTest::addColumn<QByteArray>("valueName");
    QTest::addColumn<QByteArray>("hemisphereName");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("hemisphere");
    QTest::addColumn<double>("degrees");

    // Values are degrees times 100 plus minutes: 5930.5 is 59 degrees and 30.5 minutes, and 59 +
    // 30.5 / 60 = 59.508333. Just a capital N or E gives a positive result; S and W, but also "n"
    // and an empty hemisphere, give a negative one.
    QTest::newRow("5930.5 N") << QByteArray("Latitude") << QByteArray("NorthOrSouth") << 5930.5 << "N" << 59.508333;
    QTest::newRow("5930.5 S") << QByteArray("Latitude") << QByteArray("NorthOrSouth") << 5930.5 << "S" << -59.508333;
    QTest::newRow("5930.5 n") << QByteArray("Latitude") << QByteArray("NorthOrSouth") << 5930.5 << "n" << -59.508333;
    QTest::newRow("0030.0 N") << QByteArray("Latitude") << QByteArray("NorthOrSouth") << 30.0 << "N" << 0.5;
    QTest::newRow("01803.2 E") << QByteArray("Longitude") << QByteArray("EastOrWest") << 1803.2 << "E" << 18.053333;
    QTest::newRow("12118.85961 W") << QByteArray("Longitude") << QByteArray("EastOrWest") << 12118.85961 << "W"
                                   << -121.314327;
    QTest::newRow("17959.99 empty") << QByteArray("Longitude") << QByteArray("EastOrWest") << 17959.99 << ""
                                    << -179.999833;
}

void tst_nmeadata::degrees()
{
    QFETCH(QByteArray, valueName);
    QFETCH(QByteArray, hemisphereName);
    QFETCH(double, value);
    QFETCH(QString, hemisphere);
    QFETCH(double, degrees);

    NmeaData *data = NmeaData::getInstance();
    // The casts are unchecked, so a row must name a float field first and a string field second.
    static_cast<ValidatedFloatProperty *>(data->field(valueName.constData()))->setValue(value);
    static_cast<ValidatedStringProperty *>(data->field(hemisphereName.constData()))->setValue(hemisphere);
    // The stored value is read in single precision, about a metre on the ground.
    const double result = valueName == "Latitude" ? data->latitudeDegrees() : data->longitudeDegrees();
    // At 17959.99 neighbouring single-precision numbers lie about 0.002 minutes apart. Rounding
    // can thus be off by 0.001 minutes, some 1.6e-5 degrees, which the limit of 2e-5 just admits.
    QVERIFY2(qAbs(result - degrees) < 2e-5, qPrintable(QString::number(result, 'f', 7)));
}

void tst_nmeadata::positionExpires()
{
    // degrees() has left the position fields valid; without this their old state would mix with
    // that of the sentence below.
    NavigationDataReset::invalidateAll();
    NmeaData *data = NmeaData::getInstance();
    std::unique_ptr<NmeaMessage> gga(NmeaMessage::createMessage("GP", "GGA"));
    QCOMPARE(gga->deserializeParamaters("123519.00,5930.5000,N,01803.2000,E,1,08,0.9,545.4,M,46.9,M,,"), int(SentenceOk));
    HandlerGga handler;
    handler.handleReceivedMessage(gga.get());
    QVERIFY(data->field("Latitude")->isValid() && data->getUtcOfPosition()->isValid());

    QTimer *ticks = ValidatedProperty::validityTimer();
    // A limit of 10 means valid through the tenth tick and expired at the eleventh.
    QVERIFY(TimerDriver::fire(ticks, 10));
    QVERIFY(data->field("Latitude")->isValid());
    QVERIFY(TimerDriver::fire(ticks, 1));
    QVERIFY(!data->field("Latitude")->isValid());
    QVERIFY(!data->field("NumberOfSatellitesInUse")->isValid());
    // 10 + 1 + 4 makes 15 ticks, the limit of the time field, so it outlasts the position by five
    // and goes at the sixteenth.
    QVERIFY(TimerDriver::fire(ticks, 4));
    QVERIFY(data->getUtcOfPosition()->isValid());
    QVERIFY(TimerDriver::fire(ticks, 1));
    QVERIFY(!data->getUtcOfPosition()->isValid());
}

void tst_nmeadata::recordsPerSource()
{
    NmeaData *data = NmeaData::getInstance();
    QVERIFY(data->gpsRmcData(1) != data->gpsRmcData(2));
    QVERIFY(data->gpsGsaData(1) != data->gpsGsaData(2));
    QVERIFY(data->gpsDtmData(1) != data->gpsDtmData(2));
    QVERIFY(data->gpsZdaData(1) != data->gpsZdaData(2));
    QVERIFY(data->gpsZdaData(1) != data->zdaData() && data->gpsZdaData(2) != data->zdaData());
    // A number that is neither 1 nor 2 falls back to the records of source 2 and does not give
    // null.
    for (int other : {0, 3, -1}) {
        QCOMPARE(data->gpsRmcData(other), data->gpsRmcData(2));
        QCOMPARE(data->gpsGsaData(other), data->gpsGsaData(2));
        QCOMPARE(data->gpsDtmData(other), data->gpsDtmData(2));
        QCOMPARE(data->gpsZdaData(other), data->gpsZdaData(2));
    }
    // Unlike zdaData(), this record is not a child of the holder.
    QCOMPARE(data->gpsRmcData(1)->parent(), nullptr);
    QCOMPARE(NmeaData::gnssSource(QStringLiteral("Serial_1")), 1);
    // The port name must match Serial_1 as a whole: Add_Serial_1 contains it and still belongs to
    // source 2, as does an empty name.
    for (const char *port : {"Serial_2", "Serial_3", "UDP", "Add_Serial_1", ""})
        QCOMPARE(NmeaData::gnssSource(QString::fromLatin1(port)), 2);
}

QTEST_GUILESS_MAIN(tst_nmeadata)
#include "tst_nmeadata.moc"
