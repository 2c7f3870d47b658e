/*
 * Checks which writes reach a handler connected through ExplicitWrite::connectCommand: only those
 * made while an ExplicitWrite guard for the same object and the same setting is alive. The
 * handlers append what they get to lists, which show both which writes passed and in what order. A
 * queued handler gets its values when events are processed, after the guard is gone.
 */
#include "settings/explicitwrite.h"
#include "support/demosettings.h"
#include "support/testworkdir.h"

#include <QtTest>

#include <memory>

// The unit's own deliberate write of a command setting, and commands that
// run after their writer has returned.
class tst_explicitwrite : public QObject
{
    Q_OBJECT

private slots:
    void operatorsWriteCommandsOnlyThatSetting();
    void queuedCommandRunsAfterTheWriter();
};

void tst_explicitwrite::operatorsWriteCommandsOnlyThatSetting()
{
    TestWorkDir dir;
    DemoSetup setup(nullptr, QStringLiteral("DemoSetup"));
    DemoSetup other(nullptr, QStringLiteral("DemoSetup"));
    QList<int> modes;
    QList<double> gains;
    QList<int> otherModes;
    ExplicitWrite::connectCommand(&setup, &DemoSetup::ModeChanged, this, [&](int v) { modes << v; });
    ExplicitWrite::connectCommand(&setup, &DemoSetup::GainChanged, this, [&](double v) { gains << v; });
    ExplicitWrite::connectCommand(&other, &DemoSetup::ModeChanged, this, [&](int v) { otherModes << v; });

    setup.setMode(1);
    {
        const ExplicitWrite choice(&setup, QStringLiteral("Mode"));
        setup.setMode(2);
        // Equal to the current value, yet still a command: modes gets 2 twice.
        setup.setMode(2);
        setup.setGain(4.5);
        // Same object name and setting, but the guard holds &setup, so the handler of other stays
        // silent.
        other.setMode(3);
        {
            const ExplicitWrite inner(&setup, QStringLiteral("Gain"));
            setup.setGain(5.5);
            // The outer guard still covers Mode inside the inner one, which gives the final 1.
            setup.setMode(1);
        }
        setup.setGain(6.5);
    }
    setup.setMode(3);

    QCOMPARE(modes, (QList<int>{2, 2, 1}));
    QCOMPARE(gains, QList<double>{5.5});
    QCOMPARE(otherModes, QList<int>());
}

void tst_explicitwrite::queuedCommandRunsAfterTheWriter()
{
    TestWorkDir dir;
    DemoSetup setup(nullptr, QStringLiteral("DemoSetup"));
    auto context = std::make_unique<QObject>();
    QList<int> modes;
    ExplicitWrite::connectCommand(
        &setup, &DemoSetup::ModeChanged, context.get(), [&](int v) { modes << v; }, true);

    {
        const ExplicitWrite choice(&setup, QStringLiteral("Mode"));
        setup.setMode(2);
        // Each write is queued with its own value: the handler later gets 2 and then 3.
        setup.setMode(3);
    }
    QCOMPARE(modes, QList<int>());
    QCoreApplication::processEvents();
    QCOMPARE(modes, (QList<int>{2, 3}));

    // A command whose receiver is gone before its turn does nothing.
    {
        const ExplicitWrite choice(&setup, QStringLiteral("Mode"));
        setup.setMode(1);
    }
    context.reset();
    QCoreApplication::processEvents();
    QCOMPARE(modes, (QList<int>{2, 3}));
}

QTEST_GUILESS_MAIN(tst_explicitwrite)
#include "tst_explicitwrite.moc"
