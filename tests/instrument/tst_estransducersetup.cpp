/*
 * Checks the settings object of one transducer channel inside a small setup tree: its defaults,
 * what its setters announce, and its gain arithmetic. The signal tests build a fresh SetupBranch,
 * take channel 1 from it, and put QSignalSpy objects on that channel, on the shared
 * SerializableClass::signalEmitter(), or on both. The emitter outlives a single branch, so the
 * spies are created after the defaults are written to keep those writes out of the counts. The
 * combined gain tests store a level index and follow it into a sensor gain and a software gain,
 * whose factors are then compared with the gain tables.
 */
#include "instrument/essetupsetup.h"
#include "instrument/estransducersetup.h"
#include "settings/signalemitter.h"
#include "support/messagecapture.h"
#include "support/testworkdir.h"

#include <QtTest>

#include <memory>

namespace {

const QString TransducerPath = QStringLiteral("ESSetup,SetupSetup,TransducerSelectSetup,TransducerSetup1");

// The branch as the setup tree holds it, below a root named like the real one.
struct SetupBranch
{
    // The node names given here end up in the texts that the tests compare, so they have to agree
    // with TransducerPath.
    SetupBranch()
        : root(new SetupSerializableClass(nullptr, QStringLiteral("ESSetup"))),
          setupSetup(new ESSetupSetup(root.get(), QStringLiteral("SetupSetup")))
    {
        // Runs after the tree is built, because the recursion reaches just the children that exist
        // at that moment. The tests rely on these defaults as their starting values.
        root->setDefaultValuesFromClassInfo_RecursivelyForAllChildren(SerializableClass::ExclusionMap());
    }
    EsTransducerSetup *transducer1() const { return setupSetup->getTransducerSelectSetup()->getTransducerSetup1(); }
    EsTransducerSetup *transducer2() const { return setupSetup->getTransducerSelectSetup()->getTransducerSetup2(); }

    // Must stay declared before setupSetup: members are initialised in declaration order, and
    // setupSetup is built with root.get().
    std::unique_ptr<SetupSerializableClass> root;
    ESSetupSetup *setupSetup;
};

// Collects the first argument of each recorded emission, in order of arrival. Comparing the result
// with a list therefore checks text, order and count at once. The spied signal needs at least one
// argument, or at(0) fails.
QStringList texts(const QSignalSpy &spy)
{
    QStringList result;
    for (const QList<QVariant> &arguments : spy)
        result.append(arguments.at(0).toString());
    return result;
}

} // namespace

class tst_estransducersetup : public QObject
{
    Q_OBJECT

private slots:
    void defaultsOfBothChannels();
    void announcingSetterEmitsMarkOnlyOnChange_data();
    void announcingSetterEmitsMarkOnlyOnChange();
    void plainSetterSignalsEveryWrite();
    void combinedGainAutoMarksItsText();
    void splitCombinedGainWritesAndSendsThePair_data();
    void splitCombinedGainWritesAndSendsThePair();
    void splitCombinedGainIgnoresUnknownLevel();
    void gainTables_data();
    void gainTables();
    void namesAndFrequencies();

private:
    // Built before the first test function runs and kept until the test object goes, so the
    // branches of this class share one work directory.
    TestWorkDir m_workDir;
};

