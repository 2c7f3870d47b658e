/*
 * Checks the int, float and string fields that turn received text into a value, format it for
 * sending and lose validity when not refreshed. Table rows describe a field as a FieldSpec,
 * makeField builds it with its validator, and the test feeds it text or a value and compares
 * result, text and signals. Ageing depends on one timer shared by the fields, which TimerDriver
 * fires, so expiry is counted in ticks. Other tests cover ticking order, a field living in another
 * thread, copying between fields, and the QVariant and pointer-property forms. The timer test has
 * to run first, because it expects that no field has been built yet.
 */
#include "settings/floatvaluewithvalidity.h"
#include "settings/validatedfloatproperty.h"
#include "settings/validatedintproperty.h"
#include "settings/validatedstringproperty.h"
#include "support/busydeadline.h"
#include "support/messagecapture.h"
#include "support/timerdriver.h"

#include <QDoubleValidator>
#include <QIntValidator>
#include <QRegularExpressionValidator>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <limits>
#include <memory>

// Fields of a sentence as the NMEA engine declares them: pointer-typed properties.
class FieldHolder : public QObject
{
    Q_OBJECT
    Q_PROPERTY(ValidatedIntProperty *Satellites MEMBER satellites)
    Q_PROPERTY(ValidatedFloatProperty *Latitude MEMBER latitude)
    Q_PROPERTY(ValidatedStringProperty *NorthOrSouth MEMBER northOrSouth)

public:
    // Null until a test assigns them; the fields are then children of the holder, which deletes
    // them.
    ValidatedIntProperty *satellites = nullptr;
    ValidatedFloatProperty *latitude = nullptr;
    ValidatedStringProperty *northOrSouth = nullptr;
};

class tst_validatedproperty : public QObject
{
    Q_OBJECT

private slots:
    // Keep this slot first: Qt Test runs slots in declaration order, and the later ones build
    // fields and thereby the timer.
    void sharedTimerCreatedByFirstHolder();
    void receivedText_data();
    void receivedText();
    void sentText_data();
    void sentText();
    void invalidFieldText();
    void expiry_data();
    void expiry();
    void refreshRestartsTheCount();
    void ticksInConnectionOrder();
    void fieldInAnotherThreadTicksThere();
    void copyValueFrom();
    void copyFrom();
    void copyBetweenKindsIgnored();
    void variantForm();
    void floatValueWithFlag();
    void floatValueWithValidity();
    void pointerPropertyTypes();
};

namespace {

// Validators built as the sentence schema builds them.
QValidator *makeValidator(const QString &kind, const QString &text)
{
    // No text means no validator, which leaves the field with its length, digit and null rules.
    if (text.isEmpty())
        return nullptr;
    QValidator *validator = nullptr;
    if (kind == "string") {
        validator = new QRegularExpressionValidator(QRegularExpression(text));
    } else {
        // A range is written "low;high", so "0;30" allows 0 to 30. Both parts must be present,
        // since bounds[1] is read unchecked. The 1000 decimals given to the real-number validator
        // keep the number of decimals from deciding a row.
        const QStringList bounds = text.split(';');
        if (kind == "int")
            validator = new QIntValidator(bounds[0].toInt(), bounds[1].toInt());
        else
            validator = new QDoubleValidator(bounds[0].toDouble(), bounds[1].toDouble(), 1000);
    }
    // Fixes the decimal point as the separator, whatever locale the machine running the tests
    // uses.
    validator->setLocale(QLocale(QLocale::English));
    return validator;
}

// Describes one field for a table row. Rows fill it by position: {"float", 0, 0, true, 4, 0, 1}
// means no fixed or maximum length, may be null, four digits before the point, no least number of
// decimals, one decimal sent.
struct FieldSpec
{
    // QVariant needs a default constructor to hold this type in a test table.
    FieldSpec() = default;
    // The order of the parameters is what the rows rely on, so a new one belongs at the end.
    // validityLimit is not among them and stays 10.
    FieldSpec(const QString &kind, int fixedLength = 0, int maxFieldLength = 0, bool canBeNull = true,
              int digitsBeforePoint = 0, int leastDecimals = 0, int sendDecimals = 1,
              const QString &validator = QString())
        : kind(kind), fixedLength(fixedLength), maxFieldLength(maxFieldLength), canBeNull(canBeNull),
          digitsBeforePoint(digitsBeforePoint), leastDecimals(leastDecimals), sendDecimals(sendDecimals),
          validator(validator)
    {
    }

