/*
 * Starts the whole system once on the loopback interface, sends the commands through the ways a
 * value can arrive, and counts the reactions with signal spies. A row passes through init(), which
 * makes fresh spies, arrive(), which delivers the value, actions(), which picks the spy that shows
 * the effect, and cleanup(), which sets the restore requests back to 0. The settings are shared
 * through ESDataClass and outlive a row, so what one row leaves behind matters to the next. A
 * second test follows the picture speed from the incoming text to the button and the stored file.
 */
#include "app/kvdsystem.h"
#include "app/networkselectwidget.h"
#include "devices/communicationforwardingcontroller.h"
#include "diagnostics/estestscreensetup.h"
#include "instrument/escommunicationinformation.h"
#include "instrument/esdataclass.h"
#include "instrument/eslocalsetup.h"
#include "instrument/esotherlocalsettings.h"
#include "instrument/esruntimescreensetup.h"
#include "instrument/essetup.h"
#include "instrument/essetupsetup.h"
#include "instrument/esth35setup.h"
#include "screens/basescreen.h"
#include "screens/runtimescreens.h"
#include "settings/listofsfisonnetwork.h"
#include "settings/serializationcontroller.h"
#include "settings/signalemitter.h"
#include "settings/settingsfilewriter.h"
#include "support/messagecapture.h"
#include "support/testworkdir.h"
#include "widgets/runtimescreenbutton.h"

#include <QMetaProperty>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

// The product's system with the doors this test needs into what it built.
class OpenKvdSystem : public KvdSystem
{
public:
    BaseScreen *mainWindow() const { return m_mainWindow; }
    CommunicationForwardingController *portForwarder() const { return m_portForwarder; }
    QTimer *restoreResetTimer() const { return m_restoreResetTimer; }
};

const QString Peer = QStringLiteral("SD0105");
const QString OtherUnit = QStringLiteral("SD0999");

// Every command setting of the tree that acts on this unit: where it lives,
// the value that asks for the action, the single-property text that carries
// it and how many actions two such texts make in a row.
struct Command
{
    // The object name that owner() looks up; "ComminicationInformation" is compared literally
    // there, so the spelling has to stay the same in both places.
    QString object;
    QString property;
    QString value;
    // Has to carry the same value as the field above, because arrive() checks the held value
    // against that one.
    QString single;
    int twice;
};

const QList<Command> &commands()
{
    static const QList<Command> list{
        {QStringLiteral("TestScreenSetup"), QStringLiteral("ChangePicSpeedOnScreen"), QStringLiteral("1"),
         QStringLiteral("Type_Setup,SingleProperty,ESSetup,TestScreenSetup,ChangePicSpeedOnScreen=1"), 2},
        {QStringLiteral("TestScreenSetup"), QStringLiteral("ChangePageOnScreen"), QStringLiteral("1"),
         QStringLiteral("Type_Setup,SingleProperty,ESSetup,TestScreenSetup,ChangePageOnScreen=1"), 2},
        // The request stays 1 until the restore clears it: a repeat is no new request.
        {QStringLiteral("TH35Setup"), QStringLiteral("RestoreAllSetups"), QStringLiteral("1"),
         QStringLiteral("Type_Setup,SingleProperty,ESSetup,TH35Setup,RestoreAllSetups=1"), 1},
        {QStringLiteral("TH35Setup"), QStringLiteral("RestoreAllSetupsExceptIO"), QStringLiteral("1"),
         QStringLiteral("Type_Setup,SingleProperty,ESSetup,TH35Setup,RestoreAllSetupsExceptIO=1"), 1},
        {QStringLiteral("ComminicationInformation"), QStringLiteral("CuPort1Out"), QStringLiteral("GPDPT<12.3<0.562"),
         QStringLiteral("Type_SetupCommsInfoNoAck,SingleProperty,ComminicationInformation,CuPort1Out=GPDPT<12.3<0.562"),
         2},
        {QStringLiteral("ComminicationInformation"), QStringLiteral("CommsData"), QStringLiteral("GPDPT1"),
         QStringLiteral("Type_SetupCommsInfoNoAck,SingleProperty,ComminicationInformation,CommsData=GPDPT1"), 2},
    };
    return list;
}

// How a value reaches the setting.
enum Way { Default, SettingsFile, SavedSetRestored, CompleteSetup, WholeObject, Announced, Single, SingleTwice,
           SingleFromOtherUnit };

ESSetup *setup()
{
    return ESDataClass::getInstance()->getESSetup();
}

SerializableClass *owner(const Command &command)
{
    if (command.object == QLatin1String("ComminicationInformation"))
        return ESDataClass::getInstance()->communicationInformation;
    return setup()->findChild<SerializableClass *>(command.object);
}

bool isInSetupTree(const SerializableClass *object)
{
    return object->getTypeHeader() == QLatin1String("Type_Setup");
}