// The two channels come from the same class but differ in position (0 and 4) and in the approved
// primary flag (0 and 1). The loop holds the defaults they have in common.
void tst_estransducersetup::defaultsOfBothChannels()
{
    SetupBranch branch;
    EsTransducerSetup *t1 = branch.transducer1();
    EsTransducerSetup *t2 = branch.transducer2();
    QCOMPARE(t1->getPosition(), 0);
    QCOMPARE(t1->getApprovedPrimary(), 0);
    QCOMPARE(t2->getPosition(), 4);
    QCOMPARE(t2->getApprovedPrimary(), 1);
    for (EsTransducerSetup *t : {t1, t2}) {
        QCOMPARE(t->getDraft(), 2.0);
        QCOMPARE(t->getOffset(), 0.0);
        QCOMPARE(t->getPartNumber(), 3);
        QCOMPARE(t->getRange(), 6);
        QCOMPARE(t->getMaxRange(), 3);
        QCOMPARE(t->getSensorGain(), 0);
        QCOMPARE(t->getCombinedGain(), 1);
        QCOMPARE(t->getTvgPercentage(), 65);
        QCOMPARE(t->getTvgValue(), 13.0);
        QCOMPARE(t->getLowFreqMinSnr(), 37.0);
        QCOMPARE(t->getSensorStartingPosition(), 0);
        QCOMPARE(t->getSensorFrequencyKHz(), 50);
    }
}

// Each new value has to differ from the default, otherwise the first write would be no change and
// no mark would follow. For example, Range starts at 6 and is set to 7, and CombinedGain starts at
// 1 and is set to 9.
void tst_estransducersetup::announcingSetterEmitsMarkOnlyOnChange_data()
{
    QTest::addColumn<QString>("property");
    QTest::addColumn<int>("newValue");
    QTest::newRow("Range 6 to 7") << "Range" << 7;
    QTest::newRow("PartNumber") << "PartNumber" << 5;
    QTest::newRow("PowerPercentage") << "PowerPercentage" << 80;
    QTest::newRow("CombinedGain") << "CombinedGain" << 9;
    QTest::newRow("TvgPercentage") << "TvgPercentage" << 40;
}

void tst_estransducersetup::announcingSetterEmitsMarkOnlyOnChange()
{
    QFETCH(QString, property);
    QFETCH(int, newValue);
    SetupBranch branch;
    EsTransducerSetup *t1 = branch.transducer1();
    const QByteArray name = property.toLatin1();
    QSignalSpy marks(SerializableClass::signalEmitter(), &SignalEmitter::signalMarkString);
    QSignalSpy sent(SerializableClass::signalEmitter(), &SignalEmitter::signalEmitString);
    QSignalSpy sentWhole(SerializableClass::signalEmitter(), &SignalEmitter::signalSerializedSetupAndDestinationSfis);
    // The "2" is the prefix that Qt's SIGNAL() macro puts before a signature. Adding it by hand
    // lets the signal name be built at run time, for example "2RangeChanged(int)".
    QSignalSpy changed(t1, QByteArray("2") + name + "Changed(int)");

    QVERIFY(t1->setProperty(name.constData(), newValue));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toInt(), newValue);
    // For the first row the one expected mark is the fixed prefix, then TransducerPath, then
    // ",Range=7". The one-element list also proves that a single mark was emitted.
    QCOMPARE(texts(marks), QStringList(QStringLiteral("Type_Setup,SingleProperty,") + TransducerPath + QLatin1Char(',')
                                       + property + QLatin1Char('=') + QString::number(newValue)));

    // Writing the same value again raises the Changed count to 2 but leaves the mark count at 1:
    // the notification follows each write, the mark follows a change. Neither write sends anything
    // through the two sending signals.
    QVERIFY(t1->setProperty(name.constData(), newValue));
    QCOMPARE(changed.count(), 2);
    QCOMPARE(marks.count(), 1);
    QCOMPARE(sent.count(), 0);
    QCOMPARE(sentWhole.count(), 0);
}

// Draft goes from its default 2.0 to 3.5 and is then written again. Both writes notify, and even
// the real change produces no mark, unlike the setters in the test above.
void tst_estransducersetup::plainSetterSignalsEveryWrite()
{
    SetupBranch branch;
    EsTransducerSetup *t1 = branch.transducer1();
    QSignalSpy marks(SerializableClass::signalEmitter(), &SignalEmitter::signalMarkString);
    QSignalSpy changed(t1, &EsTransducerSetup::DraftChanged);
    t1->setDraft(3.5);
    t1->setDraft(3.5);
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.at(1).at(0).toDouble(), 3.5);
    QCOMPARE(marks.count(), 0);
}

