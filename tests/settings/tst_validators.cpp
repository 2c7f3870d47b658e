/*
 * Checks the validators that judge text typed for a setting: pattern, whole-number, real-number,
 * IP address and SFI. Each takes a text, answers yes or no, and offers an error message that may
 * depend on its bounds or on the last text checked. The real-number validator keeps a declared
 * range and a displayed one; validation uses the displayed range, which follows unit changes and
 * moved bounds. The IP validator also remembers whether the last address was in an approved or a
 * preferred range, so the order of calls matters there.
 */
#include "settings/floatvalidator.h"
#include "settings/intvalidator.h"
#include "settings/ipvalidator.h"
#include "settings/regexvalidator.h"
#include "settings/sfivalidator.h"
#include "settings/uintvalidator.h"
#include "settings/unitconversion.h"
#include "support/messagecapture.h"

#include <QtTest>

// Qt Test runs a slot once per row of the slot with the same name and the ending _data.
class tst_validators : public QObject
{
    Q_OBJECT

private slots:
    void baseAndInfoText();
    void regex_data();
    void regex();
    void integerRanges_data();
    void integerRanges();
    void integerMessages();
    void deepWaterAlertToken_data();
    void deepWaterAlertToken();
    void withoutSpecialValue();
    void realNumberNotFinite();
    void rangeShownInOtherUnit_data();
    void rangeShownInOtherUnit();
    void unknownUnitPairKeepsRange();
    void errorMessageTruncatesDisplayedBounds();
    void movedBoundKeepsUnitRatio();
    void boundMovedFromZero();
    void ipAddresses_data();
    void ipAddresses();
    void ipFlagsKeptOnUnreadablePart();
    void ipUnapprovedMessage();
    void sfi();
};

void tst_validators::baseAndInfoText()
{
    // The base class accepts every text tried here and merely stores its two messages; the info
    // text is empty until set.
    Validator validator("any text");
    QVERIFY(validator.validate(""));
    QVERIFY(validator.validate("whatever, really"));
    QCOMPARE(validator.errorMessage(), QStringLiteral("any text"));
    QCOMPARE(validator.infoText(), QString());
    validator.setInfoText("shown beside the value");
    QCOMPARE(validator.infoText(), QStringLiteral("shown beside the value"));
    validator.setErrorMessage("other");
    QCOMPARE(validator.errorMessage(), QStringLiteral("other"));
}

void tst_validators::regex_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("whole match") << "[A-Z]{2}\\d{4}" << "SD1235" << true;
    // The text contains a matching part, "SD1235", so this row fails if the pattern is merely
    // searched for.
    QTest::newRow("partial match refused") << "[A-Z]{2}\\d{4}" << "SD12356" << false;
    QTest::newRow("prefix refused") << "\\d+" << "x12" << false;
    QTest::newRow("case-sensitive") << "[A-Z]{2}\\d{4}" << "sd1235" << false;
    // Either branch of the alternation must be able to match the whole text.
    QTest::newRow("classic alternation") << "on|off" << "off" << true;
    QTest::newRow("empty text, empty allowed") << "\\d*" << "" << true;
}

void tst_validators::regex()
{
    QFETCH(QString, pattern);
    QFETCH(QString, text);
    RegexValidator validator(pattern, "bad");
    QTEST(validator.validate(text), "accepted");
    QCOMPARE(validator.errorMessage(), QStringLiteral("bad"));
}

void tst_validators::integerRanges_data()
{
    // The same range, 1 to 100, goes to both validators. Both bounds are inside it.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("intAccepted");
    QTest::addColumn<bool>("uintAccepted");
    QTest::newRow("below") << "0" << false << false;
    QTest::newRow("lowest") << "1" << true << true;
    QTest::newRow("highest") << "100" << true << true;
    QTest::newRow("above") << "101" << false << false;
    QTest::newRow("letters") << "12a" << false << false;
    QTest::newRow("empty") << "" << false << false;
    // A whole value is not enough; the text itself must be an integer.
    QTest::newRow("real number") << "5.0" << false << false;
    // The unsigned validator must refuse the sign, not wrap -5 round to a large number.
    QTest::newRow("negative") << "-5" << false << false;
    QTest::newRow("hexadecimal") << "0x10" << false << false;
}

void tst_validators::integerRanges()
{
    QFETCH(QString, text);
    IntValidator signedValidator(1, 100, "");
    UintValidator unsignedValidator(1, 100, "");
    QTEST(signedValidator.validate(text), "intAccepted");
    QTEST(unsignedValidator.validate(text), "uintAccepted");
}