    QString kind;
    // 0 switches the rule off. The sign is not counted, so "-005" fits a length of 3; in a real
    // number the point is counted on sending.
    int fixedLength = 0;
    // 0 means no maximum. The sign is left out here too: "-1234" fits a maximum of 4.
    int maxFieldLength = 0;
    // Decides the result for empty text: 1 when null is allowed, 2 when it is not.
    bool canBeNull = true;
    // Exact number of digits wanted before the point on receipt, and the zero-padded width on
    // sending; 0 switches it off.
    int digitsBeforePoint = 0;
    // Applies to received text and has no effect on sending: with 2, "12.30" is accepted and may
    // still go out as "12.3".
    int leastDecimals = 0;
    int sendDecimals = 1;
    // A pattern for "string", otherwise a "low;high" range.
    QString validator;
    int validityLimit = 10;
};

// Builds the field a row describes, without a parent, so the returned pointer is its owner. A kind
// other than "int" or "float" gives a string field.
std::unique_ptr<ValidatedProperty> makeField(const FieldSpec &spec)
{
    QValidator *validator = makeValidator(spec.kind, spec.validator);
    std::unique_ptr<ValidatedProperty> field;
    if (spec.kind == "int")
        field.reset(new ValidatedIntProperty(nullptr, validator, spec.fixedLength, spec.maxFieldLength,
                                             spec.canBeNull, spec.validityLimit));
    else if (spec.kind == "float")
        field.reset(new ValidatedFloatProperty(nullptr, validator, spec.fixedLength, spec.maxFieldLength,
                                               spec.canBeNull, spec.validityLimit, spec.digitsBeforePoint,
                                               spec.leastDecimals, spec.sendDecimals));
    else
        field.reset(new ValidatedStringProperty(nullptr, validator, spec.fixedLength, spec.maxFieldLength,
                                                spec.canBeNull, spec.validityLimit));
    // As a child of the field, the validator is deleted together with it and needs no owner of its
    // own.
    if (validator)
        validator->setParent(field.get());
    return field;
}

// A value that no row's text produces, so an unchanged field is recognised.
void setSentinel(ValidatedProperty *field)
{
    // setValue does not apply the rules for received text: 77 lies outside the "0;30" rows, yet
    // the field must count as valid afterwards.
    if (auto *i = qobject_cast<ValidatedIntProperty *>(field))
        i->setValue(77);
    else if (auto *f = qobject_cast<ValidatedFloatProperty *>(field))
        f->setValue(77.0);
    else
        qobject_cast<ValidatedStringProperty *>(field)->setValue("ZZ");
}

// Wraps the value in a QVariant so that one comparison serves the three kinds. The last cast is
// used unchecked, so the field has to be one of them.
QVariant valueOf(ValidatedProperty *field)
{
    if (auto *i = qobject_cast<ValidatedIntProperty *>(field))
        return i->value();
    if (auto *f = qobject_cast<ValidatedFloatProperty *>(field))
        return f->value();
    return qobject_cast<ValidatedStringProperty *>(field)->value();
}

// Returns null as long as no field has been built, so callers create a field before firing it.
QTimer *timer()
{
    return ValidatedProperty::validityTimer();
}

} // namespace

// Lets FieldSpec travel in a QVariant as a test column. It has to stand outside the unnamed
// namespace and before the first addColumn<FieldSpec>.
Q_DECLARE_METATYPE(FieldSpec)

void tst_validatedproperty::sharedTimerCreatedByFirstHolder()
{
    QCOMPARE(timer(), nullptr);
    ValidatedIntProperty first(nullptr, nullptr, 0, 0, true, 10);
    QTimer *shared = timer();
    QVERIFY(shared);
    QVERIFY(shared->isActive());
    // One tick per second makes a validity limit a number of seconds: with limit 10, the eleventh
    // tick withdraws validity.
    QCOMPARE(shared->interval(), 1000);
    QVERIFY(!shared->isSingleShot());
    // A field of another kind joins the existing timer instead of starting a second one.
    ValidatedStringProperty second(nullptr, nullptr, 0, 0, true, 10);
    QCOMPARE(timer(), shared);
}

