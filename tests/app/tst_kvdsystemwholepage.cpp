#include "app/networkselectwidget.h"
#include "app/systeminformation.h"
#include "devices/esstoragedevicecontroller.h"
#include "diagnostics/snrcalibrationsetup.h"
#include "diagnostics/snrcalibrationwidget.h"
#include "instrument/esdataclass.h"
#include "instrument/eslocalsetup.h"
#include "instrument/estransducerselectsetup.h"
#include "instrument/localdimmingsetup.h"
#include "instrument/localdimmingsetupcontainer.h"
#include "instrument/remotedimmingsetup.h"
#include "history/eshistoryscreen.h"
#include "presentation/esdatainfoclass.h"
#include "presentation/setuppropertyinfo.h"
#include "screens/basescreen.h"
#include "settings/serializationcontroller.h"
#include "setup/dimmingsetupscreen.h"
#include "setup/essetupscreens.h"
#include "setup/setupscreens.h"
#include "support/junctionboxpeer.h"
#include "support/messagecapture.h"
#include "support/pairedkvdsystem.h"
#include "support/privatenetwork.h"
#include "support/shownpage.h"
#include "support/systeminformationtestseam.h"
#include "widgets/customcolordefinitions.h"
#include "widgets/dimmingshade.h"
#include "widgets/runtimescreenbutton.h"
#include "widgets/themecolorsingleton.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QtTest>

#include <algorithm>
#include <memory>

// A loopback of its own for each start: no other unit's junction box is heard.
static const bool privateNetwork = PrivateNetwork::enter();

namespace {

const char *const ChildOption = "--whole-page-start";

// What a start finds saved, on top of what the starts before it wrote.
const QString NothingSaved = QStringLiteral("nothing");
const QString SmallText = QStringLiteral("small");
const QString NightExtraLarge = QStringLiteral("night");

// The night watch's dimming as the unit saved it: the Night preset in force,
// its palette, at 1 %.
const QByteArray NightAtOnePercent = "OperationMode=0,IgnorePercentageInDdc=1,DimmingPreset=N,BrightnessPercentage=1,"
                                     "ColorPalette=N,CurrentBrightnessPercentage=1,DimmingPresetEnum=2,"
                                     "ColorPaletteEnum=2";
const QString SnrStatus = QStringLiteral("Type_Setup,SingleProperty,ESSetup,SnrCalibSetup,Status=");

QString settingsFolder(const QString &product)
{
    return QStringLiteral("Setup_Files/") + (product == QLatin1String("KVD420") ? QStringLiteral("KVD 420")
                                                                                 : QStringLiteral("KVD 410"));
}

// ---- Measures on a capture ----

QRect inWindow(const QWidget *widget)
{
    return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
}

double meanGrey(const QImage &picture)
{
    qint64 sum = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x)
            sum += qGray(picture.pixel(x, y));
    }
    return picture.isNull() ? 0.0 : double(sum) / (double(picture.width()) * picture.height());
}

// Pixels of the area drawn in the palette's colour as the page's dimming
// leaves it: of its hue, no brighter, and at least half as bright, so that
// a word's strokes count and its blurred edges or a grey ground do not.
int paletteLit(const QImage &picture, const QRect &area, const QColor &palette, double dimming)
{
    const double red = palette.red() * dimming;
    const double green = palette.green() * dimming;
    const double blue = palette.blue() * dimming;
    const double top = std::max({red, green, blue});
    int lit = 0;
    const QRect within = area & picture.rect();
    for (int y = within.top(); y <= within.bottom(); ++y) {
        for (int x = within.left(); x <= within.right(); ++x) {
            const QRgb pixel = picture.pixel(x, y);
            const int r = qRed(pixel), g = qGreen(pixel), b = qBlue(pixel);
            const int brightest = std::max({r, g, b});
            if (brightest < 0.5 * top || brightest > 1.06 * top + 2.0)
                continue;
            const double share = brightest / top;
            const double tolerance = 0.12 * brightest + 6.0;
            if (std::abs(r - share * red) <= tolerance && std::abs(g - share * green) <= tolerance
                && std::abs(b - share * blue) <= tolerance)
                ++lit;
        }
    }
    return lit;
}

