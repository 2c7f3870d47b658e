/*
 * Tests the two ways in which DigitalFontSize differs from the other properties of
 * ESRuntimeScreenSetup: it signals only on a change, and it has no setter that can be called by
 * name through the meta-object.
 */
#include "instrument/esruntimescreensetup.h"
#include "support/testworkdir.h"

#include <QSignalSpy>
#include <QtTest>

class tst_esruntimescreensetup : public QObject
{
    Q_OBJECT

private slots:
    void repeatedWritesSignalExceptFontSize();
    void everyPropertyButFontSizeHasAnInvokableSetter();
};

void tst_esruntimescreensetup::repeatedWritesSignalExceptFontSize()
{
    TestWorkDir dir;
    ESRuntimeScreenSetup setup(nullptr, QStringLiteral("RuntimeScreenSetupA"));
    setup.setDefaultValuesFromClassInfo(QStringList());
    QSignalSpy picSpeed(&setup, &ESRuntimeScreenSetup::PicSpeedChanged);
    QSignalSpy fontSize(&setup, &ESRuntimeScreenSetup::DigitalFontSizeChanged);

    QVERIFY(setup.setProperty("PicSpeed", 2));
    QVERIFY(setup.setProperty("PicSpeed", 2));
    QCOMPARE(picSpeed.count(), 2);

    QVERIFY(setup.setProperty("DigitalFontSize", 1));
    // The class-info defaults already left the size at 1, so this write changes nothing.
    QCOMPARE(fontSize.count(), 0);
    QVERIFY(setup.setProperty("DigitalFontSize", 3));
    QCOMPARE(fontSize.count(), 1);
    QCOMPARE(setup.getDigitalFontSize(), 3);
}

void tst_esruntimescreensetup::everyPropertyButFontSizeHasAnInvokableSetter()
{
    const QMetaObject &meta = ESRuntimeScreenSetup::staticMetaObject;
    int invokable = 0;
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i) {
        const QByteArray name = meta.property(i).name();
        // The meta-object lists only slots, signals and invokable methods, so an ordinary C++
        // setter gives -1 here.
        const int index = meta.indexOfMethod("set" + name + "(int)");
        if (name == "DigitalFontSize") {
            QCOMPARE(index, -1);
            continue;
        }
        QVERIFY2(index >= 0, name.constData());
        QCOMPARE(meta.method(index).methodType(), QMetaMethod::Method);
        ++invokable;
    }
    // Catches an added or removed property, which the loop alone would accept.
    QCOMPARE(invokable, 19);
}

QTEST_GUILESS_MAIN(tst_esruntimescreensetup)
#include "tst_esruntimescreensetup.moc"