// Result 0 is Accepted. In these rows 1 stands for empty text where null is allowed, 2 for text
// that gives no permitted value, and 3 for a wrong length or digit count. The "sent" column is
// read for accepted rows alone.
void tst_validatedproperty::receivedText_data()
{
    QTest::addColumn<FieldSpec>("spec");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("sent");

    // Leading zeros count as digits on receipt and are put back on sending: "005" is stored as 5
    // and leaves as "005".
    FieldSpec intFixed3{"int", 3};
    QTest::newRow("int fixed 3: 005") << intFixed3 << "005" << 0 << "005";
    QTest::newRow("int fixed 3: 05") << intFixed3 << "05" << 3 << "";
    QTest::newRow("int fixed 3: 0005") << intFixed3 << "0005" << 3 << "";
    QTest::newRow("int fixed 3: sign not counted") << intFixed3 << "-005" << 0 << "-005";

    // A maximum refuses the five digits of "12345" but does not pad: "12" is sent as "12".
    FieldSpec intMax4{"int", 0, 4};
    QTest::newRow("int max 4: 12345") << intMax4 << "12345" << 3 << "";
    QTest::newRow("int max 4: -1234") << intMax4 << "-1234" << 0 << "-1234";
    QTest::newRow("int max 4: 12") << intMax4 << "12" << 0 << "12";

    // "7" lies in the range but has one digit instead of two, hence 3. "31" has the right length
    // but exceeds 30, hence 2.
    FieldSpec satellites{"int", 2, 0, true, 0, 0, 1, "0;30"};
    QTest::newRow("satellites 07") << satellites << "07" << 0 << "07";
    QTest::newRow("satellites 7") << satellites << "7" << 3 << "";
    QTest::newRow("satellites above range") << satellites << "31" << 2 << "";

    FieldSpec intPlain{"int"};
    QTest::newRow("int empty, may be null") << intPlain << "" << 1 << "";
    // The empty text also breaks the fixed length of 1, yet the result is 2, so emptiness is
    // decided before length.
    FieldSpec quality{"int", 1, 0, false, 0, 0, 1, "0;8"};
    QTest::newRow("int empty, may not be null") << quality << "" << 2 << "";
    QTest::newRow("int garbled") << intPlain << "12a" << 2 << "";
    // The largest int is 2147483647; a larger number must be refused, not wrapped.
    QTest::newRow("int beyond 32 bits") << intPlain << "3000000000" << 2 << "";
    QTest::newRow("int real text") << intPlain << "1.5" << 2 << "";

    // "230.5" has three digits before the point and "05230.5" has five, so both miss the required
    // four. A minus sign does not count as a digit.
    FieldSpec latitude{"float", 0, 0, true, 4, 0, 1};
    QTest::newRow("latitude 5230.51") << latitude << "5230.51" << 0 << "5230.5";
    QTest::newRow("latitude 230.5") << latitude << "230.5" << 3 << "";
    QTest::newRow("latitude 05230.5") << latitude << "05230.5" << 3 << "";
    QTest::newRow("latitude negative") << latitude << "-5230.5" << 0 << "-5230.5";
    // With no least number of decimals the point may be missing; sending adds it and one decimal.
    QTest::newRow("latitude without point") << latitude << "5230" << 0 << "5230.0";

    // Decimals are counted as written, so "12.3" and "12.30" differ although their values are
    // equal.
    FieldSpec twoDecimals{"float", 0, 0, true, 0, 2, 1};
    QTest::newRow("least 2 decimals: 12.3") << twoDecimals << "12.3" << 3 << "";
    QTest::newRow("least 2 decimals: 12") << twoDecimals << "12" << 3 << "";
    QTest::newRow("least 2 decimals: 12.30") << twoDecimals << "12.30" << 0 << "12.3";
    // 500 breaks both rules: it has no decimals, which gives 3, and it exceeds 100, which gives 2.
    // Expecting 3 pins the order of the checks.
    QTest::newRow("digit rules before validator") << FieldSpec{"float", 0, 0, true, 0, 2, 1, "0;100"} << "500" << 3 << "";

    FieldSpec floatPlain{"float"};
    QTest::newRow("float garbled") << floatPlain << "abc" << 2 << "";
    QTest::newRow("float two points") << floatPlain << "1.2.3" << 2 << "";
    // Qt's text-to-double conversion accepts "nan" and "inf", so the field has to refuse them
    // itself.
    QTest::newRow("float nan") << floatPlain << "nan" << 2 << "";
    QTest::newRow("float inf") << floatPlain << "inf" << 2 << "";
    QTest::newRow("float empty, may be null") << floatPlain << "" << 1 << "";
    FieldSpec depthRange{"float", 0, 0, true, 0, 0, 1, "0;100"};
    // The double nearest to 50.55 lies slightly below it, so rounding to one decimal gives 50.5.
    QTest::newRow("float in validator range") << depthRange << "50.55" << 0 << "50.5";
    QTest::newRow("float above validator range") << depthRange << "101" << 2 << "";

    // "NS" fails on length before the pattern is tried, while "X" has the right length and fails
    // on the pattern.
    FieldSpec hemisphere{"string", 1, 0, true, 0, 0, 1, "[NS]{1,1}"};
    QTest::newRow("hemisphere N") << hemisphere << "N" << 0 << "N";
    QTest::newRow("hemisphere X") << hemisphere << "X" << 2 << "";
    QTest::newRow("hemisphere NS") << hemisphere << "NS" << 3 << "";
    QTest::newRow("string empty, may be null") << FieldSpec{"string"} << "" << 1 << "";
    QTest::newRow("string empty, may not be null") << FieldSpec{"string", 0, 0, false} << "" << 2 << "";
    // Spaces belong to the value and are not trimmed.
    QTest::newRow("string as received") << FieldSpec{"string"} << " a b " << 0 << " a b ";
}

