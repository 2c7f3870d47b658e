/*
 * Checks a store that keeps one set of echo buffers for each of two channels, with the program
 * identity set to that of the junction box. The identity is put in place by main() before a store
 * exists, and initTestCase() stops the run if it did not take hold. The tests then feed columns
 * through addData() and judge the result by the signals the store sends and by the newest depth in
 * the buffers it hands out.
 */
#include "echogram/multiplees_transducersbuffer.h"

#include "app/systeminformation.h"
#include "echogram/echosounderdatabuffer.h"
#include "instrument/esdataclass.h"
#include "instrument/essetup.h"
#include "support/messagecapture.h"
#include "support/systeminformationtestseam.h"
#include "support/testworkdir.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

// The store of a product with one map per channel, run as the junction box's software.
class tst_multiplees_transducersbuffer_twomaps : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void oneMapPerChannel();
    void channelOutsideStoreDropped_data();
    void channelOutsideStoreDropped();
    void noScopeOnJunctionBox();

private:
    std::unique_ptr<TestWorkDir> m_workDir;
};

namespace {

// The depth goes into the second literal alone, because the member call binds tighter than the
// plus signs, so a percent sign in kind would be left as it is.
QString info(const QString &kind, int depth)
{
    return QStringLiteral("KVDcolumn") + kind
           + QStringLiteral("005-01-2020,14-03-59-250,%1,11.8,13.1,50,5,4,21.5,0.3,1200,1.2,3.0,0.1,100,1234,40")
                 .arg(depth);
}

// Index 0 is the newest column. The buffer is locked around the read, and the value is copied out
// before the unlock. A buffer without a column gives -1000, as channelOutsideStoreDropped()
// expects.
float newestDepth(EchosounderDataBuffer *buffer)
{
    buffer->lock();
    const float depth = buffer->getBottomDepthAt(0);
    buffer->unlock();
    return depth;
}

} // namespace

void tst_multiplees_transducersbuffer_twomaps::initTestCase()
{
    QVERIFY(SystemInformation::getInstance()->productIsKvd420);
    QVERIFY(SystemInformation::getInstance()->softwareIsJb);
    // Held in a member, so the directory lasts until the test object goes and not just for this
    // function.
    m_workDir = std::make_unique<TestWorkDir>();
    ESDataClass::getInstance()->getESSetup()->getTestScreenSetup()->setLoggingToDisk(0);
}

void tst_multiplees_transducersbuffer_twomaps::oneMapPerChannel()
{
    MultipleES_TransducersBuffer store;
    qint64 now = 0;
    // The lambda holds a reference, so assigning to now moves the store's clock without any
    // waiting.
    store.setElapsedClock([&now] { return now; });
    QSignalSpy newData(&store, &MultipleES_TransducersBuffer::sigES_NewData);
    QSignalSpy history(&store, &MultipleES_TransducersBuffer::logHistoryData);
    EchosounderDataBuffer *first = store.getBuffer(0, QStringLiteral("10 min"));
    EchosounderDataBuffer *second = store.getBuffer(1, QStringLiteral("10 min"));
    QVERIFY(first && second && first != second);

    // A column a second of the second channel, then one of the first.
    for (int n = 1; n <= 10; ++n) {
        // Runs from 0 to 9000 ms, which stays inside one ten-second step of the history.
        now = (n - 1) * 1000;
        store.addData(QByteArray(500, char(n)), info(QStringLiteral("Ech"), n), 1);
    }
    // The clock still stands at 9000 ms. The depth of 77 occurs nowhere in the loop, so a column
    // that lands in the wrong map shows up in the comparisons below.
    store.addData(QByteArray(500, char(1)), info(QStringLiteral("Ech"), 77), 0);

    QCOMPARE(newestDepth(second), 10.0f);
    QCOMPARE(newestDepth(first), 77.0f);
    // Each channel has its own thinning; the history, which serves one, takes
    // a sample per ten seconds of the columns of all, named by the store channel.
    QCOMPARE(newData.last().at(1).toInt(), 15);
    // Eleven columns within 9 seconds give one sample, taken from the first column, which was on
    // channel 1.
    QCOMPARE(history.count(), 1);
    QCOMPARE(history.at(0).at(1).toInt(), 1);
}

void tst_multiplees_transducersbuffer_twomaps::channelOutsideStoreDropped_data()
{
    // Both sides of the valid channels 0 and 1: one past the end and one below zero.
    QTest::addColumn<int>("channel");
    QTest::newRow("2") << 2;
    QTest::newRow("-1") << -1;
}

void tst_multiplees_transducersbuffer_twomaps::channelOutsideStoreDropped()
{
    QFETCH(int, channel);
    MultipleES_TransducersBuffer store;
    QSignalSpy newData(&store, &MultipleES_TransducersBuffer::sigES_NewData);
    // Has to exist before addData(), whose message it counts.
    MessageCapture capture;
    store.addData(QByteArray(500, char(1)), info(QStringLiteral("Ech"), 5), channel);

    QCOMPARE(newData.count(), 0);
    QCOMPARE(capture.count(QStringLiteral("Echo column of a channel outside the store dropped, channel: ")
                           + QString::number(channel)),
             1);
    QVERIFY(!store.getBuffer(channel, QStringLiteral("10 min")));
    // The dropped column must not have ended up in a neighbouring map either.
    QCOMPARE(newestDepth(store.getBuffer(0, QStringLiteral("10 min"))), -1000.0f);
    QCOMPARE(newestDepth(store.getBuffer(1, QStringLiteral("10 min"))), -1000.0f);
}

void tst_multiplees_transducersbuffer_twomaps::noScopeOnJunctionBox()
{
    MultipleES_TransducersBuffer store;
    QSignalSpy logger(&store, &MultipleES_TransducersBuffer::sendDataToLogger);
    QSignalSpy raw(&store, &MultipleES_TransducersBuffer::sendRawDataToScope);
    QSignalSpy filtered(&store, &MultipleES_TransducersBuffer::sendFilteredDataToScope);
    store.addData(QByteArray(10, 'r'), info(QStringLiteral("Raw"), 5), 1);
    store.addData(QByteArray(10, 'f'), info(QStringLiteral("Fil"), 5), 1);
    // Of the two columns one reaches the logger, and neither goes to a scope signal.
    QCOMPARE(logger.count(), 1);
    QCOMPARE(raw.count(), 0);
    QCOMPARE(filtered.count(), 0);
}

int main(int argc, char **argv)
{
    // Comes first, so that the identity is known before test code asks SystemInformation for its
    // instance.
    SystemInformationTestSeam::useIdentity(SystemInformationTestSeam::identity(
        QStringLiteral("JB"), QStringLiteral("WINDOWS"), QStringLiteral("KVD420")));
    QCoreApplication app(argc, argv);
    tst_multiplees_transducersbuffer_twomaps test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_multiplees_transducersbuffer_twomaps.moc"
