/*
 * Drives the history screen with clicks and setting changes and reads the result from its widgets,
 * its proxy and grabbed pixels. Before each test init fills a new logger container with 17 rows,
 * and makeScreen joins a new screen to it. History goes from the logger through the model and the
 * proxy to the table, and also to the graph. The last test shows the screen inside the main window
 * and compares painted cells with reference drawings. Settings, unit and theme colour sit in
 * singletons, so init and cleanup reset what the tests change.
 */
#include "history/eshistoryscreen.h"

#include "app/applicationclock.h"
#include "devices/dimmingcontroller.h"

#include "history/eshistoryfilterproxymodel.h"
#include "history/eshistorymodel.h"
#include "history/eshistorywidget.h"
#include "history/historyfileheader.h"
#include "history/historylogger.h"
#include "history/historyloggercontainer.h"
#include "instrument/esdataclass.h"
#include "instrument/eslocalsetup.h"
#include "instrument/esoptionssetup.h"
#include "instrument/esotherlocalsettings.h"
#include "instrument/esruntimescreensetup.h"
#include "instrument/essetup.h"
#include "instrument/essetupsetup.h"
#include "presentation/esdatainfoclass.h"
#include "presentation/setuppropertyinfo.h"
#include "screens/basescreen.h"
#include "support/machineclockafter.h"
#include "support/shownmainwindow.h"
#include "support/testworkdir.h"
#include "widgets/themecolorsingleton.h"

#include <QButtonGroup>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTableView>
#include <QScrollBar>
#include <QtTest>

#include <memory>