void tst_validatedproperty::receivedText()
{
    QFETCH(FieldSpec, spec);
    QFETCH(QString, text);
    QFETCH(int, result);
    auto field = makeField(spec);
    setSentinel(field.get());
    const QVariant before = valueOf(field.get());
    // Connected after the sentinel is set, so the count starts at zero for the text under test.
    QSignalSpy changed(field.get(), &ValidatedProperty::valueChanged);

    QCOMPARE(field->setValueFromString(text), result);
    // Holds for both outcomes: an accepted text makes the field valid, and a refused one leaves
    // the sentinel's validity in place.
    QVERIFY(field->isValid());
    if (result == ValidatedProperty::Accepted) {
        QCOMPARE(changed.count(), 1);
        QTEST(field->toString(), "sent");
    } else {
        // A refused text changes nothing: no value, no validity, no signal.
        QCOMPARE(changed.count(), 0);
        QCOMPARE(valueOf(field.get()), before);
    }

    // The same on a field that was never set: a refused text must not make it valid.
    auto fresh = makeField(spec);
    QCOMPARE(fresh->setValueFromString(text), result);
    QCOMPARE(fresh->isValid(), result == ValidatedProperty::Accepted);
}

void tst_validatedproperty::sentText_data()
{
    QTest::addColumn<FieldSpec>("spec");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("sent");
    // Zeros fill up the digits and the sign goes in front, so -5 becomes "-005" with four
    // characters.
    QTest::newRow("int fixed 3, negative") << FieldSpec{"int", 3} << -5.0 << "-005";
    // The length pads a whole number but never shortens it, as dropping digits would change the
    // value.
    QTest::newRow("int fixed 3, longer not cut") << FieldSpec{"int", 3} << 1234.0 << "1234";
    // The magnitude 2147483648 does not fit an int, so formatting cannot rely on negating the
    // value as an int.
    QTest::newRow("int smallest, fixed") << FieldSpec{"int", 3} << double(std::numeric_limits<int>::min())
                                         << "-2147483648";
    QTest::newRow("int plain") << FieldSpec{"int"} << -42.0 << "-42";
    QTest::newRow("latitude 5230.51") << FieldSpec{"float", 0, 0, true, 4, 0, 1} << 5230.51 << "5230.5";
    // 12.34 becomes "12.3" with one decimal, and the part before the point is padded to four
    // digits.
    QTest::newRow("latitude 12.34") << FieldSpec{"float", 0, 0, true, 4, 0, 1} << 12.34 << "0012.3";
    QTest::newRow("latitude -12.34") << FieldSpec{"float", 0, 0, true, 4, 0, 1} << -12.34 << "-0012.3";
    // 123.456 with two decimals is "123.46", and keeping five characters leaves "123.4". The text
    // is cut, not rounded again, which would give "123.5".
    QTest::newRow("fixed 5, 2 decimals, cut") << FieldSpec{"float", 5, 0, true, 0, 0, 2} << 123.456 << "123.4";
    // The point counts towards the five characters of "001.5"; the sign is added on top.
    QTest::newRow("fixed 5, 1 decimal, negative") << FieldSpec{"float", 5, 0, true, 0, 0, 1} << -1.5 << "-001.5";
    // Padding to four characters gives "02.3". Four digits before the point would have given
    // "0002.3".
    QTest::newRow("fixed wins over digits") << FieldSpec{"float", 4, 0, true, 4, 0, 1} << 2.34 << "02.3";
    QTest::newRow("float plain, rounded") << FieldSpec{"float", 0, 0, true, 0, 0, 2} << -3.14159 << "-3.14";
    // Without decimals the point is left out as well.
    QTest::newRow("float no decimals") << FieldSpec{"float", 0, 0, true, 0, 0, 0} << 120.0 << "120";
}