void tst_validators::integerMessages()
{
    IntValidator signedValidator(-10, 10, "value must be between %1 and %2");
    QVERIFY(signedValidator.validate("-10"));
    QCOMPARE(signedValidator.errorMessage(), QStringLiteral("value must be between -10 and 10"));
    // The message is filled in with the current bounds, so it follows both setters without being
    // set again.
    signedValidator.setMaximum(20);
    signedValidator.setMinimum(0);
    QVERIFY(!signedValidator.validate("-1"));
    QVERIFY(signedValidator.validate("20"));
    QCOMPARE(signedValidator.errorMessage(), QStringLiteral("value must be between 0 and 20"));

    // Bounds above the signed range compare unsigned.
    UintValidator unsignedValidator(3000000000u, 4000000000u, "%1-%2");
    // 3500000000 exceeds the largest signed 32-bit number, 2147483647, and would turn negative if
    // handled as an int.
    QVERIFY(unsignedValidator.validate("3500000000"));
    QVERIFY(!unsignedValidator.validate("2999999999"));
    QCOMPARE(unsignedValidator.errorMessage(), QStringLiteral("3000000000-4000000000"));
    unsignedValidator.setMinimum(5);
    QCOMPARE(unsignedValidator.minimum(), 5u);
}

void tst_validators::deepWaterAlertToken_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    // 0 lies below the minimum of 120 and is accepted because it is the special value.
    QTest::newRow("special value, off") << "0" << true;
    QTest::newRow("minimum") << "120" << true;
    QTest::newRow("maximum") << "6000" << true;
    QTest::newRow("below minimum") << "50" << false;
    QTest::newRow("above maximum") << "6000.5" << false;
    QTest::newRow("not a number") << "12o" << false;
    QTest::newRow("empty") << "" << false;
}

void tst_validators::deepWaterAlertToken()
{
    QFETCH(QString, text);
    // The last argument is the special value. With one given, an empty message is replaced by a
    // default text that names the bounds.
    FloatValidator validator(120, 6000, "", 0);
    QTEST(validator.validate(text), "accepted");
    QCOMPARE(validator.errorMessage(), QStringLiteral("value must be a real number between 120 and 6000!"));
}

void tst_validators::withoutSpecialValue()
{
    // Without a special value 0 is judged by the range, and an empty message stays empty.
    FloatValidator validator(120, 6000, "", FloatValidator::NoSpecialValue);
    QVERIFY(!validator.validate("0"));
    QVERIFY(validator.validate("120"));
    QCOMPARE(validator.errorMessage(), QString());

    FloatValidator given(1, 2, "from %1 to %2", 0);
    QCOMPARE(given.errorMessage(), QStringLiteral("from 1 to 2"));
}

void tst_validators::realNumberNotFinite()
{
    // "nan" reads as a number and lies neither below nor above any bound.
    FloatValidator validator(0, 5000, "", FloatValidator::NoSpecialValue);
    QVERIFY(!validator.validate("nan"));
    QVERIFY(!validator.validate("inf"));
    QVERIFY(!validator.validate("-inf"));
    // Guards against a check that refuses too much: an ordinary number inside the range still
    // passes.
    QVERIFY(validator.validate("2500"));
}

