#include "app/softwareversion.h"

#include <QtTest>

class tst_softwareversion : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void parseAgainReplaces();
    void mainVersionsCompared_data();
    void mainVersionsCompared();
};

void tst_softwareversion::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("mainVersion");

    QTest::newRow("four components") << "SW-R557_1.1.0.9" << "1.1.0.9" << "1.1.0";
    QTest::newRow("five components cut to four") << "SW-R557_1.1.0.9.7" << "1.1.0.9" << "1.1.0";
    QTest::newRow("two components") << "SW-R557_1.2" << "1.2" << "1.2";
    // Without an underscore the text is taken whole: the main version keeps all four components
    // here, while the same numbers behind a prefix give 1.1.0.
    QTest::newRow("no underscore") << "1.1.0.9" << "1.1.0.9" << "1.1.0.9";
    // Only the first underscore splits, so B_ stays in both results.
    QTest::newRow("after the first underscore") << "A_B_1.2.3.4" << "B_1.2.3.4" << "B_1.2.3";
    QTest::newRow("empty") << "" << "" << "";
}

void tst_softwareversion::parse()
{
    QFETCH(QString, text);
    QFETCH(QString, version);
    QFETCH(QString, mainVersion);

    const SoftwareVersion parsed(text);
    QCOMPARE(parsed.getText(), text);
    QCOMPARE(parsed.getVersion(), version);
    QCOMPARE(parsed.getMainVersion(), mainVersion);
}

void tst_softwareversion::parseAgainReplaces()
{
    // The longer version comes first, so components left over from it would show up in the results
    // for 2.0.
    SoftwareVersion version(QStringLiteral("SW-R557_1.1.0.9"));
    version.parse(QStringLiteral("2.0"));
    QCOMPARE(version.getText(), QStringLiteral("2.0"));
    QCOMPARE(version.getVersion(), QStringLiteral("2.0"));
    QCOMPARE(version.getMainVersion(), QStringLiteral("2.0"));
}

void tst_softwareversion::mainVersionsCompared_data()
{
    QTest::addColumn<QString>("other");
    QTest::addColumn<bool>("compatible");

    QTest::newRow("last component differs") << "SW-R557_1.1.0.10" << true;
    QTest::newRow("third component differs") << "SW-R557_1.1.1.9" << false;
    // The part in front of the underscore does not count.
    QTest::newRow("other part number") << "SW-R999_1.1.0.3" << true;
}

void tst_softwareversion::mainVersionsCompared()
{
    QFETCH(QString, other);
    QFETCH(bool, compatible);

    const SoftwareVersion own(QStringLiteral("SW-R557_1.1.0.9"));
    QCOMPARE(own.getMainVersion() == SoftwareVersion(other).getMainVersion(), compatible);
}

QTEST_GUILESS_MAIN(tst_softwareversion)
#include "tst_softwareversion.moc"
