/*
 * Builds presentation trees over small settings and runtime objects and checks what ends up in
 * them. A tree reads the class info of its source object, takes the type piece of each description
 * and creates a matching property info, or throws a text that the tests compare word for word. The
 * helper classes differ mainly in their class info, each arranged to reach one outcome. Source
 * objects are created before the trees over them and outlive them. The runtime tree can also take
 * infos from a setup and a local tree, which it then shares with them.
 */
#include "instrument/esdataclass.h"
#include "presentation/abstractdatainfoclass.h"
#include "presentation/bottombarsdatainfo.h"
#include "presentation/enumwithdifferentunitspropertyinfo.h"
#include "presentation/runtimedatainfo.h"
#include "presentation/runtimepropertywithangleinfo.h"
#include "presentation/setupdatainfo.h"
#include "presentation/valuefromenumpropertyinfo.h"
#include "settings/localserializableclass.h"
#include "settings/runtimeserializableclass.h"
#include "settings/setupserializableclass.h"
#include "support/testworkdir.h"
#include "support/throwntext.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

// A settings object whose one value is described by the test.
class Described : public SetupSerializableClass
{
    Q_OBJECT
    Q_PROPERTY(int Mode READ getMode WRITE setMode NOTIFY ModeChanged)

public:
    // The derived classes keep this object name, so lookups in their trees ask for Described and
    // not for the name of the C++ class.
    Described() : SetupSerializableClass(nullptr, QStringLiteral("Described")) {}
    int getMode() const { return m_mode; }
    void setMode(int value) { m_mode = value; emit ModeChanged(value); }

signals:
    void ModeChanged(int value);

private:
    int m_mode = 0;
};

// The class info on the subclass describes a property declared in its base. The type sits in the
// middle of the text and is written in mixed case on purpose.
class CapitalisedType : public Described
{
    Q_OBJECT
    Q_CLASSINFO("Mode", "name=Mode unit=m measurement=depth changeable=true type=EnumWithDifferentUnits enumList=5;10 "
                        "enumListMeters=5;10 enumListFeet=15;30 enumListFathoms=2;5")
public:
    CapitalisedType() = default;
};

// Has a description that lacks the type piece, so extracting the type fails before an info class
// can be chosen.
class NoType : public Described
{
    Q_OBJECT
    Q_CLASSINFO("Mode", "name=Mode enumList=a;b")
public:
    NoType() = default;
};

// Inherits the Mode property but has no class info for it here or in the base, and is expected to
// fail with the same text as a description without a type.
class NoDescription : public Described
{
    Q_OBJECT
public:
    NoDescription() = default;
};

// The type piece exists but holds nothing. That gets past the extraction and fails one step later,
// where the info class is chosen, so the error differs from the one for NoType.
class EmptyType : public Described
{
    Q_OBJECT
    Q_CLASSINFO("Mode", "type= name=Mode enumList=a;b")
public:
    EmptyType() = default;
};

// Offers nothing but the objectName that it inherits from QObject, which must not turn into a
// node.
class NoProperties : public SetupSerializableClass
{
    Q_OBJECT
public:
    NoProperties() : SetupSerializableClass(nullptr, QStringLiteral("NoProperties")) {}
};

// A value following a choice, with and without the choice.
class RangePair : public LocalSerializableClass
{
    Q_OBJECT
    Q_CLASSINFO("SpanValue", "type=valueFromEnum name=SpanValue validator=float;0;6000")
    Q_CLASSINFO("Span", "type=enum name=Span enumList=10;20;50")
    Q_PROPERTY(double SpanValue READ getSpanValue WRITE setSpanValue NOTIFY SpanValueChanged)
    Q_PROPERTY(int Span READ getSpan WRITE setSpan NOTIFY SpanChanged)

public:
    RangePair() : LocalSerializableClass(nullptr, QStringLiteral("RangePair"))
    {
        // Span is marked valid here and SpanValue is not; the value is still expected to receive
        // 50.0 when the choice changes.
        setPropertyValid(QStringLiteral("Span"), true);
    }
    double getSpanValue() const { return m_spanValue; }
    void setSpanValue(double value) { m_spanValue = value; emit SpanValueChanged(value); }
    int getSpan() const { return m_span; }
    void setSpan(int value) { m_span = value; emit SpanChanged(value); }

signals:
    void SpanValueChanged(double value);
    void SpanChanged(int value);

private:
    double m_spanValue = 0.0;
    int m_span = 0;
};

