#include "app/centralbaseclass.h"
#include "settings/settingsfilewriter.h"
#include "support/pingingunit.h"
#include "support/privatenetwork.h"
#include "support/smallvolume.h"
#include "support/unitreadings.h"

#include <QDir>
#include <QElapsedTimer>
#include <QtTest>

static const bool privateMounts = SmallVolume::enterPrivateMountNamespace();
static const bool privateNetwork = PrivateNetwork::enter();

namespace {

const QString SettingsFolder = QStringLiteral("/Setup_Files/KVD 410/");
const QString RestoreAllSetups = QStringLiteral("Type_Setup,SingleProperty,ESSetup,TH35Setup,RestoreAllSetups=1");
// Enough of a junction box's complete setup for the pairing.
const QString CompleteSetup =
    QStringLiteral("Type_Setup,SerializableClass1=SetupSetup,SerializableClass2=OptionsSetup,ScalesDepth=0");
const QString DefaultName = QStringLiteral("Vorlund_Display");

// A setting of one file the restore touches: its value before the restore
// (a name sent one after another: any of them) and its default.
struct Held
{
    QString file;
    QString key;
    QStringList old;
    QString restored;
};

Held pageSpeed(const char *page, const char *old)
{
    return {QStringLiteral("CU_RuntimeScreenSetup%1.txt").arg(QLatin1String(page)), QStringLiteral("PicSpeed"),
            {QLatin1String(old)}, QStringLiteral("2")};
}

const QList<Held> HeldSettings{
    {QStringLiteral("CU_DisplaySetup.txt"), QStringLiteral("SystemName"),
     {QStringLiteral("C000051"), QStringLiteral("C000102")}, DefaultName},
    pageSpeed("A", "3"), pageSpeed("B", "4"), pageSpeed("C", "5"), pageSpeed("D", "6"),
};

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QString valueIn(const QString &path, const QString &key)
{
    for (const QByteArray &token : readBytes(path).split(',')) {
        if (token.startsWith(key.toLatin1() + '='))
            return QString::fromLatin1(token.mid(key.size() + 1));
    }
    return QStringLiteral("<none>");
}

// "restored" when every held setting is at its default in its file, "old"
// when every one is as before; otherwise what each file holds.
QString verdict(const QString &settings)
{
    bool allRestored = true;
    bool allOld = true;
    QStringList found;
    for (const Held &held : HeldSettings) {
        const QString value = valueIn(settings + held.file, held.key);
        allRestored = allRestored && value == held.restored;
        allOld = allOld && held.old.contains(value);
        found << held.file + QLatin1Char(' ') + held.key + QLatin1Char('=') + value;
    }
    return allRestored ? QStringLiteral("restored") : allOld ? QStringLiteral("old") : found.join(QStringLiteral("; "));
}

// Every entry of the folder, folders too, with the bytes of each file.
QMap<QString, QByteArray> entriesOf(const QString &folder)
{
    QMap<QString, QByteArray> entries;
    for (const QFileInfo &entry :
         QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        entries.insert(entry.fileName(), entry.isFile() ? readBytes(entry.filePath()) : QByteArray("<folder>"));
    return entries;
}

} // namespace

// The built program told by its junction box to restore all setups: whole or
// not at all, also when its power is cut moments later or its volume is full.
class tst_kvdcurestoredefaults : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void powerCutAfterRestoreLeavesEverySettingRestored_data();
    void powerCutAfterRestoreLeavesEverySettingRestored();
    void fullVolumeRestoreIsNotDoneAndSaidSo();

private:
    // A unit on its own junction box whose runtime pages hold their own
    // picture speeds, started and paired, with the name C000051 in its file;
    // its settings in `folder` when one is given.
    bool startWithOldSettings(PingingUnit &pinging, const QString &folder, QString *why);
};

void tst_kvdcurestoredefaults::initTestCase()
{
    if (!privateNetwork)
        QSKIP(qPrintable(QStringLiteral("no network of the test's own: ") + PrivateNetwork::unavailableReason()));
}

bool tst_kvdcurestoredefaults::startWithOldSettings(PingingUnit &pinging, const QString &folder, QString *why)
{
    UnitProgram &unit = pinging.unit();
    if (!folder.isEmpty())
        unit.setWorkingDirectory(folder);
    const QString settings = unit.workingDirectory() + SettingsFolder;
    if (!pinging.listen() || !QDir().mkpath(settings)) {
        *why = QStringLiteral("no group on lo or no settings folder");
        return false;
    }
    for (const Held &held : HeldSettings.mid(1)) {
        QFile file(settings + held.file);
        const QByteArray text = (held.key + QLatin1Char('=') + held.old.first()).toLatin1();
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
            return false;
    }
    if (!pinging.start(why))
        return false;
    pinging.peer().sendSentences({JunctionBoxPeer::sentence(QStringLiteral("PVRLSCF,C000051,,,,,,,"))});
    if (UnitProgram::waitFor([&] { return verdict(settings) == QLatin1String("old"); }, 15000))
        return true;
    *why = verdict(settings) + QLatin1Char('\n') + unit.output().right(3000);
    return false;
}