void tst_validatedproperty::sentText()
{
    QFETCH(FieldSpec, spec);
    QFETCH(double, value);
    auto field = makeField(spec);
    // The table holds a double for both kinds. Every int is exact in a double, so the cast back
    // loses nothing, even for the smallest one.
    if (auto *i = qobject_cast<ValidatedIntProperty *>(field.get()))
        i->setValue(int(value));
    else
        qobject_cast<ValidatedFloatProperty *>(field.get())->setValue(value);
    QTEST(field->toString(), "sent");
}

void tst_validatedproperty::invalidFieldText()
{
    ValidatedFloatProperty nullable(nullptr, nullptr, 0, 0, true, 10, 0, 0, 1);
    QCOMPARE(nullable.textWhenInvalid(), QString());
    QCOMPARE(nullable.toString(), QString());

    // The text of an invalid field is sent as it stands: "0" is not padded to the fixed length of
    // 3.
    ValidatedIntProperty notNullable(nullptr, nullptr, 3, 0, false, 10);
    QCOMPARE(notNullable.toString(), QStringLiteral("0"));
    notNullable.setValue(12);
    // Withdrawing validity keeps the value 12; what changes is the text sent.
    notNullable.setValid(false);
    QCOMPARE(notNullable.value(), 12);
    QCOMPARE(notNullable.toString(), QStringLiteral("0"));
    // The default is plain text, so even an int field may send a letter while invalid.
    notNullable.setDefaultValue("A");
    QCOMPARE(notNullable.defaultValue(), QStringLiteral("A"));
    QCOMPARE(notNullable.toString(), QStringLiteral("A"));

    ValidatedStringProperty text(nullptr, nullptr, 0, 0, true, 10);
    // An unset string is null, not merely empty.
    QVERIFY(text.value().isNull());
    text.setValue("V");
    QCOMPARE(text.toString(), QStringLiteral("V"));
}

void tst_validatedproperty::expiry_data()
{
    // validTicks is the number of ticks a field survives. It equals the limit, so limit 0 expires
    // on the very first tick.
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("validTicks");
    QTest::newRow("limit 10") << 10 << 10;
    QTest::newRow("limit 0") << 0 << 0;
    QTest::newRow("limit 1") << 1 << 1;
}

void tst_validatedproperty::expiry()
{
    QFETCH(int, limit);
    QFETCH(int, validTicks);
    ValidatedFloatProperty field(nullptr, nullptr, 0, 0, true, limit, 0, 0, 1);
    field.setValue(4.5);
    QSignalSpy changed(&field, &ValidatedProperty::valueChanged);

    // For limit 0 this asks for zero ticks, which checks the state right after the value was set.
    QVERIFY(TimerDriver::fire(timer(), validTicks));
    QVERIFY(field.isValid());
    QCOMPARE(changed.count(), 0);

    // One tick past the limit withdraws validity and reports it, but the old value stays readable.
    QVERIFY(TimerDriver::fire(timer()));
    QVERIFY(!field.isValid());
    QCOMPARE(changed.count(), 1);
    QCOMPARE(field.value(), 4.5);

    // For limit 10 these are 33 further ticks, long enough to pass the limit three more times.
    // Expiry must still have been reported once.
    QVERIFY(TimerDriver::fire(timer(), 3 * (limit + 1)));
    QCOMPARE(changed.count(), 1);
}

void tst_validatedproperty::refreshRestartsTheCount()
{
    ValidatedIntProperty field(nullptr, nullptr, 0, 0, true, 10);
    // A limit of -1 switches expiry off.
    ValidatedIntProperty neverExpires(nullptr, nullptr, 0, 0, true, -1);
    field.setValue(1);
    neverExpires.setValue(2);
    QSignalSpy neverExpiresChanged(&neverExpires, &ValidatedProperty::valueChanged);

    TimerDriver::fire(timer(), 8);
    // An accepted text restarts the count at 0. Without that, the ten ticks that follow would
    // bring it to 18 and past the limit.
    QCOMPARE(field.setValueFromString("3"), 0);
    TimerDriver::fire(timer(), 10);
    QVERIFY(field.isValid());
    TimerDriver::fire(timer());
    QVERIFY(!field.isValid());

    // Counting goes on while invalid; the next set starts afresh.
    TimerDriver::fire(timer(), 25);
    // Setting the flag alone restarts the count too; no new value is needed.
    field.setValid(true);
    TimerDriver::fire(timer(), 10);
    QVERIFY(field.isValid());

    TimerDriver::fire(timer(), 1000);
    QVERIFY(neverExpires.isValid());
    QCOMPARE(neverExpiresChanged.count(), 0);
}

