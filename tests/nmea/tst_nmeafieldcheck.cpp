/*
 * Checks that NmeaFieldCheck, the quick test of a field's text, never contradicts the Qt validator
 * for the same field. The quick test may answer accepted, refused or "ask the validator"; only the
 * first two are compared, since the last leaves the decision to Qt. The comparison is made first
 * on chosen ranges and edge-case texts, then on the fields of the fixture sentences, and finally
 * by parsing whole sentences into two objects that check their fields in different ways. Counters
 * guard against a run that passes because nothing was decided.
 */
#include "nmea/nmeafieldcheck.h"
#include "nmea/nmeafieldschema.h"
#include "nmea/nmeaframing.h"
#include "nmea/nmeamessage.h"
#include "settings/validatedproperty.h"
#include "settings/validatorprototype.h"
#include "support/messagecapture.h"

#include <QDoubleValidator>
#include <QIntValidator>
#include <QLocale>
#include <QRegularExpressionValidator>
#include <QtTest>

#include <memory>

namespace {

// The sentences of the receive benchmarks' two fixtures: one line each, the
// expected result, a space and the sentence (without "$" unless it starts
// with "$" or "!").
QStringList fixtureSentences()
{
    QStringList sentences;
    for (const QString &name : {QStringLiteral("receive_mix.txt"), QStringLiteral("other_equipment.txt")}) {
        // QFINDTESTDATA locates the files relative to this source, so the test does not depend on
        // the directory it is started from.
        QFile file(QFINDTESTDATA(QStringLiteral("../../bench/data/") + name));
        // One unreadable file gives up the whole list, even if the other was read. initTestCase()
        // then fails on the empty list, so missing fixtures cannot pass as "no differences".
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return QStringList();
        while (!file.atEnd()) {
            const QString line = QString::fromLatin1(file.readLine()).trimmed();
            if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
                continue;
            // Everything after the first space is the sentence, so spaces inside it are kept. For
            // example, "ok $GPGGA,1,2*00" is reduced to "GPGGA,1,2" by this and the next steps.
            QString text = line.section(QLatin1Char(' '), 1);
            if (text.startsWith(QLatin1Char('$')) || text.startsWith(QLatin1Char('!')))
                text.remove(0, 1);
            // The checksum is cut off because the tests look at addresses and fields only and
            // never verify the framing.
            sentences.append(text.section(QLatin1Char('*'), 0, 0));
        }
    }
    return sentences;
}

// The sentence object for a fixture sentence, as the receive path splits its
// address; null when no class serves it.
std::unique_ptr<NmeaMessage> messageFor(const QString &body)
{
    const QString address = body.section(QLatin1Char(','), 0, 0);
    // "PVRL" addresses have a four-character talker, so "PVRLSLP" gives PVRL and SLP. Others must
    // have exactly five characters, as in GPGGA with GP and GGA; a different length yields null.
    const bool proprietary = address.startsWith(QLatin1String("PVRL"));
    const int talkerLength = proprietary ? 4 : 2;
    if (!proprietary && address.size() != 5)
        return nullptr;
    // The caller owns the object. The result may be null here too, when no class is found, so
    // callers test it before use.
    return std::unique_ptr<NmeaMessage>(
        NmeaMessage::createMessage(address.left(talkerLength), address.mid(talkerLength)));
}

bool acceptable(const QValidator *validator, const QString &text)
{
    // validate() takes its text by reference and may change it, so it works on a copy. An
    // Intermediate result counts as not acceptable, for example a lone "-" in an integer range
    // that reaches below zero.
    QString copy = text;
    int position = 0;
    return validator->validate(copy, position) == QValidator::Acceptable;
}

} // namespace

class tst_nmeafieldcheck : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void answersAsQtValidators_data();
    void answersAsQtValidators();
    void fixtureFieldsAsQtValidators();
    void fixtureSentencesParseAsWithOwnValidators();
};

void tst_nmeafieldcheck::initTestCase()
{
    // The later tests loop over this list, and with an empty one the parsing test would succeed
    // without comparing anything.
    QVERIFY(!fixtureSentences().isEmpty());
}