// How far the lightest grey of the area stands from its darkest.
int spread(const QImage &picture, const QRect &area)
{
    int darkest = 255;
    int lightest = 0;
    const QRect within = area & picture.rect();
    for (int y = within.top(); y <= within.bottom(); ++y) {
        for (int x = within.left(); x <= within.right(); ++x) {
            darkest = std::min(darkest, qGray(picture.pixel(x, y)));
            lightest = std::max(lightest, qGray(picture.pixel(x, y)));
        }
    }
    return lightest - darkest;
}

QString plainText(const QString &text)
{
    return Qt::mightBeRichText(text) ? QTextDocumentFragment::fromHtml(text).toPlainText() : text;
}

int letters(const QString &text)
{
    const QString plain = plainText(text);
    return int(std::count_if(plain.cbegin(), plain.cend(), [](QChar c) { return !c.isSpace(); }));
}

// The least a word drawn whole shows of the palette's colour: a few pixels
// of stroke for each letter, at the smallest text size.
int leastLitFor(const QString &text)
{
    return 3 * letters(text);
}

// Shown, enabled and the widget a finger meets at its middle.
bool takesATapWhereDrawn(QWidget *control)
{
    if (!control->isVisible() || !control->isEnabled())
        return false;
    QWidget *window = control->window();
    const QWidget *atCentre = window->childAt(control->mapTo(window, control->rect().center()));
    return atCentre == control || control->isAncestorOf(atCentre);
}

QString textOf(const QWidget *widget)
{
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        return label->text();
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        return button->text();
    return QString();
}

// Each window's picture as it is first shown: what its first frame is drawn from.
class FirstFrames : public QObject
{
public:
    QHash<QString, QImage> frames;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType() && !event->spontaneous()) {
            auto *window = static_cast<QWidget *>(watched);
            const QString name = QLatin1String(window->metaObject()->className());
            if (window->isWindow() && !frames.contains(name))
                frames.insert(name, window->grab().toImage().convertToFormat(QImage::Format_RGB32));
        }
        return false;
    }
};

} // namespace

