/*
 * Drives TransducerSelectWidget through mouse clicks and through changes to the two Position
 * settings, and checks that labels and settings follow each other. The settings come from the
 * ESDataInfoClass singleton and outlive each widget, so init resets them before it builds a new
 * one. A setting change has to move a label; a click on a label followed by a click on another
 * button has to move or exchange labels and write the settings back. In select mode, clicks only
 * choose a label, which is reported on closing.
 */
#include "presentation/enumpropertyinfo.h"
#include "presentation/esdatainfoclass.h"
#include "setup/transducerselectwidget.h"
#include "support/testworkdir.h"
#include "support/timerdriver.h"
#include "support/vesselplanlabels.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

// The vessel plan against the real Position settings of both transducers.
class tst_transducerselectwidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void constructionShowsTheSettings();
    void positionChangeMovesTheLabel();
    void notConnectedEmptiesTheLabel();
    void moveToEmptyButtonWritesPosition();
    void exchangeWritesBothPositions();
    void selectionExpires();
    void selectModeNeverChecksEmptyButtons();

private:
    // The cast gives null if the setting is missing or is not an enum. initTestCase checks both
    // channels once, and the tests then dereference the result unchecked.
    EnumPropertyInfo *position(int channel) const
    {
        return qobject_cast<EnumPropertyInfo *>(ESDataInfoClass::getInstance()->getSetupPropertyInfo(
            QStringLiteral("es"), QStringLiteral("Position"), QStringLiteral("TransducerSetup%1").arg(channel)));
    }
    // Gives null for an unknown object name, which the callers do not check, so the names must
    // match the form.
    QPushButton *button(const QString &name) const { return m_widget->findChild<QPushButton *>(name); }
    // Entries have the form name=text, such as "Fwd_1_btn=1". The expected lists name only buttons
    // that carry a label, in order of button name.
    QStringList labelled() const { return labelledPlanButtons(m_widget); }
    void click(const QString &name) { QTest::mouseClick(button(name), Qt::LeftButton); }

    TestWorkDir m_workDir;
    TransducerSelectWidget *m_widget = nullptr;
};

void tst_transducerselectwidget::initTestCase()
{
    QVERIFY(m_workDir.isValid());
    QVERIFY(position(1));
    QVERIFY(position(2));
}

void tst_transducerselectwidget::init()
{
    // Both settings are written before the widget is constructed, because its first labels must
    // come from them. A position left by the previous test would otherwise show up here.
    position(1)->setCurrentDisplayedValue(QStringLiteral("Fwd"));
    position(2)->setCurrentDisplayedValue(QStringLiteral("Not_Connected"));
    m_widget = new TransducerSelectWidget;
    m_widget->show();
}

void tst_transducerselectwidget::cleanup()
{
    // Qt Test runs cleanup even after a failed check, so the widget is freed when a test returns
    // early.
    delete m_widget;
    m_widget = nullptr;
}

void tst_transducerselectwidget::constructionShowsTheSettings()
{
    // The form's sketch ("2" forward, "1" starboard) gives way to the settings.
    QCOMPARE(labelled(), QStringList{QStringLiteral("Fwd_1_btn=1")});
    QVERIFY(m_widget->isMoveMode());
    // isVisible is false for every child of a hidden parent, so the two visibility checks mean
    // something only because init has shown the widget.
    QVERIFY(!button(QStringLiteral("Fwd_3_btn"))->isVisible());
    QVERIFY(!button(QStringLiteral("close_btn"))->isVisible());
    QVERIFY(!m_widget->selectionTimer()->isActive());
    QCOMPARE(position(1)->currentDisplayedValue(), QStringLiteral("Fwd"));
    QCOMPARE(m_widget->size(), QSize(800, 450));
    QCOMPARE(button(QStringLiteral("Strb_2_btn"))->geometry(), QRect(350, 173, 51, 51));
    QCOMPARE(button(QStringLiteral("close_btn"))->geometry(), QRect(369, -15, 33, 29));
    QVERIFY(button(QStringLiteral("Fwd_1_btn"))->isDefault());
}

void tst_transducerselectwidget::positionChangeMovesTheLabel()
{
    // "1" on the second starboard button, as the form sketches it.
    button(QStringLiteral("Fwd_1_btn"))->setText(QString());
    button(QStringLiteral("Strb_2_btn"))->setText(QStringLiteral("1"));
    QSignalSpy connector(m_widget, &TransducerSelectWidget::selectedConnector);

    position(1)->setCurrentDisplayedValue(QStringLiteral("Port"));
    QCOMPARE(labelled(), QStringList{QStringLiteral("Port_1_btn=1")});
    QCOMPARE(connector.count(), 1);
    QCOMPARE(connector.at(0).at(0).toString(), QStringLiteral("1"));
    QCOMPARE(position(1)->currentDisplayedValue(), QStringLiteral("Port"));

    position(2)->setCurrentDisplayedValue(QStringLiteral("Aft"));
    // Placing "2" leaves "1" where it was.
    QCOMPARE(labelled(), (QStringList{QStringLiteral("Aft_2_btn=2"), QStringLiteral("Port_1_btn=1")}));
}

void tst_transducerselectwidget::notConnectedEmptiesTheLabel()
{
    // init leaves this setting at Not_Connected, so it has to go elsewhere first for the later
    // write to be a change. The hand-set "2" on Aft_1_btn must vanish as well, leaving only
    // channel 1.
    position(2)->setCurrentDisplayedValue(QStringLiteral("Strb"));
    button(QStringLiteral("Aft_1_btn"))->setText(QStringLiteral("2"));
    position(2)->setCurrentDisplayedValue(QStringLiteral("Not_Connected"));
    QCOMPARE(labelled(), QStringList{QStringLiteral("Fwd_1_btn=1")});
}

