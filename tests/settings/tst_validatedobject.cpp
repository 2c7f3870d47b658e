/*
 * Exercises ValidatedObject through two small subclasses: per-property valid and enabled flags,
 * the walks that set those flags across a tree of QObject children, and the ageing that withdraws
 * validity. Leaf has two writable properties and exposes the ageing step, while Container gives
 * the tree an inner node. Flags are set and read by property name, and a name without an entry
 * answers with a default. The last test covers a constructor that refuses its name by throwing.
 */
#include "settings/validatedobject.h"
#include "support/messagecapture.h"
#include "support/throwntext.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

class Leaf : public ValidatedObject
{
    Q_OBJECT
    Q_PROPERTY(int Depth READ getDepth WRITE setDepth NOTIFY DepthChanged)
    Q_PROPERTY(QString Source READ getSource WRITE setSource)

public:
    Leaf(QObject *parent, const QString &name) : ValidatedObject(parent, name) {}

    int getDepth() const { return m_depth; }
    // Emits even when the value is unchanged, so a setter call that writes the same depth back can
    // still be counted.
    void setDepth(int value) { m_depth = value; emit DepthChanged(value); }
    QString getSource() const { return m_source; }
    void setSource(const QString &value) { m_source = value; }

    // One call is one ageing step; no timer is involved here.
    void age() { increaseValidityCounters(); }

signals:
    void DepthChanged(int value);

private:
    int m_depth = 0;
    QString m_source;
};

class Container : public ValidatedObject
{
    Q_OBJECT
    Q_PROPERTY(int Own READ getOwn)

public:
    Container(QObject *parent, const QString &name) : ValidatedObject(parent, name) {}
    int getOwn() const { return 0; }
};

} // namespace

class tst_validatedobject : public QObject
{
    Q_OBJECT

private slots:
    void freshObjectAnswersDefaults();
    void setAllPropertiesValidChangesOnlyExistingEntries();
    void treeWalksFlagLeavesOnly();
    void ageingInvalidatesAfterLimitAndRunsSetter();
    void placeholderNameRefused();
};

void tst_validatedobject::freshObjectAnswersDefaults()
{
    Leaf leaf(nullptr, QStringLiteral("Leaf"));
    QCOMPARE(leaf.objectName(), QStringLiteral("Leaf"));
    QVERIFY(!leaf.isPropertyValid(QStringLiteral("Depth")));
    // An unknown name gets the same answer as a known property without an entry.
    QVERIFY(!leaf.isPropertyValid(QStringLiteral("NoSuchName")));
    QVERIFY(leaf.isPropertyEnabled(QStringLiteral("Depth")));

    leaf.setPropertyValid(QStringLiteral("Depth"), true);
    leaf.setPropertyEnabled(QStringLiteral("Depth"), false);
    QVERIFY(leaf.isPropertyValid(QStringLiteral("Depth")));
    QVERIFY(!leaf.isPropertyEnabled(QStringLiteral("Depth")));
    QVERIFY(!leaf.isPropertyValid(QStringLiteral("Source")));
    QVERIFY(leaf.isPropertyEnabled(QStringLiteral("Source")));
}

void tst_validatedobject::setAllPropertiesValidChangesOnlyExistingEntries()
{
    Leaf leaf(nullptr, QStringLiteral("Leaf"));
    leaf.setAllPropertiesValid(true);
    QVERIFY(!leaf.isPropertyValid(QStringLiteral("Depth")));

    // Even a false flag creates the entry, and the blanket call can then turn it on. Source has no
    // entry and stays invalid.
    leaf.setPropertyValid(QStringLiteral("Depth"), false);
    leaf.setAllPropertiesValid(true);
    QVERIFY(leaf.isPropertyValid(QStringLiteral("Depth")));
    QVERIFY(!leaf.isPropertyValid(QStringLiteral("Source")));
}