// Every field ticks once per timeout, in the order fields and other slots were
// connected; one deleted in a tick is skipped, one made in a tick waits.
void tst_validatedproperty::ticksInConnectionOrder()
{
    QStringList order;
    // Limit 0 makes a field expire on its first tick, and its name then lands in the list. The
    // value is set before the connection is made, so setting it adds no entry.
    auto expiringField = [&order](const QString &name) {
        auto field = std::make_unique<ValidatedIntProperty>(nullptr, nullptr, 0, 0, true, 0);
        field->setValue(1);
        QObject::connect(field.get(), &ValidatedProperty::valueChanged, [&order, name] { order << name; });
        return field;
    };
    auto first = expiringField(QStringLiteral("first"));
    QObject other;
    // An ordinary slot between two fields shows that fields tick through their own places in the
    // connection order, not as one block.
    connect(timer(), &QTimer::timeout, &other, [&order] { order << QStringLiteral("other"); });
    auto second = expiringField(QStringLiteral("second"));
    auto third = expiringField(QStringLiteral("third"));
    std::unique_ptr<ValidatedIntProperty> madeInTick;
    // Runs in the middle of a tick: it deletes a field whose turn has not come and creates
    // another, which must neither crash the walk nor extend it.
    connect(second.get(), &ValidatedProperty::valueChanged, [&] {
        third.reset();
        madeInTick = expiringField(QStringLiteral("madeInTick"));
    });

    QVERIFY(TimerDriver::fire(timer()));
    QCOMPARE(order, (QStringList{QStringLiteral("first"), QStringLiteral("other"), QStringLiteral("second")}));
    QVERIFY(madeInTick && madeInTick->isValid());

    // The fields called first and second have expired already and stay silent, while the new field
    // now gets its first tick and expires.
    order.clear();
    QVERIFY(TimerDriver::fire(timer()));
    QCOMPARE(order, (QStringList{QStringLiteral("other"), QStringLiteral("madeInTick")}));
}

// A field moved to another thread is aged there, by a queued tick.
void tst_validatedproperty::fieldInAnotherThreadTicksThere()
{
    QThread worker;
    worker.start();
    // Has no parent, because Qt refuses to move an object with a parent to another thread. It is
    // on the heap because the worker thread deletes it.
    auto *field = new ValidatedIntProperty(nullptr, nullptr, 0, 0, true, 0);
    field->setValue(1);
    // Written in the worker thread and read in this one, hence atomic.
    std::atomic<QThread *> agedIn{nullptr};
    // A direct connection runs the lambda in the thread that emits. An automatic one would be
    // delivered in the field's thread and would record the worker even if ageing had run here.
    connect(field, &ValidatedProperty::valueChanged, field, [&agedIn] { agedIn = QThread::currentThread(); },
            Qt::DirectConnection);
    // Moved last, so that setting the value and connecting still happen in the field's own thread.
    field->moveToThread(&worker);

    QVERIFY(TimerDriver::fire(timer()));
    // The tick reaches the worker through its event loop, so the result has to be waited for.
    QTRY_COMPARE_WITH_TIMEOUT(agedIn.load(), &worker, BusyDeadlineMs);
    QPointer<ValidatedIntProperty> watched(field);
    // A deferred delete runs in the worker, at the latest when that thread finishes. After wait()
    // the guarded pointer must therefore be null.
    field->deleteLater();
    worker.quit();
    QVERIFY(worker.wait());
    QVERIFY(watched.isNull());
}

void tst_validatedproperty::copyValueFrom()
{
    ValidatedIntProperty target(nullptr, nullptr, 0, 0, true, 10);
    ValidatedIntProperty source(nullptr, nullptr, 0, 0, true, 10);
    target.setValue(5);
    source.setValue(9);
    source.setNotNull(false);
    QSignalSpy changed(&target, &ValidatedProperty::valueChanged);

    // Value, validity and the not-null flag cross together and cause a single signal.
    target.copyValueFrom(&source);
    QCOMPARE(target.value(), 9);
    QVERIFY(target.isValid());
    QVERIFY(!target.isNotNull());
    QCOMPARE(changed.count(), 1);

    // From an invalid source the validity is taken but the value is not: 11 stays behind and the
    // target keeps 9. The change is still signalled.
    source.setValue(11);
    source.setValid(false);
    target.copyValueFrom(&source);
    QCOMPARE(target.value(), 9);
    QVERIFY(!target.isValid());
    QCOMPARE(changed.count(), 2);

    ValidatedFloatProperty floatTarget(nullptr, nullptr, 0, 0, true, 10, 0, 0, 1);
    ValidatedFloatProperty floatSource(nullptr, nullptr, 0, 0, true, 10, 0, 0, 1);
    floatSource.setValue(1.25);
    floatTarget.copyValueFrom(&floatSource);
    QCOMPARE(floatTarget.value(), 1.25);
    QVERIFY(floatTarget.isValid());

    ValidatedStringProperty textTarget(nullptr, nullptr, 0, 0, true, 10);
    ValidatedStringProperty textSource(nullptr, nullptr, 0, 0, true, 10);
    textTarget.setValue("old");
    textTarget.copyValueFrom(&textSource);
    QCOMPARE(textTarget.value(), QStringLiteral("old"));
    QVERIFY(!textTarget.isValid());
}

