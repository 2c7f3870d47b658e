/*
 * Checks how SignalExtender turns requests made by name into live Qt connections. A test registers
 * Endpoint objects under string names, queues a request with addConnection, and calls
 * makeConnections to have it carried out. It then emits ping on the source and reads the owner's
 * counter to see whether a connection exists. Where an endpoint is missing, the logged message is
 * checked as well.
 */
#include "alerts/signalextender.h"

#include "support/messagecapture.h"

#include <QSignalSpy>
#include <QtTest>

#include <functional>

namespace {

class Endpoint : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    // Read right after an emit with no event loop in between, so the tests rely on pong being
    // called synchronously.
    int received = 0;
    // Runs inside the connect call made on this object as sender, which lets a test act while
    // makeConnections is still working.
    std::function<void()> onConnect;

signals:
    void ping(int value);

public slots:
    void pong(int) { ++received; }

protected:
    void connectNotify(const QMetaMethod &) override
    {
        if (onConnect)
            onConnect();
    }
};

// The leading 2 and 1 are the codes Qt's SIGNAL and SLOT macros put before a signature;
// string-based connect needs them to tell signals from slots.
const QString pingSignal = QStringLiteral("2ping(int)");
const QString pongSlot = QStringLiteral("1pong(int)");

} // namespace

// The extender is one per process, so every test uses names of its own.
class tst_signalextender : public QObject
{
    Q_OBJECT

private slots:
    void laterRegistrationReplacesTheEarlier();
    void requestIsConnectedOnceWhenBothSidesAreRegistered();
    void missingSourceIsLoggedAndNeverRetried();
    void missingOwnerIsLoggedAndNeverRetried();
    void requestQueuedWhileConnectingIsHandledInTheSamePass();
    void destroyedObjectIsNeverHandedOutOrConnected();
};

void tst_signalextender::laterRegistrationReplacesTheEarlier()
{
    SignalExtender *extender = SignalExtender::getInstance();
    Endpoint first;
    Endpoint second;
    QCOMPARE(extender->getObject(QStringLiteral("replaced")), nullptr);
    extender->registerObject(QStringLiteral("replaced"), &first);
    extender->registerObject(QStringLiteral("replaced"), &second);
    QCOMPARE(extender->getObject(QStringLiteral("replaced")), &second);
}

void tst_signalextender::requestIsConnectedOnceWhenBothSidesAreRegistered()
{
    SignalExtender *extender = SignalExtender::getInstance();
    Endpoint source;
    Endpoint owner;
    extender->registerObject(QStringLiteral("onceSource"), &source);
    extender->registerObject(QStringLiteral("onceOwner"), &owner);
    extender->addConnection(QStringLiteral("onceSource"), pingSignal, QStringLiteral("onceOwner"), pongSlot, 0);

    // Queuing alone connects nothing, so this ping must not arrive.
    emit source.ping(1);
    QCOMPARE(owner.received, 0);

    extender->makeConnections();
    // Qt allows duplicate connections, so a request carried out again here would deliver the next
    // ping twice and leave received at 2.
    extender->makeConnections();
    emit source.ping(2);
    QCOMPARE(owner.received, 1);
}

void tst_signalextender::missingSourceIsLoggedAndNeverRetried()
{
    SignalExtender *extender = SignalExtender::getInstance();
    Endpoint source;
    Endpoint owner;
    extender->registerObject(QStringLiteral("lateOwner"), &owner);
    extender->addConnection(QStringLiteral("lateSource"), pingSignal, QStringLiteral("lateOwner"), pongSlot, 0);
    {
        MessageCapture capture;
        extender->makeConnections();
        QVERIFY(capture.messages().contains(
            QStringLiteral("lateSource signal source has not been registerd within Signalextender.")));
    }
    // Both names are now known, yet the request was used up by the failed pass, so another pass
    // must not connect them.
    extender->registerObject(QStringLiteral("lateSource"), &source);
    extender->makeConnections();
    emit source.ping(1);
    QCOMPARE(owner.received, 0);
}

void tst_signalextender::missingOwnerIsLoggedAndNeverRetried()
{
    SignalExtender *extender = SignalExtender::getInstance();
    Endpoint source;
    Endpoint owner;
    extender->registerObject(QStringLiteral("earlySource"), &source);
    extender->addConnection(QStringLiteral("earlySource"), pingSignal, QStringLiteral("earlyOwner"), pongSlot, 0);
    // The extender outlives each test and its count includes earlier requests, so only the
    // difference is meaningful.
    const int processed = extender->getConnectedCount();
    {
        MessageCapture capture;
        extender->makeConnections();
        QVERIFY(capture.messages().contains(
            QStringLiteral("earlyOwner slot owner has not been registerd within Signalextender.")));
    }
    // A request that failed still counts as processed.
    QCOMPARE(extender->getConnectedCount(), processed + 1);
    extender->registerObject(QStringLiteral("earlyOwner"), &owner);
    extender->makeConnections();
    emit source.ping(1);
    QCOMPARE(owner.received, 0);
}

void tst_signalextender::requestQueuedWhileConnectingIsHandledInTheSamePass()
{
    SignalExtender *extender = SignalExtender::getInstance();
    Endpoint source;
    Endpoint owner;
    Endpoint other;
    extender->registerObject(QStringLiteral("chainSource"), &source);
    extender->registerObject(QStringLiteral("chainOwner"), &owner);
    extender->registerObject(QStringLiteral("chainOther"), &other);
    source.onConnect = [extender, &source] {
        source.onConnect = nullptr;
        extender->addConnection(QStringLiteral("chainOther"), pingSignal, QStringLiteral("chainOwner"), pongSlot, 0);
    };
    extender->addConnection(QStringLiteral("chainSource"), pingSignal, QStringLiteral("chainOwner"), pongSlot, 0);

    // One call has to handle both requests: the second is added while the first is being
    // connected. Pinging other rather than source proves the late one took effect.
    extender->makeConnections();
    emit other.ping(1);
    QCOMPARE(owner.received, 1);
}

void tst_signalextender::destroyedObjectIsNeverHandedOutOrConnected()
{
    SignalExtender *extender = SignalExtender::getInstance();
    Endpoint owner;
    auto *source = new Endpoint;
    extender->registerObject(QStringLiteral("goneSource"), source);
    extender->addConnection(QStringLiteral("goneSource"), pingSignal, QStringLiteral("goneOwner"), pongSlot, 0);
    extender->registerObject(QStringLiteral("goneOwner"), &owner);
    // Deleted while its request is still pending; the owner is registered, so only the source can
    // be reported missing.
    delete source;

    QCOMPARE(extender->getObject(QStringLiteral("goneSource")), nullptr);
    MessageCapture capture;
    extender->makeConnections();
    QVERIFY(capture.messages().contains(
        QStringLiteral("goneSource signal source has not been registerd within Signalextender.")));
}

// A QCoreApplication is enough here. The moc include below supplies the meta-object code for the
// Q_OBJECT classes defined in this source.
QTEST_GUILESS_MAIN(tst_signalextender)
#include "tst_signalextender.moc"
