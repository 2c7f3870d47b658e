/*
 * Checks the data records that keep the values of navigation sentences as dynamic properties, each
 * holding a ValidatedProperty pointer. One test compares a new record's fields with a written list
 * of names, kinds and order; the other lets an NmeaHandler copy a parsed sentence into a record
 * and compares the two field by field. Both are driven by data rows that carry a factory, so every
 * row works on a record of its own. The records share their field names with the sentences, and
 * that is what connects the two.
 */
#include "nmea/nmeaerrortype.h"
#include "nmea/nmeahandler.h"
#include "nmea/nmeamessage.h"
#include "nmea/sentences/dtmdata.h"
#include "nmea/sentences/ggadata.h"
#include "nmea/sentences/gsadata.h"
#include "nmea/sentences/pvrldatdata.h"
#include "nmea/sentences/pvrldptdata.h"
#include "nmea/sentences/rmcdata.h"
#include "settings/validatedfloatproperty.h"
#include "settings/validatedintproperty.h"
#include "settings/validatedstringproperty.h"

#include <QtTest>

#include <functional>
#include <memory>

namespace {

using RecordFactory = std::function<QObject *()>;

// "name:kind" for each field, kind f, i or s, in the order the fields were made.
QStringList fieldsOf(const QObject *record)
{
    QStringList fields;
    // The result follows the order in which dynamicPropertyNames() gives the names, so a field
    // made in another place shows up as a difference.
    for (const QByteArray &name : record->dynamicPropertyNames()) {
        auto *field = record->property(name.constData()).value<ValidatedProperty *>();
        // A dynamic property that holds something else converts to null and is passed over.
        if (!field)
            continue;
        // Whatever is neither float nor int is reported as 's'; a further kind of property would
        // need its own test here to be told apart.
        const char kind = qobject_cast<ValidatedFloatProperty *>(field) ? 'f'
            : qobject_cast<ValidatedIntProperty *>(field)                ? 'i'
                                                                         : 's';
        fields.append(QString::fromLatin1(name) + QLatin1Char(':') + QLatin1Char(kind));
    }
    return fields;
}

} // namespace

// QFETCH and addColumn need the factory as a meta-type, and the macro has to stand outside any
// namespace.
Q_DECLARE_METATYPE(RecordFactory)

class tst_navigationrecords : public QObject
{
    Q_OBJECT

private slots:
    void recordsDeclareTheirFields_data();
    void recordsDeclareTheirFields();
    void recordsTakeTheirSentenceByName_data();
    void recordsTakeTheirSentenceByName();
};

void tst_navigationrecords::recordsDeclareTheirFields_data()
{
    QTest::addColumn<RecordFactory>("create");
    QTest::addColumn<QStringList>("fields");

    QStringList gsa{"GSA_Mode:s", "GSA_ModeNumber:i"};
    // Twelve satellite fields, GSA_SatelliteID_1 to GSA_SatelliteID_12, between the two mode
    // fields and the three precision fields, 17 in all.
    for (int i = 1; i <= 12; ++i)
        gsa.append(QStringLiteral("GSA_SatelliteID_%1:i").arg(i));
    gsa << "GSA_PDOP:f" << "GSA_HDOP:f" << "GSA_VDOP:f";
    // The lambda is wrapped explicitly because a row value must have exactly the type of its
    // column. A factory is stored since a QObject cannot be copied into the row.
    QTest::newRow("GsaData") << RecordFactory([] { return new GsaData; }) << gsa;
    QTest::newRow("PvrlDptData") << RecordFactory([] { return new PvrlDptData; })
                                 << QStringList{"DepthBlwTransducerMeters:f", "OffsetFromTransducerMeters:f",
                                                "MaximumRangeScale:f", "BottomEchoStrength:i",
                                                "TransducerFrequency:i", "TransducerPosition:s"};
    QTest::newRow("PvrlDatData") << RecordFactory([] { return new PvrlDatData; })
                                 << QStringList{"FwdSpeed:f", "FwdSignalQuality:i", "AftSpeed:f",
                                                "AftSignalQuality:i", "Temperature:f", "TiltDegX:f",
                                                "TiltDegY:f", "TiltDegZ:f"};
}

void tst_navigationrecords::recordsDeclareTheirFields()
{
    QFETCH(RecordFactory, create);
    QFETCH(QStringList, fields);

    // The factories create records without a parent, so the pointer here is the sole owner.
    const std::unique_ptr<QObject> record(create());
    QCOMPARE(fieldsOf(record.get()), fields);
    for (const QByteArray &name : record->dynamicPropertyNames()) {
        auto *field = record->property(name.constData()).value<ValidatedProperty *>();
        // Before any sentence has arrived a field must not pass for a measured value.
        QVERIFY2(!field->isValid(), name.constData());
        QCOMPARE(field->validityLimit(), 10);
    }
}

void tst_navigationrecords::recordsTakeTheirSentenceByName_data()
{
    QTest::addColumn<RecordFactory>("create");
    QTest::addColumn<QString>("formatter");
    QTest::addColumn<QString>("fields");

    // The rows leave no field of their sentence empty, because the test expects each one to end up
    // valid. A new row has to do the same.
    QTest::newRow("GgaData") << RecordFactory([] { return new GgaData; }) << "GGA"
                             << "123519.00,5930.5000,N,01803.2000,E,2,08,0.9,545.4,M,46.9,M,3.0,0136";
    QTest::newRow("RmcData") << RecordFactory([] { return new RmcData; }) << "RMC"
                             << "123519.00,A,5930.5000,N,01803.2000,E,12.5,054.7,230394,3.1,W,A,S";
    QTest::newRow("DtmData") << RecordFactory([] { return new DtmData; }) << "DTM"
                             << "999,A,0.08,N,0.07,E,-47.7,W84";
}

void tst_navigationrecords::recordsTakeTheirSentenceByName()
{
    QFETCH(RecordFactory, create);
    QFETCH(QString, formatter);
    QFETCH(QString, fields);

    const std::unique_ptr<QObject> record(create());
    std::unique_ptr<NmeaMessage> sentence(NmeaMessage::createMessage(QStringLiteral("GP"), formatter));
    QCOMPARE(sentence->deserializeParamaters(fields), int(SentenceOk));
    // The handler is tied to the record and to the formatter; handling the message writes the
    // sentence's fields into the record's properties of the same name.
    NmeaHandler handler(record.get(), formatter, false);
    handler.handleReceivedMessage(sentence.get());

    // Every field of the sentence has its counterpart, of its kind, and now holds its value.
    QCOMPARE(record->dynamicPropertyNames().size(), sentence->fieldCount());
    for (int i = 0; i < sentence->fieldCount(); ++i) {
        auto *kept = record->property(sentence->fieldName(i).constData()).value<ValidatedProperty *>();
        QVERIFY2(kept, sentence->fieldName(i).constData());
        // A class has one meta-object, so equal pointers mean the same kind of property and not
        // just a common base.
        QCOMPARE(kept->metaObject(), sentence->field(i)->metaObject());
        QVERIFY2(kept->isValid(), sentence->fieldName(i).constData());
        QCOMPARE(kept->toString(), sentence->field(i)->toString());
    }
}

QTEST_GUILESS_MAIN(tst_navigationrecords)
#include "tst_navigationrecords.moc"
