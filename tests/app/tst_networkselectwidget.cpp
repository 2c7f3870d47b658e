#include "app/interfacelist.h"
#include "app/networkselectwidget.h"
#include "widgets/customcolordefinitions.h"
#include "widgets/dimmingshade.h"
#include "widgets/themecolorsingleton.h"
#include "support/buttonface.h"
#include "support/messagecapture.h"
#include "support/privatenetwork.h"
#include "support/testworkdir.h"
#include "support/timerdriver.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyleOptionComboBox>
#include <QSignalSpy>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include <memory>
#include <vector>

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

// Pixels that are not the fill: the text as drawn.
int inkOn(const QImage &picture)
{
    const ButtonFace face(picture, 0);
    return picture.width() * picture.height() - face.count(face.fill);
}

// The widget as drawn over the chooser's black: one that leaves its ground
// to the window lies on it.
QImage onBlack(QWidget *widget)
{
    QImage picture(widget->size(), QImage::Format_RGB32);
    picture.fill(Qt::black);
    QPainter painter(&picture);
    painter.drawPixmap(0, 0, widget->grab());
    return picture;
}

// The chooser as the panel shows it: 800 x 480.
bool showOnPanel(NetworkSelectWidget &chooser)
{
    chooser.show();
    if (!QTest::qWaitForWindowExposed(&chooser))
        return false;
    chooser.resize(800, 480);
    return chooser.size() == QSize(800, 480);
}

QRect onScreen(const QWidget *widget)
{
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

// A finger's press, moves and lift go through the chooser's window, as the
// panel's do, so that the opened list takes them as it takes a finger's.
// The finger is lifted only after all the press caused has been done.
void tapAt(NetworkSelectWidget &chooser, const QPoint &globalPoint)
{
    const QPoint point = chooser.mapFromGlobal(globalPoint);
    QTest::mousePress(chooser.windowHandle(), Qt::LeftButton, Qt::NoModifier, point);
    QCoreApplication::processEvents();
    QTest::mouseRelease(chooser.windowHandle(), Qt::LeftButton, Qt::NoModifier, point);
    QCoreApplication::processEvents();
}

QPoint middleOf(const QWidget *widget)
{
    return widget->mapToGlobal(widget->rect().center());
}

// The middle of the opened list's row of that interface, on the screen.
QPoint rowOf(InterfaceList *list, const QString &name)
{
    const QModelIndex index = list->model()->index(list->findData(name), 0);
    list->view()->scrollTo(index);
    return list->view()->viewport()->mapToGlobal(list->view()->visualRect(index).center());
}

// The application's font at this pixel size (the platform's at 0) until the
// guard returned goes.
auto applicationFontOf(int pixelSize)
{
    const QFont platformFont = QApplication::font();
    if (pixelSize > 0) {
        QFont larger = platformFont;
        larger.setPixelSize(pixelSize);
        QApplication::setFont(larger);
    }
    return qScopeGuard([platformFont] { QApplication::setFont(platformFont); });
}

// Dummy adapters of the longest name an interface of this system can have;
// none, and why, where they cannot be made here.
std::vector<std::unique_ptr<PrivateNetwork::Interface>> adapters(int count, QString *why)
{
    std::vector<std::unique_ptr<PrivateNetwork::Interface>> made;
    if (!privateNetwork) {
        *why = QStringLiteral("no interface can be made without a network of the test's own: ")
               + PrivateNetwork::unavailableReason();
        return made;
    }
    for (int index = 0; index < count; ++index) {
        made.push_back(std::make_unique<PrivateNetwork::Interface>(
            QStringLiteral("kvdlongname%1").arg(index, 4, 10, QLatin1Char('0')),
            QHostAddress(QStringLiteral("10.9.%1.1").arg(100 + index))));
        if (!made.back()->isMade()) {
            *why = made.back()->why();
            made.clear();
            break;
        }
    }
    return made;
}

// The operator steps through the list to the entry of that interface.
void pick(QComboBox *list, const QString &name)
{
    const int wanted = list->findData(name);
    QVERIFY2(wanted >= 0, qPrintable(name + QStringLiteral(" is not listed")));
    list->setFocus();
    while (list->currentIndex() != wanted)
        QTest::keyClick(list, list->currentIndex() < wanted ? Qt::Key_Down : Qt::Key_Up);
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
    void labelReadWholeOnThePanel_data();
    void labelReadWholeOnThePanel();
    void awaitedInterfaceDecidesNothingUntilAnotherIsPicked_data();
    void awaitedInterfaceDecidesNothingUntilAnotherIsPicked();
    void openedListKeepsClearOfConfirm_data();
    void openedListKeepsClearOfConfirm();
    void brushAndTapsOnConfirmPickNothing_data();
    void brushAndTapsOnConfirmPickNothing();
    void dragOverTheRowsPicksNothing_data();
    void dragOverTheRowsPicksNothing();
    void rowsStayUnderTheFingerWhileOpen();
    void windowManagersCloseKeepsTheChoice_data();
    void windowManagersCloseKeepsTheChoice();
    void drawnInThePaletteAndDimmed_data();
    void drawnInThePaletteAndDimmed();
};

void tst_networkselectwidget::choiceListsInterfacesThatAreUp()
{
    NetworkSelectWidget chooser;
    QVERIFY(!chooser.isVisible());
    QCOMPARE(chooser.objectName(), QStringLiteral("NetworkSelectWidget"));
    QCOMPARE(chooser.windowTitle(), QStringLiteral("Vorlund Tarn series: Network Selection"));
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
    QCOMPARE(label->text(), QStringLiteral("Please select network connection for\n communication with Vorlund products."));
    QCOMPARE(chooser.messageText(), QStringLiteral("Loading..."));

    QCOMPARE(listed(list), NetworkSelectWidget::interfacesUp());
    // Nothing is chosen for the operator.
    QCOMPARE(list->currentIndex(), -1);

    // It takes the screen, not a corner of it.
    chooser.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chooser));
    QCOMPARE(chooser.frameGeometry(), chooser.screen()->geometry());
    if (!listed(list).contains(QStringLiteral("lo")))
        QSKIP("The loopback interface is not up here");
}