// One start of the whole system, in the working folder with what it holds
// saved, paired with a junction box played on lo: the page it shows, the
// setup pages, the history screen and the calibration wizard the box turns
// are each drawn whole in the saved palette and dimming, their captures kept
// in the folder named.
class WholePageStart : public QObject
{
    Q_OBJECT

public:
    WholePageStart(const QString &product, const QString &saved, const QString &captures)
        : m_product(product)
        , m_saved(saved)
        , m_captures(captures)
    {
    }

private slots:
    void initTestCase();
    void cleanupTestCase();
    void firstFrameNoBrighterThanThePage();
    void titleBarInThePalette();
    void everyTileAndBarAsAfterAPaletteChange();
    void setupValueBoxesShowTheirValues();
    void historyButtonsShowTheirLabels();
    void calibrationWizardInThePagesPalette();

private:
    BaseScreen *window() const { return m_system->mainWindow(); }
    QImage picture() const { return window()->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    QImage steadyPicture() const;
    void keep(const QImage &image, const QString &name) const
    {
        image.save(QDir(m_captures).filePath(name + QStringLiteral(".png")));
    }
    // The texts drawn in the palette's colour that show less of it than
    // their letters need, each with what it shows.
    QStringList unlit(const QImage &image, const QList<QWidget *> &texts) const;
    QList<QWidget *> titleTexts() const;

    QString m_product;
    QString m_saved;
    QString m_captures;
    FirstFrames m_firstFrames;
    std::unique_ptr<PairedKvdSystem> m_system;
    std::unique_ptr<JunctionBoxPeer> m_peer;
    QString m_cannotPair;
    QColor m_palette;
    int m_paletteIndex = 0;
    double m_dimming = 1.0;
    QImage m_page;
};

QImage WholePageStart::steadyPicture() const
{
    // Two pictures a while apart alike: the echograms drawn, the values in;
    // else the last one.
    QImage before = picture();
    QImage now = before;
    const bool steady = QTest::qWaitFor(
        [&] {
            QTest::qWait(300);
            now = picture();
            const bool steady = qAbs(meanGrey(now) - meanGrey(before)) < 0.05;
            before = now;
            return steady;
        },
        15000);
    if (!steady)
        qWarning() << "The page did not settle; judged as it was last drawn";
    return now;
}

void WholePageStart::initTestCase()
{
    QVERIFY(QDir().mkpath(m_captures));
    QCOMPARE(SystemInformation::getInstance()->productIsKvd420, m_product == QLatin1String("KVD420"));
    qApp->installEventFilter(&m_firstFrames);
    MessageCapture quiet;
    m_system = std::make_unique<PairedKvdSystem>();
    if (!m_system->startOnLo())
        QSKIP("The loopback interface is not up here");
    QVERIFY(QTest::qWaitForWindowExposed(window()));
    m_peer = std::make_unique<JunctionBoxPeer>();
    m_cannotPair = m_system->pairWith(*m_peer);
    if (!m_cannotPair.isEmpty())
        QSKIP(qPrintable(m_cannotPair));
    QVERIFY(SerializationController::getInstance()->isCommsToTH35Ok());
    // The box's time, which the title's clock shows.
    m_peer->giveTime(0);
    auto *clock = window()->findChild<QLabel *>(QStringLiteral("clock_label"));
    QTRY_VERIFY_WITH_TIMEOUT(clock->text().contains(QRegularExpression(QStringLiteral("\\d\\d"))), 15000);

    // What the saved settings put in force, read from them.
    ESLocalSetup *local = ESDataClass::getInstance()->getESLocalSetup();
    const QString letter = local->getDimmingSetup()->getColorPalette();
    LocalDimmingSetupContainer *presets = local->getDimmingSetupContainer();
    const QMap<QString, LocalDimmingSetup *> named = {{QStringLiteral("D"), presets->getDayDimmingSetup()},
                                                      {QStringLiteral("K"), presets->getTwilightDimmingSetup()},
                                                      {QStringLiteral("N"), presets->getNightDimmingSetup()},
                                                      {QStringLiteral("O"), presets->getOffDimmingSetup()}};
    QVERIFY2(named.contains(letter), qPrintable(letter));
    m_paletteIndex = named.value(letter)->getColorPalette();
    if (m_saved == NightExtraLarge)
        QCOMPARE(m_paletteIndex, int(Pale_Yellow));
    m_palette = CustomColorDefinitions::getColor(m_paletteIndex);
    m_dimming = 1.0 - DimmingShade::alphaFor(DimmingSetupScreen::brightnessInForce()) / 255.0;

    m_page = steadyPicture();
    keep(m_page, QStringLiteral("live"));
    keep(m_firstFrames.frames.value(QStringLiteral("BaseScreen")), QStringLiteral("first_frame"));
}

void WholePageStart::cleanupTestCase()
{
    qApp->removeEventFilter(&m_firstFrames);
    m_peer.reset();
    MessageCapture quiet;
    m_system.reset();
}

QStringList WholePageStart::unlit(const QImage &image, const QList<QWidget *> &texts) const
{
    QStringList faults;
    for (QWidget *text : texts) {
        const int lit = paletteLit(image, inWindow(text), m_palette, m_dimming);
        if (lit < leastLitFor(textOf(text)))
            faults << QStringLiteral("%1 \"%2\": %3 pixels in the palette's colour")
                          .arg(text->objectName(), plainText(textOf(text)).simplified())
                          .arg(lit);
    }
    return faults;
}

QList<QWidget *> WholePageStart::titleTexts() const
{
    QList<QWidget *> texts;
    for (const char *name : {"clock_label", "title_label_left", "title_label_right"}) {
        auto *label = window()->findChild<QLabel *>(QLatin1String(name));
        if (label && label->isVisible() && !plainText(label->text()).trimmed().isEmpty())
            texts << label;
    }
    return texts;
}

// The main window's first frame is no brighter than the page it settles to:
// a night start is dimmed from it on.
void WholePageStart::firstFrameNoBrighterThanThePage()
{
    const QImage first = m_firstFrames.frames.value(QStringLiteral("BaseScreen"));
    QVERIFY(!first.isNull());
    const double page = meanGrey(m_page);
    QVERIFY2(meanGrey(first) <= 1.5 * page + 10.0,
             qPrintable(QStringLiteral("first frame of mean grey %1 over a page of %2").arg(meanGrey(first)).arg(page)));
}

// The clock, the unit's name and the transducer with its frequency, in the
// palette's colour from the start.
void WholePageStart::titleBarInThePalette()
{
    const QList<QWidget *> texts = titleTexts();
    QStringList names;
    for (QWidget *text : texts)
        names << text->objectName();
    for (const char *expected : {"clock_label", "title_label_left", "title_label_right"})
        QVERIFY2(names.contains(QLatin1String(expected)), expected);
    const QStringList faults = unlit(m_page, texts);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
}

// Every tile's name and value and every bottom bar's show the palette's
// colour as they do after the palette is changed and back.
void WholePageStart::everyTileAndBarAsAfterAPaletteChange()
{
    QList<QWidget *> texts;
    for (RuntimeScreenButton *tile : window()->findChildren<RuntimeScreenButton *>()) {
        if (!tile->isVisible())
            continue;
        for (const char *part : {"text_label", "value_label"}) {
            auto *label = tile->findChild<QLabel *>(QLatin1String(part));
            if (label && label->isVisible() && !plainText(label->text()).trimmed().isEmpty())
                texts << label;
        }
    }
    QVERIFY(texts.size() >= 8);

    ThemeColorSingleton *theme = ThemeColorSingleton::getInstance();
    theme->setCurrentColor(m_paletteIndex == Green ? Yellow : Green);
    theme->setCurrentColor(enum_ColorPalette(m_paletteIndex));
    const QImage after = picture();
    keep(after, QStringLiteral("live_after_a_palette_change"));

    QStringList faults = unlit(after, texts);
    QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("after the change: ") + faults.join(QStringLiteral("; "))));
    for (QWidget *text : qAsConst(texts)) {
        const QRect area = inWindow(text);
        const int atStart = paletteLit(m_page, area, m_palette, m_dimming);
        const int changed = paletteLit(after, area, m_palette, m_dimming);
        if (atStart < 0.8 * changed)
            faults << QStringLiteral("%1 of %2 \"%3\": %4 pixels in the palette's colour, %5 after a change")
                          .arg(text->objectName(), text->parentWidget()->objectName(),
                               plainText(textOf(text)).simplified())
                          .arg(atStart)
                          .arg(changed);
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
}

