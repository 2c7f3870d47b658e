/*
 * Tests the identity, text output and signals of the serializable kinds (setup, local, runtime and
 * the plain base) through small demo classes and the Announcer below. Sending is observed by
 * spying on SerializableClass::signalEmitter(), one emitter shared by the kinds, so a count covers
 * whatever objects send and is cleared between the parts of a test. Ids come from process-wide
 * counters, hence the id test is the first slot and relies on Qt Test running slots in declaration
 * order.
 */
#include "settings/signalemitter.h"
#include "support/demosettings.h"
#include "support/limitedlogclock.h"
#include "support/messagecapture.h"
#include "support/testworkdir.h"
#include "support/throwntext.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

// The getters give fixed values, and the setters only count their calls and emit nothing. A signal
// seen by a spy must therefore come from emitAllPropertyNotifySignals(), and its argument from the
// getter. Silent has no NOTIFY signal and so covers a property with nothing to announce.
class Announcer : public SetupSerializableClass
{
    Q_OBJECT
    Q_PROPERTY(QString Text READ getText WRITE setText NOTIFY TextChanged)
    Q_PROPERTY(int Whole READ getWhole WRITE setWhole NOTIFY WholeChanged)
    Q_PROPERTY(uint Count READ getCount WRITE setCount NOTIFY CountChanged)
    Q_PROPERTY(double Real READ getReal WRITE setReal NOTIFY RealChanged)
    Q_PROPERTY(bool Flag READ getFlag WRITE setFlag NOTIFY FlagChanged)
    Q_PROPERTY(int Silent READ getSilent WRITE setSilent)

public:
    Announcer(QObject *parent, const QString &name) : SetupSerializableClass(parent, name) {}

    QString getText() const { return QStringLiteral("abc"); }
    void setText(const QString &) { ++setterCalls; }
    int getWhole() const { return -4; }
    void setWhole(int) { ++setterCalls; }
    // Above the int maximum of 2147483647, so the value survives only if it is passed on as
    // unsigned.
    uint getCount() const { return 4000000000u; }
    void setCount(uint) { ++setterCalls; }
    double getReal() const { return 2.25; }
    void setReal(double) { ++setterCalls; }
    bool getFlag() const { return true; }
    void setFlag(bool) { ++setterCalls; }
    int getSilent() const { return 1; }
    void setSilent(int) { ++setterCalls; }

    // Must stay 0 while signals are announced, since announcing may read the properties but not
    // write them.
    int setterCalls = 0;

signals:
    void TextChanged(QString value);
    void WholeChanged(int value);
    void CountChanged(uint value);
    void RealChanged(double value);
    void FlagChanged(bool value);
};

} // namespace

class tst_serializableclass : public QObject
{
    Q_OBJECT

private slots:
    void idsCountPerKindFromTheirBase();
    void identityOfEachKind();
    void valueFormsRefuseToConstruct();
    void receivedTimestampsStartUnset();
    void sendingPerKind();
    void noAckInsertedAfterHeader();
    void emitAllPropertyNotifySignals();
    void emitAllReachesEveryLeafOfATree();

private:
    TestWorkDir m_workDir;
};

// Must run first: the counters are process-wide.
void tst_serializableclass::idsCountPerKindFromTheirBase()
{
    DemoLimits setup1(nullptr, QStringLiteral("First"));
    DemoLocal local1(nullptr, QStringLiteral("Local1"));
    DemoRuntime runtime1(nullptr, QStringLiteral("Runtime1"));
    DemoRuntime runtime2(nullptr, QStringLiteral("Runtime2"));
    DemoLimits setup2(nullptr, QStringLiteral("Second"));
    SerializableClass plain(nullptr, QStringLiteral("Plain"));
    // Each kind counts on its own from its base: setup from 3000, local from 2000, runtime from
    // 1000, whatever the order of creation. setup2 gets 3002 although a local and two runtime
    // objects were made in between. The plain base class has the id 0.
    QCOMPARE(setup1.getId(), 3001);
    QCOMPARE(local1.getId(), 2001);
    QCOMPARE(runtime1.getId(), 1001);
    QCOMPARE(runtime2.getId(), 1002);
    QCOMPARE(setup2.getId(), 3002);
    QCOMPARE(plain.getId(), 0);

    // A refused construction takes no id.
    thrownText([] { SetupSerializableClass placeholder; });
    // The id 3003 follows the 3002 of setup2; had the refused object taken one, this would be
    // 3004.
    DemoLimits setup3(nullptr, QStringLiteral("Third"));
    QCOMPARE(setup3.getId(), 3003);
}

