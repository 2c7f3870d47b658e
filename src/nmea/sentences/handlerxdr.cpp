/*
 * Turns measurements from XDR sentences into the Draft setting of the transducers mounted at the
 * named position. Each measurement's name is mapped to a position index, which is compared with
 * both transducer setups, and every match goes to applyDraft to be checked, logged, stored and
 * saved. The permitted range is read from the setting's own meta-object description, so the limits
 * are not repeated here.
 */
#include "nmea/sentences/handlerxdr.h"

#include "app/ratelimitedlog.h"
#include "instrument/esdataclass.h"
#include "instrument/essetup.h"
#include "instrument/essetupsetup.h"
#include "instrument/estransducerselectsetup.h"
#include "instrument/estransducersetup.h"
#include "nmea/nmeahandlerregistration.h"
#include "nmea/sentences/msgxdr.h"
#include "settings/floatvalidator.h"

#include <QDebug>
#include <QMetaClassInfo>

namespace {

const NmeaHandlerRegistration registration(NmeaHandlerRegistration::Standard, "XDR",
                                           &NmeaHandlerRegistration::create<HandlerXdr>);

struct PositionNames
{
    int position;
    const char *shortName;
    const char *longName;
};

// Tested in this order; the first hit decides.
const PositionNames positionNames[] = {
    {0, "fwd", "forward"},
    {1, "aft", "after"},
    {2, "prt", "port"},
    {3, "str", "starboard"},
};

// The limits count only while declared is true; after a failed parse they may hold a partial
// result.
struct DraftRange
{
    bool declared = false;
    float minimum = 0.0f;
    float maximum = 0.0f;
};

// The range of the Draft setting as its description declares it ("validator=float;min;max").
DraftRange readDraftRange()
{
    DraftRange range;
    const QMetaObject &meta = EsTransducerSetup::staticMetaObject;
    const int index = meta.indexOfClassInfo("Draft");
    if (index < 0)
        return range;
    // The description is a list of words separated by spaces. A word such as
    // "validator=float;0;50" splits into "float", "0" and "50", giving the range 0 to 50.
    const QStringList tokens = QString::fromLatin1(meta.classInfo(index).value()).split(QLatin1Char(' '));
    for (const QString &token : tokens) {
        if (!token.startsWith(QLatin1String("validator=")))
            continue;
        const QStringList parts = token.mid(int(qstrlen("validator="))).split(QLatin1Char(';'));
        // A validator of another type or with a different number of parts leaves the range
        // undeclared, and applyDraft then sets nothing.
        if (parts.size() != 3 || parts.at(0) != QLatin1String("float"))
            return range;
        bool minimumOk = false;
        bool maximumOk = false;
        range.minimum = parts.at(1).toFloat(&minimumOk);
        range.maximum = parts.at(2).toFloat(&maximumOk);
        range.declared = minimumOk && maximumOk;
        return range;
    }
    return range;
}

const DraftRange &draftRange()
{
    // Parsed once, on first use, since the class description cannot change while the program runs.
    static const DraftRange range = readDraftRange();
    return range;
}

// Builds the text that identifies a sender in the log: talker "SD" on port "P1" with source
// "SD0001" gives "SD on P1 from SD0001". The last part is left out when the source is empty.
QString sourceOf(NmeaMessage *received)
{
    const QString sfi = received->getSourceSfi();
    return received->getTalker() + QStringLiteral(" on ") + received->getPort()
        + (sfi.isEmpty() ? QString() : QStringLiteral(" from ") + sfi);
}

} // namespace

HandlerXdr::HandlerXdr(QObject *parent, ESTransducerSelectSetup *transducers)
    : NmeaHandler(nullptr, QStringLiteral("XDR"), false, parent),
      m_transducers(transducers)
{
}

