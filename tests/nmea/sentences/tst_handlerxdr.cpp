/*
 * Checks the path of a draft from an XDR sentence to the transducer settings. MsgXdr splits the
 * fields into groups of type, value, unit and name and keeps the depth groups in metres.
 * HandlerXdr turns the name into a position and gives the draft to the transducers mounted there,
 * which emits a change signal, sends the property as text, saves the file and logs the change.
 * Most tests use a private tree with two transducers, rebuilt by init; the last one uses the
 * shared data root.
 */
#include "instrument/esdataclass.h"
#include "instrument/essetup.h"
#include "instrument/essetupsetup.h"
#include "instrument/estransducerselectsetup.h"
#include "instrument/estransducersetup.h"
#include "nmea/nmeahandlercontainer.h"
#include "nmea/nmeahandlerset.h"
#include "nmea/nmeamessage.h"
#include "nmea/sentences/handlerxdr.h"
#include "nmea/sentences/msgxdr.h"
#include "settings/signalemitter.h"
#include "settings/settingsfilewriter.h"
#include "support/messagecapture.h"
#include "support/testworkdir.h"

#include <QFile>
#include <QtTest>

#include <memory>

namespace {

// The same numbers that HandlerXdr::positionFromName returns, which adds -1 for a name without a
// position.
enum Position { Fwd = 0, Aft = 1, PortSide = 2, Strb = 3, NotConnected = 4 };

// The result of the parsing is not looked at, because an unusable group is left out without
// failing the sentence. Port and source are set because the handler writes them into its log
// lines.
std::unique_ptr<MsgXdr> received(const QString &fields)
{
    std::unique_ptr<MsgXdr> message(qobject_cast<MsgXdr *>(NmeaMessage::createMessage(QStringLiteral("II"),
                                                                                      QStringLiteral("XDR"))));
    message->deserializeParamaters(fields);
    message->setPort(QStringLiteral("UDP"));
    message->setSourceSfi(QStringLiteral("II0001"));
    return message;
}

// A file that cannot be opened gives an empty string, so the tests read "empty" as "not saved".
QString fileText(SerializableClass *setup)
{
    QFile file(setup->getDirectory() + setup->getFileName());
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
}

// The start of the text sent for a changed draft, up to the property name. The value is left off,
// so it is meant for startsWith().
QString sentDraft(EsTransducerSetup *setup)
{
    return QStringLiteral("Type_Setup,SingleProperty,TransducerSelectSetup,%1,Draft").arg(setup->objectName());
}

} // namespace

class tst_handlerxdr : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void groupsAreCheckedOneByOne_data();
    void groupsAreCheckedOneByOne();
    void positionFromName_data();
    void positionFromName();
    void draftIsSetSentAndSaved();
    void sameDraftAgainIsAppliedAgain();
    void everyTransducerAtThePositionInOrder();
    void draftOutsideTheSettingsRangeIsRefused_data();
    void draftOutsideTheSettingsRangeIsRefused();
    void nameOrPositionWithoutTransducerChangesNothing();
    void echoSounderSetHandlerUsesTheDataRoot();

private:
    TestWorkDir m_workDir;
    std::unique_ptr<ESTransducerSelectSetup> m_select;
    // Both pointers belong to the tree in m_select; they end with it in cleanup and are fetched
    // anew in init.
    EsTransducerSetup *m_first = nullptr;
    EsTransducerSetup *m_second = nullptr;
};

void tst_handlerxdr::initTestCase()
{
    // Each case reads the files it has just saved.
    SettingsFileWriter::instance()->setIntervalMs(0);
}

void tst_handlerxdr::init()
{
    m_select.reset(new ESTransducerSelectSetup(nullptr, QStringLiteral("TransducerSelectSetup")));
    m_select->setDefaultValuesFromClassInfo_RecursivelyForAllChildren(SerializableClass::ExclusionMap());
    m_first = m_select->getTransducerSetup1();
    m_second = m_select->getTransducerSetup2();
    // Two different positions, so a name such as DRAFT_FWD reaches the first transducer and leaves
    // the second alone.
    m_first->setPosition(Fwd);
    m_second->setPosition(Aft);
    // Saved files outlive the settings objects. One left by an earlier test would spoil the checks
    // that nothing was saved, so they go last, after the setters above.
    QFile::remove(m_first->getDirectory() + m_first->getFileName());
    QFile::remove(m_second->getDirectory() + m_second->getFileName());
}