void tst_serializableclass::identityOfEachKind()
{
    DemoLimits setup(nullptr, QStringLiteral("Same"));
    DemoLocal local(nullptr, QStringLiteral("Same"));
    DemoRuntime runtime(nullptr, QStringLiteral("Same"));
    SerializableClass plain(nullptr, QStringLiteral("Same"));

    QCOMPARE(setup.getTypeHeader(), QStringLiteral("Type_Setup"));
    QCOMPARE(local.getTypeHeader(), QStringLiteral("Type_LocalSetup"));
    QCOMPARE(runtime.getTypeHeader(), QStringLiteral("Type_Runtime"));
    QCOMPARE(plain.getTypeHeader(), QString());

    // The prefix depends on the kind, so a setup and a local object of the same name have
    // different files. Runtime and plain objects have no file name.
    QCOMPARE(setup.getFileName(), QStringLiteral("JB_Same.txt"));
    QCOMPARE(local.getFileName(), QStringLiteral("CU_Same.txt"));
    QCOMPARE(runtime.getFileName(), QString());
    QCOMPARE(plain.getFileName(), QString());

    for (const SerializableClass *object : {static_cast<SerializableClass *>(&setup),
                                            static_cast<SerializableClass *>(&local),
                                            static_cast<SerializableClass *>(&runtime), &plain})
        QCOMPARE(object->getDirectory(), QStringLiteral("Setup_Files/KVD 410/"));
    QVERIFY(QFileInfo(m_workDir.filePath(QStringLiteral("Setup_Files/KVD 410"))).isDir());
}

void tst_serializableclass::valueFormsRefuseToConstruct()
{
    const QString refused = QStringLiteral("Object name not set for serializable class");
    QCOMPARE(thrownText([] { SerializableClass object; }), refused);
    QCOMPARE(thrownText([] { SetupSerializableClass object; }), refused);
    QCOMPARE(thrownText([] { LocalSerializableClass object; }), refused);
    QCOMPARE(thrownText([] { RuntimeSerializableClass object; }), refused);

    DemoLimits source(nullptr, QStringLiteral("Source"));
    // Copying is refused with the same text, even though the source has a name.
    QCOMPARE(thrownText([&] { SetupSerializableClass copy(source); }), refused);
    DemoRuntime runtimeSource(nullptr, QStringLiteral("RuntimeSource"));
    QCOMPARE(thrownText([&] { RuntimeSerializableClass copy(runtimeSource); }), refused);
}

