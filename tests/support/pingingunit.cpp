/*
 * Runs the program under test against a simulated junction box and feeds it pings until a test's
 * condition holds. Logs are moved to another volume first, if wanted; then start launches the
 * program and waits for pairing and for its setup to be acknowledged, and pingUntil sends columns
 * stamped by the box's clock. The program's own output tells the current log folder and supplies
 * the lines shown when a check fails.
 */
#include "support/pingingunit.h"

#include "support/smallvolume.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>


QString PingingUnit::loggingSetup()
{
    return QStringLiteral(
        "Type_Setup,SerializableClass1=SetupSetup,SerializableClass2=OptionsSetup,ScalesDepth=0,"
        "SerializableClass2=TransducerSelectSetup,SerializableClass3=TransducerSetup1,Range=4,"
        "SerializableClass3=TransducerSetup2,Range=4,SerializableClass1=HistorySetup,Mode=0,EchogramPdfLogging=3,"
        "MarksPdfLogging=3");
}

PingingUnit::PingingUnit(const QString &program, const QString &completeSetup)
    : m_program(program)
{
    m_peer.setCompleteSetup(completeSetup);
}

bool PingingUnit::keepLogsOn(SmallVolume &volume, QString *why)
{
    for (const QString &name : {QStringLiteral("Logs"), QStringLiteral("Raw_Echo_Data")}) {
        const QString folder = m_unit.folder() + QLatin1Char('/') + name;
        if (!QDir().mkpath(folder) || !volume.showFolderAt(name, folder)) {
            *why = volume.why();
            return false;
        }
    }
    return true;
}

bool PingingUnit::start(QString *why)
{
    // Taken before the launch, so that only pairings of this start count, also when the program is
    // started again.
    const int pairsBefore = m_peer.pairsAnswered;
    // A later start runs the copy already in the unit's folder, so it meets the logs the earlier
    // run left.
    const bool started = m_copied
                             ? m_unit.start(m_unit.folder() + QLatin1Char('/') + QFileInfo(m_program).fileName(), why)
                             : m_unit.startCopy(m_program, why);
    if (!started)
        return false;
    m_copied = true;
    m_peer.announceStart();
    if (!UnitProgram::waitFor([&] { return m_peer.pairsAnswered > pairsBefore; }, 20000)) {
        *why = QStringLiteral("not paired");
        return false;
    }
    if (!m_peer.waitUntilSetupTakenUpSince(pairsBefore)) {
        *why = QStringLiteral("no setup acknowledged whole: %1 pairings answered, %2 acknowledgements; the unit's "
                              "pairing lines:\n%3")
                   .arg(m_peer.pairsAnswered - pairsBefore)
                   .arg(m_peer.acknowledgedByUnit().size())
                   .arg(pairingLines(m_unit.output()));
        return false;
    }
    // It may have paired before it listened: the setup answered then never
    // reached it, and is no text of the box's left unacknowledged.
    m_peer.forgetSetupsNotTakenUp();
    return true;
}

bool PingingUnit::pingUntil(const std::function<bool()> &condition, int timeoutMs)
{
    const QString depth = QStringLiteral("Type_Runtime,SingleProperty,ESRuntime,DepthTransducerCh1=30.00");
    const QByteArray samples(500, char(128));
    QElapsedTimer elapsed;
    elapsed.start();
    for (int ping = 0;; ++ping) {
        // Checked before the first ping and then every twentieth; a condition that already holds
        // sends nothing, and one that holds when the time is over still succeeds.
        if (ping % 20 == 0) {
            if (condition())
                return true;
            if (elapsed.elapsed() > timeoutMs)
                return false;
            if (m_keepsLink)
                m_peer.sendSettingsText(depth);
        }
        // The unit drops a raw column stamped as the one before it as a
        // repeat: a box pings no two in one millisecond.
        QDateTime stamp = clock();
        // With the last stamp at .005 and the clock still at .005, this ping gets .006; in a fast
        // run the stamps may lead the clock slightly.
        if (m_lastStamp.isValid() && stamp <= m_lastStamp)
            stamp = m_lastStamp.addMSecs(1);
        m_lastStamp = stamp;
        QString information = JunctionBoxPeer::echogramColumnInformation(stamp, 30.0, 100, 150);
        m_peer.sendImage(samples, information);
        // Only three characters from index 9 differ from the echogram column's text, so both
        // columns share the stamp.
        m_peer.sendImage(samples, information.replace(9, 3, QStringLiteral("Raw")));
        ++m_pings;
        // After every five pings the event loop runs for 20 ms, which also sets the pace.
        if (ping % 5 == 4)
            QTest::qWait(20);
    }
}

void PingingUnit::setClock(const QDateTime &utc)
{
    m_clockSet = utc;
    m_sinceClockSet.start();
    // Forgotten so that a clock set back takes effect; otherwise stamps would go on from the old,
    // later time.
    m_lastStamp = QDateTime();
}

QDateTime PingingUnit::clock() const
{
    return m_clockSet.isValid() ? m_clockSet.addMSecs(m_sinceClockSet.elapsed()) : QDateTime::currentDateTimeUtc();
}

void PingingUnit::sendTextsTakenProbe()
{
    m_peer.sendSettingsText(QStringLiteral("Type_Setup,SingleProperty,ESSetup,SetupSetup,OptionsSetup,ScalesDepth=0"));
}

QString PingingUnit::currentLogFolder() const
{
    static const QRegularExpression named(QStringLiteral("New current loging subfolder: (/Log_n[0-9]+_utc\\S+)"));
    QString folder;
    // The output holds every folder named so far, so the last match is the current one; its
    // leading slash joins it to the Logs path.
    QRegularExpressionMatchIterator it = named.globalMatch(m_unit.output());
    while (it.hasNext())
        folder = it.next().captured(1);
    return folder.isEmpty() ? QString() : m_unit.folder() + QStringLiteral("/Logs") + folder;
}

QStringList PingingUnit::filesUnder(const QString &folder, const QString &pattern)
{
    QStringList files;
    QDirIterator it(folder, {pattern}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    return files;
}

QString PingingUnit::pairingLines(const QString &output)
{
    static const QRegularExpression pairing(QStringLiteral("PAIR|SFIACK|DEVSTART|[Pp]aired|acknowledged"));
    // Cut from the front, so the latest lines are the ones kept.
    return output.split(QLatin1Char('\n')).filter(pairing).join(QLatin1Char('\n')).right(3000);
}

QString PingingUnit::loggingLines(const QString &output)
{
    static const QRegularExpression logging(QStringLiteral(
        "logging is|DISABLE|Deleting|nothing to delete|File logged|File not logged|m_logMainLog|Raw data not written"));
    return output.split(QLatin1Char('\n')).filter(logging).join(QLatin1Char('\n')).right(6000);
}
