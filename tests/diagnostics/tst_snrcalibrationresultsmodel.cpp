/*
 * Checks the table model for SNR calibration results, which turns strings of the form
 * old_new_letter_comment into rows of four cells. setResult() identifies a row by channel number
 * and a flag that is true for the low frequency; it adds, updates or removes that row depending on
 * the string. The tests feed in strings and read back cells, headers, tints and the flag for
 * unacceptable results. Changes take effect inside the call, so no event loop is needed.
 */
#include "diagnostics/snrcalibrationresultsmodel.h"

#include <QBrush>
#include <QColor>
#include <QtTest>

namespace {

// Reads the display texts of one row over all columns, so a comparison also fails if the number of
// columns changes.
QStringList rowTexts(const SnrCalibrationResultsModel &model, int row)
{
    QStringList texts;
    for (int column = 0; column < model.columnCount(); ++column)
        texts << model.data(model.index(row, column)).toString();
    return texts;
}

QStringList rowHeaders(const SnrCalibrationResultsModel &model)
{
    QStringList headers;
    for (int row = 0; row < model.rowCount(); ++row)
        headers << model.headerData(row, Qt::Vertical).toString();
    return headers;
}

} // namespace

class tst_snrcalibrationresultsmodel : public QObject
{
    Q_OBJECT

private slots:
    void newModelHasHeadersOnly();
    void resultStrings_data();
    void resultStrings();
    void noResultRemovesTheRow();
    void rowsComeInKeyOrder();
    void shortStringChangesOnlyTheHeaderTexts();
    void clearThenOneResult();
};

void tst_snrcalibrationresultsmodel::newModelHasHeadersOnly()
{
    SnrCalibrationResultsModel model;
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(model.columnCount(), 4);
    QStringList headers;
    // Asks for one section more than there are columns; the fifth gives an invalid value, which
    // turns into the null string expected last.
    for (int section = 0; section < 5; ++section)
        headers << model.headerData(section, Qt::Horizontal).toString();
    QCOMPARE(headers, (QStringList{"Old SNR", "New SNR", "Status", "Comment", QString()}));
    QVERIFY(!model.headerData(0, Qt::Horizontal, Qt::FontRole).isValid());
    QVERIFY(!model.hasUnacceptableResult());
    // With no rows index(0, 0) is itself invalid, and data() has to cope with that.
    QVERIFY(!model.data(model.index(0, 0)).isValid());
}

// The letter selects status and tint: G Good, D Decent, P Poor, U Unacceptable. Dots in the
// comment become spaces, so Bottom.lost reads "Bottom lost". An empty cell list means that no row
// is expected.
void tst_snrcalibrationresultsmodel::resultStrings_data()
{
    QTest::addColumn<QString>("result");
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QColor>("tint");
    QTest::addColumn<bool>("unacceptable");

    // Fully transparent: the tint of a Good status and of cells outside the status column.
    const QColor clear(0, 0, 0, 0);
    QTest::newRow("default run result") << QStringLiteral("37.0_00.0_U_Bottom.lost")
                                        << QStringList{"37.0", "00.0", "Unacceptable", "Bottom lost"}
                                        << QColor(255, 0, 0, 90) << true;
    QTest::newRow("good") << QStringLiteral("12.0_30.5_G_All.fine.now")
                          << QStringList{"12.0", "30.5", "Good", "All fine now"} << clear << false;
    QTest::newRow("decent") << QStringLiteral("1_2_D_x") << QStringList{"1", "2", "Decent", "x"}
                            << QColor(255, 255, 102, 35) << false;
    QTest::newRow("poor") << QStringLiteral("1_2_P_x") << QStringList{"1", "2", "Poor", "x"}
                          << QColor(255, 128, 0, 75) << false;
    QTest::newRow("five fields use the first four")
        << QStringLiteral("3_4_G_a.b_extra") << QStringList{"3", "4", "Good", "a b"} << clear << false;
    // Splitting keeps empty parts: "__P_" still has four fields, of which only the letter is
    // filled.
    QTest::newRow("empty fields kept") << QStringLiteral("__P_") << QStringList{"", "", "Poor", ""}
                                       << QColor(255, 128, 0, 75) << false;
    // Four fields but the letter N, which stands for no result and gives no row.
    QTest::newRow("saved default is no result") << QStringLiteral("37.0_37.0_N_Bottom.lost") << QStringList()
                                                << clear << false;
    QTest::newRow("lower-case letter is no result") << QStringLiteral("1_2_g_x") << QStringList() << clear
                                                    << false;
    // Fewer than four fields are not taken as a result, so a new model stays empty.
    QTest::newRow("three fields") << QStringLiteral("00.0_N_00.0") << QStringList() << clear << false;
}

