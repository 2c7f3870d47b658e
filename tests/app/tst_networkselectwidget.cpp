#include "app/networkselectwidget.h"
#include "support/privatenetwork.h"
#include "support/testworkdir.h"
#include "support/timerdriver.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <memory>

// Interfaces come and go in a network of the test's own.
static const bool privateNetwork = PrivateNetwork::enter();

namespace {

QStringList listed(const QComboBox *list)
{
    QStringList names;
    for (int index = 0; index < list->count(); ++index)
        names << list->itemText(index);
    return names;
}

} // namespace

class tst_networkselectwidget : public QObject
{
    Q_OBJECT

private slots:
    void choiceListsInterfacesThatAreUp();
    void confirmShowsMessageThenEmitsChoiceAndCloses();
    void listFollowsInterfacesWhileShown();
    void choiceComesBackWithItsInterface();
};

void tst_networkselectwidget::choiceListsInterfacesThatAreUp()
{
    NetworkSelectWidget chooser;
    QVERIFY(!chooser.isVisible());
    QCOMPARE(chooser.objectName(), QStringLiteral("NetworkSelectWidget"));
    QCOMPARE(chooser.windowTitle(), QStringLiteral("Vorlund Tarn series: Network Selection"));
    QCOMPARE(chooser.size(), QSize(240, 131));
    QVERIFY(!chooser.windowIcon().isNull());
    const Qt::WindowFlags flags = chooser.windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowTitleHint));
    QVERIFY(!flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));

    auto *button = chooser.findChild<QPushButton *>(QStringLiteral("pushButton"));
    auto *list = chooser.findChild<QComboBox *>(QStringLiteral("comboBox"));
    auto *label = chooser.findChild<QLabel *>(QStringLiteral("label"));
    QVERIFY(button && list && label);
    QCOMPARE(button->text(), QStringLiteral("Confirm"));
    QCOMPARE(button->geometry(), QRect(20, 90, 100, 30));
    QCOMPARE(list->geometry(), QRect(20, 50, 200, 30));
    QCOMPARE(label->text(), QStringLiteral("Please select network connection for\n communication with Vorlund products."));
    QCOMPARE(chooser.messageText(), QStringLiteral("Loading..."));

    QCOMPARE(listed(list), NetworkSelectWidget::interfacesUp());
    if (!listed(list).contains(QStringLiteral("lo")))
        QSKIP("The loopback interface is not up here");
}

void tst_networkselectwidget::confirmShowsMessageThenEmitsChoiceAndCloses()
{
    TestWorkDir dir;
    NetworkSelectWidget chooser;
    chooser.setMessageText(QStringLiteral("Restarting application with new system type..."));
    chooser.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chooser));

    auto *button = chooser.findChild<QPushButton *>(QStringLiteral("pushButton"));
    auto *list = chooser.findChild<QComboBox *>(QStringLiteral("comboBox"));
    auto *label = chooser.findChild<QLabel *>(QStringLiteral("label"));
    const QString chosen = list->currentText();

    // What the operator sees while the system is built inside the emission.
    QString titleDuringEmission;
    bool buttonHiddenDuringEmission = false;
    QString textDuringEmission;
    QImage seen;
    connect(&chooser, &NetworkSelectWidget::networkName, this, [&](QString) {
        titleDuringEmission = chooser.windowTitle();
        buttonHiddenDuringEmission = !button->isVisible() && !button->isEnabled() && !list->isVisible();
        textDuringEmission = label->text();
        seen = chooser.grab().toImage();
    });
    QSignalSpy names(&chooser, &NetworkSelectWidget::networkName);
    QTest::mouseClick(button, Qt::LeftButton);

    QCOMPARE(names.count(), 1);
    QCOMPARE(names.first().first().toString(), chosen);
    QCOMPARE(titleDuringEmission, QStringLiteral("Vorlund Tarn Series"));
    QVERIFY(buttonHiddenDuringEmission);
    QCOMPARE(textDuringEmission, QStringLiteral("Restarting application with new system type..."));
    QCOMPARE(label->geometry(), QRect(10, 10, 220, 111));
    QCOMPARE(label->alignment(), Qt::AlignCenter);
    QCOMPARE(label->styleSheet(), QStringLiteral("font-size: 25px"));
    QVERIFY(!chooser.isVisible());
    QVERIFY(seen.save(dir.filePath(QStringLiteral("message.png"))));
}