void tst_networkselectwidget::confirmShowsMessageThenEmitsChoiceAndCloses()
{
    TestWorkDir dir;
    NetworkSelectWidget chooser;
    chooser.setMessageText(QStringLiteral("Restarting application with new system type..."));
    QVERIFY(showOnPanel(chooser));

    auto *button = chooser.findChild<QPushButton *>(QStringLiteral("pushButton"));
    auto *list = chooser.findChild<QComboBox *>(QStringLiteral("comboBox"));
    auto *label = chooser.findChild<QLabel *>(QStringLiteral("label"));
    if (!listed(list).contains(QStringLiteral("lo")))
        QSKIP("The loopback interface is not up here");
    QSignalSpy names(&chooser, &NetworkSelectWidget::networkName);
    // Before the operator picks one, Confirm takes nothing.
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(names.count(), 0);
    QVERIFY(chooser.isVisible());
    pick(list, QStringLiteral("lo"));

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
    QTest::mouseClick(button, Qt::LeftButton);

    QCOMPARE(names.count(), 1);
    QCOMPARE(names.first().first().toString(), QStringLiteral("lo"));
    QCOMPARE(titleDuringEmission, QStringLiteral("Vorlund Tarn Series"));
    QVERIFY(buttonHiddenDuringEmission);
    QCOMPARE(textDuringEmission, QStringLiteral("Restarting application with new system type..."));
    QCOMPARE(label->geometry(), chooser.rect().adjusted(10, 10, -10, -10));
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
    // Nothing is selected until the operator picks.
    QCOMPARE(list->currentIndex(), -1);
    pick(list, QStringLiteral("kvdsel0"));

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
    // The one picked has gone: nothing is selected in its place.
    QCOMPARE(list->currentIndex(), -1);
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

void tst_networkselectwidget::labelReadWholeOnThePanel_data()
{
    QTest::addColumn<QString>("awaited"); // empty: no interface named
    QTest::addColumn<int>("pixelSize"); // 0: the platform's font
    QTest::addColumn<QString>("up"); // an interface up besides lo; empty: none

    QTest::newRow("none named") << QString() << 0 << QString();
    QTest::newRow("none named, a small font") << QString() << 12 << QString();
    QTest::newRow("none named, a large font") << QString() << 22 << QString();
    QTest::newRow("cu0 awaited") << "cu0" << 0 << QString();
    QTest::newRow("cu0 awaited, a small font") << "cu0" << 12 << QString();
    QTest::newRow("cu0 awaited, a large font") << "cu0" << 22 << QString();
    QTest::newRow("a long name awaited") << "Local Area Connection 12" << 0 << QString();
    QTest::newRow("a long name awaited, a large font") << "Local Area Connection 12" << 22 << QString();
    // As long as a name of an interface of this system can be.
    QTest::newRow("a name of 15 characters awaited, a large font") << "kvdwatch0123456" << 22 << QString();
    QTest::newRow("a name of 15 characters up, a large font") << "cu0" << 22 << "kvdlongname0012";
    QTest::newRow("none named, a name of 15 characters up, a large font") << QString() << 22 << "kvdlongname0012";
}

// What the operator reads on the panel: every line of the label, nothing
// cut by its edges or covered by the list or the button, and every entry of
// the list whole where it shows the one selected, at the panel's fonts; and
// while an interface is awaited, which one and that it is taken as soon as it
// is up, with that interface the one selected.
void tst_networkselectwidget::labelReadWholeOnThePanel()
{
    QFETCH(QString, awaited);
    QFETCH(int, pixelSize);
    QFETCH(QString, up);
    std::unique_ptr<PrivateNetwork::Interface> adapter;
    if (!up.isEmpty()) {
        if (!privateNetwork)
            QSKIP(qPrintable(QStringLiteral("no interface can be made without a network of the test's own: ")
                             + PrivateNetwork::unavailableReason()));
        adapter = std::make_unique<PrivateNetwork::Interface>(up, QHostAddress("10.9.5.1"));
        if (!adapter->isMade())
            QSKIP(qPrintable(adapter->why()));
    }
    TestWorkDir dir;
    const auto restoreFont = applicationFontOf(pixelSize);
    NetworkSelectWidget chooser;
    if (!awaited.isEmpty())
        chooser.awaitInterface(awaited);
    QVERIFY(showOnPanel(chooser));
    auto *button = chooser.findChild<QPushButton *>(QStringLiteral("pushButton"));
    auto *list = chooser.findChild<QComboBox *>(QStringLiteral("comboBox"));
    auto *label = chooser.findChild<QLabel *>(QStringLiteral("label"));

    if (!awaited.isEmpty()) {
        QCOMPARE(label->text(), QStringLiteral("Waiting for network interface \"") + awaited
                                    + QStringLiteral("\": the unit takes it as soon as it is up. To use another, "
                                                     "pick it in the list."));
        QCOMPARE(list->currentIndex(), 0);
        QCOMPARE(list->currentText(), QStringLiteral("Wait for ") + awaited);
    }
    QCOMPARE(button->text(), QStringLiteral("Confirm"));
    QVERIFY(chooser.rect().contains(label->geometry()));
    QVERIFY(chooser.rect().contains(list->geometry()));
    QVERIFY(chooser.rect().contains(button->geometry()));
    QVERIFY(!label->geometry().intersects(list->geometry()));
    QVERIFY(!label->geometry().intersects(button->geometry()));
    QVERIFY(!list->geometry().intersects(button->geometry()));

    // The label's place on the window holds all the ink of its text drawn
    // with room to spare, its longest word as well.
    const QImage seen = chooser.grab(label->geometry()).toImage();
    QLabel roomy(label->text());
    roomy.setFont(label->font());
    roomy.setWordWrap(true);
    const int roomyWidth = qMax(label->width(), roomy.minimumSizeHint().width());
    roomy.resize(roomyWidth, roomy.heightForWidth(roomyWidth) + 4 * label->fontMetrics().height());
    const int whole = inkOn(roomy.grab().toImage());
    QVERIFY(whole > 0);
    QVERIFY(chooser.grab().save(dir.filePath(QStringLiteral("chooser.png"))));
    QCOMPARE(inkOn(seen), whole);

    if (!up.isEmpty())
        QVERIFY(listed(list).contains(up));
    QStyleOptionComboBox field;
    field.initFrom(list);
    const int room = list->style()->subControlRect(QStyle::CC_ComboBox, &field, QStyle::SC_ComboBoxEditField, list).width();
    for (const QString &entry : listed(list))
        QVERIFY2(list->fontMetrics().horizontalAdvance(entry) <= room, qPrintable(entry + QStringLiteral(" is cut")));
}

void tst_networkselectwidget::awaitedInterfaceDecidesNothingUntilAnotherIsPicked_data()
{
    QTest::addColumn<QStringList>("steps"); // "pick NAME", "NAME down", "NAME up"
    QTest::addColumn<QString>("confirmed"); // empty: Confirm keeps waiting

    QTest::newRow("Confirm on the selection") << QStringList() << QString();
    QTest::newRow("another picked") << QStringList{"pick lo"} << "lo";
    QTest::newRow("another picked, then the awaited again")
        << QStringList{"pick kvdsel3", "pick kvdwait0"} << QString();
    QTest::newRow("interfaces come and go") << QStringList{"kvdsel3 down", "kvdsel3 up"} << QString();
    QTest::newRow("the one picked goes down") << QStringList{"pick kvdsel3", "kvdsel3 down"} << QString();
    QTest::newRow("the one picked goes down and comes back")
        << QStringList{"pick kvdsel3", "kvdsel3 down", "kvdsel3 up"} << "kvdsel3";
}

// An interface named but absent is awaited: it is listed first and selected
// whatever comes and goes, Confirm on it emits nothing and leaves the choice
// on screen, and only an interface the operator picks is emitted.
void tst_networkselectwidget::awaitedInterfaceDecidesNothingUntilAnotherIsPicked()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, confirmed);
    if (!privateNetwork)
        QSKIP(qPrintable(QStringLiteral("no interface can be made without a network of the test's own: ")
                         + PrivateNetwork::unavailableReason()));
    PrivateNetwork::Interface other(QStringLiteral("kvdsel3"), QHostAddress("10.9.3.1"));
    if (!other.isMade())
        QSKIP(qPrintable(other.why()));
    NetworkSelectWidget chooser;
    chooser.awaitInterface(QStringLiteral("kvdwait0"));
    chooser.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chooser));
    auto *list = chooser.findChild<QComboBox *>(QStringLiteral("comboBox"));
    auto *label = chooser.findChild<QLabel *>(QStringLiteral("label"));
    QCOMPARE(listed(list), (QStringList{"Wait for kvdwait0", "lo", "kvdsel3"}));
    QCOMPARE(list->currentText(), QStringLiteral("Wait for kvdwait0"));
    const QString waiting = label->text();

    QString why;
    for (const QString &step : qAsConst(steps)) {
        const QStringList words = step.split(QLatin1Char(' '));
        if (words.first() == QLatin1String("pick")) {
            pick(list, words.last());
        } else {
            QVERIFY2(other.setUp(words.last() == QLatin1String("up"), &why), qPrintable(why));
            QVERIFY(TimerDriver::fire(chooser.interfaceWatch()));
        }
        QCOMPARE(list->itemText(0), QStringLiteral("Wait for kvdwait0"));
    }

    QSignalSpy names(&chooser, &NetworkSelectWidget::networkName);
    auto *button = chooser.findChild<QPushButton *>(QStringLiteral("pushButton"));
    QTest::mouseClick(button, Qt::LeftButton);
    if (confirmed.isEmpty()) {
        QCOMPARE(names.count(), 0);
        QCOMPARE(list->currentText(), QStringLiteral("Wait for kvdwait0"));
        QVERIFY(chooser.isVisible() && button->isVisible() && list->isVisible() && list->isEnabled());
        QCOMPARE(label->text(), waiting);
        QVERIFY(chooser.interfaceWatch()->isActive());
    } else {
        QCOMPARE(names.count(), 1);
        QCOMPARE(names.first().first().toString(), confirmed);
        QVERIFY(!chooser.isVisible());
    }
}

