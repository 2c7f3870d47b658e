/*
 * Exercises ListOfSfisOnNetwork, which keeps the SFIs seen, connected and paired, under different
 * roles, platforms and system layouts. Apart from the last one, the tests set up a Unit, change
 * its settings where needed and then call build(), because the list already acts on identity and
 * settings in its constructor. They then feed it connects, disconnects, additions, removals and
 * settings changes and compare the lists, the source SFIs and the signals. The last test uses the
 * process-wide instance over the shared data root instead.
 */
#include "app/ratelimitedlog.h"
#include "instrument/cu_r550_setup.h"
#include "instrument/esdataclass.h"
#include "instrument/eslocalsetup.h"
#include "instrument/esth35setup.h"
#include "settings/listofsfisonnetwork.h"
#include "support/limitedlogclock.h"
#include "support/messagecapture.h"
#include "support/systeminformationtestseam.h"
#include "support/testworkdir.h"
#include "support/timerdriver.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

// One unit's settings and identity, with the list built over them.
struct Unit
{
    // The two flags are set on the identity here, before any list exists, as the list is made only
    // in build(). display gets the local SFI SD1235 and the paired SFI SD0105, while jb has SD0105
    // as its local SFI, so an expected value shows which of the two setups it was taken from.
    Unit(const QString &role, const QString &platform, const QString &product = QStringLiteral("KVD410"),
         bool tarn = true, bool ownNetwork = false)
        : identity(SystemInformationTestSeam::construct(SystemInformationTestSeam::identity(role, platform, product)))
        , display(nullptr, QStringLiteral("DisplaySetup"))
        , jb(nullptr, QStringLiteral("TH35Setup"))
    {
        identity->isTarnScreen = tarn;
        identity->displayHasOwnNetworkSetup = ownNetwork;
        display.setLocalSFI(QStringLiteral("SD1235"));
        display.setPairedSFI(QStringLiteral("SD0105"));
        jb.setLocalSFI(QStringLiteral("SD0105"));
    }
    // Being separate from the constructor, this lets a test attach spies or preset SFIs before the
    // list's constructor runs. The Unit owns the result and a second call deletes the earlier
    // list, so the returned pointer must not outlive either.
    ListOfSfisOnNetwork *build()
    {
        list.reset(new ListOfSfisOnNetwork(&display, &jb, identity.get()));
        return list.get();
    }

    // Declaration order matters: members are destroyed in reverse, so list goes first, while the
    // identity and the setups whose addresses it was given still exist.
    std::unique_ptr<SystemInformation> identity;
    CU_R550_Setup display;
    ESTH35Setup jb;
    std::unique_ptr<ListOfSfisOnNetwork> list;
};

} // namespace

class tst_listofsfisonnetwork : public QObject
{
    Q_OBJECT

private slots:
    void sourcesByIdentity_data();
    void sourcesByIdentity();
    void linuxDisplayTakesTheInternalLinkSfis();
    void displayFollowsItsSettings();
    void displayKeepsOnlyTheLastConnectedSfi();
    void firstConnectedSfiOfEmptyListIsEmpty();
    void junctionBoxConnectsAndPairs();
    void unpairingsOfManySendersCostAFewLines();
    void windowsJunctionBoxKeepsItsLastSfi();
    void ownNetworkJunctionBoxReportsDisplayLink();
    void localSfiChangeOfDevice_data();
    void localSfiChangeOfDevice();
    void removeAndAdd();
    void oneListOverTheDataRoot();

private:
    TestWorkDir m_workDir;
};

