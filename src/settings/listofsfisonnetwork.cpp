/*
 * Keeps three lists of SFIs: those on the network, those connected and those paired, plus the
 * unit's own source SFIs. The constructor fills the starting state according to the software,
 * platform and screen in SystemInformation, then follows changes through signals of the setup
 * objects. connectSfi and disconnectSfi move SFIs between states, and on a junction box for which
 * ownNetworkJb holds they also report whether a display is connected.
 */
#include "settings/listofsfisonnetwork.h"

#include "app/ratelimitedlog.h"
#include "app/systeminformation.h"
#include "instrument/cu_r550_setup.h"
#include "instrument/esdataclass.h"
#include "instrument/eslocalsetup.h"
#include "instrument/essetup.h"
#include "instrument/esth35setup.h"
#include "net450/receivedtext.h"

#include <QDebug>

namespace {
// firstConnectedSfi returns a reference, so its answer for an empty list must be an object that
// outlives the call.
const QString NoSfi;
}

ListOfSfisOnNetwork *ListOfSfisOnNetwork::getInstance()
{
    // Built on the first call, which therefore needs the setup objects and SystemInformation to be
    // obtainable by then.
    static ListOfSfisOnNetwork *const instance =
        new ListOfSfisOnNetwork(ESDataClass::getInstance()->getESLocalSetup()->getDisplaySetup(),
                                ESDataClass::getInstance()->getESSetup()->getTH35Setup(),
                                SystemInformation::getInstance());
    return instance;
}

ListOfSfisOnNetwork::ListOfSfisOnNetwork(CU_R550_Setup *display, ESTH35Setup *jb_setup,
                                         const SystemInformation *identity, QObject *parent)
    : QObject(parent)
    , identity(identity)
    , ownNetworkDisconnectTimer(this)
{
    const auto connectDisplay = [this, display] {
        // The current SFI is read here because the signals report later changes only.
        sourceSfiText = display->getLocalSFI();
        pairedSourceSfiText = sourceSfiText;
        connect(display, &CU_R550_Setup::LocalSFIChanged, this, &ListOfSfisOnNetwork::externalLocalSfiChanged);
        connect(display, &CU_R550_Setup::PairedSFIChanged, this, &ListOfSfisOnNetwork::connectSfi);
    };
    const auto jbLocalSfi = [jb_setup] { return jb_setup->getLocalSFI(); };
    const auto followJbLocalSfi = [this, jb_setup] {
        connect(jb_setup, &ESTH35Setup::LocalSFIChanged, this, &ListOfSfisOnNetwork::externalLocalSfiChanged);
    };

    if (identity->isTarnScreen) {
        if (identity->softwareIsCu && identity->platformIsWindows) {
            connectDisplay();
        } else if (identity->softwareIsCu && identity->platformIsLinux) {
            sourceSfiText = displayDefaultSfi;
            pairedSourceSfiText = displayDefaultSfi;
            // The setter keeps the replaced SFI as the previous one.
            display->setLocalSFI(displayDefaultSfi);
            // This branch connects no signals of the display, so setting the paired SFI does not
            // reach connectSfi; the lists are filled by hand below.
            display->setPairedSFI(jbDefaultSfi);
            sfisOnNetworkList.append(jbDefaultSfi);
            connectedSfisList.append(jbDefaultSfi);
        } else if (identity->softwareIsJb) {
            pairedSourceSfiText = jbLocalSfi();
            // Here the two own SFIs differ: the source is the fixed default, while the paired
            // source follows the setup.
            sourceSfiText = jbDefaultSfi;
            if (identity->platformIsLinux) {
                // The default display counts as connected from the start but not as paired, the
                // same exception connectSfi makes.
                sfisOnNetworkList.append(displayDefaultSfi);
                connectedSfisList.append(displayDefaultSfi);
            }
            followJbLocalSfi();
        }
    } else if (identity->softwareIsCu) {
        connectDisplay();
    } else if (identity->softwareIsJb) {
        sourceSfiText = jbLocalSfi();
        pairedSourceSfiText = sourceSfiText;
        followJbLocalSfi();
    }

    ownNetworkDisconnectTimer.setSingleShot(true);
    ownNetworkDisconnectTimer.setInterval(OwnNetworkDisconnectDelayMs);
    // Removing an SFI that is in no list changes nothing, so what matters at the timeout is
    // whether a display has connected by then. connectSfi does not stop the timer.
    connect(&ownNetworkDisconnectTimer, &QTimer::timeout, this,
            [this] { disconnectSfi(QStringLiteral("XXXXXX")); });
    if (ownNetworkJb())
        ownNetworkDisconnectTimer.start();
}