void tst_networkselectwidget::openedListKeepsClearOfConfirm_data()
{
    QTest::addColumn<QString>("awaited"); // empty: no interface named
    QTest::addColumn<int>("others"); // interfaces up besides lo
    QTest::addColumn<int>("pixelSize"); // 0: the platform's font; -1: that, with lists that roll open

    QTest::newRow("none named, lo alone") << QString() << 0 << 0;
    QTest::newRow("awaited, lo alone") << "kvdwait0" << 0 << 0;
    QTest::newRow("awaited, two more up") << "kvdwait0" << 2 << 0;
    QTest::newRow("none named, four more up") << QString() << 4 << 0;
    QTest::newRow("awaited, five more up, a large font") << "kvdwait0" << 5 << 22;
    QTest::newRow("none named, twelve more up") << QString() << 12 << 0;
    QTest::newRow("awaited, twelve more up, a very large font") << "kvdwatch0123456" << 12 << 32;
    // As a desktop's settings may have it: lists roll open.
    QTest::newRow("awaited, two more up, lists that roll open") << "kvdwait0" << 2 << -1;
}

// However many interfaces are listed, with the longest names and the panel's
// fonts: the list's field, its rows and Confirm are finger-sized, and the
// opened list lies within the panel, clear of Confirm, every entry in reach.
void tst_networkselectwidget::openedListKeepsClearOfConfirm()
{
    QFETCH(QString, awaited);
    QFETCH(int, others);
    QFETCH(int, pixelSize);
    std::vector<std::unique_ptr<PrivateNetwork::Interface>> up;
    if (others > 0) {
        QString why;
        up = adapters(others, &why);
        if (up.empty())
            QSKIP(qPrintable(why));
    }
    if (!NetworkSelectWidget::interfacesUp().contains(QStringLiteral("lo")))
        QSKIP("The loopback interface is not up here");
    TestWorkDir dir;
    const auto restoreFont = applicationFontOf(pixelSize);
    const bool effects = QApplication::isEffectEnabled(Qt::UI_General);
    const bool rolls = QApplication::isEffectEnabled(Qt::UI_AnimateCombo);
    const auto restoreRolls = qScopeGuard([effects, rolls] {
        QApplication::setEffectEnabled(Qt::UI_General, effects);
        QApplication::setEffectEnabled(Qt::UI_AnimateCombo, rolls);
    });
    if (pixelSize < 0) {
        QApplication::setEffectEnabled(Qt::UI_General, true);
        QApplication::setEffectEnabled(Qt::UI_AnimateCombo, true);
        QVERIFY(QApplication::isEffectEnabled(Qt::UI_AnimateCombo));
    }
    NetworkSelectWidget chooser;
    if (!awaited.isEmpty())
        chooser.awaitInterface(awaited);
    QVERIFY(showOnPanel(chooser));
    auto *list = chooser.findChild<InterfaceList *>(QStringLiteral("comboBox"));
    auto *confirm = chooser.findChild<QPushButton *>(QStringLiteral("pushButton"));
    QCOMPARE(list->count(), others + 1 + (awaited.isEmpty() ? 0 : 1));
    QVERIFY2(list->height() >= 40, qPrintable(QString::number(list->height())));
    QVERIFY2(confirm->width() >= 40 && confirm->height() >= 40,
             qPrintable(QStringLiteral("%1 x %2").arg(confirm->width()).arg(confirm->height())));
    QVERIFY(!onScreen(list).intersects(onScreen(confirm)));

    QSignalSpy names(&chooser, &NetworkSelectWidget::networkName);
    tapAt(chooser, middleOf(list));
    QVERIFY(list->isOpen());
    QWidget *popup = list->popup();
    QVERIFY(popup->isVisible());
    QVERIFY(popup->grab().save(dir.filePath(QStringLiteral("opened.png"))));
    const QRect opened = onScreen(popup);
    QVERIFY2(!opened.intersects(onScreen(confirm)),
             qPrintable(QStringLiteral("the opened list (%1, %2, %3 x %4) over Confirm")
                            .arg(opened.x()).arg(opened.y()).arg(opened.width()).arg(opened.height())));
    QVERIFY(onScreen(&chooser).contains(opened));

    QAbstractItemView *view = list->view();
    int rowsHeight = 0;
    for (int row = 0; row < list->count(); ++row) {
        const QRect shown = view->visualRect(list->model()->index(row, 0));
        QVERIFY2(shown.height() >= 40, qPrintable(list->itemText(row)));
        rowsHeight += shown.height();
    }
    // What does not show is in reach of a finger on the scroll bar.
    if (rowsHeight > view->viewport()->height()) {
        QVERIFY(view->verticalScrollBar()->isVisible());
        QVERIFY(view->verticalScrollBar()->width() >= 40);
    }

    // A tap on Confirm with the list open only closes the list.
    tapAt(chooser, middleOf(confirm));
    QVERIFY(!list->isOpen());
    QCOMPARE(names.count(), 0);
}