namespace {

const QDateTime start(QDate(2026, 5, 3), QTime(8, 0), Qt::UTC);

// Places sample i at 10 * i seconds after first and makes it a mark when markText is not empty.
// The interval count is 0, so six unmarked samples in a row, one minute, make one plain table row.
BasicHistoryPoint sample(int i, const QString &markText = QString(), const QDateTime &first = start,
                         float depth = 5.5f)
{
    DepthProperties depths;
    depths.depthTransducer = depth;
    depths.depthKeel = 4.5f;
    depths.depthSurface = 7.5f;
    MarkProperties mark;
    mark.text = markText;
    mark.isMark = !markText.isEmpty();
    return BasicHistoryPoint(first.addSecs(10 * i), 0, depths, mark, NavigationProperties(), SpeedProperties(),
                             SignalProperties());
}

// Reads the message column in row order; plain rows give empty strings, so the list size is also
// the row count.
QStringList shownMessages(const QAbstractItemModel *model)
{
    QStringList texts;
    for (int r = 0; r < model->rowCount(); ++r)
        texts << model->index(r, 2).data().toString();
    return texts;
}

// Writes a history file by hand in the order the logger reads it: token, four numbers, two times,
// then the points. The stream carries no field names, so order and integer widths have to match
// the reader.
void writeHistoryFile(const QString &path, const QList<BasicHistoryPoint> &points)
{
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        // The casts fix the width of the header numbers. Both header times are start, even when
        // the points begin on another day.
        out << historyFileToken << qint32(3) << qint32(1) << qint32(1) << qint32(0) << start << start;
        out << points;
    }
    // The file closes when the function returns, so the bytes are written out before a test lets
    // the logger read them.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Text pixels of a cell: those that stand out from its background.
QImage inkOf(const QImage &cell, const QColor &background)
{
    QImage ink(cell.size(), QImage::Format_Mono);
    ink.fill(0);
    for (int y = 0; y < cell.height(); ++y) {
        for (int x = 0; x < cell.width(); ++x) {
            const QColor pixel = cell.pixelColor(x, y);
            const int difference = qAbs(pixel.red() - background.red()) + qAbs(pixel.green() - background.green())
                + qAbs(pixel.blue() - background.blue());
            // The sum over the three channels runs up to 765. A pixel 60 brighter in each gives
            // 180 and counts as ink, one 50 brighter gives 150 and does not, so faint smoothed
            // edges drop out of the comparison.
            if (difference > 150)
                ink.setPixel(x, y, 1);
        }
    }
    return ink;
}

// Empty when the cell shows its whole text as the view paints a text that
// fits, else what it shows instead: the cell painted against the text drawn
// on a plain line where the cell puts it, in the cell's own colours.
QString cellReadsWhole(QTableView *table, const QModelIndex &index)
{
    const QString text = index.data().toString();
    // The cell has to lie inside the viewport, since its pixels are taken from there; the callers
    // pick rows in view or scroll to them first.
    const QRect cell = table->visualRect(index);
    const QImage painted = table->viewport()->grab(cell).toImage();
    // Taken at the left edge, inside the margin, where no text is drawn.
    const QColor background = painted.pixelColor(1, painted.height() / 2);
    // The search for the brightest pixel starts from the background, so it finds the text colour
    // as long as the text is lighter than what it stands on.
    QColor ink = background;
    for (int y = 0; y < painted.height(); ++y) {
        for (int x = 0; x < painted.width(); ++x) {
            const QColor pixel = painted.pixelColor(x, y);
            if (pixel.red() + pixel.green() + pixel.blue() > ink.red() + ink.green() + ink.blue())
                ink = pixel;
        }
    }
    // Qt's item delegates keep this margin on both sides of the text. The reference has to use the
    // same one, or the two images would be shifted against each other.
    const int margin = table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1;
    QImage reference(painted.size(), QImage::Format_RGB32);
    reference.fill(background);
    {
        QPainter painter(&reference);
        painter.setFont(table->font());
        painter.setPen(ink);
        painter.drawText(QRect(margin, 0, cell.width() - 2 * margin, cell.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         text);
    }
    // Both images are reduced to ink first, so small shade differences do not count, while a cut
    // or elided text does.
    if (inkOf(painted, background) == inkOf(reference, background))
        return QString();
    // Just for the failure message: an estimate of what the narrow cell shows. The verdict has
    // already been reached from the pixels.
    const QString shown = QFontMetrics(table->font()).elidedText(text, Qt::ElideMiddle, cell.width() - 2 * margin);
    return QStringLiteral("\"%1\" shows as \"%2\" in %3 px").arg(text, shown).arg(cell.width());
}

// The screen's widgets, found by their object names.
struct Form
{
    explicit Form(QWidget *screen) : root(screen) {}
    template<class T> T *find(const char *name) const
    {
        // Searches the whole tree below the screen by object name. A name not found ends the run
        // through qFatal, so callers use the result without a null check.
        T *widget = root->findChild<T *>(QLatin1String(name));
        if (!widget)
            qFatal("no %s", name);
        return widget;
    }
    QWidget *root;
};

} // namespace

// The history screen built from its form offscreen: the graph buttons, the
// table page with its filters, the shown channel and the settings panel.
class tst_eshistoryscreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void form();
    void zoomAndMoveButtons();
    void tableShowsTheNewestRows();
    void markTypeFilters();
    void storedMarkTypeFiltersFromTheStart();
    void secondChannelKeepsTheFirstModel();
    void rebuildEmptiesAndRefillsTheTable();
    void tableRowsReadWhole_data();
    void tableRowsReadWhole();

private:
    // The caller owns the screen, which keeps using m_container. As a local of its test it is gone
    // before init replaces the container.
    std::unique_ptr<ESHistoryScreen> makeScreen();

    TestWorkDir m_workDir;
    // Borrowed from the singleton; changes made through it outlast a test, which is why init sets
    // mark type and channel again.
    ESOtherLocalSettings *m_other = nullptr;
    std::unique_ptr<HistoryLoggerContainer> m_container;
};

void tst_eshistoryscreen::initTestCase()
{
    QVERIFY(m_workDir.isValid());
    m_other = ESDataClass::getInstance()->getESLocalSetup()->getOtherLocalSettings();
}