void tst_handlerxdr::cleanup()
{
    m_select.reset();
}

void tst_handlerxdr::groupsAreCheckedOneByOne_data()
{
    QTest::addColumn<QString>("fields");
    QTest::addColumn<QStringList>("kept");

    QTest::newRow("one group") << "D,1.85,M,DRAFT_FWD" << QStringList{"DRAFT_FWD=1.85"};
    QTest::newRow("two groups") << "D,1.85,M,DRAFT_FWD,D,1.92,M,DRAFT_AFT"
                                << QStringList{"DRAFT_FWD=1.85", "DRAFT_AFT=1.92"};
    // A group of another type is skipped without an error. The value reads "2" because
    // QString::number drops the trailing zero.
    QTest::newRow("angle skipped") << "D,2.0,M,FWD,A,5.0,D,PITCH" << QStringList{"FWD=2"};
    // A bad group costs its own four fields and no more: feet are refused, and reading goes on
    // with the next group, where 0 is a good draft.
    QTest::newRow("bad group, good group after it") << "D,1.0,F,FWD,D,0,M,AFT" << QStringList{"AFT=0"};
    // Seven fields make one full group; the three left over have no name and are dropped.
    QTest::newRow("seven fields") << "D,2.0,M,FWD,D,3.0,M" << QStringList{"FWD=2"};
    QTest::newRow("three fields") << "D,2.0,M" << QStringList();
    QTest::newRow("feet") << "D,6.1,F,FWD" << QStringList();
    QTest::newRow("negative") << "D,-1.0,M,FWD" << QStringList();
    QTest::newRow("empty value") << "D,,M,FWD" << QStringList();
    QTest::newRow("not a number") << "D,abc,M,FWD" << QStringList();
    // Has to be stopped while parsing: nan compares false with both limits, so a later test for
    // too small or too large would let it through.
    QTest::newRow("nan") << "D,nan,M,FWD" << QStringList();
    QTest::newRow("no name") << "D,1.0,M," << QStringList();
    QTest::newRow("lower-case type") << "d,1.0,M,FWD" << QStringList();
}

void tst_handlerxdr::groupsAreCheckedOneByOne()
{
    QFETCH(QString, fields);
    QFETCH(QStringList, kept);

    MsgXdr message(QStringLiteral("II"));
    // The result is 0 even in the rows where no group is kept.
    QCOMPARE(message.deserializeParamaters(fields), 0);
    QStringList groups;
    // The four lists run in parallel: index i in each belongs to the same kept group.
    for (int i = 0; i < message.getMeasurements().size(); ++i) {
        QCOMPARE(message.getTransducerTypes().at(i), QStringLiteral("D"));
        QCOMPARE(message.getUnits().at(i), QStringLiteral("M"));
        // The measurement is a float. Widened to double, 1.85 becomes 1.850000023841858, and the
        // six significant digits of QString::number bring it back to "1.85".
        groups.append(message.getTransducerNames().at(i) + QLatin1Char('=')
                      + QString::number(double(message.getMeasurements().at(i))));
    }
    QCOMPARE(groups, kept);
    QCOMPARE(message.getFieldsText(), QString());
    // Parsed groups do not go into the outgoing text, so the sentence stays without data and its
    // checksum is the same in all rows.
    QCOMPARE(message.getCompleteSentence(), QStringLiteral("$IIXDR,*62\r\n"));
}