void tst_validators::rangeShownInOtherUnit_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<float>("minimum");
    QTest::addColumn<float>("maximum");
    QTest::addColumn<QString>("inside");
    QTest::addColumn<QString>("outside");
    // The two texts lie close on either side of the converted bound. 5000 m are 16404.2 ft, so
    // "16404" passes and "16405" does not.
    QTest::newRow("m to ft") << "m" << "ft" << 0.0f << 5000.0f << "16404" << "16405";
    // A fathom is 1.8288 m, which makes this maximum 1000 fm.
    QTest::newRow("m to fm") << "m" << "fm" << 0.0f << 1828.8f << "1000" << "1000.1";
    QTest::newRow("ft to m") << "ft" << "m" << 0.0f << 1000.0f << "304.8" << "304.9";
    QTest::newRow("ft to fm") << "ft" << "fm" << 0.0f << 60.0f << "10" << "10.01";
    QTest::newRow("fm to m") << "fm" << "m" << 0.0f << 10.0f << "18.28" << "18.3";
    QTest::newRow("fm to ft") << "fm" << "ft" << 0.0f << 10.0f << "59.99" << "60.01";
    QTest::newRow("kn to m/s") << "kn" << "m/s" << 0.0f << 10.0f << "5.14" << "5.15";
    QTest::newRow("kn to mi/h") << "kn" << "mi/h" << 0.0f << 10.0f << "11.5" << "11.6";
    QTest::newRow("m/s to kn") << "m/s" << "kn" << 0.0f << 10.0f << "19.4" << "19.5";
    QTest::newRow("m/s to mi/h") << "m/s" << "mi/h" << 0.0f << 10.0f << "22.3" << "22.4";
    QTest::newRow("mi/h to kn") << "mi/h" << "kn" << 0.0f << 10.0f << "8.68" << "8.7";
    QTest::newRow("mi/h to m/s") << "mi/h" << "m/s" << 0.0f << 10.0f << "4.47" << "4.48";
    // Unit names are matched with their case: here it is "Km", while "km" belongs to a pair the
    // validator does not know.
    QTest::newRow("NM to Km") << "NM" << "Km" << 0.0f << 10.0f << "18.52" << "18.53";
    QTest::newRow("NM to Mi") << "NM" << "Mi" << 0.0f << 10.0f << "11.5" << "11.51";
    QTest::newRow("Km to NM") << "Km" << "NM" << 0.0f << 18.52f << "10" << "10.01";
    QTest::newRow("Km to Mi") << "Km" << "Mi" << 0.0f << 10.0f << "6.21" << "6.22";
    QTest::newRow("Mi to NM") << "Mi" << "NM" << 0.0f << 11.5078f << "10" << "10.01";
    QTest::newRow("Mi to Km") << "Mi" << "Km" << 0.0f << 10.0f << "16.09" << "16.1";
    // The outside text tests the lower end here: 10 m are 32.81 ft, so "32.8" is just too small.
    QTest::newRow("minimum converted too") << "m" << "ft" << 10.0f << 20.0f << "32.9" << "32.8";
}

void tst_validators::rangeShownInOtherUnit()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(float, minimum);
    QFETCH(float, maximum);
    QFETCH(QString, inside);
    QFETCH(QString, outside);
    FloatValidator validator(minimum, maximum, "", FloatValidator::NoSpecialValue);
    validator.convertRangeToUnit(from, to);
    QVERIFY(validator.validate(inside));
    QVERIFY(!validator.validate(outside));

    // Always from the declared range, so going back and forth does not drift.
    validator.convertRangeToUnit(to, from);
    validator.convertRangeToUnit(from, to);
    QVERIFY(validator.validate(inside));
    QVERIFY(!validator.validate(outside));

    // Converting to the same unit brings back the declared range exactly. minimum() and maximum()
    // report the declared bounds in any unit.
    validator.convertRangeToUnit(from, from);
    QCOMPARE(validator.displayedMinimum(), minimum);
    QCOMPARE(validator.displayedMaximum(), maximum);
    QCOMPARE(validator.minimum(), minimum);
    QCOMPARE(validator.maximum(), maximum);
}

void tst_validators::unknownUnitPairKeepsRange()
{
    FloatValidator validator(0, 5000, "", FloatValidator::NoSpecialValue);
    // Gives the displayed range a state that the calls below must not disturb: a reset would show
    // 5000 instead of about 16404.
    validator.convertRangeToUnit("m", "ft");
    // The converter's own lower-case distance names and mixed kinds are not listed.
    validator.convertRangeToUnit("NM", "km");
    validator.convertRangeToUnit("m", "kn");
    validator.convertRangeToUnit("M", "FT");
    QCOMPARE(validator.displayedMaximum(), metersToFeet(5000));
    QVERIFY(validator.validate("16404"));
}

void tst_validators::errorMessageTruncatesDisplayedBounds()
{
    FloatValidator validator(0.5f, 1.5f, "between %1 and %2", FloatValidator::NoSpecialValue);
    // Bounds are cut towards zero for display: 0.5 shows as 0, 1.5 as 1, and below -2.7 shows as
    // -2.
    QCOMPARE(validator.errorMessage(), QStringLiteral("between 0 and 1"));
    validator.setMinimum(-2.7f);
    QCOMPARE(validator.errorMessage(), QStringLiteral("between -2 and 1"));

    // This maximum is shown as the largest int, 2147483647, instead of overflowing.
    FloatValidator huge(0, NoFloatValue, "%1 to %2", FloatValidator::NoSpecialValue);
    QCOMPARE(huge.errorMessage(), QStringLiteral("0 to 2147483647"));

    FloatValidator feet(0, 5000, "%1 to %2", FloatValidator::NoSpecialValue);
    feet.convertRangeToUnit("m", "ft");
    QCOMPARE(feet.errorMessage(), QStringLiteral("0 to 16404"));
}