void tst_validatedproperty::copyFrom()
{
    auto *targetValidator = new QIntValidator(0, 10);
    auto *sourceValidator = new QIntValidator(-5, 99);
    ValidatedIntProperty target(nullptr, targetValidator, 0, 0, true, 10);
    ValidatedIntProperty source(nullptr, sourceValidator, 3, 4, false, 20);
    // Each validator is deleted by its own field, so a target must never take over the source's
    // object.
    targetValidator->setParent(&target);
    sourceValidator->setParent(&source);
    source.setValue(42);
    source.setDefaultValue("X");
    QSignalSpy changed(&target, &ValidatedProperty::valueChanged);

    // Copies the value together with the length and null rules, and writes the source's range into
    // the target's validator. 42 would not fit the target's former 0 to 10.
    target.copyFrom(&source);
    QCOMPARE(target.value(), 42);
    QVERIFY(target.isValid());
    QCOMPARE(target.fixedLength(), 3);
    QCOMPARE(target.maxFieldLength(), 4);
    QVERIFY(!target.canBeNull());
    QCOMPARE(targetValidator->bottom(), -5);
    QCOMPARE(targetValidator->top(), 99);
    // Validity limit, default text and the validator object stay the target's own.
    QCOMPARE(target.validityLimit(), 10);
    QCOMPARE(target.defaultValue(), QStringLiteral("0"));
    QCOMPARE(target.validator(), targetValidator);
    QCOMPARE(changed.count(), 1);

    auto *ownRange = new QDoubleValidator(0, 1, 3);
    auto *otherRange = new QDoubleValidator(-90, 90, 3);
    ValidatedFloatProperty floatTarget(nullptr, ownRange, 0, 0, true, 10, 0, 0, 1);
    ValidatedFloatProperty floatSource(nullptr, otherRange, 0, 0, true, 10, 4, 2, 3);
    ownRange->setParent(&floatTarget);
    otherRange->setParent(&floatSource);
    floatSource.setValue(5230.123);
    // Digit rules and decimals come along with the value here, and the range is again written into
    // the existing validator.
    floatTarget.copyFrom(&floatSource);
    QCOMPARE(floatTarget.value(), 5230.123);
    QCOMPARE(floatTarget.fixedDigitsBeforePoint(), 4);
    QCOMPARE(floatTarget.leastDecimalsReceived(), 2);
    QCOMPARE(floatTarget.sendDecimals(), 3);
    QCOMPARE(ownRange->bottom(), -90.0);
    QCOMPARE(ownRange->top(), 90.0);

    auto *ownPattern = new QRegularExpressionValidator(QRegularExpression("[NS]"));
    ValidatedStringProperty textTarget(nullptr, ownPattern, 0, 0, true, 10);
    ownPattern->setParent(&textTarget);
    ValidatedStringProperty textSource(nullptr, new QRegularExpressionValidator(QRegularExpression("[EW]")), 0, 0,
                                       true, 10);
    textSource.validator()->setParent(&textSource);
    // The source was never set, so the pattern crosses while the target stays invalid.
    textTarget.copyFrom(&textSource);
    QCOMPARE(ownPattern->regularExpression().pattern(), QStringLiteral("[EW]"));
    QVERIFY(!textTarget.isValid());

    // Without a validator on either side the value still comes across.
    ValidatedIntProperty bare(nullptr, nullptr, 0, 0, true, 10);
    bare.copyFrom(&source);
    QCOMPARE(bare.value(), 42);
    // A source without a validator leaves the target's range alone, so the top is still 99.
    target.copyFrom(&bare);
    QCOMPARE(targetValidator->top(), 99);
}

void tst_validatedproperty::copyBetweenKindsIgnored()
{
    MessageCapture capture;
    ValidatedIntProperty target(nullptr, nullptr, 0, 0, true, 10);
    ValidatedStringProperty source(nullptr, nullptr, 0, 0, true, 10);
    target.setValue(3);
    source.setValue("text");
    QSignalSpy changed(&target, &ValidatedProperty::valueChanged);
    target.copyFrom(&source);
    target.copyValueFrom(&source);
    // A null source is treated like one of the wrong kind. With the two calls above, that makes
    // three messages.
    target.copyValueFrom(nullptr);
    QCOMPARE(target.value(), 3);
    QVERIFY(target.isValid());
    QCOMPARE(changed.count(), 0);
    QCOMPARE(capture.count("ignored"), 3);
}