void tst_listofsfisonnetwork::sourcesByIdentity_data()
{
    QTest::addColumn<QString>("role");
    QTest::addColumn<QString>("platform");
    QTest::addColumn<bool>("tarn");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("pairedSource");
    QTest::addColumn<QStringList>("seen");

    // With tarn true, a Windows display uses its own SD1235 for both sources, and a Linux display
    // uses the link's XX9998 for both, with VL9998 seen and connected from the start. A junction
    // box has VL9998 as source on either platform but its own SD0105 as paired source, and only on
    // Linux is XX9998 listed at once. With tarn false both sources are the unit's own SFI and
    // nothing is listed, even on Linux.
    QTest::newRow("CU windows") << "CU" << "WINDOWS" << true << "SD1235" << "SD1235" << QStringList();
    QTest::newRow("CU linux") << "CU" << "LINUX" << true << "XX9998" << "XX9998" << QStringList{"VL9998"};
    QTest::newRow("JB windows") << "JB" << "WINDOWS" << true << "VL9998" << "SD0105" << QStringList();
    QTest::newRow("JB linux") << "JB" << "LINUX" << true << "VL9998" << "SD0105" << QStringList{"XX9998"};
    QTest::newRow("CU single system") << "CU" << "LINUX" << false << "SD1235" << "SD1235" << QStringList();
    QTest::newRow("JB single system") << "JB" << "LINUX" << false << "SD0105" << "SD0105" << QStringList();
}

void tst_listofsfisonnetwork::sourcesByIdentity()
{
    QFETCH(QString, role);
    QFETCH(QString, platform);
    QFETCH(bool, tarn);
    QFETCH(QString, source);
    QFETCH(QString, pairedSource);
    QFETCH(QStringList, seen);

    Unit unit(role, platform, QStringLiteral("KVD410"), tarn);
    ListOfSfisOnNetwork *list = unit.build();
    QCOMPARE(list->sourceSfi(), source);
    QCOMPARE(list->pairedSourceSfi(), pairedSource);
    QCOMPARE(list->sfisOnNetwork(), seen);
    QCOMPARE(list->connectedSfis(), seen);
    QCOMPARE(list->pairedSfis(), QStringList());
    QCOMPARE(list->localSfi(), QStringLiteral("ERROR"));
    QVERIFY(!list->isPaired());
    QVERIFY(!list->getOwnNetworkDisconnectTimer()->isActive());
}

void tst_listofsfisonnetwork::linuxDisplayTakesTheInternalLinkSfis()
{
    Unit unit(QStringLiteral("CU"), QStringLiteral("LINUX"));
    // The spies go on before build(), since the list writes the two link SFIs into the display
    // settings from its constructor.
    QSignalSpy local(&unit.display, &CU_R550_Setup::LocalSFIChanged);
    QSignalSpy paired(&unit.display, &CU_R550_Setup::PairedSFIChanged);
    ListOfSfisOnNetwork *list = unit.build();

    QCOMPARE(unit.display.getLocalSFI(), QStringLiteral("XX9998"));
    QCOMPARE(unit.display.getPreviousLocalSFI(), QStringLiteral("SD1235"));
    QCOMPARE(unit.display.getPairedSFI(), QStringLiteral("VL9998"));
    QCOMPARE(unit.display.getPreviousPairedSFI(), QStringLiteral("SD0105"));
    QCOMPARE(local.count(), 1);
    QCOMPARE(paired.count(), 1);

    // Nothing follows the display settings on this link.
    unit.display.setPairedSFI(QStringLiteral("SD0200"));
    QCOMPARE(list->connectedSfis(), QStringList{"VL9998"});

    // Already on the link's SFIs: nothing is written again.
    Unit again(QStringLiteral("CU"), QStringLiteral("LINUX"));
    again.display.setLocalSFI(QStringLiteral("XX9998"));
    again.display.setPairedSFI(QStringLiteral("VL9998"));
    QSignalSpy quiet(&again.display, &CU_R550_Setup::LocalSFIChanged);
    again.build();
    QCOMPARE(quiet.count(), 0);
    QCOMPARE(again.display.getPreviousLocalSFI(), QStringLiteral("SD1235"));
}