void tst_transducerselectwidget::moveToEmptyButtonWritesPosition()
{
    // The first click selects the label and starts the 2000 ms selection timer; the second click,
    // on an empty button, completes the move.
    click(QStringLiteral("Fwd_1_btn"));
    QVERIFY(button(QStringLiteral("Fwd_1_btn"))->isChecked());
    QVERIFY(m_widget->selectionTimer()->isActive());
    QCOMPARE(m_widget->selectionTimer()->interval(), 2000);

    click(QStringLiteral("Strb_2_btn"));
    QCOMPARE(labelled(), QStringList{QStringLiteral("Strb_2_btn=1")});
    // The setting holds only the side: a move to Strb_2_btn is stored as "Strb", without the
    // button's number.
    QCOMPARE(position(1)->currentDisplayedValue(), QStringLiteral("Strb"));
    QVERIFY(!button(QStringLiteral("Strb_2_btn"))->isChecked());
    QVERIFY(!button(QStringLiteral("Fwd_1_btn"))->isChecked());

    // Selecting a label and clicking it again only ends the selection.
    click(QStringLiteral("Strb_2_btn"));
    click(QStringLiteral("Strb_2_btn"));
    QVERIFY(!button(QStringLiteral("Strb_2_btn"))->isChecked());
    // With no selection left, a click on an empty button does nothing. A selection still pending
    // would carry "1" to Aft_1_btn.
    click(QStringLiteral("Aft_1_btn"));
    QCOMPARE(labelled(), QStringList{QStringLiteral("Strb_2_btn=1")});
}

void tst_transducerselectwidget::exchangeWritesBothPositions()
{
    position(2)->setCurrentDisplayedValue(QStringLiteral("Aft"));
    QCOMPARE(labelled(), (QStringList{QStringLiteral("Aft_2_btn=2"), QStringLiteral("Fwd_1_btn=1")}));

    // The second click lands on an occupied button, so the labels swap instead of one replacing
    // the other: channel 1 goes from Fwd to Aft and channel 2 from Aft to Fwd.
    click(QStringLiteral("Fwd_1_btn"));
    click(QStringLiteral("Aft_2_btn"));
    QCOMPARE(labelled(), (QStringList{QStringLiteral("Aft_2_btn=1"), QStringLiteral("Fwd_1_btn=2")}));
    QCOMPARE(position(1)->currentDisplayedValue(), QStringLiteral("Aft"));
    QCOMPARE(position(2)->currentDisplayedValue(), QStringLiteral("Fwd"));
    QVERIFY(!button(QStringLiteral("Aft_2_btn"))->isChecked());
    QVERIFY(!button(QStringLiteral("Fwd_1_btn"))->isChecked());
}

void tst_transducerselectwidget::selectionExpires()
{
    click(QStringLiteral("Fwd_1_btn"));
    QVERIFY(button(QStringLiteral("Fwd_1_btn"))->isChecked());
    QVERIFY(TimerDriver::fire(m_widget->selectionTimer()));
    QVERIFY(!button(QStringLiteral("Fwd_1_btn"))->isChecked());

    // After the expiry this counts as a first click on an empty button, so it neither checks the
    // button nor moves "1", and the setting stays at Fwd.
    click(QStringLiteral("Aft_1_btn"));
    QVERIFY(!button(QStringLiteral("Aft_1_btn"))->isChecked());
    QCOMPARE(labelled(), QStringList{QStringLiteral("Fwd_1_btn=1")});
    QCOMPARE(position(1)->currentDisplayedValue(), QStringLiteral("Fwd"));
}

void tst_transducerselectwidget::selectModeNeverChecksEmptyButtons()
{
    m_widget->setMoveMode(false);
    QSignalSpy connector(m_widget, &TransducerSelectWidget::selectedConnector);
    click(QStringLiteral("Aft_1_btn"));
    QVERIFY(!button(QStringLiteral("Aft_1_btn"))->isChecked());
    click(QStringLiteral("Fwd_1_btn"));
    QVERIFY(button(QStringLiteral("Fwd_1_btn"))->isChecked());
    // Clicking an empty button must also leave the existing selection alone: Fwd_1_btn stays
    // checked and no label moves.
    click(QStringLiteral("Port_2_btn"));
    QVERIFY(!button(QStringLiteral("Port_2_btn"))->isChecked());
    QVERIFY(button(QStringLiteral("Fwd_1_btn"))->isChecked());
    QCOMPARE(labelled(), QStringList{QStringLiteral("Fwd_1_btn=1")});
    QCOMPARE(connector.count(), 0);

    // Closing reports the selected label and its place.
    QSignalSpy chosen(m_widget, &TransducerSelectWidget::selectedTransducer);
    // The slot is called directly, while "1" on Fwd_1_btn is still selected. The signal then
    // carries the label "1" and the position name "Fwd", not the button's name.
    m_widget->on_close_btn_clicked();
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen.at(0).at(0).toString(), QStringLiteral("1"));
    QCOMPARE(chosen.at(0).at(1).toString(), QStringLiteral("Fwd"));
}

QTEST_MAIN(tst_transducerselectwidget)
#include "tst_transducerselectwidget.moc"
