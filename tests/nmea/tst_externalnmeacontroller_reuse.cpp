/*
 * Checks that sentence objects used again for a later group carry nothing over from an earlier
 * one. Groups go through an ExternalNmeaController to recording handlers, which turn each message
 * into a list of strings in g_handled; the expected lists come from the same readable() applied to
 * an object built for that one sentence. The container is built once for the run, while init()
 * clears the recordings and error counts and makes a new controller before every row, so the reuse
 * under test is between the groups of one row.
 */
#include "net450/errorlogger.h"
#include "nmea/externalnmeacontroller.h"
#include "nmea/nmeaframing.h"
#include "nmea/nmeahandler.h"
#include "nmea/nmeahandlercontainer.h"
#include "nmea/nmeahandlerregistration.h"
#include "nmea/nmeahandlerset.h"
#include "nmea/nmeamessage.h"
#include "settings/validatedproperty.h"
#include "support/messagecapture.h"

#include <QtTest>

#include <memory>

// Received sentence objects are reused from one group to the next: each
// handler must still see exactly the values of its own sentence.

namespace {

// What a handler can read of a received sentence.
QStringList readable(NmeaMessage *message)
{
    // Two messages compare equal when address, fields text, port, source SFI and each field's
    // state agree. Validity and null are written apart from the value, so a field with the right
    // text but a stale flag still differs.
    QStringList values{message->getTalker() + message->getFormatter(), message->getFieldsText(),
                       message->getPort(), message->getSourceSfi()};
    for (int i = 0; i < message->fieldCount(); ++i) {
        ValidatedProperty *field = message->property(message->fieldName(i).constData()).value<ValidatedProperty *>();
        values << QString::fromLatin1(message->fieldName(i)) + (field->isValid() ? QStringLiteral(" valid ") : QStringLiteral(" invalid "))
                      + field->toString() + (field->isNotNull() ? QString() : QStringLiteral(" null"));
    }
    return values;
}

QList<QStringList> g_handled;

class RecordingHandler : public NmeaHandler
{
    Q_OBJECT
public:
    RecordingHandler(QObject *parent, const char *formatter)
        : NmeaHandler(nullptr, QString::fromLatin1(formatter), false, parent)
    {
    }

    // Stores text, not the pointer: the object may be filled again for a later group, and a kept
    // pointer would then show that group's values.
    void handleReceivedMessage(NmeaMessage *received) override { g_handled.append(readable(received)); }
};

NmeaHandler *createGsv(QObject *parent) { return new RecordingHandler(parent, "GSV"); }
NmeaHandler *createAlr(QObject *parent) { return new RecordingHandler(parent, "ALR"); }

QString framed(const QString &body)
{
    return QLatin1Char('$') + body + QLatin1Char('*') + calculateNmeaChecksum(body) + QStringLiteral("\r\n");
}

// What a sentence object built anew for the sentence holds for a handler.
QStringList asNewObject(const QString &body)
{
    // For GPGSV,3,1,11 the address is GPGSV, split into talker GP and formatter GSV, and the
    // fields text is 3,1,11 without a leading comma.
    const QString address = body.section(QLatin1Char(','), 0, 0);
    const std::unique_ptr<NmeaMessage> message(NmeaMessage::createMessage(address.left(2), address.mid(2)));
    message->deserializeParamaters(body.section(QLatin1Char(','), 1));
    // Port and source SFI must match what group() passes, UDP and GP0001, since readable() lists
    // both.
    message->setPort(QStringLiteral("UDP"));
    message->setSourceSfi(QStringLiteral("GP0001"));
    return readable(message.get());
}

NmeaGroupInfo group(const QStringList &bodies)
{
    QStringList sentences;
    for (const QString &body : bodies)
        sentences << framed(body);
    return NmeaGroupInfo(QStringLiteral("GP0001"), QStringList(), sentences, UDP, StandardMessage);
}

} // namespace

class tst_externalnmeacontroller_reuse : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void groupsSeeTheirOwnValues_data();
    void groupsSeeTheirOwnValues();
    void refusedGroupLeavesNoValues_data();
    void refusedGroupLeavesNoValues();

private:
    // Declared before m_controller, so it is destroyed after the controller that was given its
    // address.
    std::unique_ptr<NmeaHandlerContainer> m_container;
    std::unique_ptr<ExternalNmeaController> m_controller;
};

void tst_externalnmeacontroller_reuse::initTestCase()
{
    // Registered after the catalogue's, so these replace its GSV and ALR handlers.
    static const NmeaHandlerRegistration gsv(NmeaHandlerRegistration::Standard, "GSV", &createGsv);
    static const NmeaHandlerRegistration alr(NmeaHandlerRegistration::Standard, "ALR", &createAlr);
    static const NmeaHandlerSet set("recording set", {{NmeaHandlerRegistration::Standard, "GSV"},
                                                      {NmeaHandlerRegistration::Standard, "ALR"}});
    m_container.reset(new NmeaHandlerContainer({&set}, nullptr));
    // Makes sure the replacement took effect; if this fails, QtTest runs none of the test
    // functions.
    QVERIFY(qobject_cast<RecordingHandler *>(m_container->getHandler(QStringLiteral("GP"), QStringLiteral("GSV"))));
}