bool ListOfSfisOnNetwork::ownNetworkJb() const
{
    return identity->displayHasOwnNetworkSetup && !identity->productIsPeravo5000 && !identity->productIsPeravo6000
           && identity->softwareIsJb;
}

void ListOfSfisOnNetwork::initialize()
{
}

const QString &ListOfSfisOnNetwork::firstConnectedSfi() const
{
    // The reference points into the list and must not be kept across a change of it.
    return connectedSfisList.isEmpty() ? NoSfi : connectedSfisList.first();
}

void ListOfSfisOnNetwork::addSfi(QString sfi)
{
    if (!sfisOnNetworkList.contains(sfi))
        sfisOnNetworkList.append(sfi);
}

// The SFI is passed by value, so one taken from these very lists stays valid while its entry is
// removed.
void ListOfSfisOnNetwork::removeSfi(QString sfi)
{
    // Stopping here relies on connected and paired SFIs also being in the network list, which
    // connectSfi ensures by calling addSfi first.
    if (!sfisOnNetworkList.removeOne(sfi))
        return;
    connectedSfisList.removeOne(sfi);
    pairedSfisList.removeOne(sfi);
}

void ListOfSfisOnNetwork::deviceOnNetworkChangedLocalSfi(QString new_sfi, QString old_sfi)
{
    // Without this test an unchanged SFI would be removed by the last step.
    if (new_sfi == old_sfi)
        return;
    // The new SFI goes in before the old one leaves, so on a junction box the connected list never
    // runs empty in between: A, then A and B, then B. In the opposite order connectSfi could
    // report a new connection to the display.
    if (connectedSfisList.contains(old_sfi))
        connectSfi(new_sfi);
    else
        addSfi(new_sfi);
    removeSfi(old_sfi);
}

void ListOfSfisOnNetwork::connectSfi(QString sfi)
{
    addSfi(sfi);
    if (!identity->softwareIsJb) {
        // Any software other than the junction box has one partner at a time, so the new SFI
        // replaces the old one. The old one stays in the network list.
        connectedSfisList = QStringList{sfi};
        pairedSfisList = QStringList{sfi};
        return;
    }
    // Has to be tested before the append below, since it reports the step from no display to the
    // first one.
    if (ownNetworkJb() && connectedSfisList.isEmpty())
        emit commsToDisplayStateChanged(true);
    if (!connectedSfisList.contains(sfi))
        connectedSfisList.append(sfi);
    if (sfi != displayDefaultSfi && !pairedSfisList.contains(sfi))
        pairedSfisList.append(sfi);
    if (identity->isTarnScreen && !pairedSfisList.isEmpty())
        pairedFlag = true;
    // Emitted on each call, even for an SFI that was already connected.
    emit newDisplayConnected(sfi);
}

void ListOfSfisOnNetwork::disconnectSfi(QString sfi)
{
    if (identity->isTarnScreen && identity->platformIsLinux && sfi == localSfiText)
        return;
    // An unpairing is a received sentence, from any number of senders.
    const QString shown = ReceivedText::excerpt(sfi);
    // The log gets the excerpt, while the lists are searched with the full SFI.
    RateLimitedLog::instance()->report(QStringLiteral("Disconnect SFI"), shown, QStringLiteral("Disconnect SFI: ") + shown);
    // The SFI stays in the network list: it is disconnected, not gone. removeSfi is what drops it
    // there.
    connectedSfisList.removeOne(sfi);
    pairedSfisList.removeOne(sfi);
    if (identity->isTarnScreen && pairedSfisList.isEmpty())
        pairedFlag = false;
    // A Windows junction box never stays without a connected SFI.
    if (identity->softwareIsJb && identity->platformIsWindows && identity->isTarnScreen
        && connectedSfisList.isEmpty())
        connectSfi(sfi);
    // Comes after the reconnection above, so it sees the final list. It reports on each call that
    // leaves the list empty, even if it was empty before, which is how the timer can announce that
    // no display has come.
    if (ownNetworkJb() && connectedSfisList.isEmpty())
        emit commsToDisplayStateChanged(false);
}

void ListOfSfisOnNetwork::externalLocalSfiChanged(QString local_sfi)
{
    pairedSourceSfiText = local_sfi;
    // On a Tarn screen the source SFI keeps the value set by the constructor, and only the paired
    // source follows the setup.
    if (!identity->isTarnScreen)
        sourceSfiText = local_sfi;
}
