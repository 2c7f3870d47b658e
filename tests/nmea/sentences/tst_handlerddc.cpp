/*
 * Drives HandlerDdc with parsed DDC sentences and checks what follows: the values in the dimming
 * settings, the sentences the handler asks to send, and whether its hold-off timer runs. Before a
 * test, init builds the settings, the handler and a signal spy; cleanup takes them down in
 * reverse. A sentence is parsed by received() and handed to the handler by receive(). What the
 * handler wants sent arrives as a signal on a shared emitter; sent() reads it and empties the spy,
 * so a comparison covers what came since the previous one.
 */
#include "instrument/escommunicationssetup.h"
#include "instrument/remotedimmingsetup.h"
#include "instrument/tmpportssetupadapter.h"
#include "nmea/nmeaerrortype.h"
#include "nmea/nmeamessage.h"
#include "nmea/port.h"
#include "nmea/sentences/handlerddc.h"
#include "settings/signalemitter.h"
#include "support/messagecapture.h"
#include "support/testworkdir.h"
#include "support/timerdriver.h"

#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

enum Mode { RX = 0, RXTX = 1, TX = 2, Off = 3 };

// Builds a DDC message as if talker II had sent it. The result is null when the message cannot be
// created or its fields fail the check, so callers have to test it before use.
std::unique_ptr<NmeaMessage> received(const QString &fields, const QString &port = QStringLiteral("UDP"))
{
    std::unique_ptr<NmeaMessage> message(NmeaMessage::createMessage(QStringLiteral("II"), QStringLiteral("DDC")));
    if (!message || message->deserializeParamaters(fields) != SentenceOk)
        return nullptr;
    message->setPort(port);
    return message;
}

// Joins preset, brightness and palette in the order of the sentence fields, so a state reads like
// the command that set it, for example "N,30,N".
QString settingsText(const RemoteDimmingSetup &settings)
{
    return settings.getDimmingPreset() + QLatin1Char(',') + QString::number(settings.getBrightnessPercentage())
        + QLatin1Char(',') + settings.getColorPalette();
}

} // namespace

class tst_handlerddc : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void commandIsAppliedAndReported();
    void percentageThatCannotBeUsedLeavesThePresetsBrightness_data();
    void percentageThatCannotBeUsedLeavesThePresetsBrightness();
    void otherModes_data();
    void otherModes();
    void reportsAndSentencesWithoutStatusAreIgnored_data();
    void reportsAndSentencesWithoutStatusAreIgnored();
    void ownBrightnessChangeIsAnnouncedWhenTransmitting_data();
    void ownBrightnessChangeIsAnnouncedWhenTransmitting();
    void repeatedValuesEmitNoChange();
    void fieldCheckDropsTheSentence_data();
    void fieldCheckDropsTheSentence();

private:
    // The sentences the handler asked to send, each "port: sentence".
    QStringList sent() const;
    void receive(const QString &fields, const QString &port = QStringLiteral("UDP"));

    // Being the first member, it is constructed before the settings and the handler and destroyed
    // after them.
    TestWorkDir m_workDir;
    std::unique_ptr<ESCommunicationsSetup> m_communications;
    std::unique_ptr<TmpPortsSetupAdapter> m_adapter;
    std::unique_ptr<RemoteDimmingSetup> m_settings;
    std::unique_ptr<HandlerDdc> m_handler;
    std::unique_ptr<QSignalSpy> m_sent;
};

void tst_handlerddc::initTestCase()
{
    // The spy stores signal arguments as QVariant, which needs Port to be a registered type;
    // sent() later reads it back with value<Port>().
    qRegisterMetaType<Port>();
}