// Each setting's value box on the pages the setup menu reaches shows its
// value: a box drawn in one shade shows nothing, and with it the title bar
// shows the page's words.
void WholePageStart::setupValueBoxesShowTheirValues()
{
    SetupScreens *setup = window()->getSetupScreens();
    QStackedWidget *systems = setup->getSystemsStack();
    QMetaObject::invokeMethod(window(), "goToRuntimeScreen");
    window()->configButtonShortPress();
    const QImage menu = picture();
    keep(menu, QStringLiteral("setup_menu"));
    QStringList faults = unlit(menu, titleTexts());

    // The pages the menu's entries open.
    QList<QWidget *> pages;
    auto *entries = window()->findChild<QButtonGroup *>(QStringLiteral("setup_btngroup"));
    QVERIFY(entries);
    for (QAbstractButton *entry : entries->buttons()) {
        for (int back = 0; back < 4 && systems->currentIndex() != 0; ++back)
            window()->configButtonShortPress();
        if (auto *area = window()->findChild<QScrollArea *>(QStringLiteral("scAera_es_setup_menu")))
            area->ensureWidgetVisible(entry, 0, 0);
        if (!entry->isVisible() || window()->childAt(entry->mapTo(window(), entry->rect().center())) != entry)
            continue;
        entry->click();
        QWidget *page = systems->currentWidget();
        auto *echoSounder = page->findChild<EsSetupScreens *>();
        pages << (echoSounder ? echoSounder->getSetupStack()->currentWidget() : page);
    }
    QVERIFY(!pages.isEmpty());

    // The buttons a setting is bound to, named as the binding reads them.
    const QRegularExpression settingButton(QStringLiteral("^(es|ls)_st_"));
    QSet<QWidget *> kept;
    int boxes = 0;
    for (QPushButton *button : window()->findChildren<QPushButton *>()) {
        const QStringList parts = button->objectName().split(QLatin1Char('_'));
        if (!settingButton.match(button->objectName()).hasMatch() || parts.size() < 4)
            continue;
        if (std::none_of(pages.cbegin(), pages.cend(), [button](QWidget *page) { return page->isAncestorOf(button); }))
            continue;
        SetupPropertyInfo *info = ESDataInfoClass::getInstance()->getSetupPropertyInfo(parts.at(0), parts.at(2),
                                                                                        parts.at(3));
        if (!info || info->button() != button || button->text().trimmed().isEmpty() || !showPageOf(button)
            || !takesATapWhereDrawn(button))
            continue;
        const QRect area = inWindow(button).adjusted(3, 3, -3, -3);
        ++boxes;
        const QImage shown = picture();
        QWidget *page = button->parentWidget();
        while (page && !qobject_cast<QStackedWidget *>(page->parentWidget()))
            page = page->parentWidget();
        if (page && !kept.contains(page)) {
            kept << page;
            keep(shown, QStringLiteral("setup_%1_%2").arg(kept.size()).arg(page->objectName()));
            faults << unlit(shown, titleTexts());
        }
        if (spread(shown, area) < 60.0 * m_dimming)
            faults << QStringLiteral("%1 \"%2\": its box in one shade").arg(button->objectName(), button->text());
    }
    QVERIFY(boxes > 20);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    QMetaObject::invokeMethod(window(), "goToRuntimeScreen");
}

