#include "app/networkselectwidget.h"
#include "support/testworkdir.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

class tst_networkselectwidget : public QObject
{
    Q_OBJECT

private slots:
    void choiceListsInterfacesThatAreUp();
    void confirmShowsMessageThenEmitsChoiceAndCloses();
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

    QStringList listed;
    for (int index = 0; index < list->count(); ++index)
        listed << list->itemText(index);
    QCOMPARE(listed, NetworkSelectWidget::interfacesUp());
    if (!listed.contains(QStringLiteral("lo")))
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

QTEST_MAIN(tst_networkselectwidget)
#include "tst_networkselectwidget.moc"