void tst_snrcalibrationresultsmodel::resultStrings()
{
    QFETCH(QString, result);
    QFETCH(QStringList, cells);
    QFETCH(QColor, tint);
    QFETCH(bool, unacceptable);

    SnrCalibrationResultsModel model;
    model.setResult(1, true, QStringLiteral("50 kHz"), QStringLiteral("Fwd "), result);
    QCOMPARE(model.rowCount(), cells.isEmpty() ? 0 : 1);
    QCOMPARE(model.hasUnacceptableResult(), unacceptable);
    // The remaining checks read row 0, which exists only when a result was accepted.
    if (cells.isEmpty())
        return;
    QCOMPARE(rowTexts(model, 0), cells);
    // The header joins position and frequency. The blank before the slash comes from the position
    // text "Fwd " itself.
    QCOMPARE(model.headerData(0, Qt::Vertical).toString(), QStringLiteral("Fwd / 50 kHz"));
    // Only the status cell, column 2, is tinted; column 0 stays transparent whatever the rating.
    QCOMPARE(model.data(model.index(0, 2), Qt::BackgroundRole).value<QBrush>().color(), tint);
    QCOMPARE(model.data(model.index(0, 0), Qt::BackgroundRole).value<QBrush>().color(), QColor(0, 0, 0, 0));
    QCOMPARE(model.data(model.index(0, 3), Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
    QVERIFY(!model.data(model.index(0, 4)).isValid());
    QVERIFY(!model.data(model.index(0, 1), Qt::ToolTipRole).isValid());
}

void tst_snrcalibrationresultsmodel::noResultRemovesTheRow()
{
    SnrCalibrationResultsModel model;
    model.setResult(2, false, QStringLiteral("200 kHz"), QStringLiteral("Aft "), QStringLiteral("37.0_00.0_U_x"));
    model.setResult(1, true, QStringLiteral("50 kHz"), QStringLiteral("Fwd "), QStringLiteral("37.0_00.0_G_x"));
    QCOMPARE(model.rowCount(), 2);
    QVERIFY(model.hasUnacceptableResult());

    // The same channel and flag with an N string removes the row just added. The unacceptable flag
    // goes with it, because the row that is left is Good.
    model.setResult(2, false, QStringLiteral("200 kHz"), QStringLiteral("Aft "),
                    QStringLiteral("37.0_37.0_N_Bottom.lost"));
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(rowTexts(model, 0).at(2), QStringLiteral("Good"));
    QVERIFY(!model.hasUnacceptableResult());
}

void tst_snrcalibrationresultsmodel::rowsComeInKeyOrder()
{
    SnrCalibrationResultsModel model;
    // Each of the three additions resets the model once, within the call.
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    // Entered as 2 low, 1 low, 1 high but listed as 1 high, 1 low, 2 low. Rows sort by channel and
    // then by the flag, where false, the high frequency, comes before true.
    model.setResult(2, true, QStringLiteral("50 kHz"), QStringLiteral("Aft "), QStringLiteral("1_1_G_c2low"));
    model.setResult(1, true, QStringLiteral("50 kHz"), QStringLiteral("Fwd "), QStringLiteral("1_1_G_c1low"));
    model.setResult(1, false, QStringLiteral("200 kHz"), QStringLiteral("Fwd "), QStringLiteral("1_1_G_c1high"));
    QCOMPARE(resets.count(), 3);
    QCOMPARE(rowHeaders(model), (QStringList{"Fwd / 200 kHz", "Fwd / 50 kHz", "Aft / 50 kHz"}));
    QCOMPARE(rowTexts(model, 0).at(3), QStringLiteral("c1high"));
    QCOMPARE(rowTexts(model, 2).at(3), QStringLiteral("c2low"));
    QVERIFY(!model.headerData(3, Qt::Vertical).isValid());
}

void tst_snrcalibrationresultsmodel::shortStringChangesOnlyTheHeaderTexts()
{
    SnrCalibrationResultsModel model;
    model.setResult(1, true, QStringLiteral("50 kHz"), QStringLiteral("Fwd "), QStringLiteral("30_31_D_ok"));
    // "99_N" has only two fields, so the earlier figures stay while the position and frequency
    // texts are replaced. A full string with N would have removed the row instead.
    model.setResult(1, true, QStringLiteral("200 kHz"), QStringLiteral("Port "), QStringLiteral("99_N"));
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(rowTexts(model, 0), (QStringList{"30", "31", "Decent", "ok"}));
    QCOMPARE(model.headerData(0, Qt::Vertical).toString(), QStringLiteral("Port / 200 kHz"));

    // An absent row stays absent.
    model.setResult(2, true, QStringLiteral("50 kHz"), QStringLiteral("Aft "), QStringLiteral("1_2_3"));
    QCOMPARE(model.rowCount(), 1);
}

void tst_snrcalibrationresultsmodel::clearThenOneResult()
{
    SnrCalibrationResultsModel model;
    model.setResult(1, true, QStringLiteral("50 kHz"), QStringLiteral("Fwd "), QStringLiteral("1_1_U_a"));
    model.setResult(2, false, QStringLiteral("200 kHz"), QStringLiteral("Aft "), QStringLiteral("1_1_G_b"));
    // Clearing drops the rows and the unacceptable state that came from channel 1.
    model.clearResults();
    QCOMPARE(model.rowCount(), 0);
    QVERIFY(!model.hasUnacceptableResult());
    // Reuses a key that existed before clearing: one new row appears, and nothing of the old
    // results returns with it.
    model.setResult(2, false, QStringLiteral("200 kHz"), QStringLiteral("Aft "), QStringLiteral("1_1_P_c"));
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(rowTexts(model, 0), (QStringList{"1", "1", "Poor", "c"}));
}

// Runs without an application object, which is enough because nothing here waits for events or
// creates widgets.
QTEST_APPLESS_MAIN(tst_snrcalibrationresultsmodel)
#include "tst_snrcalibrationresultsmodel.moc"