void tst_networkselectwidget::brushAndTapsOnConfirmPickNothing_data()
{
    QTest::addColumn<QString>("awaited"); // empty: no interface named

    QTest::newRow("none named") << QString();
    QTest::newRow("awaited") << "kvdwait0";
}

// A finger brushes the list, opening it and sliding on over its rows, then
// taps Confirm twice, and presses Enter: nothing is picked nor taken. Only a
// tap on a row picks, and then Confirm takes that interface.
void tst_networkselectwidget::brushAndTapsOnConfirmPickNothing()
{
    QFETCH(QString, awaited);
    QString why;
    const auto up = adapters(2, &why);
    if (up.empty())
        QSKIP(qPrintable(why));
    NetworkSelectWidget chooser;
    if (!awaited.isEmpty())
        chooser.awaitInterface(awaited);
    QVERIFY(showOnPanel(chooser));
    auto *list = chooser.findChild<InterfaceList *>(QStringLiteral("comboBox"));
    auto *confirm = chooser.findChild<QPushButton *>(QStringLiteral("pushButton"));
    const int shownFirst = list->currentIndex();
    QSignalSpy names(&chooser, &NetworkSelectWidget::networkName);

    QWindow *window = chooser.windowHandle();
    const QPoint field = chooser.mapFromGlobal(middleOf(list));
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, field);
    QVERIFY(list->isOpen());
    const QPoint row = chooser.mapFromGlobal(rowOf(list, QStringLiteral("kvdlongname0001")));
    for (int step = 1; step <= 8; ++step)
        QTest::mouseMove(window, field + (row - field) * step / 8);
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, row);
    QCoreApplication::processEvents();
    tapAt(chooser, middleOf(confirm));
    tapAt(chooser, middleOf(confirm));
    confirm->setFocus();
    QTest::keyClick(confirm, Qt::Key_Enter);
    QTest::keyClick(confirm, Qt::Key_Return);
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Enter);
    QCOMPARE(names.count(), 0);
    QVERIFY(!list->isOpen());
    QCOMPARE(list->currentIndex(), shownFirst);
    QVERIFY(chooser.isVisible());

    // The operator opens the list and, at a finger's pace, taps a row.
    tapAt(chooser, middleOf(list));
    QVERIFY(list->isOpen());
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    tapAt(chooser, rowOf(list, QStringLiteral("kvdlongname0001")));
    QVERIFY(!list->isOpen());
    QCOMPARE(list->currentData().toString(), QStringLiteral("kvdlongname0001"));
    QCOMPARE(names.count(), 0);
    // The tap on Confirm that closes the list opened again goes no further.
    tapAt(chooser, middleOf(list));
    QVERIFY(list->isOpen());
    tapAt(chooser, middleOf(confirm));
    QVERIFY(!list->isOpen());
    QCOMPARE(names.count(), 0);
    tapAt(chooser, middleOf(confirm));
    QCOMPARE(names.count(), 1);
    QCOMPARE(names.first().first().toString(), QStringLiteral("kvdlongname0001"));
}