// Has the value half of a pair and no enumeration Span to go with it, so building the tree must
// fail when the pairs are connected.
class LoneValue : public LocalSerializableClass
{
    Q_OBJECT
    Q_CLASSINFO("SpanValue", "type=valueFromEnum name=SpanValue validator=float;0;6000")
    Q_PROPERTY(double SpanValue READ getSpanValue WRITE setSpanValue)

public:
    LoneValue() : LocalSerializableClass(nullptr, QStringLiteral("LoneValue")) {}
    double getSpanValue() const { return 0.0; }
    void setSpanValue(double) {}
};

// A small runtime object: a hidden value, one whose hiding text is misspelt,
// and a combined value with its angle.
class Motion : public RuntimeSerializableClass
{
    Q_OBJECT
    Q_CLASSINFO("Course", "type=runtime name=Course unit=°")
    Q_CLASSINFO("Drift", "type=runtime name=Drift shownOnSideInfo=false")
    Q_CLASSINFO("Set", "type=runtime name=Set shownOnSideInfo=False")
    Q_CLASSINFO("Track", "type=runtime name=Track angleProperty=Course")
    Q_PROPERTY(double Course READ getCourse WRITE setCourse NOTIFY CourseChanged)
    Q_PROPERTY(double Drift READ getZero WRITE setIgnored)
    Q_PROPERTY(double Set READ getZero WRITE setIgnored)
    Q_PROPERTY(double Track READ getZero WRITE setIgnored)

public:
    // Course stores its value and notifies, because the angle of Track follows it. Drift, Set and
    // Track share a getter that returns zero and a setter that ignores its argument, since the
    // tests look at just their descriptions.
    Motion() : RuntimeSerializableClass(nullptr, QStringLiteral("Motion")) {}
    double getCourse() const { return m_course; }
    void setCourse(double value) { m_course = value; emit CourseChanged(value); }
    double getZero() const { return 0.0; }
    void setIgnored(double) {}

signals:
    void CourseChanged(double value);

private:
    double m_course = 0.0;
};

// The angle names a property that the class does not have, which is found out while the tree is
// being built.
class BadAngle : public RuntimeSerializableClass
{
    Q_OBJECT
    Q_CLASSINFO("Track", "type=runtime name=Track angleProperty=Nowhere")
    Q_PROPERTY(double Track READ getZero WRITE setIgnored)

public:
    BadAngle() : RuntimeSerializableClass(nullptr, QStringLiteral("BadAngle")) {}
    double getZero() const { return 0.0; }
    void setIgnored(double) {}
};

// Describes its property with a type that belongs to setup trees, which the runtime tree has to
// refuse.
class SetupTyped : public RuntimeSerializableClass
{
    Q_OBJECT
    Q_CLASSINFO("Track", "type=value name=Track validator=int;0;1")
    Q_PROPERTY(double Track READ getZero WRITE setIgnored)

public:
    SetupTyped() : RuntimeSerializableClass(nullptr, QStringLiteral("SetupTyped")) {}
    double getZero() const { return 0.0; }
    void setIgnored(double) {}
};

// Names settings of two trees for insertion.
class Listing : public RuntimeSerializableClass
{
    Q_OBJECT
    Q_CLASSINFO("SetupInformation", "Span,RangePair;Mode,Described")
public:
    // The class info above holds pairs of property and object name, parted by semicolons: Span of
    // RangePair, then Mode of Described. The class has no properties of its own, so what its tree
    // lists comes from these pairs.
    Listing() : RuntimeSerializableClass(nullptr, QStringLiteral("Listing")) {}
};

// Its description is acceptable to a runtime tree; the error comes from BottomBarsDataInfo, which
// does not create simple properties.
class BarsWithValue : public RuntimeSerializableClass
{
    Q_OBJECT
    Q_CLASSINFO("Track", "type=runtime name=Track")
    Q_PROPERTY(double Track READ getZero WRITE setIgnored)

public:
    BarsWithValue() : RuntimeSerializableClass(nullptr, QStringLiteral("BarsWithValue")) {}
    double getZero() const { return 0.0; }
    void setIgnored(double) {}
};

} // namespace

// Tree nodes over small settings objects: the class chosen from the type, the
// build errors, pairing, hidden runtime values, angles and inserted infos.
class tst_serializableclassinfo : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void typeChoosesTheClass();
    void buildErrors();
    void typeExtraction();
    void nodeWithoutProperties();
    void valueFollowsItsPairedChoice();
    void runtimeTreeHidesAndWiresAngles();
    void insertedSetupInfos();