void tst_eshistoryscreen::init()
{
    // On this setting 3 shows every mark type, so a test that does not touch it sees all 17 rows.
    m_other->setMarkTypeToShowOnHistoryScreen(3);
    m_other->setHistoryShowChannel(0);
    // The two flags stand for the two channels: the first has a logger, the second has none.
    m_container = std::make_unique<HistoryLoggerContainer>(true, ESDataClass::getInstance()->getESRuntime(),
                                                           QList<bool>{true, false}, nullptr);
    HistoryLogger *logger = m_container->getLogger(0);
    // Tests that load a file still wait for the rebuild with QTRY_COMPARE, since it comes later
    // through the event loop.
    logger->setCompleteHistoryDelay(1);
    const QStringList marks{QStringLiteral("Shallow Alarm"), QStringLiteral("Range=20m"),
                            QStringLiteral("Gain=5 auto"), QStringLiteral("Manual Mark")};
    // After the container's start-up "Reboot": twelve plain rows, a mark after each of the first four.
    for (int i = 0; i < 72; ++i) {
        logger->addHistoryData(sample(i));
        // True at i = 5, 11, 17 and 23, the samples that complete the first four plain rows; i / 6
        // picks mark 0 to 3. Each mark carries the time of its sample. 12 plain rows, 4 marks and
        // the "Reboot" make the 17 rows the tests count on.
        if (i % 6 == 5 && i / 6 < marks.size())
            logger->addMarkData(sample(i, marks.at(i / 6)));
    }
}