void tst_handlerddc::init()
{
    m_communications.reset(new ESCommunicationsSetup(nullptr, QStringLiteral("CommunicationsSetup")));
    m_communications->setDefaultValuesFromClassInfo_RecursivelyForAllChildren(SerializableClass::ExclusionMap());
    m_adapter.reset(new TmpPortsSetupAdapter(m_communications.get()));
    // This pointer is static and shared by the handlers, so it is set before the handler is built
    // and cleared in cleanup before the adapter is deleted.
    NmeaHandler::setPortSentenceSetup(m_adapter.get());
    m_settings.reset(new RemoteDimmingSetup(nullptr, QStringLiteral("DimmingSetup")));
    // The tests count on these defaults as their starting state: mode RX and the values D,50,D.
    m_settings->setDefaultValuesFromClassInfo(QStringList());
    m_handler.reset(new HandlerDdc(nullptr, m_settings.get()));
    // Created last, so the spy holds nothing from the construction of the handler.
    m_sent.reset(new QSignalSpy(NmeaHandler::getSignalEmitter(), &SignalEmitter::signalTypeAndCompleteNmeaMessageAndPort));
}

void tst_handlerddc::cleanup()
{
    // Reverse order of init: the handler holds a plain pointer to the settings and the adapter one
    // to the communications setup, so the user goes before what it uses.
    m_sent.reset();
    m_handler.reset();
    m_settings.reset();
    NmeaHandler::setPortSentenceSetup(nullptr);
    m_adapter.reset();
    m_communications.reset();
}

// Returns the DDC requests since the last call and forgets them. Argument 0 of the signal is the
// sentence type, 1 the complete sentence, 2 the port.
QStringList tst_handlerddc::sent() const
{
    QStringList sentences;
    for (const QList<QVariant> &request : *m_sent) {
        if (request.at(0).toString() != QLatin1String("DDC"))
            continue;
        const QString port = request.at(2).value<Port>() == UDP ? QStringLiteral("UDP") : QStringLiteral("other");
        sentences.append(port + QStringLiteral(": ") + request.at(1).toString());
    }
    // Allowed in a const method because the constness covers the unique_ptr, not the spy it points
    // to.
    m_sent->clear();
    return sentences;
}

void tst_handlerddc::receive(const QString &fields, const QString &port)
{
    std::unique_ptr<NmeaMessage> message = received(fields, port);
    // Sentences passed here must get through the field check; if one does not, its fields are the
    // failure text.
    QVERIFY2(message, qPrintable(fields));
    m_handler->handleReceivedMessage(message.get());
}

void tst_handlerddc::commandIsAppliedAndReported()
{
    QCOMPARE(m_settings->getOperationMode(), int(RX));
    QCOMPARE(settingsText(*m_settings), QStringLiteral("D,50,D"));
    QCOMPARE(m_handler->getDataObject(), m_settings.get());
    QVERIFY(!m_handler->isPeriodicOutput());
    QVERIFY(!m_handler->holdOffTimer()->isActive());

    receive(QStringLiteral("N,30,N,C"));
    QCOMPARE(settingsText(*m_settings), QStringLiteral("N,30,N"));
    QCOMPARE(m_settings->getDimmingPresetEnum(), 2);
    // The command ends in C and the answer in R. Its checksum is the XOR of the characters between
    // $ and *: SDDDC gives 54 hex, the two N and the four commas cancel out, 3 and 0 give 03, R is
    // 52, which leaves 05.
    QCOMPARE(sent(), QStringList{"UDP: $SDDDC,N,30,N,R*05\r\n"});
    QVERIFY(m_settings->isPropertyValid(QStringLiteral("BrightnessPercentage")));
    QCOMPARE(m_handler->holdOffTimer()->interval(), 3000);

    // Within the hold-off a command is only answered.
    m_settings->setDimmingPreset(QStringLiteral("D"));
    receive(QStringLiteral("N,30,N,C"));
    // The preset is still the D set locally, so the second command was not applied; 30 and N are
    // left from the first one.
    QCOMPARE(settingsText(*m_settings), QStringLiteral("D,30,N"));
    // The report repeats the values of the command, not the settings, which stand at D,30,N here.
    QCOMPARE(sent(), QStringList{"UDP: $SDDDC,N,30,N,R*05\r\n"});

    // Ends the hold-off without waiting out the 3000 ms; after that the same command is applied
    // again.
    QVERIFY(TimerDriver::fire(m_handler->holdOffTimer()));
    QVERIFY(!m_handler->holdOffTimer()->isActive());
    receive(QStringLiteral("N,30,N,C"));
    QCOMPARE(settingsText(*m_settings), QStringLiteral("N,30,N"));
}