void tst_validators::movedBoundKeepsUnitRatio()
{
    // The deep-water alert follows the shallow alarm: its minimum moves while shown in feet.
    FloatValidator validator(100, 6000, "", 0);
    validator.convertRangeToUnit("m", "ft");
    // Bounds are set in the declared unit, metres, even while feet are shown. 200 m are 656.17 ft,
    // so "656" is refused and "657" passes.
    validator.setMinimum(200);
    QCOMPARE(validator.minimum(), 200.0f);
    // The moved bound is scaled in float arithmetic and may differ from a direct conversion in the
    // last digits.
    QVERIFY(qAbs(validator.displayedMinimum() - metersToFeet(200)) < 0.01f);
    QVERIFY(!validator.validate("656"));
    QVERIFY(validator.validate("657"));
    // 3000 m are 9842.5 ft, which lies between the two texts checked below.
    validator.setMaximum(3000);
    QVERIFY(qAbs(validator.displayedMaximum() - metersToFeet(3000)) < 0.01f);
    QVERIFY(validator.validate("9842"));
    QVERIFY(!validator.validate("9843"));
    // The special value is not part of the range and survives both the conversion and the moved
    // bounds.
    QVERIFY(validator.validate("0"));
}

void tst_validators::boundMovedFromZero()
{
    // A ratio from 0 is undefined; the bound is converted afresh and never opens the range.
    FloatValidator validator(0, 5000, "", FloatValidator::NoSpecialValue);
    validator.convertRangeToUnit("m", "ft");
    // 0 m and 0 ft give no factor to scale by. Converting 100 m directly gives 328.08 ft, which
    // refuses "300" and lets "329" through.
    validator.setMinimum(100);
    QCOMPARE(validator.displayedMinimum(), metersToFeet(100));
    QVERIFY(!validator.validate("300"));
    QVERIFY(validator.validate("329"));
    QVERIFY(!validator.validate("16405"));

    // Passing through 0 must not lose the unit: the next maximum, 10 m, is shown in feet again.
    validator.setMaximum(0);
    QCOMPARE(validator.displayedMaximum(), 0.0f);
    validator.setMaximum(10);
    QCOMPARE(validator.displayedMaximum(), metersToFeet(10));

    // No unit was ever chosen here, so bounds moved away from 0 are shown unchanged.
    FloatValidator sameUnit(0, 0, "", FloatValidator::NoSpecialValue);
    sameUnit.setMinimum(5);
    sameUnit.setMaximum(50);
    QCOMPARE(sameUnit.displayedMinimum(), 5.0f);
    QCOMPARE(sameUnit.displayedMaximum(), 50.0f);
    QVERIFY(!sameUnit.validate("4.9"));
    QVERIFY(!sameUnit.validate("50.1"));
}

void tst_validators::ipAddresses_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<bool>("approved");
    QTest::addColumn<bool>("preferred");
    // Before each row the flags are both cleared by a public address, so "true" below is set by the row.
    QTest::newRow("10.x approved, not preferred") << "10.1.2.3" << true << true << false;
    // The block covers second octets 16 to 31; the rows take both ends, one inside, and 15 and 32
    // just outside.
    QTest::newRow("172.16/12 low end") << "172.16.0.5" << true << true << true;
    QTest::newRow("172.16/12 inside") << "172.20.0.5" << true << true << true;
    QTest::newRow("172.16/12 high end") << "172.31.255.254" << true << true << true;
    QTest::newRow("172.32 outside") << "172.32.0.5" << true << false << false;
    QTest::newRow("172.15 outside") << "172.15.0.5" << true << false << false;
    QTest::newRow("192.168/16") << "192.168.1.10" << true << true << true;
    QTest::newRow("192.169 outside") << "192.169.1.10" << true << false << false;
    QTest::newRow("public") << "5.6.7.8" << true << false << false;
    // A last octet of 255 or 0 is refused although the address lies in an approved range.
    QTest::newRow("broadcast host part") << "192.168.1.255" << false << false << false;
    QTest::newRow("network host part") << "192.168.1.0" << false << false << false;
    QTest::newRow("octet above 255") << "256.1.1.1" << false << false << false;
    QTest::newRow("negative octet") << "10.-1.1.1" << false << false << false;
    // The rows take group numbers 1, 10 and 64 as refused. 65 is accepted, but neither approved
    // nor preferred.
    QTest::newRow("own multicast group 1") << "239.192.0.1" << false << false << false;
    QTest::newRow("own multicast group 10") << "239.192.0.10" << false << false << false;
    QTest::newRow("own multicast group 64") << "239.192.0.64" << false << false << false;
    QTest::newRow("multicast beyond own groups") << "239.192.0.65" << true << false << false;
    QTest::newRow("other multicast") << "239.192.1.10" << true << false << false;
}