// Every property of the object but the one named: a default or file step
// given this list touches that one only.
QStringList allBut(const SerializableClass *object, const QString &property)
{
    QStringList others;
    const QMetaObject *meta = object->metaObject();
    // Index 0 is objectName, which QObject itself declares; it is no setting, so the list starts
    // after it.
    for (int i = 1; i < meta->propertyCount(); ++i) {
        const QString name = QString::fromLatin1(meta->property(i).name());
        if (name != property)
            others << name;
    }
    return others;
}

// The text with the token "property=<held value>" given the new value.
QString withValue(QString text, const SerializableClass *object, const QString &property, const QString &value)
{
    const QString held = object->property(property.toLatin1().constData()).toString();
    // The comma in front and the equals sign behind keep the name whole: ",RestoreAllSetups=" does
    // not match inside ",RestoreAllSetupsExceptIO=".
    const QString token = QLatin1Char(',') + property + QLatin1Char('=') + held;
    const int at = text.indexOf(token + QLatin1Char(','));
    // The token ends at a comma or at the end of the text, so a held 1 is not found in 10. With
    // ",P=0,Q=5", P held as 0 and the new value 1, at is 0 and end is 4.
    const int end = at >= 0 ? at + token.size() : text.endsWith(token) ? text.size() : -1;
    // No such token gives a null string, which the callers catch with their check for an empty
    // text.
    if (end < 0)
        return QString();
    // Cuts only the held value out: in that example left(3) is ",P=", then comes 1, then ",Q=5".
    // An empty held value removes nothing, and the new one is inserted after the equals sign.
    return text.left(end - held.size()) + value + text.mid(end);
}

} // namespace

// The one-shot commands of the settings tree against every way a value
// reaches a setting: only a single write from the paired junction box acts,
// once per text, also when it repeats the value held.
class tst_settingcommands : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void commandsActOnSingleWritesOfThePeerOnly_data();
    void commandsActOnSingleWritesOfThePeerOnly();
    void remotePictureSpeedStepsWrapAndAreStored();

private:
    // Actions of the command since init().
    int actions(const QString &property) const;
    void arrive(Way way, SerializableClass *object, const Command &command);
    // The page of the runtime screens that the remote commands act on.
    ESRuntimeScreenSetup *pageA() const
    {
        return ESDataClass::getInstance()->getESLocalSetup()->getRuntimeScreenSetupA();
    }

    // Declared first so that it is destroyed last: members go in reverse order, the spies before
    // the system and the system before its directory.
    std::unique_ptr<TestWorkDir> m_dir;
    std::unique_ptr<OpenKvdSystem> m_system;
    std::unique_ptr<QSignalSpy> m_pageASpeed;
    std::unique_ptr<QSignalSpy> m_sentTexts;
    std::unique_ptr<QSignalSpy> m_localRestores;
    std::unique_ptr<QSignalSpy> m_portMessages;
    std::unique_ptr<QSignalSpy> m_monitorLines;
};

void tst_settingcommands::initTestCase()
{
    // Each case reads the files it has just saved.
    SettingsFileWriter::instance()->setIntervalMs(0);
    if (!NetworkSelectWidget::interfacesUp().contains(QStringLiteral("lo")))
        QSKIP("The loopback interface is not up here");
    m_dir = std::make_unique<TestWorkDir>();
    MessageCapture quiet;
    m_system = std::make_unique<OpenKvdSystem>();
    QByteArray program("kvd-cu"), option("--spec-net-interface"), name("lo");
    char *argv[] = {program.data(), option.data(), name.data(), nullptr};
    m_system->parseCommandLine(3, argv);
    QVERIFY(m_system->mainWindow());
    QCOMPARE(ListOfSfisOnNetwork::getInstance()->firstConnectedSfi(), Peer);
}

void tst_settingcommands::init()
{
    // An earlier row may have turned the page, so each row starts from channel 0. This comes
    // before the spies, which do not count the signals it emits directly.
    m_system->mainWindow()->getRuntimeScreens()->channelChanged(0);
    // Assigning a new spy drops the old one with its counts, so the numbers in actions() belong to
    // one row.
    m_pageASpeed = std::make_unique<QSignalSpy>(pageA(), &ESRuntimeScreenSetup::PicSpeedChanged);
    m_sentTexts = std::make_unique<QSignalSpy>(SerializableClass::signalEmitter(), &SignalEmitter::signalEmitString);
    ESOtherLocalSettings *local = ESDataClass::getInstance()->getESLocalSetup()->getOtherLocalSettings();
    m_localRestores = std::make_unique<QSignalSpy>(local, &ESOtherLocalSettings::ScopeRangeYChanged);
    m_portMessages = std::make_unique<QSignalSpy>(m_system->portForwarder(),
                                                  &CommunicationForwardingController::cuPortOutMessagesToSend);
    m_monitorLines = std::make_unique<QSignalSpy>(m_system->portForwarder(),
                                                  &CommunicationForwardingController::comsInformationReceived);
}