void tst_eshistoryscreen::cleanup()
{
    // tableRowsReadWhole changes unit, colour and font size in shared singletons. They are reset
    // here rather than at the end of that test, because a failed check returns early.
    ESDataClass::getInstance()->getESSetup()->getSetupSetup()->getOptionsSetup()->setScalesDepth(0);
    ThemeColorSingleton::getInstance()->setCurrentColor(Green);
    for (const QString &page : {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")})
        ESDataClass::getInstance()->getESLocalSetup()->getRuntimeScreenSetup(page)->setProperty("DigitalFontSize", 1);
}

// The container is set before the screen is shown, so the first painting already has the history.
std::unique_ptr<ESHistoryScreen> tst_eshistoryscreen::makeScreen()
{
    auto screen = std::make_unique<ESHistoryScreen>();
    screen->setHistoryLoggerContainer(m_container.get());
    screen->show();
    return screen;
}

void tst_eshistoryscreen::form()
{
    auto screen = makeScreen();
    const Form ui(screen.get());
    QCOMPARE(screen->objectName(), QStringLiteral("ESHistoryScreen"));
    QCOMPARE(screen->accessibleDescription(), QStringLiteral("ES History Screen"));
    QVERIFY(ui.find<QPushButton>("page_graph_btn")->isChecked());
    QVERIFY(!ui.find<QPushButton>("page_table_btn")->isChecked());
    QCOMPARE(ui.find<QPushButton>("page_graph_btn")->geometry(), QRect(20, 390, 81, 44));
    QCOMPARE(ui.find<QStackedWidget>("es_history_stacked_widget")->currentIndex(), 0);
    QCOMPARE(ui.find<QButtonGroup>("history_navigation_btn_grp")->buttons().size(), 2);
    // The panel's height is tied to the label's, so four entries of that height fill it exactly.
    QCOMPARE(ui.find<QWidget>("scrollAreaWidgetContents_5")->height(), 4 * ui.find<QLabel>("label_49")->height());
    QCOMPARE(ui.find<QLabel>("label_49")->text(), QStringLiteral("Mark Type\nTo Show"));
    QVERIFY(ui.find<QTableView>("tableView")->styleSheet().contains(QStringLiteral("url(:/Resources/arrow_up_scrollbar.png)")));
    // An image a style sheet cannot load does not fail by itself, so the resources are loaded here
    // one by one.
    for (const char *image : {"arrow_left", "arrow_right", "arrow_up_scrollbar", "arrow_down_scrollbar"})
        QVERIFY2(!QPixmap(QStringLiteral(":/Resources/%1.png").arg(QLatin1String(image))).isNull(), image);
    QVERIFY(!ui.find<QPushButton>("move_left_btn")->icon().isNull());
    QCOMPARE(ui.find<QTableView>("tableView")->model(), static_cast<QAbstractItemModel *>(screen->proxy()));
    QCOMPARE(screen->proxy()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Time (UTC)"));

    // The setup menu binds these by name.
    const QStringList buttons{QStringLiteral("ls_st_ShowMarksOnHistoryScreen_OtherLocalSettings_btn"),
                              QStringLiteral("ls_st_MarkTypeToShowOnHistoryScreen_OtherLocalSettings_btn"),
                              QStringLiteral("ls_st_HistoryRange_OtherLocalSettings_btn"),
                              QStringLiteral("es_st_Recording_HistorySetup_btn"),
                              QStringLiteral("ls_st_HistoryShowChannel_OtherLocalSettings_btn")};
    for (const QString &name : buttons) {
        QVERIFY2(screen->findChild<QPushButton *>(name), qPrintable(name));
        // The button name is also the address of its setting: "es_st_Recording_HistorySetup_btn"
        // splits into "es", "Recording" at 2 and "HistorySetup" at 3. Renaming a button therefore
        // breaks the lookup.
        const QStringList parts = name.split(QLatin1Char('_'));
        QVERIFY2(ESDataInfoClass::getInstance()->getSetupPropertyInfo(parts.at(0), parts.at(2), parts.at(3)),
                 qPrintable(name));
    }
}

void tst_eshistoryscreen::zoomAndMoveButtons()
{
    auto screen = makeScreen();
    const Form ui(screen.get());
    ESHistoryWidget *graph = ui.find<ESHistoryWidget>("graph_widget_ch1");
    QVERIFY(ui.find<QPushButton>("zoom_in_btn")->isEnabled());
    // The graph starts with the full 24 hours, so there is nothing to zoom out to and nowhere to
    // move.
    QVERIFY(!ui.find<QPushButton>("zoom_out_btn")->isEnabled());
    QVERIFY(!ui.find<QPushButton>("move_left_btn")->isEnabled());
    QVERIFY(!ui.find<QPushButton>("move_right_btn")->isEnabled());

    QList<int> hours;
    for (int i = 0; i < 4; ++i) {
        QTest::mouseClick(ui.find<QPushButton>("zoom_in_btn"), Qt::LeftButton);
        hours << graph->hoursShown();
    }
    // Zooming in halves in whole hours: 24, 12, 6, 3, and 3 / 2 = 1, where it ends.
    QCOMPARE(hours, (QList<int>{12, 6, 3, 1}));
    QVERIFY(!ui.find<QPushButton>("zoom_in_btn")->isEnabled());
    QVERIFY(ui.find<QPushButton>("move_left_btn")->isEnabled());
    hours.clear();
    for (int i = 0; i < 5; ++i) {
        QTest::mouseClick(ui.find<QPushButton>("zoom_out_btn"), Qt::LeftButton);
        hours << graph->hoursShown();
    }
    // Zooming out doubles from 1, so it passes other steps than the way in; after 16 the 32 is
    // held at 24.
    QCOMPARE(hours, (QList<int>{2, 4, 8, 16, 24}));
    QVERIFY(!ui.find<QPushButton>("zoom_out_btn")->isEnabled());

    QTest::mouseClick(ui.find<QPushButton>("zoom_in_btn"), Qt::LeftButton);
    QTest::mouseClick(ui.find<QPushButton>("zoom_in_btn"), Qt::LeftButton);
    QCOMPARE(graph->hoursShown(), 6);
    QList<float> offsets;
    for (int i = 0; i < 3; ++i) {
        QTest::mouseClick(ui.find<QPushButton>("move_left_btn"), Qt::LeftButton);
        offsets << graph->viewOffset();
    }
    // A move shifts by the hours shown. With 6 of 24 hours in view the largest offset is 24 - 6 =
    // 18, reached at the third click, and the button goes off.
    QCOMPARE(offsets, (QList<float>{6, 12, 18}));
    QVERIFY(!ui.find<QPushButton>("move_left_btn")->isEnabled());
    QVERIFY(ui.find<QPushButton>("move_right_btn")->isEnabled());
    QTest::mouseClick(ui.find<QPushButton>("zoom_out_btn"), Qt::LeftButton);
    QCOMPARE(graph->hoursShown(), 12);
    // With 12 hours in view the offset may be 12 at most, so zooming out pulls it back from 18.
    // One move right by 12 then reaches 0.
    QCOMPARE(graph->viewOffset(), 12.0f);
    QTest::mouseClick(ui.find<QPushButton>("move_right_btn"), Qt::LeftButton);
    QCOMPARE(graph->viewOffset(), 0.0f);
    QVERIFY(!ui.find<QPushButton>("move_right_btn")->isEnabled());
}

void tst_eshistoryscreen::tableShowsTheNewestRows()
{
    HistoryLogger *logger = m_container->getLogger(0);
    // Carries on from the 72 samples of init, before the screen exists, so these rows arrive with
    // the model's first filling.
    for (int i = 72; i < 600; ++i)
        logger->addHistoryData(sample(i));
    auto screen = makeScreen();
    const Form ui(screen.get());
    // 600 samples give 100 plain rows, and the four marks and the "Reboot" bring it to 105.
    QCOMPARE(screen->proxy()->rowCount(), 105);

    QTest::mouseClick(ui.find<QPushButton>("page_table_btn"), Qt::LeftButton);
    QCOMPARE(ui.find<QStackedWidget>("es_history_stacked_widget")->currentIndex(), 1);
    QScrollBar *bar = ui.find<QTableView>("tableView")->verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    // Opening the table page has to scroll to the end, where the newest rows are.
    QCOMPARE(bar->value(), bar->maximum());

    QTest::mouseClick(ui.find<QPushButton>("page_graph_btn"), Qt::LeftButton);
    QCOMPARE(ui.find<QStackedWidget>("es_history_stacked_widget")->currentIndex(), 0);
    // The slot is called directly with a button that is not a page button; the shown page must
    // stay as it is.
    screen->navigationButtonClicked(ui.find<QPushButton>("zoom_in_btn"));
    QCOMPARE(ui.find<QStackedWidget>("es_history_stacked_widget")->currentIndex(), 0);
}

void tst_eshistoryscreen::markTypeFilters()
{
    auto screen = makeScreen();
    // A null string, which compares equal to the empty message of a plain row, so it can be used
    // to count them.
    const QString plain;
    QCOMPARE(shownMessages(screen->proxy()).size(), 17);

    m_other->setMarkTypeToShowOnHistoryScreen(1);
    QStringList basic = shownMessages(screen->proxy());
    // The 12 plain rows plus "Range=20m"; alarm, manual, reboot and auto marks drop out.
    QCOMPARE(basic.size(), 13);
    QCOMPARE(basic.count(plain), 12);
    QVERIFY(basic.contains(QStringLiteral("Range=20m")));

    m_other->setMarkTypeToShowOnHistoryScreen(0);
    // This setting hides plain rows too, and what is left keeps the order in which it was logged.
    QCOMPARE(shownMessages(screen->proxy()),
             (QStringList{QStringLiteral("Reboot"), QStringLiteral("Shallow Alarm"), QStringLiteral("Manual Mark")}));

    m_other->setMarkTypeToShowOnHistoryScreen(2);
    QCOMPARE(shownMessages(screen->proxy()), QStringList{QStringLiteral("Gain=5 auto")});

    m_other->setMarkTypeToShowOnHistoryScreen(3);
    QCOMPARE(shownMessages(screen->proxy()).size(), 17);
}

void tst_eshistoryscreen::storedMarkTypeFiltersFromTheStart()
{
    // Stored before the screen is built, so no later change of the setting can trigger the filter;
    // the screen has to read the stored value itself.
    m_other->setMarkTypeToShowOnHistoryScreen(1);
    auto screen = makeScreen();
    QCOMPARE(screen->proxy()->filterMode(), 1);
    QCOMPARE(shownMessages(screen->proxy()).size(), 13);
    QVERIFY(!shownMessages(screen->proxy()).contains(QStringLiteral("Shallow Alarm")));
}

void tst_eshistoryscreen::secondChannelKeepsTheFirstModel()
{
    auto screen = makeScreen();
    const Form ui(screen.get());
    QCOMPARE(ui.find<QStackedWidget>("channels_graph_stack")->currentWidget(), ui.find<QWidget>("graph_page_ch1"));

    m_other->setHistoryShowChannel(1);
    // Channels count from 0, so 1 is the second. Just the graph page changes: the table's model
    // and its 17 rows stay those of the first channel.
    QCOMPARE(screen->shownChannel(), 1);
    QCOMPARE(ui.find<QStackedWidget>("channels_graph_stack")->currentWidget(), ui.find<QWidget>("graph_page_ch2"));
    QCOMPARE(screen->proxy()->sourceModel(), static_cast<QAbstractItemModel *>(screen->model()));
    QCOMPARE(screen->proxy()->rowCount(), 17);
    // The second graph has neither a logger nor marks, and draws all the same.
    QVERIFY(ui.find<ESHistoryWidget>("graph_widget_ch2")->isVisible());
    QVERIFY(!ui.find<ESHistoryWidget>("graph_widget_ch2")->marksLayer());
    QVERIFY(!ui.find<ESHistoryWidget>("graph_widget_ch2")->canvas().isNull());

    // A screen built with Channel_2 stored shows that page from the start.
    auto second = makeScreen();
    QCOMPARE(Form(second.get()).find<QStackedWidget>("channels_graph_stack")->currentWidget(), Form(second.get()).find<QWidget>("graph_page_ch2"));
    // The first screen has to follow the setting back as well as forth.
    m_other->setHistoryShowChannel(0);
    QCOMPARE(ui.find<QStackedWidget>("channels_graph_stack")->currentWidget(), ui.find<QWidget>("graph_page_ch1"));
}

void tst_eshistoryscreen::rebuildEmptiesAndRefillsTheTable()
{
    auto screen = makeScreen();
    QCOMPARE(screen->proxy()->rowCount(), 17);

    QList<int> rowsWhileRebuilding;
    // Connected before the file is read, so the lambda sees the table at the moment the rebuild
    // begins: the 17 old rows must already be out of the proxy.
    connect(screen->model(), &ESHistoryModel::aboutToInitialize, this,
            [&] { rowsWhileRebuilding << screen->proxy()->rowCount(); });
    const QString path = m_workDir.filePath(QStringLiteral("KVD_History_Ch1"));
    QList<BasicHistoryPoint> points;
    // 18 samples give three plain rows; the mark at the end adds the fourth.
    for (int i = 0; i < 18; ++i)
        points << sample(i);
    points << sample(18, QStringLiteral("Reboot"));
    writeHistoryFile(path, points);

    HistoryLogger *logger = m_container->getLogger(0);
    // The path has to be set before readFromFile, which reads whatever path is in force.
    logger->setFilePath(path);
    logger->readFromFile();
    // The rebuild does not have to be done when readFromFile returns, so the test waits for its
    // signal.
    QTRY_COMPARE(rowsWhileRebuilding.size(), 1);
    QCOMPARE(rowsWhileRebuilding.first(), 0);
    QCOMPARE(shownMessages(screen->proxy()),
             (QStringList{QString(), QString(), QString(), QStringLiteral("Reboot")}));
    QCOMPARE(screen->proxy()->sourceModel(), static_cast<QAbstractItemModel *>(screen->model()));
    // The mark is a table row but no point of the depth line, hence 18 and not 19.
    QCOMPARE(Form(screen.get()).find<ESHistoryWidget>("graph_widget_ch1")->transducerSeries().size(), 18);
}

void tst_eshistoryscreen::tableRowsReadWhole_data()
{
    QTest::addColumn<int>("fontSize");
    QTest::addColumn<int>("palette");
    QTest::addColumn<int>("unit");
    QTest::addColumn<QDate>("day");

    // December as the crew saw it cut; May has the widest month name.
    QTest::newRow("Small, metres, December") << 0 << int(Green) << 0 << QDate(2026, 12, 16);
    QTest::newRow("Large, feet, May") << 1 << int(Bright_Yellow) << 1 << QDate(2026, 5, 28);
    QTest::newRow("Very Large, fathoms, December") << 2 << int(Pale_Green) << 2 << QDate(2026, 12, 16);
    QTest::newRow("Extra Large, feet, May") << 3 << int(Pale_Yellow) << 1 << QDate(2026, 5, 28);
}

// The table as the program shows it, in the main window at the panel's
// 800 x 480, fed from a four-hour history file: every row in view reads
// whole, with its full year and its depth in the unit in force, also after
// the unit is changed while the table is shown, and changed again.
void tst_eshistoryscreen::tableRowsReadWhole()
{
    QFETCH(int, fontSize);
    QFETCH(int, palette);
    QFETCH(int, unit);
    QFETCH(QDate, day);

    // Font size and unit are set before the window is built, so the first layout already uses
    // them.
    for (const QString &page : {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")})
        ESDataClass::getInstance()->getESLocalSetup()->getRuntimeScreenSetup(page)->setProperty("DigitalFontSize", fontSize);
    ESOptionsSetup *options = ESDataClass::getInstance()->getESSetup()->getSetupSetup()->getOptionsSetup();
    options->setScalesDepth(unit);

    // Declared before the window, which is handed its address, so it is destroyed after the
    // window.
    DimmingController dimming;
    dimming.init();
    std::unique_ptr<BaseScreen> window = showMainWindow(&dimming);
    QVERIFY(window);
    ThemeColorSingleton::getInstance()->setCurrentColor(enum_ColorPalette(palette));
    ESHistoryScreen *screen = window->getHistoryScreen();
    screen->setHistoryLoggerContainer(m_container.get());
    // 3600 ft, 600 fm: the widest depths of a deep range.
    const QDateTime first(day, QTime(0, 0), Qt::UTC);
    // 1440 samples at 10 s are four hours and give 240 plain rows; the mark at 04:00:00 is row
    // 241.
    QList<BasicHistoryPoint> points;
    for (int i = 0; i < 1440; ++i)
        points << sample(i, QString(), first, 1097.28f);
    points << sample(1440, QStringLiteral("Shallow water alarm"), first, 1097.28f);
    const QString path = m_workDir.filePath(QStringLiteral("KVD_History_Ch1"));
    writeHistoryFile(path, points);
    HistoryLogger *logger = m_container->getLogger(0);
    logger->setFilePath(path);
    logger->readFromFile();
    QTRY_COMPARE(screen->proxy()->rowCount(), 241);

    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("config_button")), Qt::LeftButton);
    auto *menuButton = window->findChild<QPushButton *>(QStringLiteral("es_history_setup_btn"));
    // The menu scrolls, and a test click lands at the button's centre, so the button is first
    // brought into view.
    window->findChild<QScrollArea *>(QStringLiteral("scAera_es_setup_menu"))->ensureWidgetVisible(menuButton);
    QSignalSpy menuClicked(menuButton, &QPushButton::clicked);
    QTest::mouseClick(menuButton, Qt::LeftButton);
    // Waits until the click has been reported before the test goes on to the screen it opens.
    QTRY_COMPARE(menuClicked.count(), 1);
    const Form ui(screen);
    QTest::mouseClick(ui.find<QPushButton>("page_table_btn"), Qt::LeftButton);
    auto *table = ui.find<QTableView>("tableView");
    QVERIFY(table->isVisible());
    QVERIFY(table->grab().save(m_workDir.filePath(QStringLiteral("history_table.png"))));

    const QAbstractItemModel *rows = screen->proxy();
    const int newest = rows->rowCount() - 1;
    // The newest row is the mark, so the last plain row is one above it: sample 1439 at 14390 s,
    // which is 03:59:50. The month is spelled in English whatever the default locale.
    QCOMPARE(rows->index(newest - 1, 0).data().toString(),
             QLocale(QLocale::English).toString(day, QStringLiteral("dd/MMM/yyyy")) + QStringLiteral("     03:59:50"));
    const QStringList depths{QStringLiteral("1097.3 m"), QStringLiteral("3600.0 ft"), QStringLiteral("600.0 fm")};
    const QRegularExpression fullYear(QStringLiteral("^\\d\\d/[A-Z][a-z][a-z]/20\\d\\d {5}\\d\\d:\\d\\d:\\d\\d$"));
    int checked = 0;
    for (int r = 0; r <= newest; ++r) {
        const QModelIndex time = rows->index(r, 0);
        // Rows out of view or cut by the viewport's edge are skipped, as their pixels could not be
        // compared.
        if (!table->viewport()->rect().contains(table->visualRect(time)))
            continue;
        ++checked;
        QVERIFY2(fullYear.match(time.data().toString()).hasMatch(), qPrintable(time.data().toString()));
        QCOMPARE(rows->index(r, 1).data().toString(), depths.at(unit));
        for (int column = 0; column < 3; ++column) {
            const QString cut = cellReadsWhole(table, rows->index(r, column));
            QVERIFY2(cut.isEmpty(), qPrintable(cut));
        }
    }
    // Without this lower bound the loop would also pass if no row at all had been in view.
    QVERIFY(checked >= 12);
    QCOMPARE(rows->index(newest, 2).data().toString(), QStringLiteral("Shallow water alarm"));

    // A mark taken on the unit's own clock, the box's time not known yet:
    // its row says whose clock it is, and reads whole as the others.
    {
        // Has to be a named local, so that it lives until this block closes.
        MachineClockAfter machineClock;
        // Comes before the mark is built, so the mark is taken while no network time is known.
        ApplicationClock::forgetNetworkTimeForTests();
        BasicHistoryPoint own = sample(0, QStringLiteral("Shallow water alarm"), ApplicationClock::systemUtc(), 1097.28f);
        own.ownClockMs = ApplicationClock::monotonicMs();
        logger->addMarkData(own);
        // newest is an index, so the table had newest + 1 rows, and the mark makes newest + 2. Its
        // own row is newest + 1.
        QTRY_COMPARE(rows->rowCount(), newest + 2);
        // The added row lies below the visible part, and its cells can be grabbed only once they
        // are in view.
        table->scrollToBottom();
        const QModelIndex ownTime = rows->index(newest + 1, 0);
        QVERIFY(table->viewport()->rect().contains(table->visualRect(ownTime)));
        QVERIFY2(ownTime.data().toString().endsWith(QStringLiteral(" unit clock")), qPrintable(ownTime.data().toString()));
        for (int column = 0; column < 3; ++column) {
            const QString cut = cellReadsWhole(table, rows->index(newest + 1, column));
            QVERIFY2(cut.isEmpty(), qPrintable(cut));
        }
    }

    // The crew changes the unit while reading the table, and again.
    for (int step = 1; step <= 3; ++step) {
        // Steps through the other two units and back to the first: starting from 1 it takes 2, 0
        // and 1.
        const int next = (unit + step) % 3;
        options->setScalesDepth(next);
        // These two rows lie just above the own-clock mark, near the bottom the table was scrolled
        // to. Text and pixels are both checked, because a column width fitted to one unit could
        // cut the longer text of the next.
        for (int r : {newest - 1, newest}) {
            QCOMPARE(rows->index(r, 1).data().toString(), depths.at(next));
            const QString cut = cellReadsWhole(table, rows->index(r, 1));
            QVERIFY2(cut.isEmpty(), qPrintable(cut));
        }
    }
}

// The screens and the main window are widgets, so this test needs the full application object.
QTEST_MAIN(tst_eshistoryscreen)
#include "tst_eshistoryscreen.moc"