// The history screen's buttons show their labels.
void WholePageStart::historyButtonsShowTheirLabels()
{
    ESHistoryScreen *history = window()->getHistoryScreen();
    QVERIFY(history);
    window()->configButtonShortPress();
    QVERIFY(showPageOf(history));
    const QImage shown = picture();
    keep(shown, QStringLiteral("history"));
    QStringList faults;
    int buttons = 0;
    for (QPushButton *button : history->findChildren<QPushButton *>()) {
        if (!takesATapWhereDrawn(button) || button->text().trimmed().isEmpty())
            continue;
        ++buttons;
        if (spread(shown, inWindow(button).adjusted(3, 3, -3, -3)) < 60.0 * m_dimming)
            faults << QStringLiteral("%1 \"%2\": in one shade").arg(button->objectName(), button->text());
    }
    QVERIFY(buttons > 0);
    QVERIFY(window()->findChild<QPushButton *>(QStringLiteral("page_graph_btn"))->isVisible());
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    QMetaObject::invokeMethod(window(), "goToRuntimeScreen");
}

// The wizard the box turns is drawn in the page's palette at every step:
// its words and the words of the buttons that take a tap.
void WholePageStart::calibrationWizardInThePagesPalette()
{
    auto *wizard = window()->findChild<SnrCalibrationWidget *>(QStringLiteral("snr_calibration_widget"));
    auto *steps = wizard->findChild<QStackedWidget *>(QStringLiteral("stackedWidget"));
    QStringList faults;
    for (int status = 1; status <= 5; ++status) {
        m_peer->sendSettingsText(SnrStatus + QString::number(status));
        QTRY_VERIFY_WITH_TIMEOUT(wizard->isVisible() && steps->currentIndex() == status, 15000);
        const QImage shown = picture();
        keep(shown, QStringLiteral("wizard_step_%1").arg(status));
        QList<QWidget *> words;
        for (QWidget *part : steps->currentWidget()->findChildren<QWidget *>()) {
            const bool label = qobject_cast<QLabel *>(part) && !part->styleSheet().contains(QLatin1String("grey"));
            const bool button = qobject_cast<QPushButton *>(part) && part->isEnabled();
            if ((label || button) && part->isVisible() && !plainText(textOf(part)).trimmed().isEmpty())
                words << part;
        }
        QVERIFY(!words.isEmpty());
        for (const QString &fault : unlit(shown, words))
            faults << QStringLiteral("step %1: ").arg(status) + fault;
    }
    m_peer->sendSettingsText(SnrStatus + QStringLiteral("0"));
    QTRY_VERIFY_WITH_TIMEOUT(!wizard->isVisible(), 15000);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
}

// Starts of the whole system, each a process of its own as the unit is
// switched on: a first start with no settings files, a start with the files
// it wrote and the page's text Small, and one with the Night preset at 1 %
// saved and the text Extra Large; for the KVD410 and the two-transducer
// unit. Every one draws its whole page in the saved palette (the captures
// lie in $KVD_WHOLE_PAGE_CAPTURES when it is set).
class tst_kvdsystemwholepage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyStartDrawsTheWholePage_data();
    void everyStartDrawsTheWholePage();

private:
    QHash<QString, QSharedPointer<QTemporaryDir>> m_units;
};

void tst_kvdsystemwholepage::initTestCase()
{
    if (!NetworkSelectWidget::interfacesUp().contains(QStringLiteral("lo")))
        QSKIP("The loopback interface is not up here");
    if (!privateNetwork)
        qWarning().noquote() << "On the machine's own loopback:" << PrivateNetwork::unavailableReason();
    for (const QString &product : {QStringLiteral("KVD410"), QStringLiteral("KVD420")}) {
        m_units.insert(product, QSharedPointer<QTemporaryDir>::create());
        QVERIFY(m_units.value(product)->isValid());
    }
}