void tst_networkselectwidget::dragOverTheRowsPicksNothing_data()
{
    QTest::addColumn<int>("from"); // where the finger presses, down from the row's middle
    QTest::addColumn<QList<int>>("path"); // where it moves, down from where it pressed
    QTest::addColumn<int>("heldMs");
    QTest::addColumn<bool>("picks");

    QTest::newRow("a tap that wobbles 5 px") << 0 << QList<int>{3, 5, 2} << 0 << true;
    QTest::newRow("a long press") << 0 << QList<int>{} << 1500 << true;
    QTest::newRow("a drag of 20 px") << 0 << QList<int>{5, 10, 15, 20} << 0 << false;
    QTest::newRow("a drag of 60 px up") << 0 << QList<int>{-10, -20, -40, -60} << 0 << false;
    QTest::newRow("a flick") << 0 << QList<int>{-30, -120} << 0 << false;
    QTest::newRow("a drag there and back") << 0 << QList<int>{20, 40, 20, 0} << 0 << false;
    QTest::newRow("a wobble onto the next row") << 20 << QList<int>{4, 8} << 0 << false;
}

// A finger dragged over the opened list's rows to scroll them: the rows
// follow it and, lifted, it has picked nothing; the field keeps what it
// showed, the list stays open, and Confirm takes nothing. Only a tap, short
// or long, on one row picks it.
void tst_networkselectwidget::dragOverTheRowsPicksNothing()
{
    QFETCH(int, from);
    QFETCH(QList<int>, path);
    QFETCH(int, heldMs);
    QFETCH(bool, picks);
    QString why;
    const auto up = adapters(12, &why);
    if (up.empty())
        QSKIP(qPrintable(why));
    NetworkSelectWidget chooser;
    QVERIFY(showOnPanel(chooser));
    auto *list = chooser.findChild<InterfaceList *>(QStringLiteral("comboBox"));
    auto *confirm = chooser.findChild<QPushButton *>(QStringLiteral("pushButton"));
    const QString shownFirst = list->currentText();
    QSignalSpy names(&chooser, &NetworkSelectWidget::networkName);
    tapAt(chooser, middleOf(list));
    QVERIFY(list->isOpen());
    QTest::qWait(QApplication::doubleClickInterval() + 100);

    // A row in the middle of the rows shown.
    QAbstractItemView *view = list->view();
    const QString pressed = QStringLiteral("kvdlongname0006");
    const QModelIndex row = list->model()->index(list->findData(pressed), 0);
    view->scrollTo(row, QAbstractItemView::PositionAtCenter);
    const int scrolled = view->verticalScrollBar()->value();
    QVERIFY(scrolled > 0 && scrolled < view->verticalScrollBar()->maximum());
    const QPoint press = chooser.mapFromGlobal(
        view->viewport()->mapToGlobal(view->visualRect(row).center() + QPoint(0, from)));
    QWindow *window = chooser.windowHandle();
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, press);
    QPoint at = press;
    for (int down : qAsConst(path)) {
        at = press + QPoint(0, down);
        QTest::mouseMove(window, at);
    }
    if (heldMs > 0)
        QTest::qWait(heldMs);
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, at);
    QCoreApplication::processEvents();

    if (picks) {
        QVERIFY(!list->isOpen());
        QCOMPARE(list->currentData().toString(), pressed);
        tapAt(chooser, middleOf(confirm));
        QCOMPARE(names.count(), 1);
        QCOMPARE(names.first().first().toString(), pressed);
        return;
    }
    QVERIFY(list->isOpen());
    QCOMPARE(list->currentText(), shownFirst);
    // Rows dragged follow the finger; a wobble leaves them where they are.
    const int travel = qAbs(path.last()) >= QApplication::startDragDistance() ? path.last() : 0;
    QCOMPARE(view->verticalScrollBar()->value(), qBound(0, scrolled - travel, view->verticalScrollBar()->maximum()));
    tapAt(chooser, middleOf(confirm));
    QVERIFY(!list->isOpen());
    tapAt(chooser, middleOf(confirm));
    QCOMPARE(list->currentText(), shownFirst);
    QCOMPARE(names.count(), 0);
    QVERIFY(chooser.isVisible());
}