// Adapters plugged in and out, and one taken down, while the operator looks:
// the list offers what is up, in the host's order, and the operator's choice
// stays while its interface is up. Once the message shows, nothing is read.
void tst_networkselectwidget::listFollowsInterfacesWhileShown()
{
    if (!privateNetwork)
        QSKIP(qPrintable(QStringLiteral("no interface can be made without a network of the test's own: ")
                         + PrivateNetwork::unavailableReason()));
    NetworkSelectWidget chooser;
    auto *list = chooser.findChild<QComboBox *>(QStringLiteral("comboBox"));
    QTimer *watch = chooser.interfaceWatch();
    QCOMPARE(watch->interval(), NetworkSelectWidget::DefaultInterfaceWatchPeriodMs);
    QVERIFY(!watch->isActive());
    // Made before the chooser shows: the list is read again as it shows.
    auto first = std::make_unique<PrivateNetwork::Interface>(QStringLiteral("kvdsel0"), QHostAddress("10.9.0.1"));
    if (!first->isMade())
        QSKIP(qPrintable(first->why()));
    QSignalSpy reads(&chooser, &NetworkSelectWidget::interfacesRead);
    chooser.show();
    QVERIFY(watch->isActive());
    QCOMPARE(listed(list), (QStringList{"lo", "kvdsel0"}));
    QCOMPARE(reads.count(), 1);
    QCOMPARE(reads.last().first().toStringList(), (QStringList{"lo", "kvdsel0"}));
    list->setCurrentIndex(1);

    auto second = std::make_unique<PrivateNetwork::Interface>(QStringLiteral("kvdsel1"), QHostAddress("10.9.1.1"));
    QVERIFY2(second->isMade(), qPrintable(second->why()));
    QVERIFY(TimerDriver::fire(watch));
    QCOMPARE(listed(list), (QStringList{"lo", "kvdsel0", "kvdsel1"}));
    QCOMPARE(list->currentText(), QStringLiteral("kvdsel0"));
    QCOMPARE(reads.count(), 2);

    second.reset();
    QVERIFY(TimerDriver::fire(watch));
    QCOMPARE(listed(list), (QStringList{"lo", "kvdsel0"}));
    QCOMPARE(list->currentText(), QStringLiteral("kvdsel0"));

    QString why;
    QVERIFY2(first->setUp(false, &why), qPrintable(why));
    QVERIFY(TimerDriver::fire(watch));
    QCOMPARE(listed(list), QStringList{"lo"});
    QCOMPARE(list->currentText(), QStringLiteral("lo"));
    QCOMPARE(reads.last().first().toStringList(), QStringList{"lo"});

    chooser.showMessage();
    QVERIFY(!watch->isActive());
    QVERIFY2(first->setUp(true, &why), qPrintable(why));
    chooser.hide();
    chooser.show();
    QVERIFY(!watch->isActive());
    QCOMPARE(listed(list), QStringList{"lo"});
    QCOMPARE(reads.count(), 4);
}

// The operator has picked an interface whose link blinks, as a switch that
// restarts: once it is up again, Confirm takes it, not the first one listed.
void tst_networkselectwidget::choiceComesBackWithItsInterface()
{
    if (!privateNetwork)
        QSKIP(qPrintable(QStringLiteral("no interface can be made without a network of the test's own: ")
                         + PrivateNetwork::unavailableReason()));
    PrivateNetwork::Interface picked(QStringLiteral("kvdsel2"), QHostAddress("10.9.2.1"));
    if (!picked.isMade())
        QSKIP(qPrintable(picked.why()));
    NetworkSelectWidget chooser;
    chooser.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chooser));
    auto *list = chooser.findChild<QComboBox *>(QStringLiteral("comboBox"));
    QCOMPARE(listed(list), (QStringList{"lo", "kvdsel2"}));
    list->setFocus();
    QTest::keyClick(list, Qt::Key_End);
    QCOMPARE(list->currentText(), QStringLiteral("kvdsel2"));

    QString why;
    QVERIFY2(picked.setUp(false, &why), qPrintable(why));
    QVERIFY(TimerDriver::fire(chooser.interfaceWatch()));
    QCOMPARE(listed(list), QStringList{"lo"});
    QVERIFY2(picked.setUp(true, &why), qPrintable(why));
    QVERIFY(TimerDriver::fire(chooser.interfaceWatch()));
    QCOMPARE(list->currentText(), QStringLiteral("kvdsel2"));

    QSignalSpy names(&chooser, &NetworkSelectWidget::networkName);
    QTest::mouseClick(chooser.findChild<QPushButton *>(QStringLiteral("pushButton")), Qt::LeftButton);
    QCOMPARE(names.count(), 1);
    QCOMPARE(names.first().first().toString(), QStringLiteral("kvdsel2"));
}

QTEST_MAIN(tst_networkselectwidget)
#include "tst_networkselectwidget.moc"