void tst_serializableclass::receivedTimestampsStartUnset()
{
    DemoSetup setup(nullptr, QStringLiteral("DemoSetup"));
    // The value -1 stands for no timestamp, for a known property as well as for an unknown name.
    QCOMPARE(setup.getLimits()->receivedTimestamp(QStringLiteral("High")), qint64(-1));
    QCOMPARE(setup.getLimits()->receivedTimestamp(QStringLiteral("NoSuchName")), qint64(-1));

    setup.getLimits()->setReceivedTimestamp(QStringLiteral("High"), 42);
    QCOMPARE(setup.getLimits()->receivedTimestamp(QStringLiteral("High")), qint64(42));
    // Called on the root but checked on its child: the reset goes down to Limits and puts High
    // from 42 back to -1.
    setup.initReceivedTimestampHash();
    QCOMPARE(setup.getLimits()->receivedTimestamp(QStringLiteral("High")), qint64(-1));

    // Every pairing resets them, and a station can start a pairing with each
    // text it sends: the root says so in full once a period.
    LimitedLogClock clock;
    MessageCapture capture;
    for (int i = 0; i < 100; ++i)
        setup.initReceivedTimestampHash();
    // Of the 100 calls one is logged in full and 99 go into the summary. The reset further up ran
    // before the clock and the capture were set up and is not counted.
    QCOMPARE(capture.count(QStringLiteral("SetupSerializableClass::initReceivedTimestampHash()")), 1);
    clock.passPeriod();
    QCOMPARE(capture.messages().last(),
             QStringLiteral("99 more of \"initReceivedTimestampHash\" from DemoSetup in the last 10 s, the latest: "
                            "SetupSerializableClass::initReceivedTimestampHash()"));

    DemoRuntime runtime(nullptr, QStringLiteral("Runtime"));
    // A runtime object keeps no timestamp: the read gives -1 right after 42 was set.
    runtime.setReceivedTimestamp(QStringLiteral("Depth"), 42);
    QCOMPARE(runtime.receivedTimestamp(QStringLiteral("Depth")), qint64(-1));
    QCOMPARE(setup.timestampTag(), QString());
}