void tst_handlerxdr::positionFromName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("position");

    QTest::newRow("DRAFT_FWD") << "DRAFT_FWD" << int(Fwd);
    QTest::newRow("Forward") << "Forward" << int(Fwd);
    QTest::newRow("FWD") << "FWD" << int(Fwd);
    QTest::newRow("fwd") << "fwd" << int(Fwd);
    QTest::newRow("DRAFT_AFT") << "DRAFT_AFT" << int(Aft);
    QTest::newRow("After") << "After" << int(Aft);
    // The word DRAFT itself ends in AFT, so a plain search for AFT would take this name, and DRAFT
    // alone, for the aft position.
    QTest::newRow("DRAFT_PORT is port, not aft") << "DRAFT_PORT" << int(PortSide);
    QTest::newRow("Draft_Prt") << "Draft_Prt" << int(PortSide);
    QTest::newRow("P1_PORT") << "P1_PORT" << int(PortSide);
    QTest::newRow("STARBOARD") << "STARBOARD" << int(Strb);
    QTest::newRow("DRAFT_STR") << "DRAFT_STR" << int(Strb);
    // STR and STARBOARD are known, but the abbreviation STBD is not, so this name gives -1 and its
    // draft is not used.
    QTest::newRow("DRAFT_STBD matches nothing") << "DRAFT_STBD" << -1;
    QTest::newRow("DRAFT alone") << "DRAFT" << -1;
    // The name holds both words, and aft is looked for before port.
    QTest::newRow("order decides: aft before port") << "AFT_PORT" << int(Aft);
    QTest::newRow("KEEL") << "KEEL" << -1;
}

void tst_handlerxdr::positionFromName()
{
    QFETCH(QString, name);
    QFETCH(int, position);
    QCOMPARE(HandlerXdr::positionFromName(name), position);
}

void tst_handlerxdr::draftIsSetSentAndSaved()
{
    HandlerXdr handler(nullptr, m_select.get());
    QVERIFY(!handler.getDataObject() && !handler.isPeriodicOutput());
    QSignalSpy changed(m_first, &EsTransducerSetup::DraftChanged);
    // The emitter is shared by the settings classes, so the spy would also catch a property sent
    // for the second transducer; the count of 1 rules that out.
    QSignalSpy sent(SerializableClass::signalEmitter(), &SignalEmitter::signalEmitString);
    MessageCapture capture;
    const double second = m_second->getDraft();

    // The temporary message lives until the end of this statement, which is long enough for the
    // call.
    handler.handleReceivedMessage(received("D,1.85,M,DRAFT_FWD").get());

    // The sentence value went through single precision, so it is compared with 1.85f widened and
    // not with 1.85.
    QCOMPARE(m_first->getDraft(), double(1.85f));
    QCOMPARE(m_second->getDraft(), second);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(sent.size(), 1);
    // The single-precision measurement, widened.
    QCOMPARE(sent.at(0).at(0).toString(),
             QStringLiteral("Type_Setup,SingleProperty,TransducerSelectSetup,TransducerSetup1,Draft=1.850000023841858"));
    QVERIFY(fileText(m_first).contains(QStringLiteral("Draft=1.85")));
    QVERIFY(fileText(m_second).isEmpty());
    // The log shows the old value, here the default 2, and the new one with nine significant
    // digits, then talker, port, source and the name from the sentence.
    QVERIFY(capture.contains(QStringLiteral("HandlerXdr: TransducerSetup1 Draft 2 -> 1.85000002 m from II on UDP "
                                            "from II0001 (DRAFT_FWD)")));
}

void tst_handlerxdr::sameDraftAgainIsAppliedAgain()
{
    HandlerXdr handler(nullptr, m_select.get());
    QSignalSpy changed(m_first, &EsTransducerSetup::DraftChanged);
    QSignalSpy sent(SerializableClass::signalEmitter(), &SignalEmitter::signalEmitString);
    handler.handleReceivedMessage(received("D,1.85,M,FWD").get());
    // With the first file gone, the file found at the end can only come from the second sentence.
    QFile::remove(m_first->getDirectory() + m_first->getFileName());
    handler.handleReceivedMessage(received("D,1.85,M,FWD").get());

    QCOMPARE(changed.size(), 2);
    QCOMPARE(sent.size(), 2);
    QVERIFY(fileText(m_first).contains(QStringLiteral("Draft=1.85")));
}

void tst_handlerxdr::everyTransducerAtThePositionInOrder()
{
    // Two transducers may share a position; both get the draft, the first one's property being
    // sent before the second's.
    m_first->setPosition(PortSide);
    m_second->setPosition(PortSide);
    HandlerXdr handler(nullptr, m_select.get());
    QSignalSpy sent(SerializableClass::signalEmitter(), &SignalEmitter::signalEmitString);

    handler.handleReceivedMessage(received("D,3.5,M,P1_PORT").get());

    // 3.5 is exact in single precision, so no widened value is needed here.
    QCOMPARE(m_first->getDraft(), 3.5);
    QCOMPARE(m_second->getDraft(), 3.5);
    QCOMPARE(sent.size(), 2);
    QVERIFY(sent.at(0).at(0).toString().startsWith(sentDraft(m_first)));
    QVERIFY(sent.at(1).at(0).toString().startsWith(sentDraft(m_second)));
}

