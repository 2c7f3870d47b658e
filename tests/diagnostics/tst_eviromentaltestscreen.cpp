/*
 * Checks the environmental-test page in two stages. First the bare form is examined for its size,
 * placeholder texts and stacking of buttons over captions; then bindSetupButtons() connects its
 * buttons to the setup property infos held by the ESDataInfoClass singleton. Button object names
 * are the link between the two, since they carry the property and the setup class.
 */
#include "diagnostics/eviromentaltestscreen.h"
#include "presentation/esdatainfoclass.h"
#include "presentation/setuppropertyinfo.h"
#include "setup/setupbuttonbinding.h"
#include "support/testworkdir.h"

#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QtTest>

// The environmental-test page as the KVD410 builds it.
class tst_eviromentaltestscreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void formBeforeBinding();
    void bindingShowsTheSevenSettings();

private:
    TestWorkDir m_workDir;
};

namespace {

// Both tests loop over this list, and its length has to agree with the binding count of 7 expected
// below.
const QStringList properties{QStringLiteral("TestDepthLimitH"),     QStringLiteral("TestDepthLimitL"),
                             QStringLiteral("LedDepthIndication"),  QStringLiteral("LoadTestSettings"),
                             QStringLiteral("Nmea1MirrorToOutput"), QStringLiteral("Nmea2MirrorToOutput"),
                             QStringLiteral("Nmea3MirrorToOutput")};

// Builds the object name that identifies a button: TestDepthLimitH gives
// es_st_TestDepthLimitH_TestScreenSetup_btn.
QString buttonName(const QString &property)
{
    return QStringLiteral("es_st_") + property + QStringLiteral("_TestScreenSetup_btn");
}

} // namespace

void tst_eviromentaltestscreen::initTestCase()
{
    // A failure in initTestCase() makes Qt Test skip the test functions, so the singleton is
    // created only with a valid work directory.
    QVERIFY(m_workDir.isValid());
    QVERIFY(ESDataInfoClass::getInstance());
}

void tst_eviromentaltestscreen::formBeforeBinding()
{
    EviromentalTestScreen screen;
    QCOMPARE(screen.objectName(), QStringLiteral("EviromentalTestScreen"));
    QCOMPARE(screen.size(), QSize(800, 447));
    for (const QString &property : properties)
        QCOMPARE(screen.findChild<QPushButton *>(buttonName(property))->text(), QStringLiteral("-"));
    QCOMPARE(screen.findChild<QLabel *>(QStringLiteral("status_label"))->text(), QStringLiteral("TextLabel"));
    QCOMPARE(screen.findChild<QStackedWidget *>(QStringLiteral("stackedWidget"))->currentIndex(), 0);

    // Every button lies above its row's caption, the NMEA1 one although its caption came later.
    QWidget *page = screen.findChild<QWidget *>(QStringLiteral("page"));
    // Qt keeps sibling widgets in stacking order in children(): a later entry is drawn over an
    // earlier one, and raise() moves a widget to the end. The comparison holds only for direct
    // children of the page.
    const QObjectList stacking = page->children();
    const auto above = [&](const QString &button, const char *label) {
        return stacking.indexOf(screen.findChild<QPushButton *>(button))
               > stacking.indexOf(screen.findChild<QLabel *>(QLatin1String(label)));
    };
    QVERIFY(above(buttonName(QStringLiteral("Nmea1MirrorToOutput")), "scope_range_lbl_4"));
    QVERIFY(above(buttonName(QStringLiteral("Nmea1MirrorToOutput")), "label_4"));
    QVERIFY(above(buttonName(QStringLiteral("Nmea3MirrorToOutput")), "scope_range_lbl_3"));
    QVERIFY(above(buttonName(QStringLiteral("TestDepthLimitH")), "scope_range_lbl"));
}

void tst_eviromentaltestscreen::bindingShowsTheSevenSettings()
{
    EviromentalTestScreen screen;
    QCOMPARE(bindSetupButtons(&screen), 7);
    for (const QString &property : properties) {
        QPushButton *button = screen.findChild<QPushButton *>(buttonName(property));
        SetupPropertyInfo *info = ESDataInfoClass::getInstance()->getSetupPropertyInfo(
            QStringLiteral("es"), property, QStringLiteral("TestScreenSetup"));
        // Compares pointers: the shared info must refer to the button of this very screen, not to
        // one of the same name elsewhere.
        QCOMPARE(info->button(), button);
        QCOMPARE(button->text(), info->text());
        // The KVD410 switches only the first port's mirror here.
        const bool locked = property == QLatin1String("Nmea2MirrorToOutput")
                            || property == QLatin1String("Nmea3MirrorToOutput");
        QCOMPARE(button->isEnabled(), !locked);
    }
}

// Widgets need a QApplication, which the guiless variant of this macro would not create.
QTEST_MAIN(tst_eviromentaltestscreen)
#include "tst_eviromentaltestscreen.moc"