void tst_handlerddc::percentageThatCannotBeUsedLeavesThePresetsBrightness_data()
{
    QTest::addColumn<QString>("fields");
    QTest::addColumn<int>("ignorePercentage");
    QTest::addColumn<QString>("report");

    QTest::newRow("empty percentage") << "K,,K,C" << 1 << "UDP: $SDDDC,K,,K,R*06\r\n";
    // With the setting at 0 the 30 in the command is not used, and the report leaves the
    // percentage field empty just as for a command without one.
    QTest::newRow("percentage ignored") << "K,30,K,C" << 0 << "UDP: $SDDDC,K,,K,R*06\r\n";
}

void tst_handlerddc::percentageThatCannotBeUsedLeavesThePresetsBrightness()
{
    QFETCH(QString, fields);
    QFETCH(int, ignorePercentage);
    QFETCH(QString, report);

    m_settings->setIgnorePercentageInDdc(ignorePercentage);
    // The dimming screen reads this flag when the preset changes.
    QList<bool> percentageUsable;
    // The lambda runs inside the setter's signal, so it records the flag in the middle of the
    // handling. The flag has to be false at that moment and true again once the handler has
    // returned.
    connect(m_settings.get(), &RemoteDimmingSetup::DimmingPresetChanged, this, [&] {
        percentageUsable.append(m_settings->isPropertyValid(QStringLiteral("BrightnessPercentage")));
    });

    receive(fields);
    QCOMPARE(settingsText(*m_settings), QStringLiteral("K,50,K"));
    QCOMPARE(percentageUsable, QList<bool>{false});
    QVERIFY(m_settings->isPropertyValid(QStringLiteral("BrightnessPercentage")));
    QCOMPARE(sent(), QStringList{report});
}

void tst_handlerddc::otherModes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QStringList>("sentences");

    const QString report = QStringLiteral("UDP: $SDDDC,N,30,N,R*05\r\n");
    // In TX mode a command from this serial port is first countered with the unit's own values and
    // then reported; from the network it gets the report alone. Both requests name UDP, whatever
    // port the command came from.
    QTest::newRow("TX, serial: own command, then report")
        << int(TX) << "Serial_2" << QStringList{"UDP: $SDDDC,D,70,D,C*10\r\n", report};
    QTest::newRow("TX, network: report only") << int(TX) << "UDP" << QStringList{report};
    QTest::newRow("off: report only") << int(Off) << "Serial_2" << QStringList{report};
}

void tst_handlerddc::otherModes()
{
    QFETCH(int, mode);
    QFETCH(QString, port);
    QFETCH(QStringList, sentences);

    // Set while the mode is still RX, where a brightness change is not announced. In TX mode it
    // would send a command and start the hold-off before the test's own sentence arrives.
    m_settings->setCurrentBrightnessPercentage(70);
    m_settings->setOperationMode(mode);
    sent();
    receive(QStringLiteral("N,30,N,C"), port);

    QCOMPARE(sent(), sentences);
    // The current brightness of 70 and the percentage read here are separate values: the handler's
    // own command carries 70 while this one stays at 50.
    QCOMPARE(settingsText(*m_settings), QStringLiteral("D,50,D"));
    // The hold-off starts even though the command was not applied.
    QVERIFY(m_handler->holdOffTimer()->isActive());
}

void tst_handlerddc::reportsAndSentencesWithoutStatusAreIgnored_data()
{
    QTest::addColumn<QString>("fields");

    QTest::newRow("report") << "N,30,N,R";
    QTest::newRow("no status") << "N,30,N,";
    // receive() insists that parsing succeeds, so a missing status field is accepted by the field
    // check and it is the handler that ignores the sentence.
    QTest::newRow("three fields") << "N,30,N";
}