void tst_nmeafieldcheck::answersAsQtValidators_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("range");
    QTest::addColumn<bool>("plain");

    // The last column tells whether the quick check is expected to handle the form at all. For
    // ranges the rows cover limits on either side of zero and the largest int; for patterns,
    // single characters and simple sets.
    QTest::newRow("int 0;8") << "int" << "0;8" << true;
    QTest::newRow("int 1;99") << "int" << "1;99" << true;
    QTest::newRow("int -13;13") << "int" << "-13;13" << true;
    QTest::newRow("int -20;-10") << "int" << "-20;-10" << true;
    QTest::newRow("int 0;2147483647") << "int" << "0;2147483647" << true;
    QTest::newRow("int 0;9999999") << "int" << "0;9999999" << true;
    QTest::newRow("float 0;1000") << "float" << "0;1000" << true;
    QTest::newRow("float 0.2;6000.0") << "float" << "0.2;6000.0" << true;
    QTest::newRow("float -5;5") << "float" << "-5;5" << true;
    QTest::newRow("float -50;-1") << "float" << "-50;-1" << true;
    QTest::newRow("string [AV]{1,1}") << "string" << "[AV]{1,1}" << true;
    QTest::newRow("string M{1,1}") << "string" << "M{1,1}" << true;
    QTest::newRow("string [DKNO]") << "string" << "[DKNO]" << true;
    QTest::newRow("string f") << "string" << "f" << true;
    // A set that contains a range, and below it a pattern with groups, are not handled by the
    // quick check. Each text must then be left to the validator.
    QTest::newRow("string [1,3-9] (not plain)") << "string" << "[1,3-9]" << false;
    QTest::newRow("string MAC (not plain)") << "string" << "([0-9A-F]{2}[:-]){5}([0-9A-F]{2})" << false;
}

// Texts that received fields carry and texts at the edges of what the Qt
// validators read (signs, zeros, exponents, group separators, other digits).
void tst_nmeafieldcheck::answersAsQtValidators()
{
    QFETCH(QString, kind);
    QFETCH(QString, range);
    QFETCH(bool, plain);

    const QStringList texts{
        "0", "8", "9", "08", "13", "-13", "14", "+5", "-0", "-5", "+0", "-10", "-20", "-21", "1000",
        "1000.0", "1000.01", "0.2", "0.19", "0.20", "6000", "6000.00001", "2147483647", "2147483648",
        "-2147483648", "9999999", "10000000", "0000000000005", "99999999999999999999", "12.5", "-0.0",
        "+0.5", "5.", ".5", "-.5", "5.0.0", "1e3", "1E3", "0x10", "1,000", " 5", "5 ", "-", "+", ".",
        "nan", "inf", QStringLiteral("\u22125"), QStringLiteral("\u0663"), "A", "V", "AV", "a", "M", "N",
        "D", "K", "f", "F", "1", "3", "2", "12:34:56:78:9A:BC", QString(40, QLatin1Char('1')),
        "0." + QString(35, QLatin1Char('0')) + "1"};

    NmeaFieldCheck check;
    std::unique_ptr<QValidator> validator(NmeaFieldSchema::createValidator(kind, range));
    QVERIFY(validator);
    if (kind == QLatin1String("int")) {
        // The limits are read back from the validator instead of being parsed from the range text
        // again, so both sides work with identical numbers. The casts rely on createValidator()
        // returning the validator class that belongs to the kind.
        auto *ints = static_cast<QIntValidator *>(validator.get());
        check = NmeaFieldCheck::intRange(ints->bottom(), ints->top());
    } else if (kind == QLatin1String("float")) {
        auto *reals = static_cast<QDoubleValidator *>(validator.get());
        check = NmeaFieldCheck::realRange(reals->bottom(), reals->top());
    } else {
        check = NmeaFieldCheck::pattern(range);
    }

    int decided = 0;
    for (const QString &text : texts) {
        const NmeaFieldCheck::Answer answer = check.check(text);
        // Leaving the decision to the validator cannot be wrong, so such texts are skipped. They
        // are not counted either, which is what gives the check of "decided" below its meaning.
        if (answer == NmeaFieldCheck::AskValidator)
            continue;
        ++decided;
        QVERIFY2((answer == NmeaFieldCheck::Accepted) == acceptable(validator.get(), text),
                 qPrintable(QStringLiteral("text \"%1\" answered %2").arg(text).arg(int(answer))));
    }
    // The plain forms are decided without the validator, the others never.
    QCOMPARE(check.decidesAnything(), plain);
    // A plain form must decide at least one text; a quick check that always passed the question on
    // would otherwise agree with Qt trivially.
    QCOMPARE(decided > 0, plain);
}

