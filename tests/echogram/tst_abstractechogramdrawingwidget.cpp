/*
 * Tests the state that the base class of the echogram widgets keeps: which data buffer it draws
 * from, which depth unit it last saw, and what it starts with. The base is reached through a small
 * derived widget that opens its protected members to the tests. Buffers and the depth unit come
 * from the shared instrument, so cleanup() puts the unit back to 0 after each test.
 */
#include "echogram/abstractechogramdrawingwidget.h"

#include "echogram/multiplees_transducersbuffer.h"
#include "instrument/esdataclass.h"
#include "instrument/esoptionssetup.h"
#include "instrument/essetup.h"
#include "instrument/essetupsetup.h"
#include "support/testworkdir.h"

#include <QtTest>

#include <memory>

namespace {

// The least derived widget: the tests reach the base's state through it.
class DrawingWidget : public AbstractEchogramDrawingWidget
{
public:
    explicit DrawingWidget(QWidget *parent = nullptr)
        : AbstractEchogramDrawingWidget(0, parent)
    {
    }
    void slotChangeDepthRange(int range_enum_index) override { rangeIndex = range_enum_index; }

    // Only stores the name. The tests set the channel number afterwards to have a buffer chosen by
    // it.
    void setTimeRangeName(const QString &name) { timeRangeName = name; }
    bool unitChanged() { return checkIfUnitChanged(); }
    // The order is fixed as draft, offset, range, and the tests compare all three together.
    QList<bool> receivedFlags() const { return {draftReceived, offsetReceived, rangeApplied}; }
    QSize canvasSize() const { return canvas.size(); }
};

} // namespace

class tst_abstractechogramdrawingwidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void channelChoosesTheStoresBuffer();
    void depthUnitChangeIsReportedOnce();
    void startState();

private:
    ESOptionsSetup *options() const
    {
        return ESDataClass::getInstance()->getESSetup()->getSetupSetup()->getOptionsSetup();
    }

    std::unique_ptr<TestWorkDir> m_workDir;
};

void tst_abstractechogramdrawingwidget::initTestCase()
{
    // Must come before options(), the first use of the instrument here, because settings objects
    // make their directory when they are built.
    m_workDir = std::make_unique<TestWorkDir>();
    QVERIFY(options());
}

void tst_abstractechogramdrawingwidget::cleanup()
{
    options()->setScalesDepth(0);
}

void tst_abstractechogramdrawingwidget::channelChoosesTheStoresBuffer()
{
    MultipleES_TransducersBuffer *store = ESDataClass::getInstance()->getTransducersBuffer();
    DrawingWidget widget;
    widget.setChannelNumber(0);
    QCOMPARE(widget.channelNumber(), 0);
    QVERIFY(widget.dataBuffer());
    QCOMPARE(widget.dataBuffer(), store->getBuffer(0, QStringLiteral("10 min")));

    // Shows that the store keeps separate buffers for each time range, so the match with 10 min
    // above means something.
    QVERIFY(widget.dataBuffer() != store->getBuffer(0, QStringLiteral("5 min")));

    // The store has no buffer for 7 min, and the widget then holds null instead of keeping the
    // former buffer.
    widget.setTimeRangeName(QStringLiteral("7 min"));
    widget.setChannelNumber(0);
    QCOMPARE(widget.dataBuffer(), nullptr);
}

void tst_abstractechogramdrawingwidget::depthUnitChangeIsReportedOnce()
{
    DrawingWidget widget;
    options()->setScalesDepth(0);
    QVERIFY(!widget.unitChanged());
    // A check that finds no change leaves the flags as they were, all true from the start.
    QCOMPARE(widget.receivedFlags(), (QList<bool>{true, true, true}));

    options()->setScalesDepth(1);
    QVERIFY(widget.unitChanged());
    // A change of unit clears all three flags. The check also remembers the new unit, so asking
    // again gives false.
    QCOMPARE(widget.receivedFlags(), (QList<bool>{false, false, false}));
    QVERIFY(!widget.unitChanged());

    // Every widget keeps its own cache: a new one starts from metres.
    DrawingWidget another;
    QVERIFY(another.unitChanged());
    // The first widget last saw unit 1, so going back to 0 is a change for it as well.
    options()->setScalesDepth(0);
    QVERIFY(widget.unitChanged());
}

void tst_abstractechogramdrawingwidget::startState()
{
    DrawingWidget widget;
    QCOMPARE(widget.accessibleDescription(), QStringLiteral("ExcludeFromCL"));
    QVERIFY(widget.testAttribute(Qt::WA_OpaquePaintEvent));
    // The canvas has this size before the widget is ever shown or resized.
    QCOMPARE(widget.canvasSize(), QSize(600, 500));
    QCOMPARE(widget.dataBuffer(), nullptr);
}

QTEST_MAIN(tst_abstractechogramdrawingwidget)
#include "tst_abstractechogramdrawingwidget.moc"