// An interface goes down while the operator has the list open: the rows stay
// where the finger aims until the list closes, and a pick of the one gone
// takes nothing, rather than the row that would have moved under the finger.
void tst_networkselectwidget::rowsStayUnderTheFingerWhileOpen()
{
    QString why;
    const auto up = adapters(2, &why);
    if (up.empty())
        QSKIP(qPrintable(why));
    NetworkSelectWidget chooser;
    chooser.awaitInterface(QStringLiteral("kvdwait0"));
    QVERIFY(showOnPanel(chooser));
    auto *list = chooser.findChild<InterfaceList *>(QStringLiteral("comboBox"));
    auto *confirm = chooser.findChild<QPushButton *>(QStringLiteral("pushButton"));
    QSignalSpy names(&chooser, &NetworkSelectWidget::networkName);
    tapAt(chooser, middleOf(list));
    QVERIFY(list->isOpen());
    const QPoint aimedAt = rowOf(list, QStringLiteral("kvdlongname0000"));

    QVERIFY2(up.front()->setUp(false, &why), qPrintable(why));
    QVERIFY(TimerDriver::fire(chooser.interfaceWatch()));
    QCOMPARE(listed(list), (QStringList{"Wait for kvdwait0", "lo", "kvdlongname0000", "kvdlongname0001"}));
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    tapAt(chooser, aimedAt);
    QVERIFY(!list->isOpen());
    QCOMPARE(listed(list), (QStringList{"Wait for kvdwait0", "lo", "kvdlongname0001"}));
    QCOMPARE(list->currentText(), QStringLiteral("Wait for kvdwait0"));
    tapAt(chooser, middleOf(confirm));
    QCOMPARE(names.count(), 0);
}