void tst_listofsfisonnetwork::displayFollowsItsSettings()
{
    Unit unit(QStringLiteral("CU"), QStringLiteral("WINDOWS"));
    ListOfSfisOnNetwork *list = unit.build();

    // With tarn true only the paired source follows the display's SFI; the source keeps the value
    // it had when the list was built. For the single system further down both follow.
    unit.display.setLocalSFI(QStringLiteral("SD2000"));
    QCOMPARE(list->pairedSourceSfi(), QStringLiteral("SD2000"));
    QCOMPARE(list->sourceSfi(), QStringLiteral("SD1235"));

    // A new paired SFI in the settings acts like connectSfi(): SD0300 becomes both connected and
    // paired without a call to the list.
    unit.display.setPairedSFI(QStringLiteral("SD0300"));
    QCOMPARE(list->connectedSfis(), QStringList{"SD0300"});
    QCOMPARE(list->pairedSfis(), QStringList{"SD0300"});

    Unit single(QStringLiteral("CU"), QStringLiteral("WINDOWS"), QStringLiteral("KVD410"), false);
    ListOfSfisOnNetwork *singleList = single.build();
    single.display.setLocalSFI(QStringLiteral("SD2000"));
    QCOMPARE(singleList->pairedSourceSfi(), QStringLiteral("SD2000"));
    QCOMPARE(singleList->sourceSfi(), QStringLiteral("SD2000"));
}

void tst_listofsfisonnetwork::displayKeepsOnlyTheLastConnectedSfi()
{
    Unit unit(QStringLiteral("CU"), QStringLiteral("WINDOWS"));
    ListOfSfisOnNetwork *list = unit.build();
    QSignalSpy connected(list, &ListOfSfisOnNetwork::newDisplayConnected);

    // A display has one partner at a time: SD1235 replaces SD0105 in the connected and paired
    // lists, while the seen list collects both. For this role isPaired() stays false and
    // newDisplayConnected stays silent, even with an entry in the paired list.
    list->connectSfi(QStringLiteral("SD0105"));
    list->connectSfi(QStringLiteral("SD1235"));
    QCOMPARE(list->connectedSfis(), QStringList{"SD1235"});
    QCOMPARE(list->pairedSfis(), QStringList{"SD1235"});
    QCOMPARE(list->sfisOnNetwork(), (QStringList{"SD0105", "SD1235"}));
    QCOMPARE(list->firstConnectedSfi(), QStringLiteral("SD1235"));
    QVERIFY(!list->isPaired());
    QCOMPARE(connected.count(), 0);

    // The SFI leaves the connected and paired lists but stays in the seen list; removeSfi() is the
    // call that drops it from there.
    list->disconnectSfi(QStringLiteral("SD1235"));
    QCOMPARE(list->connectedSfis(), QStringList());
    QCOMPARE(list->pairedSfis(), QStringList());
    QCOMPARE(list->sfisOnNetwork(), (QStringList{"SD0105", "SD1235"}));
}

void tst_listofsfisonnetwork::firstConnectedSfiOfEmptyListIsEmpty()
{
    Unit unit(QStringLiteral("CU"), QStringLiteral("WINDOWS"));
    ListOfSfisOnNetwork *list = unit.build();
    QVERIFY(list->connectedSfis().isEmpty());
    QCOMPARE(list->firstConnectedSfi(), QString());
    list->connectSfi(QStringLiteral("SD0105"));
    list->disconnectSfi(QStringLiteral("SD0105"));
    QCOMPARE(list->firstConnectedSfi(), QString());
}