void tst_settingcommands::cleanup()
{
    // Whatever a row left held goes back to idle; such a write is no command.
    QCoreApplication::processEvents();
    // Stopped first so that a timeout still pending cannot fall into the next row.
    m_system->restoreResetTimer()->stop();
    // A request left at 1 would make the next row's single write a repeat, and a repeat counts no
    // action.
    setup()->getTH35Setup()->setRestoreAllSetups(0);
    setup()->getTH35Setup()->setRestoreAllSetupsExceptIO(0);
}

int tst_settingcommands::actions(const QString &property) const
{
    const auto sent = [this](const QString &end) {
        int n = 0;
        for (const QList<QVariant> &arguments : *m_sentTexts)
            n += arguments.at(0).toString().endsWith(end) ? 1 : 0;
        return n;
    };
    if (property == QLatin1String("ChangePicSpeedOnScreen"))
        return m_pageASpeed->count();
    // Every page turn the operator or the junction box asks for ends the
    // automatic channel switching and says so.
    if (property == QLatin1String("ChangePageOnScreen"))
        return sent(QStringLiteral("OptionsSetup,SwitchChannelBasedOnDepth=1"));
    // A restore writes every local default, this one among them.
    if (property.startsWith(QLatin1String("RestoreAllSetups")))
        return m_localRestores->count();
    if (property == QLatin1String("CuPort1Out"))
        return m_portMessages->count();
    // What is left is CommsData; a command added to commands() without a branch above would be
    // counted on this spy too.
    return m_monitorLines->count();
}

// Delivers the value in one way and then checks that the object holds it. The checks return from
// this function, or from the writeFile lambda, but not from the test, so the caller must look at
// currentTestFailed().
void tst_settingcommands::arrive(Way way, SerializableClass *object, const Command &command)
{
    SerializationController *dispatcher = SerializationController::getInstance();
    const QByteArray name = command.property.toLatin1();
    const QString folder = m_dir->filePath(QStringLiteral("arrivals/"));
    // Writes a file with this one property in it. The folder is kept between rows and opening
    // truncates only the object's own file, so the files of other objects from earlier rows stay
    // there.
    const auto writeFile = [&] {
        QVERIFY(QDir().mkpath(folder));
        QFile file(folder + object->getFileName());
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write((command.property + QLatin1Char('=') + command.value).toLatin1()) > 0);
    };
    switch (way) {
    case Default:
        // The list names what to leave alone, so only the command's own default is written. The
        // early return passes over the last check, since a default need not equal the value tried.
        object->setDefaultValuesFromClassInfo(allBut(object, command.property));
        return;
    case SettingsFile:
        writeFile();
        object->readFromFile(folder, QStringList());
        break;
    case SavedSetRestored:
        writeFile();
        setup()->readAllChildrenFromFiles(folder, ESDataClass::getInstance()->getSetupExclusionsExceptIO());
        break;
    case CompleteSetup: {
        const QString text = withValue(setup()->serialize(), object, command.property, command.value);
        QVERIFY(!text.isEmpty());
        dispatcher->deserializeData(text, Peer);
        break;
    }
    case WholeObject: {
        QString text = withValue(object->serialize(), object, command.property, command.value);
        QVERIFY(!text.isEmpty());
        if (isInSetupTree(object)) {
            QVERIFY(object->deserialize(text));
        } else {
            // Its own header: the dispatcher takes it whole.
            QVERIFY(text.startsWith(object->getTypeHeader()));
            dispatcher->deserializeData(text, Peer);
        }
        break;
    }
    case Announced: {
        {
            // Stores the value without any signal. The block ends before the invoke below, because
            // a blocked object would not emit there either.
            const QSignalBlocker quiet(object);
            QVERIFY(object->setProperty(name.constData(), command.value));
        }
        const QMetaProperty property = object->metaObject()->property(object->metaObject()->indexOfProperty(name));
        const QVariant held = property.read(object);
        // The argument has to match the type of the notify signal; a command property that is
        // neither int nor string needs a branch of its own.
        if (held.userType() == QMetaType::Int)
            QVERIFY(property.notifySignal().invoke(object, Qt::DirectConnection, Q_ARG(int, held.toInt())));
        else
            QVERIFY(property.notifySignal().invoke(object, Qt::DirectConnection, Q_ARG(QString, held.toString())));
        break;
    }
    case Single:
        dispatcher->deserializeData(command.single, Peer);
        break;
    case SingleTwice:
        dispatcher->deserializeData(command.single, Peer);
        // Lets queued work of the first text run, so the second one meets the state the first has
        // left.
        QCoreApplication::processEvents();
        dispatcher->deserializeData(command.single, Peer);
        break;
    case SingleFromOtherUnit:
        // The setting still changes, as the check below demands; the row expects only that no
        // action follows.
        dispatcher->deserializeData(command.single, OtherUnit);
        break;
    }
    // Whatever the way, the value is taken.
    QCOMPARE(object->property(name.constData()).toString(), command.value);
}