void tst_validatedobject::treeWalksFlagLeavesOnly()
{
    Container root(nullptr, QStringLiteral("Root"));
    // The children go on the heap because their parent deletes them; root itself lives on the
    // stack.
    auto *middle = new Container(&root, QStringLiteral("Middle"));
    auto *deep = new Leaf(middle, QStringLiteral("Deep"));
    auto *shallow = new Leaf(&root, QStringLiteral("Shallow"));

    // Unlike setAllPropertiesValid, this creates missing entries. It descends through middle to
    // deep, but objects with children get no flags of their own.
    root.initPropertyValidity(true);
    QVERIFY(deep->isPropertyValid(QStringLiteral("Depth")));
    QVERIFY(shallow->isPropertyValid(QStringLiteral("Source")));
    QVERIFY(!root.isPropertyValid(QStringLiteral("Own")));
    QVERIFY(!middle->isPropertyValid(QStringLiteral("Own")));
    QVERIFY(!deep->isPropertyValid(QStringLiteral("objectName")));

    root.initPropertyValidity(false);
    QVERIFY(!deep->isPropertyValid(QStringLiteral("Depth")));

    root.setAllPropertiesEnabled(false);
    QVERIFY(!deep->isPropertyEnabled(QStringLiteral("Depth")));
    QVERIFY(!shallow->isPropertyEnabled(QStringLiteral("Source")));
    QVERIFY(root.isPropertyEnabled(QStringLiteral("Own")));
}

void tst_validatedobject::ageingInvalidatesAfterLimitAndRunsSetter()
{
    Leaf leaf(nullptr, QStringLiteral("Leaf"));
    leaf.setDepth(7);
    leaf.setPropertyValid(QStringLiteral("Depth"), true);
    // Created after setDepth(7), so that emission is not counted.
    QSignalSpy changed(&leaf, &Leaf::DepthChanged);

    for (int i = 0; i < 9; ++i)
        leaf.age();
    // A fresh value at 9 puts the counter back to 0.
    leaf.setPropertyValid(QStringLiteral("Depth"), true);
    // Nine earlier steps plus these ten make 19, past the limit of 10, so validity here proves the
    // restart from 0.
    for (int i = 0; i < 10; ++i)
        leaf.age();
    QVERIFY(leaf.isPropertyValid(QStringLiteral("Depth")));
    QCOMPARE(changed.count(), 0);

    // The eleventh step takes the counter past 10. Calling by name needs the method to stay known
    // to the meta-object. Expiry runs the setter with the current value, hence one signal carrying
    // 7.
    QVERIFY(QMetaObject::invokeMethod(&leaf, "increaseValidityCounters"));
    QVERIFY(!leaf.isPropertyValid(QStringLiteral("Depth")));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toInt(), 7);

    leaf.setPropertyValid(QStringLiteral("Depth"), true);
    for (int i = 0; i < 10; ++i)
        leaf.age();
    QVERIFY(leaf.isPropertyValid(QStringLiteral("Depth")));
    leaf.age();
    QVERIFY(!leaf.isPropertyValid(QStringLiteral("Depth")));
}

void tst_validatedobject::placeholderNameRefused()
{
    QObject parent;
    parent.setObjectName(QStringLiteral("SetupRoot"));
    MessageCapture capture;
    const QString thrown = thrownText([&parent] { Leaf leaf(&parent, QStringLiteral("UNINITIALIZED")); });
    QCOMPARE(thrown, QStringLiteral("Object name not set for serializable class"));
    QCOMPARE(capture.messages(),
             QStringList{QStringLiteral("ValidatedObject::ValidatedObject - Object name not set for serializable "
                                        "class. Parent is: SetupRoot")});
    // When the constructor throws, the finished QObject base is destroyed and leaves its parent's
    // child list.
    QVERIFY(parent.children().isEmpty());
}

QTEST_GUILESS_MAIN(tst_validatedobject)
#include "tst_validatedobject.moc"
