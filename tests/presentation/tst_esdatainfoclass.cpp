/*
 * Checks the info objects that present the instrument's settings and runtime values, from lookup
 * by name to the text they show. ESDataInfoClass holds four trees, for setup, local setup, runtime
 * values and bottom bars, and the tests fetch infos from them by property and object name. They
 * then change the instrument objects underneath and read the infos again. Instrument and infos are
 * singletons, so what one test function changes is still there for the next.
 */
#include "instrument/esdataclass.h"
#include "instrument/esoptionssetup.h"
#include "instrument/esruntime.h"
#include "instrument/essetup.h"
#include "instrument/essetupsetup.h"
#include "presentation/bottombarsdatainfo.h"
#include "presentation/datainfosingleton.h"
#include "presentation/enumpropertyinfo.h"
#include "presentation/enumwithdifferentunitspropertyinfo.h"
#include "presentation/esdatainfoclass.h"
#include "presentation/runtimedatainfo.h"
#include "presentation/runtimeenumpropertyinfo.h"
#include "presentation/runtimepropertyinfo.h"
#include "presentation/setupdatainfo.h"
#include "presentation/valuepropertyinfo.h"
#include "settings/signalemitter.h"
#include "support/testworkdir.h"

#include <QSignalSpy>
#include <QtTest>

// The four data-info trees over the real instrument tree, their lookups, the
// unit settings they follow and the first refresh.
class tst_esdatainfoclass : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void buildsOnceOverTheInstrumentTree();
    void setupLookups_data();
    void setupLookups();
    void systemSelection();
    void runtimeValues();
    void historyValueFollowsItsRange();
    void receivedDepthUnitIsShownAndNotSentBack();
    void firstRefreshShowsEveryValueOnce();

private:
    TestWorkDir m_workDir;
    // These three point into the singletons and are only borrowed; the test must not delete them.
    ESDataInfoClass *m_dataInfo = nullptr;
    ESRuntime *m_runtime = nullptr;
    ESOptionsSetup *m_options = nullptr;
};

void tst_esdatainfoclass::initTestCase()
{
    // Comes before the first getInstance() call, so the trees are not built when the work
    // directory is unusable.
    QVERIFY(m_workDir.isValid());
    m_dataInfo = ESDataInfoClass::getInstance();
    m_runtime = ESDataClass::getInstance()->getESRuntime();
    m_options = ESDataClass::getInstance()->getESSetup()->getSetupSetup()->getOptionsSetup();
}

// A second call must hand out the same objects, because callers keep pointers to infos. The bottom
// bar tree exists but has no children, so a lookup in it gives null.
void tst_esdatainfoclass::buildsOnceOverTheInstrumentTree()
{
    SetupDataInfo *setup = m_dataInfo->setupDataInfo();
    QCOMPARE(ESDataInfoClass::getInstance(), m_dataInfo);
    QCOMPARE(m_dataInfo->setupDataInfo(), setup);
    QCOMPARE(setup->objectName(), QStringLiteral("ESSetup"));
    QCOMPARE(m_dataInfo->localSetupDataInfo()->objectName(), QStringLiteral("ESLocalSetup"));
    QCOMPARE(m_dataInfo->runtimeDataInfo()->objectName(), QStringLiteral("ESRuntime"));
    QCOMPARE(m_dataInfo->bottomBarsDataInfo()->objectName(), QStringLiteral("ESBottomBars"));
    QVERIFY(setup->hasChildInfos());
    QVERIFY(!m_dataInfo->bottomBarsDataInfo()->hasChildInfos());
    QVERIFY(!m_dataInfo->getBottomBarsPropertyInfo(QStringLiteral("Range"), QStringLiteral("ESBottomBars")));
}

