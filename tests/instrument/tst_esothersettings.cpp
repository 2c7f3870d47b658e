/*
 * Checks that ESOtherSettings treats each write of Mark as a new request, even when the value
 * stays the same. One write must reach both the property's own signal and the mark signal of the
 * shared emitter, but not the emitter's general text signal.
 */
#include "instrument/esothersettings.h"
#include "settings/signalemitter.h"

#include "support/testworkdir.h"

#include <QtTest>

class tst_esothersettings : public QObject
{
    Q_OBJECT

private slots:
    void everyMarkWriteIsAMarkRequest();

private:
    // Settings objects make their directory when built: never in the source tree.
    TestWorkDir m_workDir;
};

void tst_esothersettings::everyMarkWriteIsAMarkRequest()
{
    ESOtherSettings settings(nullptr, QStringLiteral("OtherSettings"));
    QSignalSpy changed(&settings, &ESOtherSettings::MarkChanged);
    QSignalSpy marks(SerializableClass::signalEmitter(), &SignalEmitter::signalMarkString);
    QSignalSpy sent(SerializableClass::signalEmitter(), &SignalEmitter::signalEmitString);

    settings.setMark(0);
    // Repeats the value on purpose: a setter that compared old and new would drop this second
    // mark.
    settings.setMark(0);

    QCOMPARE(changed.count(), 2);
    QCOMPARE(marks.count(), 2);
    QCOMPARE(marks.at(1).at(0).toString(), QStringLiteral("ManualMark"));
    QCOMPARE(sent.count(), 0);
}

QTEST_GUILESS_MAIN(tst_esothersettings)
#include "tst_esothersettings.moc"