void tst_handlerddc::reportsAndSentencesWithoutStatusAreIgnored()
{
    QFETCH(QString, fields);

    receive(fields);
    QCOMPARE(sent(), QStringList());
    QCOMPARE(settingsText(*m_settings), QStringLiteral("D,50,D"));
    QVERIFY(!m_handler->holdOffTimer()->isActive());
}

void tst_handlerddc::ownBrightnessChangeIsAnnouncedWhenTransmitting_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("announced");

    QTest::newRow("RX") << int(RX) << false;
    QTest::newRow("RX/TX") << int(RXTX) << true;
    QTest::newRow("TX") << int(TX) << true;
    QTest::newRow("off") << int(Off) << false;
}

void tst_handlerddc::ownBrightnessChangeIsAnnouncedWhenTransmitting()
{
    QFETCH(int, mode);
    QFETCH(bool, announced);

    // The mode comes first here, unlike in otherModes, because the brightness change has to be
    // seen under the mode being tested.
    m_settings->setOperationMode(mode);
    m_settings->setCurrentBrightnessPercentage(70);

    QCOMPARE(sent(), announced ? QStringList{"UDP: $SDDDC,D,70,D,C*10\r\n"} : QStringList());
    QCOMPARE(m_handler->holdOffTimer()->isActive(), announced);
    if (!announced)
        return;
    // A command from the other display within the hold-off is not applied.
    m_settings->setOperationMode(RXTX);
    receive(QStringLiteral("N,30,N,C"));
    // TX mode would refuse the command anyway; with RX/TX set, it is the hold-off started by the
    // unit's own announcement that keeps D,50,D.
    QCOMPARE(settingsText(*m_settings), QStringLiteral("D,50,D"));
    QCOMPARE(sent(), QStringList{"UDP: $SDDDC,N,30,N,R*05\r\n"});
}

void tst_handlerddc::repeatedValuesEmitNoChange()
{
    QSignalSpy preset(m_settings.get(), &RemoteDimmingSetup::DimmingPresetChanged);
    QSignalSpy percentage(m_settings.get(), &RemoteDimmingSetup::BrightnessPercentageChanged);
    QSignalSpy palette(m_settings.get(), &RemoteDimmingSetup::ColorPaletteChanged);
    // The same values as the defaults, so no change signal may fire, yet the command is still
    // answered with one report.
    receive(QStringLiteral("D,50,D,C"));
    QCOMPARE(preset.size() + percentage.size() + palette.size(), 0);
    QCOMPARE(sent().size(), 1);
}

void tst_handlerddc::fieldCheckDropsTheSentence_data()
{
    QTest::addColumn<QString>("fields");
    QTest::addColumn<int>("error");

    QTest::newRow("preset X") << "X,30,N,C" << int(InvalidValueError);
    QTest::newRow("palette day word") << "N,30,Day,C" << int(FieldLengthError);
    // The percentage field holds at most two characters, so 100 fails on its length and not on its
    // value; the palette word Day fails the same way.
    QTest::newRow("percentage 100") << "N,100,N,C" << int(FieldLengthError);
    QTest::newRow("status A") << "N,30,N,A" << int(InvalidValueError);
}

void tst_handlerddc::fieldCheckDropsTheSentence()
{
    QFETCH(QString, fields);
    QFETCH(int, error);

    MessageCapture quiet;
    // Created directly, because received() turns a failed check into null and would lose the error
    // code.
    std::unique_ptr<NmeaMessage> message(NmeaMessage::createMessage(QStringLiteral("II"), QStringLiteral("DDC")));
    QCOMPARE(message->deserializeParamaters(fields), error);
}

QTEST_GUILESS_MAIN(tst_handlerddc)
#include "tst_handlerddc.moc"