void tst_nmeafieldcheck::fixtureFieldsAsQtValidators()
{
    int compared = 0;
    for (const QString &body : fixtureSentences()) {
        const std::unique_ptr<NmeaMessage> message = messageFor(body);
        if (!message || !message->fieldTable())
            continue;
        // After the address is removed, the text at index i belongs to entry i of the field table.
        // The loop ends at the shorter of the two, as a sentence may carry more or fewer fields
        // than the table describes.
        const QStringList fields = body.section(QLatin1Char(','), 1).split(QLatin1Char(','));
        for (int i = 0; i < fields.size() && i < message->fieldCount(); ++i) {
            const ValidatorPrototype *prototype = message->fieldTable()->at(i).validatorPrototype();
            // Fields without a validator have nothing to compare, and empty fields are left out of
            // this comparison.
            if (!prototype || fields.at(i).isEmpty())
                continue;
            const ValidatorPrototype::QuickAnswer answer = prototype->quickCheck(fields.at(i));
            const bool expected = acceptable(prototype->sharedValidator(), fields.at(i));
            // Passes when the quick check leaves the question open or agrees with Qt. On failure
            // the text names the sentence and the field, counted from 1.
            QVERIFY2(answer == ValidatorPrototype::AskValidator
                         || (answer == ValidatorPrototype::QuickAccepted) == expected,
                     qPrintable(body + QStringLiteral(" field ") + QString::number(i + 1)));
            if (answer != ValidatorPrototype::AskValidator)
                ++compared;
        }
    }
    // Demands a fair number of real decisions, so the test fails if the fixtures shrink or the
    // quick check starts leaving nearly everything to the validators.
    QVERIFY(compared > 50);
}

// Each fixture sentence into an object whose fields check as received
// sentences do, and into one whose fields all hold a Qt validator of their
// own: the same result, and the same value and validity in every field.
void tst_nmeafieldcheck::fixtureSentencesParseAsWithOwnValidators()
{
    MessageCapture quiet;
    for (const QString &body : fixtureSentences()) {
        const std::unique_ptr<NmeaMessage> received = messageFor(body);
        const std::unique_ptr<NmeaMessage> checked = messageFor(body);
        // One test is enough for both objects, since they are made from the same text and so are
        // either both present or both null.
        if (!received)
            continue;
        // The call is made for its effect and has to come before parsing, so that the values are
        // checked by the field's own validator. The other object is left untouched.
        for (int i = 0; i < checked->fieldCount(); ++i)
            checked->field(i)->validator();
        const QString fields = body.section(QLatin1Char(','), 1);
        // The return values must agree as well, for accepted and for refused sentences; neither
        // outcome is expected in particular.
        QCOMPARE(received->deserializeParamaters(fields), checked->deserializeParamaters(fields));
        for (int i = 0; i < received->fieldCount(); ++i) {
            ValidatedProperty *a = received->field(i);
            ValidatedProperty *b = checked->field(i);
            QVERIFY2(a->isValid() == b->isValid() && a->toVariant() == b->toVariant(),
                     qPrintable(body + QStringLiteral(" field ") + QString::number(i + 1)));
        }
        // Both objects get the same empty fields text before serializing, so a text that one of
        // them might hold cannot decide the comparison.
        received->setFieldsText(QString());
        checked->setFieldsText(QString());
        QCOMPARE(received->serialize(), checked->serialize());
    }
}

QTEST_GUILESS_MAIN(tst_nmeafieldcheck)
#include "tst_nmeafieldcheck.moc"