void tst_networkselectwidget::windowManagersCloseKeepsTheChoice_data()
{
    QTest::addColumn<QString>("awaited"); // empty: no interface named
    QTest::addColumn<bool>("listOpen");

    QTest::newRow("none named") << QString() << false;
    QTest::newRow("awaited") << "kvdwait0" << false;
    QTest::newRow("awaited, the list open") << "kvdwait0" << true;
}

// The close of a window manager (its title bar's button, Alt+F4) reaches the
// chooser as a close event from the window system: the choice stays on the
// panel, waiting, and says so; the chooser's own close, once the interface is
// chosen, still closes it.
void tst_networkselectwidget::windowManagersCloseKeepsTheChoice()
{
    QFETCH(QString, awaited);
    QFETCH(bool, listOpen);
    if (!NetworkSelectWidget::interfacesUp().contains(QStringLiteral("lo")))
        QSKIP("The loopback interface is not up here");
    NetworkSelectWidget chooser;
    if (!awaited.isEmpty())
        chooser.awaitInterface(awaited);
    QVERIFY(showOnPanel(chooser));
    auto *list = chooser.findChild<InterfaceList *>(QStringLiteral("comboBox"));
    if (listOpen) {
        tapAt(chooser, middleOf(list));
        QVERIFY(list->isOpen());
    }
    QSignalSpy lastClosed(qApp, &QGuiApplication::lastWindowClosed);
    QSignalSpy names(&chooser, &NetworkSelectWidget::networkName);
    MessageCapture capture;

    QVERIFY(!chooser.windowHandle()->close());
    QCoreApplication::processEvents();
    QVERIFY(chooser.isVisible());
    QCOMPARE(lastClosed.count(), 0);
    QCOMPARE(names.count(), 0);
    QVERIFY(chooser.interfaceWatch()->isActive());
    QCOMPARE(capture.count(QStringLiteral("The interface chooser's window is not closed: the unit has no network "
                                          "interface yet and goes on waiting for one")),
             1);

    if (list->isOpen())
        list->hidePopup();
    pick(list, QStringLiteral("lo"));
    QTest::mouseClick(chooser.findChild<QPushButton *>(QStringLiteral("pushButton")), Qt::LeftButton);
    QCOMPARE(names.count(), 1);
    QVERIFY(!chooser.isVisible());
}