// Every unpairing a junction box receives says so, from as many senders as
// send one: the first few in full, the rest in one summary.
void tst_listofsfisonnetwork::unpairingsOfManySendersCostAFewLines()
{
    LimitedLogClock clock;
    Unit unit(QStringLiteral("JB"), QStringLiteral("LINUX"));
    ListOfSfisOnNetwork *list = unit.build();
    MessageCapture capture;
    for (int n = 0; n < 200; ++n)
        list->disconnectSfi(QStringLiteral("SD%1").arg(2000 + n));
    // This is the 201st sender. Its line break must appear in the summary as a backslash and an n,
    // which keeps the log entry on one line.
    list->disconnectSfi(QStringLiteral("SD\n9999"));
    QCOMPARE(capture.count(QStringLiteral("Disconnect SFI: ")), RateLimitedLog::sourcesInFullPerKind);
    QVERIFY(capture.contains(QStringLiteral("Disconnect SFI: SD2000")));
    // The summary is written once the period has passed, so the clock must move on before the
    // check.
    clock.passPeriod();
    // Of 201 different senders 198 fall into the summary, which leaves 3 logged in full, SD2000
    // among them, and 4 messages altogether.
    QVERIFY2(capture.contains(QStringLiteral("198 more of \"Disconnect SFI\" from 198 other sources in the last 10 s, "
                                             "the latest: Disconnect SFI: SD\\n9999")),
             qPrintable(capture.messages().join(QLatin1Char('\n'))));
    QCOMPARE(capture.messages().size(), RateLimitedLog::sourcesInFullPerKind + 1);
}

void tst_listofsfisonnetwork::junctionBoxConnectsAndPairs()
{
    Unit unit(QStringLiteral("JB"), QStringLiteral("LINUX"));
    ListOfSfisOnNetwork *list = unit.build();
    QSignalSpy connected(list, &ListOfSfisOnNetwork::newDisplayConnected);
    QSignalSpy display(list, &ListOfSfisOnNetwork::commsToDisplayStateChanged);

    // XX9998 is on the connected list from build() on, so this adds no duplicate, and as the
    // link's own SFI it does not count as paired.
    list->connectSfi(QStringLiteral("XX9998"));
    QCOMPARE(list->connectedSfis(), QStringList{"XX9998"});
    QCOMPARE(list->pairedSfis(), QStringList());
    QVERIFY(!list->isPaired());

    list->connectSfi(QStringLiteral("SD1235"));
    // Repeating a connect leaves the lists alone but is still announced: three calls give three
    // newDisplayConnected signals.
    list->connectSfi(QStringLiteral("SD1235"));
    QCOMPARE(list->connectedSfis(), (QStringList{"XX9998", "SD1235"}));
    QCOMPARE(list->pairedSfis(), QStringList{"SD1235"});
    QVERIFY(list->isPaired());
    QCOMPARE(connected.count(), 3);
    QCOMPARE(connected.last().at(0).toString(), QStringLiteral("SD1235"));

    list->disconnectSfi(QStringLiteral("SD1235"));
    QCOMPARE(list->connectedSfis(), QStringList{"XX9998"});
    // Pairing ends with SD1235 although XX9998 is still connected. This Unit has ownNetwork false,
    // and no display link state is reported through the whole sequence.
    QVERIFY(!list->isPaired());
    QCOMPARE(display.count(), 0);

    // The junction box's own SFI follows its settings; the source stays on the link's.
    unit.jb.setLocalSFI(QStringLiteral("SD0106"));
    QCOMPARE(list->pairedSourceSfi(), QStringLiteral("SD0106"));
    QCOMPARE(list->sourceSfi(), QStringLiteral("VL9998"));
}

void tst_listofsfisonnetwork::windowsJunctionBoxKeepsItsLastSfi()
{
    Unit unit(QStringLiteral("JB"), QStringLiteral("WINDOWS"));
    ListOfSfisOnNetwork *list = unit.build();
    list->connectSfi(QStringLiteral("SD1235"));
    list->connectSfi(QStringLiteral("SD1236"));

    list->disconnectSfi(QStringLiteral("SD1235"));
    QCOMPARE(list->connectedSfis(), QStringList{"SD1236"});
    // SD1236 is now the only entry, and on Windows the disconnect of the last one has no effect,
    // so the box stays paired.
    list->disconnectSfi(QStringLiteral("SD1236"));
    QCOMPARE(list->connectedSfis(), QStringList{"SD1236"});
    QCOMPARE(list->pairedSfis(), QStringList{"SD1236"});
    QVERIFY(list->isPaired());
}