void tst_kvdcurestoredefaults::powerCutAfterRestoreLeavesEverySettingRestored_data()
{
    QTest::addColumn<int>("cutAfterMs");
    QTest::newRow("0.6 s") << 600;
    QTest::newRow("2 s") << 2000;
    QTest::newRow("4 s") << 4000;
}

// A name changed just before the request waits to be saved: the restore
// that follows still reaches every file before the power is cut.
void tst_kvdcurestoredefaults::powerCutAfterRestoreLeavesEverySettingRestored()
{
    QFETCH(int, cutAfterMs);
    PingingUnit pinging(QStringLiteral(KVD_CU_PROGRAM), CompleteSetup);
    UnitProgram &unit = pinging.unit();
    JunctionBoxPeer &peer = pinging.peer();
    const QString settings = unit.workingDirectory() + SettingsFolder;
    QString why;
    QVERIFY2(startWithOldSettings(pinging, QString(), &why), qPrintable(why));

    peer.sendSentences({JunctionBoxPeer::sentence(QStringLiteral("PVRLSCF,C000102,,,,,,,"))});
    peer.sendSettingsText(RestoreAllSetups);
    QVERIFY(peer.waitUntilAllAcknowledged());
    QElapsedTimer sinceRequest;
    sinceRequest.start();
    // The restore has begun once a page's file holds its default.
    const Held &page = HeldSettings.at(1);
    QVERIFY2(UnitProgram::waitFor([&] { return valueIn(settings + page.file, page.key) == page.restored; }, 15000),
             qPrintable(verdict(settings)));
    QTest::qWait(int(qMax<qint64>(0, cutAfterMs - sinceRequest.elapsed())));
    unit.kill();
    QCOMPARE(verdict(settings), QStringLiteral("restored"));

    QVERIFY2(pinging.start(&why), qPrintable(why + QLatin1Char('\n') + unit.output().right(3000)));
    QCOMPARE(verdict(settings), QStringLiteral("restored"));
    QCOMPARE(UnitReadings::systemName(peer), DefaultName);
}

// Room for none of the defaults: the unit says so once, runs on its old
// settings and does not restart as after a restore.
void tst_kvdcurestoredefaults::fullVolumeRestoreIsNotDoneAndSaidSo()
{
    SmallVolume volume(4 * 1024 * 1024);
    if (!volume.isValid())
        QSKIP(qPrintable(QStringLiteral("no small volume: ") + volume.why()));
    PingingUnit pinging(QStringLiteral(KVD_CU_PROGRAM), CompleteSetup);
    UnitProgram &unit = pinging.unit();
    JunctionBoxPeer &peer = pinging.peer();
    const QString settings = volume.path() + SettingsFolder;
    QString why;
    QVERIFY2(startWithOldSettings(pinging, volume.path(), &why), qPrintable(why));
    // What the start left waiting has reached the files.
    QTest::qWait(SettingsFileWriter::defaultIntervalMs + 1000);
    const QMap<QString, QByteArray> before = entriesOf(settings);
    QVERIFY(volume.fill());

    const qint64 since = unit.outputSize();
    peer.sendSettingsText(RestoreAllSetups);
    const QString notDone = QStringLiteral("Defaults not restored, the settings in force are kept: ");
    QVERIFY2(UnitProgram::waitFor([&] { return unit.outputSince(since).contains(notDone); }, 15000),
             qPrintable(unit.outputSince(since).right(3000)));
    const QString line = unit.outputSince(since).split(QLatin1Char('\n')).filter(notDone).first();
    QVERIFY2(line.endsWith(QStringLiteral(": No space left on device")), qPrintable(line));

    // The restart after a restore comes with the reboot request, this long
    // after the request: none comes, and the unit runs on.
    QTest::qWait(CentralBaseClass::defaultRestoreResetDelayMs + CentralBaseClass::defaultRebootDelayMs + 4000);
    QCOMPARE(peer.sentencesFromUnit(QStringLiteral("$PVRLREBOOT")), QStringList());
    QVERIFY(unit.processId() > 0);
    QCOMPARE(UnitReadings::systemName(peer), QStringLiteral("C000051"));
    QCOMPARE(unit.outputSince(since).count(notDone), 1);
    QCOMPARE(entriesOf(settings), before);
}

QTEST_MAIN(tst_kvdcurestoredefaults)
#include "tst_kvdcurestoredefaults.moc"