void tst_kvdsystemwholepage::everyStartDrawsTheWholePage_data()
{
    QTest::addColumn<QString>("product");
    QTest::addColumn<QString>("saved");
    // In this order: each start finds what the one before it wrote.
    for (const char *product : {"KVD410", "KVD420"}) {
        QTest::addRow("%s first start, no settings files", product) << QString::fromLatin1(product) << NothingSaved;
        QTest::addRow("%s with the files it wrote, Small", product) << QString::fromLatin1(product) << SmallText;
        QTest::addRow("%s Night 1 %% saved, Extra Large", product) << QString::fromLatin1(product) << NightExtraLarge;
    }
}

void tst_kvdsystemwholepage::everyStartDrawsTheWholePage()
{
    QFETCH(QString, product);
    QFETCH(QString, saved);

    const QDir unit(m_units.value(product)->path());
    const QString folder = unit.filePath(settingsFolder(product));
    QVERIFY(QDir().mkpath(folder));
    // The page's text size as the first page's file holds it.
    const QString pageA = folder + QStringLiteral("/CU_RuntimeScreenSetupA.txt");
    auto setTextSize = [&](int size) {
        QFile file(pageA);
        QString text;
        if (file.open(QIODevice::ReadOnly))
            text = QString::fromUtf8(file.readAll());
        file.close();
        const QString sized = QStringLiteral("DigitalFontSize=%1").arg(size);
        const QRegularExpression held(QStringLiteral("DigitalFontSize=\\d"));
        text = text.contains(held) ? text.replace(held, sized) : sized;
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(text.toUtf8()), qint64(text.toUtf8().size()));
    };
    if (saved == NothingSaved) {
        QVERIFY(QDir(unit.filePath(QStringLiteral("Setup_Files"))).removeRecursively());
    } else if (saved == SmallText) {
        setTextSize(0);
    } else {
        setTextSize(3);
        QFile dimming(folder + QStringLiteral("/CU_DimmingSetup.txt"));
        QVERIFY(dimming.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(dimming.write(NightAtOnePercent), qint64(NightAtOnePercent.size()));
    }

    const QString kept = qEnvironmentVariable("KVD_WHOLE_PAGE_CAPTURES");
    const QString captures = QDir(kept.isEmpty() ? unit.filePath(QStringLiteral("captures")) : kept)
                                 .filePath(QString::fromLatin1(QTest::currentDataTag())
                                               .replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")),
                                                        QStringLiteral("_")));
    QProcess start;
    start.setWorkingDirectory(unit.path());
    start.setProcessChannelMode(QProcess::MergedChannels);
    start.start(QCoreApplication::applicationFilePath(),
                {QString::fromLatin1(ChildOption), product, saved, captures});
    QVERIFY(start.waitForStarted());
    if (!start.waitForFinished(240000)) {
        start.kill();
        start.waitForFinished();
        QFAIL("the start did not end");
    }
    // The start's own report, whole: a failure message is cut short.
    const QStringList report = QString::fromLocal8Bit(start.readAll()).split(QLatin1Char('\n'));
    const bool passed = start.exitStatus() == QProcess::NormalExit && start.exitCode() == 0;
    for (const QString &line : report) {
        if (!passed || line.startsWith(QLatin1String("SKIP")))
            qInfo().noquote() << line;
    }
    QVERIFY2(passed, "the start's report is above");
}

int main(int argc, char **argv)
{
    if (argc >= 5 && qstrcmp(argv[1], ChildOption) == 0) {
        const QString product = QString::fromLocal8Bit(argv[2]);
        if (product != QLatin1String("KVD410")
            && !SystemInformationTestSeam::useIdentity(
                SystemInformationTestSeam::identity(QStringLiteral("CU"), QStringLiteral("WINDOWS"), product)))
            return 3;
        QApplication application(argc, argv);
        // Its logs in the unit's folder, beside its settings.
        ESStorageDeviceController::setApplicationDirectoryOfNewControllers(QDir::currentPath());
        WholePageStart start(product, QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4]));
        char *testArguments[] = {argv[0]};
        return QTest::qExec(&start, 1, testArguments);
    }
    QCoreApplication application(argc, argv);
    tst_kvdsystemwholepage test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_kvdsystemwholepage.moc"