void tst_listofsfisonnetwork::ownNetworkJunctionBoxReportsDisplayLink()
{
    // With KVD420, tarn false and ownNetwork true the disconnect timer runs from the start, set to
    // 10000 ms, and the state of the display link is reported.
    Unit unit(QStringLiteral("JB"), QStringLiteral("LINUX"), QStringLiteral("KVD420"), false, true);
    ListOfSfisOnNetwork *list = unit.build();
    QSignalSpy display(list, &ListOfSfisOnNetwork::commsToDisplayStateChanged);
    QVERIFY(list->getOwnNetworkDisconnectTimer()->isActive());
    QCOMPARE(list->getOwnNetworkDisconnectTimer()->interval(), 10000);

    // The signal marks the step between none and some connected: the first connect gives true, the
    // second nothing, and only the disconnect that empties the list gives false.
    list->connectSfi(QStringLiteral("SD1235"));
    QCOMPARE(display.count(), 1);
    QCOMPARE(display.last().at(0).toBool(), true);
    list->connectSfi(QStringLiteral("SD1236"));
    QCOMPARE(display.count(), 1);

    list->disconnectSfi(QStringLiteral("SD1235"));
    QCOMPARE(display.count(), 1);
    list->disconnectSfi(QStringLiteral("SD1236"));
    QCOMPARE(display.count(), 2);
    QCOMPARE(display.last().at(0).toBool(), false);

    // The single shot only disconnects the placeholder SFI; with nothing connected it reports again.
    QVERIFY(TimerDriver::fire(list->getOwnNetworkDisconnectTimer()));
    QCOMPARE(display.count(), 3);
    QVERIFY(!list->getOwnNetworkDisconnectTimer()->isActive());

    // The same flags with the product PERAVO_5000 leave the timer idle, so the product matters
    // too.
    Unit peravo(QStringLiteral("JB"), QStringLiteral("LINUX"), QStringLiteral("PERAVO_5000"), false, true);
    QVERIFY(!peravo.build()->getOwnNetworkDisconnectTimer()->isActive());
}

void tst_listofsfisonnetwork::localSfiChangeOfDevice_data()
{
    QTest::addColumn<QString>("role");
    QTest::addColumn<QStringList>("connectedBefore");
    QTest::addColumn<QString>("newSfi");
    QTest::addColumn<QString>("oldSfi");
    QTest::addColumn<QStringList>("seen");
    QTest::addColumn<QStringList>("connected");
    QTest::addColumn<QStringList>("paired");

    QTest::newRow("same SFI") << "JB" << QStringList{"SD1235"} << "SD1235" << "SD1235"
                              << QStringList{"SD1235"} << QStringList{"SD1235"} << QStringList{"SD1235"};
    // With SD1235 and SD1236 connected, a change from SD1235 to SD2000 gives SD1236, SD2000: the
    // old entry is removed and the new one appended at the end, not swapped in place. The order of
    // the expected lists depends on this.
    QTest::newRow("JB connected old") << "JB" << QStringList{"SD1235", "SD1236"} << "SD2000" << "SD1235"
                                      << QStringList{"SD1236", "SD2000"} << QStringList{"SD1236", "SD2000"}
                                      << QStringList{"SD1236", "SD2000"};
    QTest::newRow("CU connected old") << "CU" << QStringList{"SD0105"} << "SD0200" << "SD0105"
                                      << QStringList{"SD0200"} << QStringList{"SD0200"} << QStringList{"SD0200"};
    QTest::newRow("old only seen") << "JB" << QStringList{"SD1236"} << "SD2000" << "SD9999"
                                   << QStringList{"SD1236", "SD2000"} << QStringList{"SD1236"}
                                   << QStringList{"SD1236"};
}