// The automatic setter notifies on both writes but marks just the first, and it adds "_auto" to
// the value so that the mark can be told from a manual one.
void tst_estransducersetup::combinedGainAutoMarksItsText()
{
    SetupBranch branch;
    EsTransducerSetup *t1 = branch.transducer1();
    QSignalSpy marks(SerializableClass::signalEmitter(), &SignalEmitter::signalMarkString);
    QSignalSpy changed(t1, &EsTransducerSetup::CombinedGainChanged);
    t1->setCombinedGainAuto(4);
    t1->setCombinedGainAuto(4);
    QCOMPARE(changed.count(), 2);
    QCOMPARE(texts(marks),
             QStringList(QStringLiteral("Type_Setup,SingleProperty,") + TransducerPath + QStringLiteral(",CombinedGain=4_auto")));

    // storeCombinedGain changes the value and notifies, but adds no mark: the count stays at the 1
    // left by the automatic setter.
    t1->storeCombinedGain(7);
    QCOMPARE(t1->getCombinedGain(), 7);
    QCOMPARE(changed.count(), 3);
    QCOMPARE(marks.count(), 1);
}

// The row names count levels from 1 while the column holds the index from 0, so "level 4" is index
// 3. The order of the expected texts matters: level 4 sends the sensor gain first, level 1 the
// software gain first.
void tst_estransducersetup::splitCombinedGainWritesAndSendsThePair_data()
{
    QTest::addColumn<int>("combinedGain");
    QTest::addColumn<bool>("softwareGainInUse");
    QTest::addColumn<QStringList>("sentTexts");
    const QString prefix = QStringLiteral("Type_Setup,SingleProperty,") + TransducerPath + QLatin1Char(',');
    QTest::newRow("level 4, sensor only")
        << 3 << false << QStringList{prefix + "SensorGain=0", prefix + "SoftwareGain=6"};
    QTest::newRow("level 3, software in use") << 2 << true << QStringList{prefix + "SoftwareGain=3"};
    QTest::newRow("level 1, software in use")
        << 0 << true << QStringList{prefix + "SoftwareGain=1", prefix + "SensorGain=9"};
    QTest::newRow("level 2") << 1 << false << QStringList{prefix + "SensorGain=0"};
    QTest::newRow("level 12") << 11 << false << QStringList{prefix + "SensorGain=8"};
}

void tst_estransducersetup::splitCombinedGainWritesAndSendsThePair()
{
    QFETCH(int, combinedGain);
    QFETCH(bool, softwareGainInUse);
    QFETCH(QStringList, sentTexts);
    SetupBranch branch;
    EsTransducerSetup *t1 = branch.transducer1();
    // Neither 5 nor 2 is a value that a row expects to be sent, so a gain left untouched can't be
    // mistaken for one that was written.
    t1->setSensorGain(5);
    t1->setSoftwareGain(2);
    t1->storeCombinedGain(combinedGain);
    QSignalSpy sent(SerializableClass::signalEmitter(), &SignalEmitter::signalEmitString);

    t1->splitCombinedGain(softwareGainInUse);

    QCOMPARE(texts(sent), sentTexts);
    // Whatever the flag spared is taken to be right already.
    const float factor = EsTransducerSetup::sensorGainFactor(t1->getSensorGain()) * t1->getSoftwareGain();
    // With two texts both gains were written: level 4 gives sensor gain 0 (factor 1) times
    // software gain 6, which is 6, the factor of index 3. With one text the other gain still holds
    // its prepared value, so the product says nothing.
    if (sentTexts.size() == 2)
        QCOMPARE(factor, t1->combinedGainFactor(combinedGain));
}

