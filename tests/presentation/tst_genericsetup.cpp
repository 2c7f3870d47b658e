/*
 * Checks the pages that lay out one row, a label with a button, for each option of a settings
 * object or of a plain list of names. A test hands setSource() the page size and the options
 * wanted, then reads labels, buttons and geometry back from the page. Qt Test runs initTestCase()
 * first and skips the other tests if it fails, which is why they use the port object without a
 * null check. Each test builds its own page, but the settings tree behind ESDataClass is shared by
 * them all.
 */
#include "instrument/cu_r550_setup.h"
#include "instrument/escommunicationssetup.h"
#include "instrument/esdataclass.h"
#include "instrument/eslocalsetup.h"
#include "instrument/essetup.h"
#include "presentation/serializablebasedgenericsetup.h"
#include "presentation/stringbasedgenericsetup.h"
#include "support/messagecapture.h"
#include "support/testworkdir.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QtTest>

namespace {

// Found by object name at run time, so a renamed object gives null here and not a build error;
// initTestCase() catches that once for all tests.
QObject *nmeaPort1()
{
    return ESDataClass::getInstance()->getESSetup()->getCommunicationsSetup()->findChild<QObject *>(
        QStringLiteral("NmeaPort1Setup"));
}

// Keeps the order of page.labels(), so one list comparison checks both which rows exist and how
// they are sorted.
QStringList labelTexts(const SimpleGenericSetup &page)
{
    QStringList texts;
    for (QLabel *label : page.labels())
        texts.append(label->text());
    return texts;
}

// Rows count from 0, so the first row is an even one. The strings are compared whole: a changed
// blank in the page's style sheet is enough to fail the test.
const QString EvenRow = QStringLiteral("background-color:rgb(149, 149, 149); color:rgb(0, 0, 0);");
const QString OddRow = QStringLiteral("background-color:rgb(206, 206, 206); color:rgb(0, 0, 0);");

} // namespace

// Setup pages generated from a settings object: rows, their order and look,
// the buttons' names and the size of the scrolled area.
class tst_genericsetup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void rowsOfAPortObject_data();
    void rowsOfAPortObject();
    void rowGeometryAndNames();
    void innerAreaLeavesRoomForTheScrollBar_data();
    void innerAreaLeavesRoomForTheScrollBar();
    void localObjectsGetTheLocalPrefix();
    void unknownOptionIsLogged();

private:
    TestWorkDir m_workDir;
};

void tst_genericsetup::initTestCase()
{
    QVERIFY(m_workDir.isValid());
    QVERIFY(nmeaPort1());
}

void tst_genericsetup::rowsOfAPortObject_data()
{
    QTest::addColumn<QStringList>("selection");
    QTest::addColumn<QStringList>("exclusion");
    QTest::addColumn<QStringList>("labels");

    // An empty selection stands for every option, not for none; the exclusion is then taken away
    // from that.
    QTest::newRow("all but one") << QStringList() << QStringList{QStringLiteral("InputEnabled")}
                                 << QStringList{QStringLiteral("Baud"), QStringLiteral("DPT"),
                                                QStringLiteral("PVRLDPT"), QStringLiteral("DBS"),
                                                QStringLiteral("DBK"), QStringLiteral("DBT"), QStringLiteral("Alarm")};
    // With the first two options gone DPT has to move up to y = 0, which the last check of the
    // test reads from the first label.
    QTest::newRow("rows close up") << QStringList()
                                   << QStringList{QStringLiteral("InputEnabled"), QStringLiteral("Baud")}
                                   << QStringList{QStringLiteral("DPT"), QStringLiteral("PVRLDPT"),
                                                  QStringLiteral("DBS"), QStringLiteral("DBK"), QStringLiteral("DBT"),
                                                  QStringLiteral("Alarm")};
    QTest::newRow("selection of one") << QStringList{QStringLiteral("Baud")} << QStringList()
                                      << QStringList{QStringLiteral("Baud")};
    QTest::newRow("nothing left out") << QStringList() << QStringList()
                                      << QStringList{QStringLiteral("Input Enabled"), QStringLiteral("Baud"),
                                                     QStringLiteral("DPT"), QStringLiteral("PVRLDPT"),
                                                     QStringLiteral("DBS"), QStringLiteral("DBK"),
                                                     QStringLiteral("DBT"), QStringLiteral("Alarm")};
}

void tst_genericsetup::rowsOfAPortObject()
{
    QFETCH(QStringList, selection);
    QFETCH(QStringList, exclusion);
    QFETCH(QStringList, labels);
    SerializableBasedGenericSetup page;
    page.setSource(nmeaPort1(), QSize(300, 600), selection, exclusion);
    QCOMPARE(labelTexts(page), labels);
    QCOMPARE(page.optionCount(), labels.size());
    // The first label must start at the top whatever was left out before it; an excluded option
    // may not leave a gap.
    QCOMPARE(page.labels().first()->y(), 0);
}