void tst_settingcommands::commandsActOnSingleWritesOfThePeerOnly_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("way");
    QTest::addColumn<int>("expected");

    const QList<QPair<Way, const char *>> ways{
        {Default, "default"},
        {SettingsFile, "settings file"},
        {SavedSetRestored, "saved set restored"},
        {CompleteSetup, "complete setup"},
        {WholeObject, "whole-object text"},
        {Announced, "announced again"},
        {Single, "single property"},
        {SingleTwice, "same single property twice"},
        {SingleFromOtherUnit, "single property from another unit"},
    };
    for (int c = 0; c < commands().size(); ++c) {
        const Command &command = commands().at(c);
        const bool inSetupTree = isInSetupTree(owner(command));
        for (const auto &way : ways) {
            // The communication object is not part of the setup, so it cannot arrive with a saved
            // set or a complete setup. It gets 7 of the 9 ways: 4 * 9 + 2 * 7 makes 50 rows.
            if (!inSetupTree && (way.first == SavedSetRestored || way.first == CompleteSetup))
                continue;
            // For two texts RestoreAllSetups expects 1 and CuPort1Out 2; ways other than Single
            // and SingleTwice expect 0.
            const int expected = way.first == Single ? 1 : way.first == SingleTwice ? command.twice : 0;
            QTest::addRow("%s, %s", qPrintable(command.property), way.second) << c << int(way.first) << expected;
        }
    }
}

void tst_settingcommands::commandsActOnSingleWritesOfThePeerOnly()
{
    QFETCH(int, command);
    QFETCH(int, way);
    QFETCH(int, expected);
    const Command &tried = commands().at(command);
    SerializableClass *object = owner(tried);
    QVERIFY(object);
    MessageCapture quiet;

    arrive(Way(way), object, tried);
    if (QTest::currentTestFailed())
        return;
    QCoreApplication::processEvents();

    QCOMPARE(actions(tried.property), expected);
}

// Down and Up from the junction box step the picture speed of the page
// shown, round the seven steps; the operator sees it, and it is stored.
void tst_settingcommands::remotePictureSpeedStepsWrapAndAreStored()
{
    SerializationController *dispatcher = SerializationController::getInstance();
    const QString text = QStringLiteral("Type_Setup,SingleProperty,ESSetup,TestScreenSetup,ChangePicSpeedOnScreen=");
    ESRuntimeScreenSetup *page = pageA();
    // Set to the last step before the spy exists, so this write is not among the three counted
    // below.
    page->setPicSpeed(6);
    QSignalSpy steps(page, &ESRuntimeScreenSetup::PicSpeedChanged);
    // Page A's second bottom bar shows its picture speed.
    auto *speedButton = m_system->mainWindow()->findChild<RuntimeScreenButton *>(
        QStringLiteral("es_rt_BottomBar2_RuntimeScreenSetupA_btn_1"));
    QVERIFY(speedButton);
    QCOMPARE(speedButton->value().trimmed(), QStringLiteral("24 hr"));

    // 1 steps up: from 6, the last of 0 to 6, it wraps to 0.
    dispatcher->deserializeData(text + QStringLiteral("1"), Peer);
    QCOMPARE(page->getPicSpeed(), 0);
    QCOMPARE(speedButton->value().trimmed(), QStringLiteral("5 min"));
    // 0 steps down, so it wraps back to 6. The same text again then steps to 5, although it
    // repeats the value sent before.
    dispatcher->deserializeData(text + QStringLiteral("0"), Peer);
    QCOMPARE(page->getPicSpeed(), 6);
    dispatcher->deserializeData(text + QStringLiteral("0"), Peer);
    QCOMPARE(page->getPicSpeed(), 5);
    QCOMPARE(speedButton->value().trimmed(), QStringLiteral("12 hr"));
    // Neither Down nor Up.
    dispatcher->deserializeData(text + QStringLiteral("2"), Peer);
    QCOMPARE(page->getPicSpeed(), 5);
    // The three steps are 6 to 0, 0 to 6 and 6 to 5; the 2 adds none.
    QCOMPARE(steps.count(), 3);

    QFile file(page->getDirectory() + page->getFileName());
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Whole entries are compared, so neither a longer name ending in PicSpeed nor a value such as
    // 50 can match.
    QVERIFY(file.readAll().split(',').contains("PicSpeed=5"));
}

QTEST_MAIN(tst_settingcommands)
#include "tst_settingcommands.moc"