void tst_esdatainfoclass::setupLookups_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("object");
    // The exact class expected for the info; an empty name means that the lookup must give null.
    QTest::addColumn<QString>("className");

    QTest::newRow("local page choice") << "ls" << "Information1" << "RuntimeScreenSetupA" << "RuntimeEnumPropertyInfo";
    // The same property and object as in the row above. Only the prefix differs, so each prefix
    // searches its own tree.
    QTest::newRow("not in the ES tree") << "es" << "Information1" << "RuntimeScreenSetupA" << "";
    QTest::newRow("prefix is case-sensitive") << "LS" << "Information1" << "RuntimeScreenSetupA" << "";
    QTest::newRow("two levels down") << "es" << "Baud" << "NmeaPort1Setup" << "EnumPropertyInfo";
    // NmeaPort1Setup names a settings object, not a property, so asking for it as a property finds
    // nothing.
    QTest::newRow("a child node is no info") << "es" << "NmeaPort1Setup" << "CommunicationsSetup" << "";
    QTest::newRow("unit choices") << "es" << "Range" << "TransducerSetup1" << "EnumWithDifferentUnitsPropertyInfo";
    QTest::newRow("value") << "es" << "AlarmSFI" << "AlertSetup" << "ValuePropertyInfo";
    QTest::newRow("value following a choice") << "ls" << "HistoryRangeValue" << "OtherLocalSettings"
                                              << "ValueFromEnumPropertyInfo";
    QTest::newRow("unknown object") << "es" << "Baud" << "NoSuchSetup" << "";
}

void tst_esdatainfoclass::setupLookups()
{
    QFETCH(QString, prefix);
    QFETCH(QString, property);
    QFETCH(QString, object);
    QFETCH(QString, className);
    SetupPropertyInfo *info = m_dataInfo->getSetupPropertyInfo(prefix, property, object);
    if (className.isEmpty()) {
        QVERIFY(!info);
        return;
    }
    QVERIFY(info);
    // Compares the class name of the object itself. A qobject_cast would also accept a derived
    // class and could not tell the kinds of info apart.
    QCOMPARE(QString::fromLatin1(info->metaObject()->className()), className);
    QCOMPARE(info->name(), property);
}

// The name of the system is accepted in mixed case, unlike the lookup prefix. An unknown name
// leaves the current selection in place and does not clear it.
void tst_esdatainfoclass::systemSelection()
{
    DataInfoSingleton *selector = DataInfoSingleton::getInstance();
    QCOMPARE(selector->dataInfo(), m_dataInfo);
    selector->selectSystem(QStringLiteral("eS"));
    QCOMPARE(selector->dataInfo(), m_dataInfo);
    selector->selectSystem(QStringLiteral("xyz"));
    QCOMPARE(selector->dataInfo(), m_dataInfo);
}

void tst_esdatainfoclass::runtimeValues()
{
    // The order counts, because nextRuntimePropertyInfo() goes through the names in this sequence.
    const QStringList offered{QStringLiteral("DepthSurface"), QStringLiteral("DepthKeel"),
                              QStringLiteral("DepthTransducer"), QStringLiteral("SpeedGPS"),
                              QStringLiteral("SpeedSOGLog"), QStringLiteral("SpeedSTWLog"),
                              QStringLiteral("Heading"), QStringLiteral("ROT"), QStringLiteral("LOGDepth")};
    QCOMPARE(m_dataInfo->runtimePropertyNames(), offered);
    // These three can be looked up although they are not among the offered names.
    QVERIFY(m_dataInfo->getESRuntimePropertyInfo(QStringLiteral("UtcDateTime")));
    QVERIFY(m_dataInfo->getESRuntimePropertyInfo(QStringLiteral("Cu24V")));
    QVERIFY(m_dataInfo->getESRuntimePropertyInfo(QStringLiteral("DepthSurfaceCh1")));
    QVERIFY(!m_dataInfo->getESRuntimePropertyInfo(QStringLiteral("NoSuchValue")));

    PropertyInfo *surface = m_dataInfo->getESRuntimePropertyInfo(QStringLiteral("DepthSurface"));
    // After the last name the sequence starts again at DepthSurface. A name outside the sequence,
    // such as Cu24V, also leads to the first one.
    QCOMPARE(m_dataInfo->nextRuntimePropertyInfo(QStringLiteral("LOGDepth")), surface);
    QCOMPARE(m_dataInfo->nextRuntimePropertyInfo(QStringLiteral("Cu24V")), surface);
    QCOMPARE(m_dataInfo->nextRuntimePropertyInfo(QStringLiteral("DepthSurface"))->name(), QStringLiteral("DepthKeel"));

    m_runtime->setPropertyValid(QStringLiteral("Heading"), true);
    m_runtime->setProperty("Heading", 5.0);
    QCOMPARE(m_dataInfo->getESRuntimePropertyInfo(QStringLiteral("Heading"))->text(), QStringLiteral("5.0 °"));
}