void tst_genericsetup::rowGeometryAndNames()
{
    SerializableBasedGenericSetup page;
    // Seven options remain, so the rows need 7 * 64 = 448 pixels in a page 400 high. The labels
    // are still expected at 291, the page width less 9.
    page.setSource(nmeaPort1(), QSize(300, 400), QStringList(), {QStringLiteral("InputEnabled")});
    page.show();

    QLabel *baud = page.labels().at(0);
    QLabel *dpt = page.labels().at(1);
    QCOMPARE(baud->geometry(), QRect(0, 0, 291, 64));
    QCOMPARE(baud->styleSheet(), EvenRow);
    QCOMPARE(dpt->geometry(), QRect(0, 64, 291, 64));
    QCOMPARE(dpt->styleSheet(), OddRow);
    QCOMPARE(baud->font().pointSize(), 14);
    QCOMPARE(baud->indent(), 10);

    // The name is made of the prefix, the option, the settings object's name and "_btn"; code that
    // finds buttons by name depends on this form.
    QPushButton *button = page.findChild<QPushButton *>(QStringLiteral("es_st_Baud_NmeaPort1Setup_btn"));
    QVERIFY(button);
    QCOMPARE(button, page.buttons().at(0));
    // The button sits 11 pixels below the top of its row, so the one in the second row is at 64 +
    // 11 = 75.
    QCOMPARE(button->geometry(), QRect(165, 11, 100, 40));
    QCOMPARE(page.buttons().at(1)->geometry(), QRect(165, 75, 100, 40));
    QCOMPARE(button->font().pointSize(), 11);
    QVERIFY(!page.findChild<QPushButton *>(QStringLiteral("es_st_InputEnabled_NmeaPort1Setup_btn")));

}

void tst_genericsetup::innerAreaLeavesRoomForTheScrollBar_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<QSize>("inner");
    // 5 * 64 = 320 fits into 400, so the inner area keeps the full row width of 300 - 9 = 291.
    QTest::newRow("five rows fit") << 5 << QSize(291, 320);
    // 7 * 64 = 448 is more than 400: the rows scroll, and the inner area gives up 16 more pixels,
    // 291 - 16 = 275.
    QTest::newRow("seven rows scroll") << 7 << QSize(275, 448);
}

void tst_genericsetup::innerAreaLeavesRoomForTheScrollBar()
{
    QFETCH(int, rows);
    QFETCH(QSize, inner);
    QStringList names;
    for (int row = 0; row < rows; ++row)
        names.append(QStringLiteral("option%1_btn").arg(row));
    StringBasedGenericSetup page;
    // This kind of page needs no settings object. The button is looked up below by the very string
    // passed in, so no prefix or object name may be added to it.
    page.setSource(QSize(300, 400), names, names);
    QCOMPARE(page.optionArea()->widget()->size(), inner);
    QCOMPARE(page.optionArea()->size(), QSize(300, 400));
    QVERIFY(page.findChild<QPushButton *>(names.last()));
}

void tst_genericsetup::localObjectsGetTheLocalPrefix()
{
    CU_R550_Setup *display = ESDataClass::getInstance()->getESLocalSetup()->getDisplaySetup();
    SerializableBasedGenericSetup page;
    // The display setup hangs under the local setup, and its button names therefore begin with
    // "ls_st" where those of the port begin with "es_st".
    page.setSource(display, QSize(300, 400), {QStringLiteral("LocalSFI")}, QStringList());
    QCOMPARE(page.optionCount(), 1);
    QCOMPARE(page.buttons().at(0)->objectName(), QStringLiteral("ls_st_LocalSFI_DisplaySetup_btn"));
    QCOMPARE(page.labels().at(0)->text(), QStringLiteral("Local SFI"));
}

void tst_genericsetup::unknownOptionIsLogged()
{
    SerializableBasedGenericSetup page;
    page.setSource(nmeaPort1(), QSize(300, 400), QStringList(), QStringList());
    MessageCapture log;
    // The unknown name stands first on purpose of the check: Baud must still be disabled after it,
    // so a bad name may not end the loop over the list.
    page.setOptionsEnabled({QStringLiteral("Nothing"), QStringLiteral("Baud")}, false);
    QVERIFY(log.contains(QStringLiteral("SimpleGenericSetup::setOptionsEnabled(): Option does not exist: Nothing")));
    QVERIFY(!page.buttons().at(1)->isEnabled());
    // Row 0 is Input Enabled, which was not named and has to stay as it was.
    QVERIFY(page.buttons().at(0)->isEnabled());
}

QTEST_MAIN(tst_genericsetup)
#include "tst_genericsetup.moc"
