/*
 * Produces one sentence per data object, in list order, by pointing the base handler at each
 * object in turn and refilling one shared sentence object. The finished text is taken out before
 * the next fill overwrites the fields.
 */
#include "nmea/nmeamultiobjecthandler.h"

#include "nmea/nmeamessage.h"

#include <QDebug>

#include <memory>

// An empty list is accepted here: value(0) then yields a null data object for the base, where
// at(0) would be out of range.
NmeaMultiObjectHandler::NmeaMultiObjectHandler(const QList<QObject *> &dataObjects, const QString &formatter,
                                               bool periodicOutput, QObject *parent, bool proprietary)
    : NmeaHandler(dataObjects.value(0), formatter, periodicOutput, parent, proprietary, false),
      m_dataObjects(dataObjects)
{
    if (m_dataObjects.isEmpty())
        qDebug().noquote() << QStringLiteral("NmeaMultiObjectHandler: no data objects for ") + formatter
                                  + QStringLiteral("; it will send nothing");
}

QStringList NmeaMultiObjectHandler::getSentencesToSend()
{
    if (m_dataObjects.isEmpty())
        return {};
    // One sentence object serves every data object of the call.
    const std::unique_ptr<NmeaMessage> message(NmeaMessage::createMessage(getTalker(), getFormatter()));
    if (!message) {
        qDebug().noquote() << QStringLiteral("NmeaMultiObjectHandler: no sentence class for ") + getTalker()
                                  + getFormatter() + QStringLiteral("; nothing to send");
        return {};
    }
    QStringList sentences;
    for (QObject *dataObject : qAsConst(m_dataObjects)) {
        // Both are switched before the fill, which is passed no data object and so has to work
        // from what is set here.
        setDataObject(dataObject);
        setOutputDataObject(dataObject);
        prepareOutgoingMessage(message.get());
        sentences.append(message->getCompleteSentence());
    }
    return sentences;
}