void tst_listofsfisonnetwork::localSfiChangeOfDevice()
{
    QFETCH(QString, role);
    QFETCH(QStringList, connectedBefore);
    QFETCH(QString, newSfi);
    QFETCH(QString, oldSfi);
    QFETCH(QStringList, seen);
    QFETCH(QStringList, connected);
    QFETCH(QStringList, paired);

    Unit unit(role, QStringLiteral("WINDOWS"));
    ListOfSfisOnNetwork *list = unit.build();
    for (const QString &sfi : connectedBefore)
        list->connectSfi(sfi);
    // Added and removed again, so SD9999 is on no list when the change arrives. In the row that
    // names it as the old SFI, SD2000 is therefore only added to the seen list and is neither
    // connected nor paired.
    list->addSfi(QStringLiteral("SD9999"));
    list->removeSfi(QStringLiteral("SD9999"));

    list->deviceOnNetworkChangedLocalSfi(newSfi, oldSfi);
    QCOMPARE(list->sfisOnNetwork(), seen);
    QCOMPARE(list->connectedSfis(), connected);
    QCOMPARE(list->pairedSfis(), paired);
}

void tst_listofsfisonnetwork::removeAndAdd()
{
    Unit unit(QStringLiteral("CU"), QStringLiteral("WINDOWS"));
    ListOfSfisOnNetwork *list = unit.build();
    // Duplicates are ignored, but the comparison is case-sensitive: three calls leave two entries.
    list->addSfi(QStringLiteral("SD0001"));
    list->addSfi(QStringLiteral("SD0001"));
    list->addSfi(QStringLiteral("sd0001"));
    QCOMPARE(list->sfisOnNetwork(), (QStringList{"SD0001", "sd0001"}));

    list->connectSfi(QStringLiteral("SD0002"));
    list->removeSfi(QStringLiteral("SD0001"));
    list->removeSfi(QStringLiteral("SD0009"));
    QCOMPARE(list->sfisOnNetwork(), (QStringList{"sd0001", "SD0002"}));
    QCOMPARE(list->connectedSfis(), QStringList{"SD0002"});

    // This reaches further than disconnectSfi(): SD0002 goes from the seen, connected and paired
    // lists at once.
    list->removeSfi(QStringLiteral("SD0002"));
    QCOMPARE(list->sfisOnNetwork(), QStringList{"sd0001"});
    QCOMPARE(list->connectedSfis(), QStringList());
    QCOMPARE(list->pairedSfis(), QStringList());
}

void tst_listofsfisonnetwork::oneListOverTheDataRoot()
{
    // Each call returns the same object, so what this test connects stays in it for later users in
    // the same process.
    ListOfSfisOnNetwork *list = ListOfSfisOnNetwork::getInstance();
    QCOMPARE(ListOfSfisOnNetwork::getInstance(), list);
    list->initialize();
    CU_R550_Setup *display = ESDataClass::getInstance()->getESLocalSetup()->getDisplaySetup();
    QCOMPARE(list->sourceSfi(), display->getLocalSFI());
    QCOMPARE(list->pairedSourceSfi(), display->getLocalSFI());

    list->connectSfi(QStringLiteral("SD0105"));
    list->connectSfi(QStringLiteral("SD1235"));
    QCOMPARE(list->connectedSfis(), QStringList{"SD1235"});
    QCOMPARE(list->pairedSfis(), QStringList{"SD1235"});
    display->setPairedSFI(QStringLiteral("SD0107"));
    QCOMPARE(list->connectedSfis(), QStringList{"SD0107"});
}

QTEST_GUILESS_MAIN(tst_listofsfisonnetwork)
#include "tst_listofsfisonnetwork.moc"