void tst_validatedproperty::variantForm()
{
    ValidatedFloatProperty field(nullptr, nullptr, 0, 0, false, 10, 4, 0, 1);
    // The variant carries the text that would be sent, so an invalid field that may not be null
    // gives "0".
    QCOMPARE(field.toVariant(), QVariant(QStringLiteral("0")));
    QCOMPARE(field.setFromVariant(QVariant(QStringLiteral("5230.55"))), 0);
    QCOMPARE(field.toVariant().userType(), int(QMetaType::QString));
    // The double nearest to 5230.55 lies slightly above it, so one decimal gives 5230.6.
    QCOMPARE(field.toVariant().toString(), QStringLiteral("5230.6"));
    // A number passes through the same text rules: "12.5" has two digits before the point where
    // four are required.
    QCOMPARE(field.setFromVariant(QVariant(12.5)), 3);
    // An empty variant counts as empty text, which this field may not have.
    QCOMPARE(field.setFromVariant(QVariant()), 2);
    QCOMPARE(field.value(), 5230.55);

    ValidatedIntProperty count(nullptr, nullptr, 0, 0, true, 10);
    QCOMPARE(count.setFromVariant(QVariant(17)), 0);
    QCOMPARE(count.value(), 17);
    QCOMPARE(count.toVariant(), QVariant(QStringLiteral("17")));
}

void tst_validatedproperty::floatValueWithFlag()
{
    ValidatedFloatProperty field(nullptr, nullptr, 0, 0, true, 10, 0, 0, 1);
    // 2.5 is exact in a float, so it can be compared with the stored value directly.
    field.setValue(2.5f, true);
    QCOMPARE(field.value(), 2.5);
    QVERIFY(field.isValid() && field.isNotNull());

    QSignalSpy changed(&field, &ValidatedProperty::valueChanged);
    // With a false flag the number 9 is dropped; validity and the not-null flag are cleared with
    // one signal.
    field.setValue(9.0f, false);
    QCOMPARE(field.value(), 2.5);
    QVERIFY(!field.isValid());
    QVERIFY(!field.isNotNull());
    QCOMPARE(changed.count(), 1);
}

void tst_validatedproperty::floatValueWithValidity()
{
    ValidatedFloatProperty real(nullptr, nullptr, 0, 0, true, 10, 0, 0, 1);
    real.setValue(0.1);
    const FloatValueWithValidity fromReal(real);
    // 0.1 has different nearest values as float and as double, so the narrowed value is compared
    // with a float literal.
    QCOMPARE(fromReal.value, 0.1f);
    QVERIFY(fromReal.valid);

    // The conversion takes an int field too; an unset one gives 0 marked invalid.
    ValidatedIntProperty whole(nullptr, nullptr, 0, 0, true, 10);
    const FloatValueWithValidity fromWhole(whole);
    QCOMPARE(fromWhole.value, 0.0f);
    QVERIFY(!fromWhole.valid);
}

void tst_validatedproperty::pointerPropertyTypes()
{
    FieldHolder holder;
    holder.satellites = new ValidatedIntProperty(&holder, nullptr, 2, 0, true, 10);
    holder.latitude = new ValidatedFloatProperty(&holder, nullptr, 0, 0, true, 10, 4, 0, 4);
    holder.northOrSouth = new ValidatedStringProperty(&holder, nullptr, 1, 0, true, 10);

    const QVariant latitude = holder.property("Latitude");
    // The variant holds a pointer to the concrete class, yet it can be fetched as the base class.
    // Code that knows a field by its property name alone can therefore work on it.
    auto *field = qvariant_cast<ValidatedProperty *>(latitude);
    QVERIFY(field);
    // The pointer leads to the holder's own field, so the text set next shows up there.
    QCOMPARE(qobject_cast<ValidatedFloatProperty *>(field), holder.latitude);
    QCOMPARE(field->setValueFromString("5930.1234"), 0);
    QCOMPARE(holder.latitude->toString(), QStringLiteral("5930.1234"));

    QVERIFY(qvariant_cast<ValidatedIntProperty *>(holder.property("Satellites")));
    QVERIFY(qvariant_cast<ValidatedStringProperty *>(holder.property("NorthOrSouth")));
}

QTEST_GUILESS_MAIN(tst_validatedproperty)
#include "tst_validatedproperty.moc"