void tst_validators::ipAddresses()
{
    QFETCH(QString, text);
    IpValidator validator("bad address");
    // Both flags start out true, before any address has been checked.
    QVERIFY(validator.isInApprovedRange());
    QVERIFY(validator.isInPreferredRange());
    // A public address is valid, so the flags inform the caller and do not decide acceptance.
    QVERIFY(validator.validate("8.8.8.8"));
    QVERIFY(!validator.isInApprovedRange() && !validator.isInPreferredRange());

    QTEST(validator.validate(text), "accepted");
    QTEST(validator.isInApprovedRange(), "approved");
    QTEST(validator.isInPreferredRange(), "preferred");
    QCOMPARE(validator.errorMessage(), QStringLiteral("bad address"));
}

void tst_validators::ipFlagsKeptOnUnreadablePart()
{
    IpValidator validator("");
    // Sets both flags, so the checks below can tell a cleared flag from a kept one.
    QVERIFY(validator.validate("172.20.0.5"));

    // Wrong number of parts: approved cleared, preferred kept.
    QVERIFY(!validator.validate("172.20.0"));
    QVERIFY(!validator.isInApprovedRange());
    QVERIFY(validator.isInPreferredRange());
    QVERIFY(!validator.validate("1.2.3.4.5"));
    // The approved flag is already false before this call and the one above, so they show that
    // neither sets it again.
    QVERIFY(!validator.validate("1.2..4"));
    QVERIFY(!validator.isInApprovedRange());

    // A part that is no number: both flags as they were.
    QVERIFY(validator.validate("10.0.0.1"));
    QVERIFY(!validator.validate("10.0.x.1"));
    QVERIFY(validator.isInApprovedRange());
    QVERIFY(!validator.isInPreferredRange());
    // Starts again with both flags true. The next text ends in a dot, and its empty last part
    // leaves the flags alone, as a letter does.
    QVERIFY(validator.validate("192.168.0.1"));
    QVERIFY(!validator.validate("192.168.0."));
    QVERIFY(validator.isInApprovedRange());
    QVERIFY(validator.isInPreferredRange());
}

void tst_validators::ipUnapprovedMessage()
{
    IpValidator validator("x");
    // The text is available before any address has been checked and does not depend on the last
    // result.
    QCOMPARE(validator.unapprovedMessage(),
             QStringLiteral("Unapproved IP address, approved ranges are:\n(10.0.0.0 - 10.255.255.255),\n"
                            "(172.16.0.0 - 172.31.255.255),\n(192.168.0.0 - 192.168.255.255)"));
}

void tst_validators::sfi()
{
    QStringList onNetwork{"SD1235", "VL9998"};
    // Keeps the address of the list, so the list has to outlive the validator.
    SfiValidator validator(&onNetwork, "[A-Z]{2}\\d{4}", "SFI already in use!", "Invalid SFI!");
    QCOMPARE(validator.errorMessage(), QStringLiteral("Invalid SFI!"));

    // The text fits the pattern but is already in the list. The message tells which of the two
    // checks failed last.
    QVERIFY(!validator.validate("SD1235"));
    QCOMPARE(validator.errorMessage(), QStringLiteral("SFI already in use!"));
    QVERIFY(!validator.validate("SD12"));
    QCOMPARE(validator.errorMessage(), QStringLiteral("Invalid SFI!"));
    QVERIFY(validator.validate("SD1236"));
    // Fails on the pattern because of its lower case, so it is reported as invalid and not as in
    // use.
    QVERIFY(validator.validate("vl9998") == false);
    QCOMPARE(validator.errorMessage(), QStringLiteral("Invalid SFI!"));

    // The list is read live, not copied.
    onNetwork.append("SD1236");
    QVERIFY(!validator.validate("SD1236"));
    QCOMPARE(validator.errorMessage(), QStringLiteral("SFI already in use!"));
    // With the entry gone, the same text is free again without the validator being told.
    onNetwork.clear();
    QVERIFY(validator.validate("SD1236"));

    // Without a list the pattern alone decides, and a null pointer must be tolerated.
    SfiValidator withoutList(nullptr, "[A-Z]{2}\\d{4}", "taken", "invalid");
    QVERIFY(withoutList.validate("SD1235"));
}

QTEST_GUILESS_MAIN(tst_validators)
#include "tst_validators.moc"