void tst_handlerxdr::draftOutsideTheSettingsRangeIsRefused_data()
{
    QTest::addColumn<QString>("fields");
    QTest::addColumn<double>("applied");

    // -1 marks a refused draft, since an accepted one is not negative. Both limits, 0 and 50, are
    // still accepted.
    QTest::newRow("80.0 refused") << "D,80.0,M,DRAFT_FWD" << -1.0;
    QTest::newRow("50.0 taken") << "D,50.0,M,DRAFT_FWD" << 50.0;
    QTest::newRow("0 taken") << "D,0,M,DRAFT_FWD" << 0.0;
    QTest::newRow("inf refused") << "D,inf,M,DRAFT_FWD" << -1.0;
}

void tst_handlerxdr::draftOutsideTheSettingsRangeIsRefused()
{
    QFETCH(QString, fields);
    QFETCH(double, applied);

    HandlerXdr handler(nullptr, m_select.get());
    QSignalSpy changed(m_first, &EsTransducerSetup::DraftChanged);
    QSignalSpy sent(SerializableClass::signalEmitter(), &SignalEmitter::signalEmitString);
    MessageCapture capture;
    const double before = m_first->getDraft();

    handler.handleReceivedMessage(received(fields).get());

    // A refusal must leave no trace in the settings: old value kept, no signal, nothing sent, no
    // file.
    const bool refused = applied < 0;
    QCOMPARE(m_first->getDraft(), refused ? before : applied);
    QCOMPARE(changed.size(), refused ? 0 : 1);
    QCOMPARE(sent.size(), refused ? 0 : 1);
    QCOMPARE(fileText(m_first).isEmpty(), refused);
    if (fields.contains(QLatin1String("80.0")))
        QVERIFY(capture.contains(QStringLiteral("HandlerXdr: draft 80 m for TransducerSetup1 from II on UDP from "
                                                "II0001 (DRAFT_FWD) is outside 0 to 50 m; refused")));
}

void tst_handlerxdr::nameOrPositionWithoutTransducerChangesNothing()
{
    m_second->setPosition(NotConnected);
    HandlerXdr handler(nullptr, m_select.get());
    QSignalSpy sent(SerializableClass::signalEmitter(), &SignalEmitter::signalEmitString);
    const double first = m_first->getDraft();
    const double second = m_second->getDraft();

    // The three groups fail in two ways: aft is a position that no transducer has now, while
    // DRAFT_STBD and KEEL name no known position.
    handler.handleReceivedMessage(received("D,1.0,M,DRAFT_AFT,D,1.0,M,DRAFT_STBD,D,1.0,M,KEEL").get());

    QCOMPARE(sent.size(), 0);
    QCOMPARE(m_first->getDraft(), first);
    QCOMPARE(m_second->getDraft(), second);
}

void tst_handlerxdr::echoSounderSetHandlerUsesTheDataRoot()
{
    MessageCapture quiet;
    // The handler from the set is not given a tree by the test, so it has to find this shared one
    // by itself.
    EsTransducerSetup *rootFirst =
        ESDataClass::getInstance()->getESSetup()->getSetupSetup()->getTransducerSelectSetup()->getTransducerSetup1();
    rootFirst->setPosition(Strb);
    NmeaHandlerContainer registry({&NmeaHandlerSet::echoSounderSet()}, nullptr);
    NmeaHandler *handler = registry.getHandler(QStringLiteral("II"), QStringLiteral("XDR"));
    QVERIFY(qobject_cast<HandlerXdr *>(handler));

    handler->handleReceivedMessage(received("D,4.25,M,STARBOARD").get());
    // 4.25 is exact in single precision and can be compared directly.
    QCOMPARE(rootFirst->getDraft(), 4.25);
}

QTEST_GUILESS_MAIN(tst_handlerxdr)
#include "tst_handlerxdr.moc"