void tst_networkselectwidget::drawnInThePaletteAndDimmed_data()
{
    QTest::addColumn<int>("palette");
    QTest::addColumn<int>("brightness");

    QTest::newRow("night preset at 1 %") << int(Pale_Yellow) << 2;
    QTest::newRow("dusk, low") << int(Pale_Green) << 30;
    QTest::newRow("day") << int(Yellow) << 205;
    QTest::newRow("day, the brightest palette") << int(Bright_Green) << 255;
}

// The chooser, as a start shows it before the system is built, in the
// palette taken after the chooser was made: its words, Confirm, the list and
// the list opened in the palette's colour on black, nothing lighter, and all
// of it shaded as the main window is at that brightness.
void tst_networkselectwidget::drawnInThePaletteAndDimmed()
{
    QFETCH(int, palette);
    QFETCH(int, brightness);
    NetworkSelectWidget chooser;
    ThemeColorSingleton::getInstance()->setCurrentColor(enum_ColorPalette(palette));
    chooser.setBrightness(brightness);
    QVERIFY(showOnPanel(chooser));
    auto *list = chooser.findChild<InterfaceList *>(QStringLiteral("comboBox"));
    pick(list, QStringLiteral("lo"));
    list->showPopup();
    QVERIFY(list->isOpen());

    const QColor colour = CustomColorDefinitions::getColor(palette);
    for (QWidget *part : {static_cast<QWidget *>(chooser.findChild<QLabel *>(QStringLiteral("label"))),
                          static_cast<QWidget *>(chooser.findChild<QPushButton *>(QStringLiteral("pushButton"))),
                          static_cast<QWidget *>(list), list->view()->viewport()}) {
        const ButtonFace face(onBlack(part), 0);
        QVERIFY2(face.label == colour, qPrintable(part->objectName() + QStringLiteral(": ") + face.label.name()));
    }
    const int lightest = qGray(colour.rgb()) * (255 - DimmingShade::alphaFor(brightness)) / 255 + 1;
    for (QWidget *window : {static_cast<QWidget *>(&chooser), list->popup()}) {
        const QImage shown = onBlack(window);
        int light = 0;
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x)
                light = qMax(light, qGray(shown.pixel(x, y)));
        }
        QVERIFY2(light <= lightest, qPrintable(QStringLiteral("%1: %2 over %3")
                                                   .arg(QLatin1String(window->metaObject()->className()))
                                                   .arg(light).arg(lightest)));
    }
    list->hidePopup();
}

QTEST_MAIN(tst_networkselectwidget)
#include "tst_networkselectwidget.moc"
