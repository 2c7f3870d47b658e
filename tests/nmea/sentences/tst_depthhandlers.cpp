#include "nmea/nmeaerrortype.h"
#include "nmea/nmeamessage.h"
#include "nmea/sentences/handlerdbk.h"
#include "nmea/sentences/handlerdbs.h"
#include "nmea/sentences/handlerdbt.h"
#include "nmea/sentences/handlerdpt.h"
#include "settings/validatedfloatproperty.h"

#include <QtTest>

#include <memory>

namespace {

// The depth fields of the navigation data, under their names there.
class DepthHolder : public QObject
{
    Q_OBJECT
public:
    DepthHolder()
    {
        static const NmeaFieldTable table{
            {"DepthBlwTransducerFeet", "type=float"},
            {"DepthBlwTransducerMeters", "type=float"},
            {"DepthBlwTransducerFathoms", "type=float"},
            {"OffsetFromTransducerMeters", "type=float"},
            {"MaximumRangeScale", "type=float"},
            {"DepthBlwSurfaceFeet", "type=float"},
            {"DepthBlwSurfaceMeters", "type=float"},
            {"DepthBlwSurfaceFathoms", "type=float"},
            {"DepthBlwKeelFeet", "type=float"},
            {"DepthBlwKeelMeters", "type=float"},
            {"DepthBlwKeelFathoms", "type=float"},
            {"DepthBlwTransducerMetersFromLOG", "type=float"},
        };
        m_table = &table;
        m_fields = NmeaMessage::initializeProperties(this, table);
    }
    ValidatedFloatProperty *field(const char *name) const
    {
        return property(name).value<ValidatedFloatProperty *>();
    }
    // Names of the fields that are valid, for "changes nothing else".
    QStringList validFields() const
    {
        QStringList names;
        for (int i = 0; i < m_fields.size(); ++i) {
            if (m_fields.at(i)->isValid())
                names.append(QString::fromLatin1(m_table->nameAt(i)));
        }
        return names;
    }

private:
    const NmeaFieldTable *m_table = nullptr;
    QVector<ValidatedProperty *> m_fields;
};

std::unique_ptr<NmeaMessage> received(const QString &talker, const QString &formatter, const QString &fields)
{
    std::unique_ptr<NmeaMessage> message(NmeaMessage::createMessage(talker, formatter));
    if (message) {
        if (message->deserializeParamaters(fields) != SentenceOk)
            message.reset();
        else
            message->setPort(QStringLiteral("UDP"));
    }
    return message;
}

} // namespace

class tst_depthhandlers : public QObject
{
    Q_OBJECT

private slots:
    void dptTakesOnlyTheSpeedLogsDepth_data();
    void dptTakesOnlyTheSpeedLogsDepth();
    void depthSentencesWriteTheirOwnValues();
    void unitLetterOtherThanTheSchemaDropsTheSentence_data();
    void unitLetterOtherThanTheSchemaDropsTheSentence();
    void outgoingSentences();
};

void tst_depthhandlers::dptTakesOnlyTheSpeedLogsDepth_data()
{
    QTest::addColumn<QString>("talker");
    QTest::addColumn<QString>("fields");
    QTest::addColumn<bool>("stored");

    QTest::newRow("II") << "II" << "12.3,0.5,100" << true;
    QTest::newRow("SD") << "SD" << "12.3,0.5,100" << false;
    QTest::newRow("ii in lower case") << "ii" << "12.3,0.5,100" << false;
    QTest::newRow("II without depth") << "II" << ",0.5,100" << false;
}

void tst_depthhandlers::dptTakesOnlyTheSpeedLogsDepth()
{
    QFETCH(QString, talker);
    QFETCH(QString, fields);
    QFETCH(bool, stored);

    DepthHolder data;
    HandlerDpt handler(&data, nullptr);
    handler.handleReceivedMessage(received(talker, QStringLiteral("DPT"), fields).get());

    if (!stored) {
        QCOMPARE(data.validFields(), QStringList());
        return;
    }
    QCOMPARE(data.validFields(), QStringList{"DepthBlwTransducerMetersFromLOG"});
    QCOMPARE(data.field("DepthBlwTransducerMetersFromLOG")->value(), 12.3);
}

void tst_depthhandlers::depthSentencesWriteTheirOwnValues()
{
    DepthHolder data;
    HandlerDbt dbt(&data, nullptr);
    HandlerDbs dbs(&data, nullptr);
    HandlerDbk dbk(&data, nullptr);

    dbt.handleReceivedMessage(received("SD", "DBT", "25.9,f,7.9,M,4.3,F").get());
    // Empty depths leave the values of the last sentence that carried them.
    dbt.handleReceivedMessage(received("II", "DBT", ",f,7.5,M,,F").get());
    QCOMPARE(data.field("DepthBlwTransducerFeet")->value(), 25.9);
    QCOMPARE(data.field("DepthBlwTransducerMeters")->value(), 7.5);
    QCOMPARE(data.field("DepthBlwTransducerFathoms")->value(), 4.3);

    dbk.handleReceivedMessage(received("SD", "DBK", "20.3,f,6.2,M,3.4,F").get());
    dbs.handleReceivedMessage(received("SD", "DBS", ",f,9.2,M,,F").get());
    QCOMPARE(data.field("DepthBlwTransducerMeters")->value(), 7.5);
    QCOMPARE(data.field("DepthBlwKeelMeters")->value(), 6.2);
    QCOMPARE(data.validFields(), (QStringList{"DepthBlwTransducerFeet", "DepthBlwTransducerMeters",
                                              "DepthBlwTransducerFathoms", "DepthBlwSurfaceMeters",
                                              "DepthBlwKeelFeet", "DepthBlwKeelMeters", "DepthBlwKeelFathoms"}));
}

void tst_depthhandlers::unitLetterOtherThanTheSchemaDropsTheSentence_data()
{
    QTest::addColumn<QString>("fields");
    QTest::addColumn<int>("error");

    QTest::newRow("ft for feet") << "25.9,ft,7.9,M,4.3,F" << int(FieldLengthError);
    QTest::newRow("F for feet") << "25.9,F,7.9,M,4.3,F" << int(InvalidValueError);
    QTest::newRow("m for metres") << "25.9,f,7.9,m,4.3,F" << int(InvalidValueError);
    QTest::newRow("no fathoms letter") << "25.9,f,7.9,M,4.3," << int(InvalidValueError);
}

void tst_depthhandlers::unitLetterOtherThanTheSchemaDropsTheSentence()
{
    QFETCH(QString, fields);
    QFETCH(int, error);

    std::unique_ptr<NmeaMessage> message(NmeaMessage::createMessage("SD", "DBT"));
    QCOMPARE(message->deserializeParamaters(fields), error);
}

void tst_depthhandlers::outgoingSentences()
{
    DepthHolder data;
    HandlerDbt dbt(&data, nullptr);
    HandlerDpt dpt(&data, nullptr);
    QCOMPARE(dbt.getSentencesToSend(), QStringList{"$SDDBT,,f,,M,,F*28\r\n"});

    dbt.handleReceivedMessage(received("II", "DBT", ",f,7.46,M,,F").get());
    data.field("MaximumRangeScale")->setValue(120.0);
    QCOMPARE(dbt.getSentencesToSend(), QStringList{"$SDDBT,,f,7.5,M,,F*04\r\n"});
    QCOMPARE(dpt.getSentencesToSend(), QStringList{"$SDDPT,7.5,,120*64\r\n"});
}

QTEST_GUILESS_MAIN(tst_depthhandlers)
#include "tst_depthhandlers.moc"