// HistoryRange is a choice and HistoryRangeValue the number belonging to it. Selecting the choice
// has to update the number as well, and two different values are tried so that a leftover one
// cannot pass.
void tst_esdatainfoclass::historyValueFollowsItsRange()
{
    EnumPropertyInfo *range =
        m_dataInfo->localSetupDataInfo()->getEnumPropertyInfo(QStringLiteral("HistoryRange"),
                                                              QStringLiteral("OtherLocalSettings"));
    QVERIFY(range);
    // The object that the info writes to, so the number is read from the same settings without
    // going through the tree again.
    QObject *settings = range->sourceObject();
    range->setCurrentValue(QStringLiteral("1000"));
    QCOMPARE(settings->property("HistoryRangeValue").toDouble(), 1000.0);
    range->setCurrentValue(QStringLiteral("50"));
    QCOMPARE(settings->property("HistoryRangeValue").toDouble(), 50.0);
}

void tst_esdatainfoclass::receivedDepthUnitIsShownAndNotSentBack()
{
    auto *keel = qobject_cast<RuntimePropertyInfo *>(m_dataInfo->getESRuntimePropertyInfo(QStringLiteral("DepthKeel")));
    auto *supply = m_dataInfo->getESRuntimePropertyInfo(QStringLiteral("Cu24V"));
    auto *range = qobject_cast<EnumWithDifferentUnitsPropertyInfo *>(
        m_dataInfo->getSetupPropertyInfo(QStringLiteral("es"), QStringLiteral("Range"), QStringLiteral("TransducerSetup1")));
    EnumPropertyInfo *scales = m_dataInfo->setupDataInfo()->getEnumPropertyInfo(QStringLiteral("ScalesDepth"),
                                                                                QStringLiteral("OptionsSetup"));
    // A failed lookup or cast gives null, so all four are checked before the first use.
    QVERIFY(keel && supply && range && scales);
    m_runtime->setPropertyValid(QStringLiteral("DepthKeel"), true);
    m_runtime->setPropertyValid(QStringLiteral("Cu24V"), true);
    m_runtime->setProperty("DepthKeel", 12.5);
    m_runtime->setProperty("Cu24V", 24.0);
    QCOMPARE(keel->text(), QStringLiteral("12.5 m"));

    QSignalSpy sent(SerializableClass::signalEmitter(), &SignalEmitter::signalEmitString);
    // Changes the unit on the options object itself and not through an info, as when the setting
    // arrives from outside. The infos must follow, and no message may go out in return.
    m_options->setScalesDepth(1);
    // The stored value stays 12.5 and only the display converts: 12.5 divided by 0.3048 is 41.01,
    // shown as 41.0.
    QCOMPARE(keel->text(), QStringLiteral("41.0 ft"));
    QCOMPARE(range->displayedUnit(), QStringLiteral("ft"));
    QCOMPARE(range->displayedValues(), range->feetList());
    // The supply voltage is no depth and must keep its unit.
    QCOMPARE(supply->text(), QStringLiteral("24.0 V"));
    QCOMPARE(scales->currentValue(), QStringLiteral("ft"));
    QCOMPARE(sent.count(), 0);

    // Back in metres the text is exactly 12.5 again. This also leaves the shared options in metres
    // for the test that follows.
    m_options->setScalesDepth(0);
    QCOMPARE(keel->text(), QStringLiteral("12.5 m"));
    QCOMPARE(sent.count(), 0);
}

// One refresh from the root has to reach infos on different nodes further down, and each must
// report its value once. A node visited twice would show up as a second signal.
void tst_esdatainfoclass::firstRefreshShowsEveryValueOnce()
{
    PropertyInfo *noise = m_dataInfo->getSetupPropertyInfo(QStringLiteral("es"), QStringLiteral("NoiseResultCH1"),
                                                           QStringLiteral("NoiseSelfTest"));
    PropertyInfo *baud = m_dataInfo->getSetupPropertyInfo(QStringLiteral("es"), QStringLiteral("Baud"),
                                                          QStringLiteral("NmeaPort1Setup"));
    QVERIFY(noise && baud);
    // The spies are attached after the lookups and right before the refresh, so signals from
    // earlier tests are not counted.
    QSignalSpy noiseValues(noise, &PropertyInfo::valueChanged);
    QSignalSpy baudValues(baud, &PropertyInfo::valueChanged);
    m_dataInfo->setupDataInfo()->updateGUIRecursively();
    QCOMPARE(noiseValues.count(), 1);
    QCOMPARE(baudValues.count(), 1);
}

QTEST_MAIN(tst_esdatainfoclass)
#include "tst_esdatainfoclass.moc"