// Index 12 lies just past the last level, 11. The split must then send nothing, leave both gains
// at their defaults 0 and 1, and log a message, so the capture has to exist before the call.
void tst_estransducersetup::splitCombinedGainIgnoresUnknownLevel()
{
    SetupBranch branch;
    EsTransducerSetup *t1 = branch.transducer1();
    t1->storeCombinedGain(12);
    QSignalSpy sent(SerializableClass::signalEmitter(), &SignalEmitter::signalEmitString);
    MessageCapture log;
    t1->splitCombinedGain(true);
    QCOMPARE(sent.count(), 0);
    QCOMPARE(t1->getSensorGain(), 0);
    QCOMPARE(t1->getSoftwareGain(), 1);
    QVERIFY(log.contains(QStringLiteral("CombinedGain out of range")));
}

// Sensor gain indexes 10 and -1 lie outside the table and give the same result as index 0: factor
// 1 and combined index 1.
void tst_estransducersetup::gainTables_data()
{
    QTest::addColumn<int>("sensorGain");
    QTest::addColumn<float>("sensorFactor");
    QTest::addColumn<int>("combinedGain");
    QTest::addColumn<float>("combinedFactor");
    QTest::newRow("sensor 0") << 0 << 1.0f << 1 << 1.0f;
    QTest::newRow("sensor 1") << 1 << 10.0f << 4 << 10.0f;
    QTest::newRow("sensor 8") << 8 << 157.0f << 11 << 157.0f;
    // The two scales are ordered differently: the last sensor index has the smallest factor, 0.25,
    // and so maps to the first combined index.
    QTest::newRow("sensor 9") << 9 << 0.25f << 0 << 0.25f;
    QTest::newRow("sensor 10") << 10 << 1.0f << 1 << 1.0f;
    QTest::newRow("sensor -1") << -1 << 1.0f << 1 << 1.0f;
}

void tst_estransducersetup::gainTables()
{
    QFETCH(int, sensorGain);
    QFETCH(float, sensorFactor);
    QFETCH(int, combinedGain);
    QFETCH(float, combinedFactor);
    SetupBranch branch;
    EsTransducerSetup *t1 = branch.transducer1();
    QCOMPARE(EsTransducerSetup::sensorGainFactor(sensorGain), sensorFactor);
    QCOMPARE(t1->combinedGainIndexFromSensorGainIndex(sensorGain), combinedGain);
    QCOMPARE(t1->combinedGainFactor(combinedGain), combinedFactor);
    QCOMPARE(t1->combinedGainFactor(12), 1.0f);
    // Combined indexes 2 and 3, with factors 3 and 6, are reached by no row above. In the split
    // test they correspond to software gains 3 and 6.
    QCOMPARE(t1->combinedGainFactor(2), 3.0f);
    t1->storeCombinedGain(3);
    QCOMPARE(t1->getCombinedGainFactor(), 6.0f);
}

// An index outside the names gives "NA", on either side of the range, and an unknown frequency
// index gives 0 kHz.
void tst_estransducersetup::namesAndFrequencies()
{
    QCOMPARE(EsTransducerSetup::partNumberName(0), QStringLiteral("HXA220"));
    QCOMPARE(EsTransducerSetup::partNumberName(2), QStringLiteral("HXA220s"));
    QCOMPARE(EsTransducerSetup::partNumberName(7), QStringLiteral("Other200"));
    QCOMPARE(EsTransducerSetup::partNumberName(8), QStringLiteral("Other50"));
    QCOMPARE(EsTransducerSetup::partNumberName(9), QStringLiteral("NA"));
    QCOMPARE(EsTransducerSetup::partNumberName(-1), QStringLiteral("NA"));
    QCOMPARE(EsTransducerSetup::frequencyKHzFromIndex(0), 200);
    QCOMPARE(EsTransducerSetup::frequencyKHzFromIndex(1), 50);
    QCOMPARE(EsTransducerSetup::frequencyKHzFromIndex(2), 0);
}

QTEST_GUILESS_MAIN(tst_estransducersetup)
#include "tst_estransducersetup.moc"