private:
    TestWorkDir m_workDir;
};

void tst_serializableclassinfo::initTestCase()
{
    QVERIFY(m_workDir.isValid());
    // Runs ahead of the first tree, since the tests after it build trees from type names held in
    // text.
    AbstractDataInfoClass::registerMetaTypes();
    ESDataClass::getInstance();
}

void tst_serializableclassinfo::typeChoosesTheClass()
{
    // The type piece need not come first, and its value is tested in any case.
    CapitalisedType capitalised;
    SetupDataInfo tree(&capitalised, nullptr);
    // The lookup takes the property name first and the object name second.
    auto *info = tree.getPropertyInfo(QStringLiteral("Mode"), QStringLiteral("Described"));
    QVERIFY(qobject_cast<EnumWithDifferentUnitsPropertyInfo *>(info));
    // The list 15;30 from the description is split at the semicolon into two entries.
    QCOMPARE(qobject_cast<EnumWithDifferentUnitsPropertyInfo *>(info)->feetList(),
             (QStringList{QStringLiteral("15"), QStringLiteral("30")}));
    QVERIFY(tree.getEnumPropertyInfo(QStringLiteral("Mode"), QStringLiteral("Described")));
    // The same node is found as an enumeration and gives null as a value, so a caller can use the
    // typed lookups to tell the kinds apart.
    QVERIFY(!tree.getValuePropertyInfo(QStringLiteral("Mode"), QStringLiteral("Described")));
}

void tst_serializableclassinfo::buildErrors()
{
    NoType noType;
    NoDescription noDescription;
    EmptyType emptyType;
    // Two cases share this text: a description without a type, and no description at all.
    const QString noTypeError =
        QStringLiteral("no type specified for property info (SerializableClassInfo::propertyInfoType())");
    // The constructor builds the nodes and throws from there, so declaring the tree inside the
    // lambda is enough to provoke the error.
    QCOMPARE(thrownText([&] { SetupDataInfo tree(&noType, nullptr); }), noTypeError);
    QCOMPARE(thrownText([&] { SetupDataInfo tree(&noDescription, nullptr); }), noTypeError);
    QCOMPARE(thrownText([&] { SetupDataInfo tree(&emptyType, nullptr); }),
             QStringLiteral("wrong type of property info SetupDataInfo::createSimpleProperty"));

    SetupTyped setupTyped;
    QCOMPARE(thrownText([&] { RuntimeDataInfo tree(&setupTyped, nullptr, nullptr, nullptr); }),
             QStringLiteral("wrong type of property info RuntimeDataInfo::createSimpleProperty()"));
    BadAngle badAngle;
    // The expected text stops after the colon and the space, without the name that was not found.
    QCOMPARE(thrownText([&] { RuntimeDataInfo tree(&badAngle, nullptr, nullptr, nullptr); }),
             QStringLiteral("No such property in ES Runtime class: "));
    BarsWithValue bars;
    QCOMPARE(thrownText([&] { BottomBarsDataInfo tree(&bars, nullptr, nullptr, nullptr); }),
             QStringLiteral("BottomBarsDataInfo::createSimpleProperty not implemented"));
    LoneValue lone;
    QCOMPARE(thrownText([&] { SetupDataInfo tree(&lone, nullptr); }),
             QStringLiteral("wrong ValueFromEnum and Enum pair in "
                            "SetupDataInfo::connectAppropriateEnumAndValuePropertyInfos()"));
    Listing listing;
    // With null for both the setup and the local tree there is no source in which Span could be
    // found.
    QCOMPARE(thrownText([&] { RuntimeDataInfo tree(&listing, nullptr, nullptr, nullptr); }),
             QStringLiteral("No such property in setup_info_source_class. (RuntimeDataInfo::insertSetupProperties())"));
}

void tst_serializableclassinfo::typeExtraction()
{
    // The piece is matched in upper case too, and its value ends at the second equals sign, so
    // TYPE=enum=x gives enum. Cutting it out leaves two of the three spaces that stood around it,
    // which the expected text below keeps.
    const QString description = QStringLiteral("name=Mode  TYPE=enum=x enumList=a;b");
    QCOMPARE(SerializableClassInfo::propertyInfoType(description), QStringLiteral("enum"));
    QCOMPARE(SerializableClassInfo::descriptionWithoutType(description), QStringLiteral("name=Mode  enumList=a;b"));
}

