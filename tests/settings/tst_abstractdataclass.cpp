/*
 * Checks how AbstractDataClass joins the settings objects to the send path. Constructing a minimal
 * subclass must register the settings types with QMetaType and relay texts from the
 * SerializableClass hub to the parseData signal. The tests emit on that hub directly, then through
 * a DemoSetup object, and finally show that the four signal hubs are distinct. QtTest runs the
 * slots in declaration order, and the registration test has to come first.
 */
#include "instrument/cu_r550_setup.h"
#include "nmea/nmeahandler.h"
#include "settings/abstractdataclass.h"
#include "settings/signalemitter.h"
#include "support/demosettings.h"
#include "support/testworkdir.h"

#include <QSignalSpy>
#include <QSet>
#include <QtTest>

namespace {

// Stubs the creation hook and the three getters, so the tests see only what constructing the base
// class sets up.
class DataRoot : public AbstractDataClass
{
    Q_OBJECT

public:
    using AbstractDataClass::AbstractDataClass;
    void createDataObjects() override {}
    SetupSerializableClass *getSetupData() override { return nullptr; }
    RuntimeSerializableClass *getRuntimeData() override { return nullptr; }
    LocalSerializableClass *getLocalSetupData() override { return nullptr; }
};

} // namespace

class tst_abstractdataclass : public QObject
{
    Q_OBJECT

private slots:
    void registersTheSettingsTypes();
    void settingsTextsLeaveAsPvrlavg();
    void hubsAreSeparateProcessWideObjects();

private:
    TestWorkDir m_workDir;
};

void tst_abstractdataclass::registersTheSettingsTypes()
{
    // Holds only while no AbstractDataClass has been built in this process, because type
    // registration is global. A slot that creates a DataRoot must not be placed before this one.
    QCOMPARE(QMetaType::type("SetupSerializableClass"), int(QMetaType::UnknownType));
    DataRoot root;
    DataRoot second;
    for (const char *name : {"SerializableClass", "SerializableClass*", "RuntimeSerializableClass",
                             "RuntimeSerializableClass*", "LocalSerializableClass", "LocalSerializableClass*",
                             "SetupSerializableClass", "SetupSerializableClass*", "CU_R550_Setup",
                             "CU_R550_Setup*"})
        QVERIFY2(QMetaType::type(name) != QMetaType::UnknownType, name);
    // Qt sets this flag only if the full class definition was visible where the pointer type was
    // registered; a forward declaration is not enough.
    QVERIFY(QMetaType::typeFlags(QMetaType::type("SetupSerializableClass*")) & QMetaType::PointerToQObject);
    QCOMPARE(QMetaType::metaObjectForType(QMetaType::type("SetupSerializableClass*")),
             &SetupSerializableClass::staticMetaObject);
    QCOMPARE(QMetaType::metaObjectForType(QMetaType::type("CU_R550_Setup*")), &CU_R550_Setup::staticMetaObject);
}

void tst_abstractdataclass::settingsTextsLeaveAsPvrlavg()
{
    DataRoot root;
    QSignalSpy parsed(&root, &AbstractDataClass::parseData);

    emit SerializableClass::signalEmitter()->signalEmitString(QStringLiteral("Type_Setup,SingleProperty,A,B=1"));
    // The count is already 1 because the relay is synchronous; no event loop runs here.
    QCOMPARE(parsed.count(), 1);
    QCOMPARE(parsed.at(0).at(0).toString(), QStringLiteral("Type_Setup,SingleProperty,A,B=1"));
    QCOMPARE(parsed.at(0).at(1).toString(), QStringLiteral("PVRLAVG"));
    QCOMPARE(parsed.at(0).at(2).toStringList(), QStringList());

    const QStringList sfis{QStringLiteral("SD0002"), QStringLiteral("SD0001")};
    emit SerializableClass::signalEmitter()->signalSerializedSetupAndDestinationSfis(QStringLiteral("Type_Setup,X=1"),
                                                                                     sfis);
    QCOMPARE(parsed.count(), 2);
    QCOMPARE(parsed.at(1).at(1).toString(), QStringLiteral("PVRLAVG"));
    QCOMPARE(parsed.at(1).at(2).toStringList(), sfis);

    // Mark strings use the same hub but must not reach parseData, so the count stays at 2.
    emit SerializableClass::signalEmitter()->signalMarkString(QStringLiteral("ManualMark"));
    QCOMPARE(parsed.count(), 2);

    // From a settings object to the send path.
    DemoSetup setup(nullptr, QStringLiteral("DemoSetup"));
    setup.getLimits()->setHigh(9.75);
    // The nested object writes the whole path from its owner down: DemoSetup, Limits, High.
    // Exactly one text may result from setHigh and this call together, taking the count from 2 to
    // 3.
    setup.getLimits()->serializeSingleProperty(QStringLiteral("High"));
    QCOMPARE(parsed.count(), 3);
    QCOMPARE(parsed.at(2).at(0).toString(), QStringLiteral("Type_Setup,SingleProperty,DemoSetup,Limits,High=9.75"));
}

void tst_abstractdataclass::hubsAreSeparateProcessWideObjects()
{
    SignalEmitter *settingsHub = SerializableClass::signalEmitter();
    SignalEmitter *sentenceHub = NmeaHandler::getSignalEmitter();
    // The set drops equal pointers, so two accessors sharing one hub would give a size of 3.
    const QSet<SignalEmitter *> hubs{settingsHub, sentenceHub, propertyInfoSignalEmitter(),
                                     buttonSignalEmitter()};
    QCOMPARE(hubs.size(), 4);
    QVERIFY(!hubs.contains(nullptr));
    QCOMPARE(SerializableClass::signalEmitter(), settingsHub);
    QCOMPARE(NmeaHandler::getSignalEmitter(), sentenceHub);
    QCOMPARE(propertyInfoSignalEmitter(), propertyInfoSignalEmitter());
    QCOMPARE(buttonSignalEmitter(), buttonSignalEmitter());
    QCOMPARE(settingsHub->parent(), static_cast<QObject *>(nullptr));

    Port received = Serial_1;
    QString id;
    connect(sentenceHub, &SignalEmitter::signalNmeaMessageTypeAndPortAndId, this,
            [&](const QString &, Port port, const QString &sentId) {
                received = port;
                id = sentId;
            });
    emit sentenceHub->signalNmeaMessageTypeAndPortAndId(QStringLiteral("DPT"), UDP, QStringLiteral("7"));
    QCOMPARE(received, UDP);
    // Pins the number behind UDP, so renumbering the enum fails here.
    QCOMPARE(int(received), 3);
    QCOMPARE(id, QStringLiteral("7"));
}

QTEST_GUILESS_MAIN(tst_abstractdataclass)
#include "tst_abstractdataclass.moc"