// A set of transducers given to the constructor wins. Otherwise the setup tree is asked on each
// call, and a missing level yields null.
ESTransducerSelectSetup *HandlerXdr::transducers() const
{
    if (m_transducers)
        return m_transducers;
    ESSetup *setup = ESDataClass::getInstance()->getESSetup();
    return setup && setup->getSetupSetup() ? setup->getSetupSetup()->getTransducerSelectSetup() : nullptr;
}

// Names match anywhere and in either case: "Draft_PRT" is reduced to "_prt" and gives 2, while
// "Draft" alone is reduced to nothing and gives -1.
int HandlerXdr::positionFromName(const QString &name)
{
    // "draft" holds "aft": without this a port or starboard draft would set the aft one.
    QString words = name.toLower();
    words.remove(QLatin1String("draft"));
    for (const PositionNames &names : positionNames) {
        if (words.contains(QLatin1String(names.shortName)) || words.contains(QLatin1String(names.longName)))
            return names.position;
    }
    return -1;
}

void HandlerXdr::handleReceivedMessage(NmeaMessage *received)
{
    // The cast also yields null for a null message, so this one test covers both cases.
    auto *xdr = qobject_cast<MsgXdr *>(received);
    if (!xdr)
        return;
    ESTransducerSelectSetup *select = transducers();
    if (!select) {
        qDebug() << "HandlerXdr: no transducer setups; XDR ignored";
        return;
    }
    const QString source = sourceOf(received);
    const QList<float> measurements = xdr->getMeasurements();
    const QStringList names = xdr->getTransducerNames();
    // Measurement and name belong together by index. The loop stops at the shorter list, so a
    // value without a name is ignored.
    for (int i = 0; i < measurements.size() && i < names.size(); ++i) {
        const int position = positionFromName(names.at(i));
        if (position < 0)
            continue;
        // There is no early exit, because both transducers may be mounted at the same position and
        // then both take the draft.
        for (EsTransducerSetup *setup : {select->getTransducerSetup1(), select->getTransducerSetup2()}) {
            if (setup && setup->getPosition() == position)
                applyDraft(setup, measurements.at(i), source + QStringLiteral(" (") + names.at(i) + QLatin1Char(')'));
        }
    }
}

void HandlerXdr::applyDraft(EsTransducerSetup *setup, float draft, const QString &source)
{
    const DraftRange &range = draftRange();
    if (!range.declared) {
        qDebug() << "HandlerXdr: the Draft setting declares no range; draft not set";
        return;
    }
    FloatValidator validator(range.minimum, range.maximum, QString(), FloatValidator::NoSpecialValue);
    // Nine significant digits are enough to identify any float exactly. A draft of 3.2 appears as
    // "3.20000005", and this same text is both validated and logged.
    const QString valueText = QString::number(double(draft), 'g', 9);
    if (!validator.validate(valueText)) {
        RateLimitedLog::instance()->report(
            QStringLiteral("XDR draft refused"), source,
            QStringLiteral("HandlerXdr: draft ") + valueText + QStringLiteral(" m for ") + setup->objectName()
                + QStringLiteral(" from ") + source + QStringLiteral(" is outside ")
                + QString::number(double(range.minimum)) + QStringLiteral(" to ")
                + QString::number(double(range.maximum)) + QStringLiteral(" m; refused"));
        return;
    }
    // A kind per transducer: measurements of one do not hide the other's.
    RateLimitedLog::instance()->report(QStringLiteral("XDR draft of ") + setup->objectName(), source,
                                       QStringLiteral("HandlerXdr: ") + setup->objectName()
                                           + QStringLiteral(" Draft ") + QString::number(setup->getDraft())
                                           + QStringLiteral(" -> ") + valueText + QStringLiteral(" m from ")
                                           + source);
    // The log entry above has to be made before this line, as it reads the old Draft. Serialising
    // and saving come after it so that they carry the new value.
    setup->setDraft(double(draft));
    setup->serializeSingleProperty(QStringLiteral("Draft"));
    setup->saveToFile();
}
