/*
 * Runs sentences from a data file through two stages and compares the results with the file's
 * expectations. The first test parses a sentence into a message and checks its fields; the second
 * sends the same sentence through the receiving pipeline and checks the error counters and exactly
 * which navigation fields became valid. Both share the fixture reader and the value comparison.
 * Navigation data and error counters are singletons, so the second test clears them before each
 * row.
 */
#include "net450/errorlogger.h"
#include "nmea/externalnmeacontroller.h"
#include "nmea/nmeaframing.h"
#include "nmea/nmeagroupinfo.h"
#include "nmea/nmeahandlercontainer.h"
#include "nmea/nmeahandlerset.h"
#include "nmea/nmeamessage.h"
#include "nmea/sentences/dtmdata.h"
#include "nmea/sentences/gsadata.h"
#include "nmea/sentences/nmeadata.h"
#include "nmea/sentences/rmcdata.h"
#include "nmea/sentences/zdadata.h"
#include "settings/validatedfloatproperty.h"
#include "settings/validatedintproperty.h"
#include "settings/validatedstringproperty.h"
#include "support/messagecapture.h"
#include "support/navigationdatareset.h"

#include <QtTest>

#include <memory>

namespace {

// One line of the data file. The sentence has no CR LF, the outcome is "error " with a code,
// "stored" or another word, and the two lists hold name=value pairs for the parsed message and for
// the navigation data.
struct Fixture
{
    QString name;
    QString port;
    QString sentence;
    QString outcome;
    QStringList values;
    QStringList stored;
};

QVector<Fixture> readFixtures()
{
    QVector<Fixture> fixtures;
    QFile file(QFINDTESTDATA("data/equipment.tsv"));
    // A missing file gives an empty list, which decodedValues_data turns into a failure.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return fixtures;
    while (!file.atEnd()) {
        const QString line = QString::fromLatin1(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList columns = line.split(QLatin1Char('\t'));
        // Reading with value() lets a line end early: absent columns become empty. The pairs are
        // split at spaces, so an expected value cannot contain one.
        fixtures.append({columns.value(0), columns.value(1), columns.value(2), columns.value(3),
                         columns.value(4).split(QLatin1Char(' '), Qt::SkipEmptyParts),
                         columns.value(5).split(QLatin1Char(' '), Qt::SkipEmptyParts)});
    }
    return fixtures;
}

// A field holds the text's value: same number, same letters; empty means not valid.
bool holds(ValidatedProperty *field, const QString &text, QString *why)
{
    if (text.isEmpty()) {
        *why = QStringLiteral("valid, expected empty");
        return !field->isValid();
    }
    *why = QStringLiteral("holds ") + field->toVariant().toString();
    // The reason is written before the checks and therefore also when the field matches. It means
    // something only after a result of false.
    if (!field->isValid())
        return false;
    // The tolerance is relative above 1 and absolute below: 5930.5 may be off by about 0.000006,
    // and 0.08 by 0.000000001.
    if (auto *real = qobject_cast<ValidatedFloatProperty *>(field))
        return qAbs(real->value() - text.toDouble()) <= 1e-9 * qMax(1.0, qAbs(text.toDouble()));
    if (auto *whole = qobject_cast<ValidatedIntProperty *>(field))
        return whole->value() == text.toInt();
    // What is neither float nor int is taken to be a text field, compared letter by letter.
    return qobject_cast<ValidatedStringProperty *>(field)->value() == text;
}

// "prefix.name" of every valid field of the holder.
void collectValid(const QObject *holder, const QString &prefix, QMap<QString, ValidatedProperty *> *valid)
{
    for (const QByteArray &name : holder->dynamicPropertyNames()) {
        auto *field = holder->property(name.constData()).value<ValidatedProperty *>();
        // Properties that are not validated fields give a null pointer and are skipped. Records
        // sharing a prefix also share its names: an equal name replaces the entry inserted
        // earlier.
        if (field && field->isValid())
            valid->insert(prefix + QString::fromLatin1(name), field);
    }
}

} // namespace

class tst_equipmentsentences : public QObject
{
    Q_OBJECT

private slots:
    void decodedValues_data();
    void decodedValues();
    void storedValues_data();
    void storedValues();
};

void tst_equipmentsentences::decodedValues_data()
{
    QTest::addColumn<QString>("sentence");
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<QStringList>("values");

    const QVector<Fixture> fixtures = readFixtures();
    // Without this check a missing file would leave both tests without rows.
    QVERIFY2(fixtures.size() > 20, "fixture file missing or short");
    for (const Fixture &fixture : fixtures)
        QTest::newRow(qPrintable(fixture.name)) << fixture.sentence << fixture.outcome << fixture.values;
}

void tst_equipmentsentences::decodedValues()
{
    QFETCH(QString, sentence);
    QFETCH(QString, outcome);
    QFETCH(QStringList, values);

    QString checked = sentence + QStringLiteral("\r\n");
    // Framing and checksum must be right even in the rows that expect an error, so that the error
    // comes from the fields.
    QCOMPARE(checkNmeaSentence(checked), SentenceOk);

    // Takes what lies between the dollar sign and the asterisk. With the asterisk at index 8,
    // seven characters from index 1 are taken.
    const QString body = sentence.mid(1, sentence.lastIndexOf(QLatin1Char('*')) - 1);
    const QString address = body.section(QLatin1Char(','), 0, 0);
    // The first two letters of the address are the talker, the rest is the formatter.
    std::unique_ptr<NmeaMessage> message(NmeaMessage::createMessage(address.left(2), address.mid(2)));
    QVERIFY(message);
    const int result = message->deserializeParamaters(body.mid(address.size() + 1));
    if (outcome.startsWith(QLatin1String("error "))) {
        // The code follows the six characters of "error ". The fields of a refused sentence are
        // not compared.
        QCOMPARE(result, outcome.mid(6).toInt());
        return;
    }
    QCOMPARE(result, int(SentenceOk));
    for (const QString &value : qAsConst(values)) {
        const QString name = value.section(QLatin1Char('='), 0, 0);
        ValidatedProperty *field = message->field(name.toLatin1());
        QVERIFY2(field, qPrintable(name));
        QString why;
        // Everything after the first equals sign is the expected value. "Name=" with nothing after
        // it demands that the field is not valid.
        QVERIFY2(holds(field, value.section(QLatin1Char('='), 1), &why), qPrintable(value + QStringLiteral(": ") + why));
    }
}

void tst_equipmentsentences::storedValues_data()
{
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("sentence");
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<QStringList>("stored");

    for (const Fixture &fixture : readFixtures())
        QTest::newRow(qPrintable(fixture.name)) << fixture.port << fixture.sentence << fixture.outcome << fixture.stored;
}

void tst_equipmentsentences::storedValues()
{
    QFETCH(QString, port);
    QFETCH(QString, sentence);
    QFETCH(QString, outcome);
    QFETCH(QStringList, stored);

    NavigationDataReset::invalidateAll();
    ErrorLogger *errors = ErrorLogger::getInstance();
    errors->resetCounters();
    // A registry of its own with the echo sounder set, declared before the pipeline that points to
    // it, so it is destroyed after it.
    NmeaHandlerContainer registry({&NmeaHandlerSet::echoSounderSet()}, nullptr);
    ExternalNmeaController pipeline;
    pipeline.setHandlerContainer(&registry);

    MessageCapture quiet;
    const Port received = stringToPort(port);
    // The list is handled before the call returns, so counters and data can be read right away.
    pipeline.handleReceivedNmeaList(NmeaGroupInfo({sentence + QStringLiteral("\r\n")}, received));

    const bool faulty = outcome.startsWith(QLatin1String("error "));
    // A faulty sentence is counted once under its own code and arrival port.
    QCOMPARE(errors->getNmeaErrorCount(faulty ? NmeaErrorType(outcome.mid(6).toInt()) : FieldLengthError, received),
             faulty ? 1 : 0);
    // The sum of both field errors shows that the fault was not counted under the other kind as
    // well. It also means that an error row must expect one of these two codes.
    QCOMPARE(errors->getNmeaErrorCount(InvalidValueError, received) + errors->getNmeaErrorCount(FieldLengthError, received),
             faulty ? 1 : 0);

    NmeaData *data = NmeaData::getInstance();
    QMap<QString, ValidatedProperty *> valid;
    collectValid(data, QString(), &valid);
    collectValid(data->zdaData(), QStringLiteral("Current."), &valid);
    for (int source : {1, 2}) {
        // The source fed by the row's port is named "Record.", the remaining one "Other.", so the
        // file need not know source numbers and a value stored for the wrong source is noticed.
        const QString prefix = source == NmeaData::gnssSource(port) ? QStringLiteral("Record.") : QStringLiteral("Other.");
        collectValid(data->gpsRmcData(source), prefix, &valid);
        collectValid(data->gpsDtmData(source), prefix, &valid);
        collectValid(data->gpsZdaData(source), prefix, &valid);
        collectValid(data->gpsGsaData(source), prefix, &valid);
    }
    QStringList expectedNames;
    for (const QString &value : qAsConst(stored))
        expectedNames.append(value.section(QLatin1Char('='), 0, 0));
    // The keys of a QMap come in ascending order, so the expected names must be sorted likewise.
    expectedNames.sort();
    // An exact match of names: a field that turned valid without being expected fails the row too.
    QCOMPARE(valid.keys(), expectedNames);
    // Rows with another outcome, errors among them, must expect nothing to be stored.
    if (outcome != QLatin1String("stored"))
        QVERIFY(stored.isEmpty());
    for (const QString &value : qAsConst(stored)) {
        QString why;
        // The lookup cannot come back empty, because the names were compared above and a mismatch
        // ends the test there.
        QVERIFY2(holds(valid.value(value.section(QLatin1Char('='), 0, 0)), value.section(QLatin1Char('='), 1), &why),
                 qPrintable(value + QStringLiteral(": ") + why));
    }
}

QTEST_GUILESS_MAIN(tst_equipmentsentences)
#include "tst_equipmentsentences.moc"