void tst_serializableclassinfo::nodeWithoutProperties()
{
    NoProperties empty;
    SetupDataInfo tree(&empty, nullptr);
    QVERIFY(!tree.hasChildInfos());
    QVERIFY(tree.dynamicPropertyNames().isEmpty());
    // objectName is a real Qt property of the source, yet the tree has no node for it.
    QVERIFY(!tree.getPropertyInfo(QStringLiteral("objectName"), QStringLiteral("NoProperties")));
}

void tst_serializableclassinfo::valueFollowsItsPairedChoice()
{
    RangePair pair;
    SetupDataInfo tree(&pair, nullptr);
    // The lookup returns the general value type, so the cast is what proves that the valueFromEnum
    // type chose the right class.
    auto *value = qobject_cast<ValueFromEnumPropertyInfo *>(
        tree.getValuePropertyInfo(QStringLiteral("SpanValue"), QStringLiteral("RangePair")));
    QVERIFY(value);
    EnumPropertyInfo *span = tree.getEnumPropertyInfo(QStringLiteral("Span"), QStringLiteral("RangePair"));
    // The partner has to be the very info the tree returns for Span, not a second one with the
    // same content.
    QCOMPARE(value->enumPartner(), span);
    QVERIFY(tree.getSetupPropertyInfo(QStringLiteral("Span"), QStringLiteral("RangePair")));

    // Indexes start at zero, so index 2 of 10;20;50 is 50, and it reaches the source object as the
    // SpanValue 50.0.
    span->setCurrentIndex(2);
    QCOMPARE(pair.getSpanValue(), 50.0);
}

void tst_serializableclassinfo::runtimeTreeHidesAndWiresAngles()
{
    Motion motion;
    RuntimeDataInfo tree(&motion, nullptr, nullptr, nullptr);
    // Drift is left out by shownOnSideInfo=false. Set stays in the list because its False has a
    // capital, so this comparison is sensitive to case, unlike that of the type.
    QCOMPARE(tree.propertyNames(),
             (QStringList{QStringLiteral("Course"), QStringLiteral("Set"), QStringLiteral("Track")}));
    // Hiding affects the list of names; the info itself is built and can still be looked up.
    QVERIFY(tree.getRuntimePropertyInfo(QStringLiteral("Drift")));
    // The runtime tree finds the property whatever object name is passed.
    QVERIFY(tree.getPropertyInfo(QStringLiteral("Drift"), QStringLiteral("AnyName")));
    // Track is the last name in the list, so the step to the next one wraps round to the first.
    QCOMPARE(tree.nextPropertyInfo(QStringLiteral("Track"))->name(), QStringLiteral("Course"));

    auto *track = qobject_cast<RuntimePropertyWithAngleInfo *>(tree.getRuntimePropertyInfo(QStringLiteral("Track")));
    QVERIFY(track);
    // Building the tree has already linked the angle; no setAngleProperty call is needed here.
    QCOMPARE(track->angleProperty(), tree.getRuntimePropertyInfo(QStringLiteral("Course")));
    QSignalSpy values(track, &PropertyInfo::valueChanged);
    // Track is not written. Its one signal shows that the change of Course is passed on through
    // the angle link.
    motion.setCourse(270.0);
    QCOMPARE(values.count(), 1);
}

void tst_serializableclassinfo::insertedSetupInfos()
{
    // The order of these locals matters: they are destroyed in reverse, so the runtime tree goes
    // before the two trees it borrows from, and those go before their source objects.
    RangePair local;
    CapitalisedType setup;
    SetupDataInfo localTree(&local, nullptr);
    SetupDataInfo setupTree(&setup, nullptr);
    Listing listing;
    RuntimeDataInfo tree(&listing, &setupTree, &localTree, nullptr);
    // The order follows the class info of Listing, although Span comes from the local tree and
    // Mode from the setup tree.
    QCOMPARE(tree.propertyNames(), (QStringList{QStringLiteral("Span"), QStringLiteral("Mode")}));
    // Both sides must be the same pointer. The info is filed under the name Listing here and under
    // RangePair in its own tree, so a change made through one is seen through the other.
    QCOMPARE(tree.getPropertyInfo(QStringLiteral("Span"), QStringLiteral("Listing")),
             localTree.getPropertyInfo(QStringLiteral("Span"), QStringLiteral("RangePair")));
    QCOMPARE(tree.getPropertyInfo(QStringLiteral("Mode"), QStringLiteral("Listing")),
             setupTree.getPropertyInfo(QStringLiteral("Mode"), QStringLiteral("Described")));
}

QTEST_MAIN(tst_serializableclassinfo)
#include "tst_serializableclassinfo.moc"