void tst_externalnmeacontroller_reuse::init()
{
    g_handled.clear();
    // The logger outlives a row, and the tests compare its total with exactly 0 and 1, so earlier
    // counts must be gone.
    ErrorLogger::getInstance()->resetCounters();
    m_controller.reset(new ExternalNmeaController);
    m_controller->setHandlerContainer(m_container.get());
}

void tst_externalnmeacontroller_reuse::groupsSeeTheirOwnValues_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("bodies");

    const QStringList gsv{"GPGSV,3,1,11,03,03,111,40,04,15,270,41,06,01,010,42,13,06,292,43,1",
                          "GPGSV,3,2,11,14,25,170,44,16,57,208,39,18,67,296,45,19,40,246,46,1",
                          "GPGSV,3,3,11,22,42,067,42,24,14,311,43,27,05,244,,,,,,1"};
    // Leaves fields empty where gsv has values: in the first parts, the empty field after 120
    // stands where the full sentence has 40, so a value left over would show there.
    const QStringList otherGsv{"GPGSV,3,1,10,05,13,120,,07,,,,08,45,,33,,,,,",
                               "GPGSV,3,2,10,09,70,020,12,,,,,,,,,,,,,",
                               "GPGSV,3,3,10,,,,,,,,,,,,,,,,,"};
    const QStringList alr{"IIALR,123456.00,007,A,V,Shallow water", "IIALR,123457.50,012,V,A,Deep water"};
    const QStringList otherAlr{"IIALR,,,,,", "IIALR,090000.00,1234567,A,A,"};

    QTest::newRow("three GSV parts, nothing before") << QStringList() << gsv;
    QTest::newRow("three GSV parts after three others") << otherGsv << gsv;
    QTest::newRow("sparse GSV parts after full ones") << gsv << otherGsv;
    QTest::newRow("two ALR, nothing before") << QStringList() << alr;
    QTest::newRow("two ALR after two others") << otherAlr << alr;
    QTest::newRow("sparse ALR after full ones") << alr << otherAlr;
    // Five sentences are followed by four, with ALR now first, so neither position nor group size
    // lines up with the earlier group.
    QTest::newRow("GSV and ALR mixed after both") << (gsv + alr) << (QStringList{otherAlr.at(0)} + otherGsv);
}

void tst_externalnmeacontroller_reuse::groupsSeeTheirOwnValues()
{
    QFETCH(QStringList, before);
    QFETCH(QStringList, bodies);

    // Twice over: the second time every object comes from the pool.
    for (int round = 0; round < 2; ++round) {
        if (!before.isEmpty())
            m_controller->handleReceivedNmeaList(group(before));
        // Drops what the earlier group recorded, so that index i in g_handled belongs to
        // bodies.at(i).
        g_handled.clear();
        m_controller->handleReceivedNmeaList(group(bodies));

        QCOMPARE(g_handled.size(), bodies.size());
        for (int i = 0; i < bodies.size(); ++i)
            QCOMPARE(g_handled.at(i), asNewObject(bodies.at(i)));
    }
    QCOMPARE(ErrorLogger::getInstance()->getAllPortsErrorTotal(), 0);
}

void tst_externalnmeacontroller_reuse::refusedGroupLeavesNoValues_data()
{
    QTest::addColumn<QStringList>("refused");
    QTest::addColumn<QStringList>("bodies");

    // The second sentence carries the fault: X where the first has A, and in the next row abc
    // where the first has 43. The bodies sent afterwards are mostly empty fields, in which a
    // leftover value would show.
    QTest::newRow("ALR, sound then bad state")
        << QStringList{"IIALR,123456.00,007,A,V,Shallow water", "IIALR,123457.00,008,X,V,Bad state"}
        << QStringList{"IIALR,,,,,", "IIALR,,,,,"};
    QTest::newRow("GSV, sound then one-digit count")
        << QStringList{"GPGSV,2,1,08,03,03,111,40,04,15,270,41,06,01,010,42,13,06,292,43",
                       "GPGSV,2,2,08,14,25,170,44,16,57,208,39,18,67,296,45,19,40,246,abc"}
        << QStringList{"GPGSV,2,1,08,,,,,,,,,,,,,,,,", "GPGSV,2,2,08,,,,,,,,,,,,,,,,"};
}

// A group with a faulty sentence reaches no handler; the sound sentence of the
// same formatter before it leaves nothing behind for the next group.
void tst_externalnmeacontroller_reuse::refusedGroupLeavesNoValues()
{
    QFETCH(QStringList, refused);
    QFETCH(QStringList, bodies);

    MessageCapture quiet;
    m_controller->handleReceivedNmeaList(group(refused));
    QVERIFY(g_handled.isEmpty());
    QCOMPARE(ErrorLogger::getInstance()->getAllPortsErrorTotal(), 1);

    // Goes to the controller that refused the first group, since the point is what that refusal
    // leaves behind. g_handled needs no clearing, having just been found empty.
    m_controller->handleReceivedNmeaList(group(bodies));
    QCOMPARE(g_handled.size(), bodies.size());
    for (int i = 0; i < bodies.size(); ++i)
        QCOMPARE(g_handled.at(i), asNewObject(bodies.at(i)));
}

QTEST_GUILESS_MAIN(tst_externalnmeacontroller_reuse)
#include "tst_externalnmeacontroller_reuse.moc"
