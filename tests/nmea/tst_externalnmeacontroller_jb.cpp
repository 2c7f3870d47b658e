/*
 * Sends one group with two sentences, the first without a handler and the second with one, through
 * an ExternalNmeaController, then checks that the handler ran once and that the port's input log
 * holds just the handled sentence. The registrations at namespace scope are built before main,
 * which sets a JB identity and then runs the test. The test sets up logging first, then the
 * handler set, container and controller.
 */
#include "devices/esstoragedevicecontroller.h"
#include "instrument/commsloggingsetup.h"
#include "logging/bufferedrecorder.h"
#include "logging/communicationslogging.h"
#include "logging/messagelogger.h"
#include "nmea/externalnmeacontroller.h"
#include "nmea/nmeaframing.h"
#include "nmea/nmeahandler.h"
#include "nmea/nmeahandlercontainer.h"
#include "nmea/nmeahandlerset.h"
#include "nmea/nmeamessageregistration.h"
#include "support/systeminformationtestseam.h"
#include "support/testworkdir.h"

#include <QtTest>

namespace {

// A sentence class and handler of the tests' own, under formatters the catalogue does not use.
class MsgZxa : public NmeaMessage
{
    Q_OBJECT
public:
    MsgZxa(const QString &talker, const char *formatter) : NmeaMessage(talker, QString::fromLatin1(formatter))
    {
        static const NmeaFieldTable table{{"Value", "type=float sendDecimals=1"}};
        initializeFields(table);
    }
};

// Both formatters build the same class, so the two sentences differ in whether a handler exists,
// not in how their fields parse.
const NmeaMessageRegistration registrations[] = {
    {NmeaMessageRegistration::Standard, "ZXA",
     [](const QString &talker) -> NmeaMessage * { return new MsgZxa(talker, "ZXA"); }},
    {NmeaMessageRegistration::Standard, "ZXN",
     [](const QString &talker) -> NmeaMessage * { return new MsgZxa(talker, "ZXN"); }},
};

int g_handled = 0;

class CountingHandler : public NmeaHandler
{
    Q_OBJECT
public:
    explicit CountingHandler(QObject *parent) : NmeaHandler(nullptr, QStringLiteral("ZXA"), false, parent) {}
    void handleReceivedMessage(NmeaMessage *) override { ++g_handled; }
};

const NmeaHandlerRegistration handlerRegistration(NmeaHandlerRegistration::Standard, "ZXA",
                                                  &NmeaHandlerRegistration::create<CountingHandler>);

QString framed(const QString &body)
{
    return QLatin1Char('$') + body + QLatin1Char('*') + calculateNmeaChecksum(body) + QStringLiteral("\r\n");
}

} // namespace

// The receive pipeline on a junction box.
class tst_externalnmeacontroller_jb : public QObject
{
    Q_OBJECT

private slots:
    void sentenceWithoutHandlerNotLogged();
};

void tst_externalnmeacontroller_jb::sentenceWithoutHandlerNotLogged()
{
    TestWorkDir workDir;
    CommsLoggingSetup loggingSetup(nullptr, QStringLiteral("CommunicationsLoggingSetup"));
    ESStorageDeviceController storage;
    storage.setDefaultDevicePath(workDir.path());
    CommunicationsLogging::createInstance(&loggingSetup, &storage, true);
    // Naming ZXA alone leaves ZXN with a message class but no handler in the container.
    const NmeaHandlerSet set("test set", {{NmeaHandlerRegistration::Standard, "ZXA"}});
    NmeaHandlerContainer container({&set}, nullptr);
    ExternalNmeaController controller;
    controller.setHandlerContainer(&container);

    const QString withoutHandler = framed(QStringLiteral("GPZXN,1.0"));
    const QString handled = framed(QStringLiteral("GPZXA,2.0"));
    controller.handleReceivedNmeaList(NmeaGroupInfo({withoutHandler, handled}, Serial_1));

    QCOMPARE(g_handled, 1);
    const QString log =
        CommunicationsLogging::getInstance()->getInputMessagesLogger()->getRecorder(Serial_1)->getBuffer();
    // Each record closes with "<<" after the sentence's own CR LF, so a single "<<" means a single
    // record, and endsWith shows it is GPZXA,2.0 rather than GPZXN,1.0.
    QVERIFY(log.endsWith(QStringLiteral(" >> ") + handled + QStringLiteral("<<")));
    QCOMPARE(log.count(QStringLiteral("<<")), 1);
    // createInstance was handed the addresses of loggingSetup and storage, both locals here, so
    // the instance is deleted while they still exist.
    delete CommunicationsLogging::getInstance();
}

int main(int argc, char **argv)
{
    // Set ahead of the application object and the test, so whatever reads the identity from there
    // on finds JB.
    SystemInformationTestSeam::useIdentity(SystemInformationTestSeam::identity("JB", "WINDOWS", "KVD410"));
    QCoreApplication app(argc, argv);
    tst_externalnmeacontroller_jb test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_externalnmeacontroller_jb.moc"