void tst_serializableclass::sendingPerKind()
{
    QSignalSpy strings(SerializableClass::signalEmitter(), &SignalEmitter::signalEmitString);
    QSignalSpy objects(SerializableClass::signalEmitter(), &SignalEmitter::signalSerializedSetupAndDestinationSfis);

    DemoSetup setup(nullptr, QStringLiteral("DemoSetup"));
    setup.setMode(2);
    const QString modeText = QStringLiteral("Type_Setup,SingleProperty,DemoSetup,Mode=2");
    QCOMPARE(setup.serializeSingleProperty(QStringLiteral("Mode")), modeText);
    // The form with a value puts 5 into the text only, and Mode stays 2. Both forms send for a
    // setup object, hence two strings.
    QCOMPARE(setup.serializeSingleProperty(QStringLiteral("Mode"), 5), QStringLiteral("Type_Setup,SingleProperty,DemoSetup,Mode=5"));
    QCOMPARE(setup.getMode(), 2);
    QCOMPARE(strings.count(), 2);
    QCOMPARE(strings.at(0).at(0).toString(), modeText);

    const QStringList sfis{QStringLiteral("SD0001"), QStringLiteral("SD0002")};
    // Returns the same text that it hands to the emitter together with the destination SFIs.
    const QString whole = setup.serializeAndSend(sfis);
    QCOMPARE(whole, setup.serialize());
    QCOMPARE(objects.count(), 1);
    QCOMPARE(objects.at(0).at(0).toString(), whole);
    QCOMPARE(objects.at(0).at(1).toStringList(), sfis);

    strings.clear();
    objects.clear();
    DemoRuntime runtime(nullptr, QStringLiteral("Runtime"));
    // For a runtime object the form without a value only builds the text; the form with a value
    // also sends it.
    QCOMPARE(runtime.serializeSingleProperty(QStringLiteral("Depth")),
             QStringLiteral("Type_Runtime,SingleProperty,Runtime,Depth=0"));
    QCOMPARE(strings.count(), 0);
    runtime.serializeSingleProperty(QStringLiteral("Depth"), 3.5);
    QCOMPARE(strings.count(), 1);
    // An empty destination list does not stop the sending; the signal carries the empty list.
    runtime.serializeAndSend(QStringList());
    QCOMPARE(objects.count(), 1);
    QCOMPARE(objects.at(0).at(1).toStringList(), QStringList());

    // Local objects never send: their single-property text saves their file.
    strings.clear();
    objects.clear();
    DemoLocal local(nullptr, QStringLiteral("Panel"));
    local.setLabel(QStringLiteral("Wing"));
    // Asking for the text of Label alone saves the whole object: the file also holds Level=0 and
    // lacks the SingleProperty form.
    QCOMPARE(local.serializeSingleProperty(QStringLiteral("Label")),
             QStringLiteral("Type_LocalSetup,SingleProperty,Panel,Label=Wing"));
    QFile file(QStringLiteral("Setup_Files/KVD 410/CU_Panel.txt"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(file.readAll()), QStringLiteral("Type_LocalSetup,Label=Wing,Level=0"));
    QCOMPARE(local.serializeAndSend(sfis), local.serialize());
    QCOMPARE(strings.count() + objects.count(), 0);

    // Readers never send.
    setup.deserialize(whole);
    setup.deserializeSingleProperty(modeText);
    QCOMPARE(strings.count() + objects.count(), 0);
}

void tst_serializableclass::noAckInsertedAfterHeader()
{
    QSignalSpy strings(SerializableClass::signalEmitter(), &SignalEmitter::signalEmitString);
    DemoSetup setup(nullptr, QStringLiteral("DemoSetup"));
    setup.getLimits()->setHigh(9.75);
    // NoAck becomes part of the type header, and the child's text carries the path from the root,
    // DemoSetup,Limits. Both calls send, the first with the child's stored value and the second
    // with the value passed in, while Gain itself is not set.
    QCOMPARE(setup.getLimits()->serializeSinglePropertyNoAck(QStringLiteral("High")),
             QStringLiteral("Type_SetupNoAck,SingleProperty,DemoSetup,Limits,High=9.75"));
    QCOMPARE(setup.serializeSinglePropertyNoAck(QStringLiteral("Gain"), 1.5),
             QStringLiteral("Type_SetupNoAck,SingleProperty,DemoSetup,Gain=1.5"));
    QCOMPARE(strings.count(), 2);
    QCOMPARE(strings.at(0).at(0).toString(),
             QStringLiteral("Type_SetupNoAck,SingleProperty,DemoSetup,Limits,High=9.75"));
}

void tst_serializableclass::emitAllPropertyNotifySignals()
{
    Announcer announcer(nullptr, QStringLiteral("Announcer"));
    QSignalSpy text(&announcer, &Announcer::TextChanged);
    QSignalSpy whole(&announcer, &Announcer::WholeChanged);
    QSignalSpy count(&announcer, &Announcer::CountChanged);
    QSignalSpy real(&announcer, &Announcer::RealChanged);
    QSignalSpy flag(&announcer, &Announcer::FlagChanged);

    // Announcer adds no child objects, so its own values are announced: text, int, uint and double
    // once each, with the getter's value.
    announcer.emitAllPropertyNotifySignals();
    QCOMPARE(text.count(), 1);
    QCOMPARE(text.at(0).at(0).toString(), QStringLiteral("abc"));
    QCOMPARE(whole.count(), 1);
    QCOMPARE(whole.at(0).at(0).toInt(), -4);
    QCOMPARE(count.count(), 1);
    QCOMPARE(count.at(0).at(0).toUInt(), 4000000000u);
    QCOMPARE(real.count(), 1);
    QCOMPARE(real.at(0).at(0).toDouble(), 2.25);
    // A bool property is left out although it has a NOTIFY signal.
    QCOMPARE(flag.count(), 0);
    QCOMPARE(announcer.setterCalls, 0);
}

void tst_serializableclass::emitAllReachesEveryLeafOfATree()
{
    DemoSetup setup(nullptr, QStringLiteral("DemoSetup"));
    setup.getLimits()->setHigh(4.5);
    // The spies come after setHigh(4.5), so the signal of that write is not among those counted.
    QSignalSpy gain(&setup, &DemoSetup::GainChanged);
    QSignalSpy high(setup.getLimits(), &DemoLimits::HighChanged);
    setup.emitAllPropertyNotifySignals();
    // Plain values of an object with children are not announced; its leaves are.
    QCOMPARE(gain.count(), 0);
    QCOMPARE(high.count(), 1);
    QCOMPARE(high.at(0).at(0).toDouble(), 4.5);
}

QTEST_GUILESS_MAIN(tst_serializableclass)
#include "tst_serializableclass.moc"
