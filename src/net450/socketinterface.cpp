/*
 * Reads the sentence and binary sockets, checks and filters what arrives, emits what passes, and
 * writes outgoing datagrams to the group of their kind. A sentence datagram passes through
 * processDatagram: size, header, TAG blocks, then a filter by destination, source and formatter.
 * init copies the group addresses that the send methods use and connects the sockets, so it comes
 * before any traffic. While the alert group has the NMEA group's address, the alert socket is
 * detached and what it receives is dropped as copies. A timer serves sockets whose datagrams were
 * left waiting.
 */
#include "net450/socketinterface.h"

#include "app/ratelimitedlog.h"
#include "devices/communicationforwardingcontroller.h"
#include "logging/communicationslogging.h"
#include "logging/inputerrorlogger.h"
#include "logging/messagelogger.h"
#include "net450/binarydatagramheader.h"
#include "net450/binaryoverudperrortype.h"
#include "net450/errorlogger.h"
#include "net450/networkfiltersetup.h"
#include "net450/nmeadatagram.h"
#include "net450/nmeaoverudperrortype.h"
#include "net450/receivedtext.h"
#include "net450/tagblockbytes.h"
#include "net450/udp61162450controller.h"
#include "net450/udpparserclass.h"
#include "nmea/nmeaframing.h"
#include "nmea/port.h"
#include "settings/listofsfisonnetwork.h"

#include <QDebug>
#include <QTimer>
#include <QUdpSocket>

#include <cerrno>

namespace {

// Counts the characters between the two backslashes, without the backslashes themselves.
const int MaxTagBlockLength = 80;
// The length of an address such as GPGGA: two talker characters and three for the formatter.
const int MinAddressLength = 5;
const int StatusReceivedRejected = 1;

// Compared with what follows the talker part, whichever kind of talker it is: an entry here is not
// tied to addresses that begin with P.
const QStringList &proprietaryFormatters()
{
    static const QStringList list{
        "SFICHK", "SFITKN", "SFIACK", "SFICHANGE", "DEVSTART", "PAIR", "SLP", "SNM", "GCF", "SCF",
        "CFGR", "VMPCGTER", "MACA", "ICM", "RSTT", "RSTO", "STL", "VBWX", "PARA", "SYC"};
    return list;
}

const QStringList &standardFormatters()
{
    static const QStringList list{"GGA", "GLL", "VTG", "HDT", "THS", "VBW", "ACK", "ACN", "ZDA",
                                  "DDC", "XDR", "RMC", "ROT", "HBT", "SRP", "EPV", "NAK"};
    return list;
}

// Compared with the whole address, so the talker counts too: IIDPT passes, while SDDPT does not,
// as DPT is in neither formatter list.
const QStringList &wholeAddresses()
{
    static const QStringList list{"IIDPT"};
    return list;
}

QString textUpToZero(const QByteArray &bytes)
{
    const int zero = bytes.indexOf('\0');
    return QString::fromLatin1(zero < 0 ? bytes : bytes.left(zero));
}

// The datagram as text without the header's NUL.
QString datagramText(const QByteArray &datagram)
{
    // Only a NUL at index 5, where the header has it, is left out; zero bytes further on stay in
    // the text.
    if (datagram.size() > 5 && datagram.at(5) == '\0') {
        QString text = QString::fromLatin1(datagram.constData(), 5);
        text += QLatin1String(datagram.constData() + 6, datagram.size() - 6);
        return text;
    }
    return QString::fromLatin1(datagram);
}

// A line whose TAG block passes every check of checkTagBlock; false says only
// that the string form has to decide (and count and log).
bool isPlainlySoundTagLine(TagBlockBytes::Bytes line)
{
    if (line.size == 0 || line.data[0] != '\\')
        return false;
    // The opening backslash is at 0, so end - 1 is the length of the content: a closing one at 81
    // means 80 characters, which is still allowed.
    const int end = line.indexOf('\\', 1);
    if (end < 0 || end - 1 > MaxTagBlockLength)
        return false;
    const TagBlockBytes::Bytes tag = line.mid(1, end - 1);
    // These are the rules of checkTagBlock in a form that reports nothing. A rule made stricter
    // there must be made stricter here too, or lines that break it would pass here uncounted.
    return TagBlockBytes::quietChecksum(tag) == 0 && TagBlockBytes::quietSourceSound(tag)
        && TagBlockBytes::quietLineSound(tag) && TagBlockBytes::quietDestinations(tag) >= 0;
}

// The address field of the first sentence, as isFormatterFilteredOut cuts
// it from the text; false when there is no "$" (a framing error to report).
bool firstAddress(const QByteArray &datagram, QLatin1String *address, bool *tooShort)
{
    const TagBlockBytes::Bytes all{datagram.constData(), datagram.size()};
    const int dollar = all.indexOf('$');
    if (dollar < 0)
        return false;
    // The address lies between the two: "$" at 20 and the comma at 26 give a length of 5. Without
    // a comma the length means nothing, so comma < 0 is tested first.
    const int comma = all.indexOf(',', dollar + 1);
    const int addressLength = comma - dollar - 1;
    *tooShort = comma < 0 || addressLength < MinAddressLength;
    if (!*tooShort)
        *address = QLatin1String(all.data + dollar + 1, addressLength);
    // True for a too short address as well: the caller rejects it without an error, as the text
    // form does, and false is left for a datagram without "$".
    return true;
}

// Takes the address as a view into the datagram, so no QString has to be built for each
// comparison.
template<typename List, typename Text>
bool containsIgnoringCase(const List &list, const Text &text)
{
    for (const QString &entry : list) {
        if (QStringView(entry).compare(text, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Every datagram queued on the socket, read whole, in arrival order, with its sender.
template<typename Handler>
void readPendingDatagrams(QUdpSocket *socket, Handler handle)
{
    QHostAddress sender;
    while (socket->hasPendingDatagrams()) {
        const qint64 size = socket->pendingDatagramSize();
        // pendingDatagramSize can be -1, which must not become an array size. An empty datagram
        // has size 0 and is still read, as it would otherwise stay at the head of the queue and
        // keep the loop going.
        QByteArray datagram(int(qMax<qint64>(size, 0)), Qt::Uninitialized);
        const qint64 read = socket->readDatagram(datagram.data(), datagram.size(), &sender);
        // A failed read may leave the datagram pending; going on could repeat the same failure
        // without end.
        if (read < 0)
            break;
        datagram.resize(int(read));
        handle(datagram, sender);
    }
}

// The queue has to be read even when its content is unwanted: QUdpSocket does not signal further
// datagrams while an earlier one is unread.
void discardPendingDatagrams(QUdpSocket *socket)
{
    readPendingDatagrams(socket, [](const QByteArray &, const QHostAddress &) {});
}

QString oversizeLine(const char *what, int size, const QString &source)
{
    return QStringLiteral("%1%2 is greater than MAX_UDP_SIZE (%3)! (from %4)")
        .arg(QLatin1String(what))
        .arg(size)
        .arg(socketInterface::MaxUdpSize)
        .arg(source);
}

} // namespace

socketInterface::socketInterface(Udp61162450Controller *controller)
    : jamTimer(new QTimer(this)),
      controller(controller),
      nmeaSocket(controller->getNmeaSocket()),
      nmeaLocalSocket(controller->getNmeaLocalSocket()),
      networkAdministrationSocket(controller->getNetworkAdministrationSocket()),
      alertOverUdpSocket(controller->getAlertOverUdpSocket()),
      binaryLocalSocket(controller->getBinaryLocalSocket()),
      binarySocketForWindowsLogging(controller->getBinarySocketForWindowsLogging()),
      errorCounters(ErrorLogger::getInstance())
{
    connect(controller, &Udp61162450Controller::nmeaGroupChanged, this,
            &socketInterface::updateNmeaGroup);
    // Has to run while the socket still holds its queue, so it relies on being called directly by
    // the signal; a queued connection would come after the rebind.
    connect(controller, &Udp61162450Controller::socketAboutToRebind, this,
            &socketInterface::readBeforeRebind);
    connect(jamTimer, &QTimer::timeout, this, &socketInterface::checkForJammedSockets);
    jamTimer->start(JamCheckPeriod);

    const QString line(75, QLatin1Char('X'));
    qDebug().noquote() << line;
    qDebug().noquote() << QStringLiteral("Local SFI:") + ListOfSfisOnNetwork::getInstance()->sourceSfi();
    qDebug().noquote() << line;
    // After the settings tree, which the list of SFIs has brought up.
    filterSetup = new NetworkFilterSetup(this);
    filterSetup->load();
}

// May be null: isDatagramFilteredOut tests it, and rejected datagrams then go to no monitor.
void socketInterface::setCommunicationForwardingController(CommunicationForwardingController *forwarder)
{
    this->forwarder = forwarder;
}

const QString &socketInterface::filterBypassSfi() const
{
    return filterSetup->getFilterBypassSfi();
}

void socketInterface::init()
{
    // Applies to the sentence sockets alone: the first of them to be read drops its queue and
    // clears the flag. The binary sockets do not look at it.
    firstReadAfterInit = true;
    nmeaGroup = {controller->getNmeaGroupAddress(), controller->getNmeaGroupPort()};
    binaryGroup = {controller->getBinaryGroupAddress(), controller->getBinaryGroupPort()};
    loggingBinaryGroup = {controller->getLoggingBinaryGroupAddress(),
                          controller->getLoggingBinaryGroupPort()};
    localNmeaGroup = {controller->getLocalNmeaGroupAddress(), controller->getLocalNmeaGroupSendPort()};
    networkAdministrationGroup = {controller->getNetworkAdministrationGroupAddress(),
                                  controller->getNetworkAdministrationGroupPort()};
    alertGroup = {controller->getAlertGroupAddress(), controller->getAlertGroupPort()};
    connectSockets();
    // An alert group that is the NMEA group is read through the NMEA socket
    // from the start, not only after the first group change.
    updateNmeaGroup();
}

void socketInterface::connectSockets()
{
    // Selects the overloads without arguments, which learn from sender() which socket has
    // signalled.
    const auto sentences = QOverload<>::of(&socketInterface::processPendingDatagrams);
    const auto binary = QOverload<>::of(&socketInterface::processPendingBinaryDatagrams);
    // A unique connection keeps a second call of init from having one signal served twice.
    connect(nmeaSocket, &QUdpSocket::readyRead, this, sentences, Qt::UniqueConnection);
    if (networkAdministrationSocket)
        connect(networkAdministrationSocket, &QUdpSocket::readyRead, this, sentences,
                Qt::UniqueConnection);
    // One socket may have both roles. It is then connected once, and processPendingDatagrams
    // treats its datagrams as coming from the external interface, since it tests for nmeaSocket
    // first.
    if (nmeaLocalSocket && nmeaLocalSocket != nmeaSocket)
        connect(nmeaLocalSocket, &QUdpSocket::readyRead, this, sentences, Qt::UniqueConnection);
    if (alertOverUdpSocket && !alertSocketDetached)
        connect(alertOverUdpSocket, &QUdpSocket::readyRead, this, sentences, Qt::UniqueConnection);
    connect(binaryLocalSocket, &QUdpSocket::readyRead, this, binary, Qt::UniqueConnection);
    if (binarySocketForWindowsLogging)
        connect(binarySocketForWindowsLogging, &QUdpSocket::readyRead, this, binary,
                Qt::UniqueConnection);
}

// The groups that can change while the program runs. The binary, logging and network
// administration groups stay as init copied them.
void socketInterface::copyChangingGroups()
{
    nmeaGroup = {controller->getNmeaGroupAddress(), controller->getNmeaGroupPort()};
    localNmeaGroup = {controller->getLocalNmeaGroupAddress(), controller->getLocalNmeaGroupSendPort()};
    alertGroup = {controller->getAlertGroupAddress(), controller->getAlertGroupPort()};
}

void socketInterface::updateNmeaGroup()
{
    // Comes first, because the comparison below has to see the new addresses.
    copyChangingGroups();
    const auto sentences = QOverload<>::of(&socketInterface::processPendingDatagrams);
    // Only the addresses are compared; the ports play no part.
    if (alertGroup.address == nmeaGroup.address) {
        // The NMEA socket already receives that group's datagrams.
        if (alertOverUdpSocket && !alertSocketDetached)
            disconnect(alertOverUdpSocket, &QUdpSocket::readyRead, this, sentences);
        // Remembers the state between group changes, so that a repeated call neither disconnects
        // nor connects again. It also tells the jam check and readBeforeRebind to drop what the
        // alert socket holds.
        alertSocketDetached = true;
    } else if (alertSocketDetached) {
        if (alertOverUdpSocket)
            connect(alertOverUdpSocket, &QUdpSocket::readyRead, this, sentences,
                    Qt::UniqueConnection);
        alertSocketDetached = false;
    }
}

void socketInterface::readBeforeRebind(QUdpSocket *socket)
{
    // Served as readyRead would serve it: a group change costs nothing that came before it.
    if (!socket)
        return;
    // The overloads that take a socket are needed here: sender() would be the controller, and the
    // versions without arguments would find no socket and read nothing.
    if (socket == binaryLocalSocket || socket == binarySocketForWindowsLogging)
        processPendingBinaryDatagrams(socket);
    else if (socket == alertOverUdpSocket && alertSocketDetached)
        discardPendingDatagrams(socket); // copies of what the NMEA socket hands on
    else
        processPendingDatagrams(socket);
    // The NMEA socket's move may attach or detach the alert socket: copies it
    // holds now would be served again once attached, its own dropped once detached.
    if (socket == nmeaSocket && alertOverUdpSocket) {
        if (alertSocketDetached)
            discardPendingDatagrams(alertOverUdpSocket);
        else
            processPendingDatagrams(alertOverUdpSocket);
    }
}

void socketInterface::processPendingDatagrams()
{
    // Outside a signal from a QUdpSocket the cast gives null and nothing is read.
    if (auto *socket = qobject_cast<QUdpSocket *>(sender()))
        processPendingDatagrams(socket);
}

void socketInterface::processPendingDatagrams(QUdpSocket *udp_socket)
{
    // With reception off the datagrams stay in the socket, and readyRead does not come again for
    // them. Once reception is on, checkForJammedSockets finds them waiting and has them read.
    if (!receptionEnabled || !udp_socket)
        return;
    bool fromInternalInterface = false;
    // Clearing the waiting flag tells the jam check that this socket is being served. A socket
    // that is none of the first three counts as the alert socket. Only the local socket makes its
    // datagrams internal, which later decides which SFI is taken as this unit's own.
    if (udp_socket == nmeaSocket) {
        nmeaWaiting = false;
    } else if (udp_socket == nmeaLocalSocket) {
        nmeaLocalWaiting = false;
        fromInternalInterface = true;
    } else if (udp_socket == networkAdministrationSocket) {
        networkAdministrationWaiting = false;
    } else {
        alertWaiting = false;
    }

    if (firstReadAfterInit) {
        // What queued before the unit was ready is stale.
        discardPendingDatagrams(udp_socket);
        firstReadAfterInit = false;
        return;
    }
    readPendingDatagrams(udp_socket, [this, fromInternalInterface](const QByteArray &datagram,
                                                                   const QHostAddress &sender) {
        processDatagram(datagram, fromInternalInterface, sender);
    });
}

void socketInterface::countDatagramError(int code)
{
    errorCounters->logNmeaOverUdpError(code);
    lastErrorCode = code;
}

void socketInterface::countAndLogDatagramError(int code, const QString &text)
{
    countDatagramError(code);
    // Without a logging instance the error is still counted, just not written to the file.
    if (CommunicationsLogging *logging = CommunicationsLogging::getInstance())
        logging->getInputErrorLogger()->logUdpDatagramErrorToFile(NmeaOverUdpErrorType(code), text);
}

void socketInterface::processDatagram(const QByteArray &datagram, bool from_internal_interface,
                                      const QHostAddress &sender)
{
    // Tested before the content is looked at. An oversize datagram is counted and reported in the
    // program's log, but unlike a header error it gets no entry in the error file.
    if (datagram.size() > MaxUdpSize) {
        countDatagramError(NmeaDatagramTooLongError);
        const QString source = ReceivedText::source(ReceivedText::datagramSfi(datagram), sender);
        RateLimitedLog::instance()->report(QStringLiteral("UDP datagram size"), source,
                                           oversizeLine("UDP datagram size: ", datagram.size(), source));
        return;
    }
    // Shorter than its header: nothing may be read past the end.
    if (datagram.size() < UdpParserClass::HeaderSize || datagram.at(5) != '\0'
        || !datagram.startsWith("UdPbC")) {
        countAndLogDatagramError(DatagramHeaderError, textUpToZero(datagram));
        return;
    }
    // Most datagrams are sound: their lines are checked on the bytes, and only
    // a line that may fail is checked, counted and logged through the text.
    const TagBlockBytes::Bytes body{datagram.constData() + UdpParserClass::HeaderSize,
                                    datagram.size() - UdpParserClass::HeaderSize};
    // One sound line is enough to let the whole datagram through. Lines that fail are counted but
    // not cut out, so receivers of the signal can still meet them.
    bool anyPassed = false;
    QString source;
    // Lines are split at CR LF and empty ones are skipped. With a body of 10 bytes that ends in CR
    // LF, the first pass takes bytes 0 to 7 and sets from to 10; the second finds an empty rest,
    // sets from to 12 and the loop ends.
    for (int from = 0; from <= body.size;) {
        int end = body.indexOf("\r\n", from);
        if (end < 0)
            end = body.size;
        const TagBlockBytes::Bytes line = body.mid(from, end - from);
        if (line.size > 0) {
            if (isPlainlySoundTagLine(line)) {
                anyPassed = true;
            } else {
                // Worked out at the first line that needs it and then kept, since a datagram of
                // sound lines has no use for it.
                if (source.isEmpty())
                    source = ReceivedText::source(ReceivedText::datagramSfi(datagram), sender);
                if (checkTagBlock(QString::fromLatin1(line.data, line.size), source))
                    anyPassed = true;
            }
        }
        from = end + 2;
    }
    if (!anyPassed)
        return;
    const bool unitToUnit = UdpParserClass::isUnitToUnit(datagram);
    if (isDatagramFilteredOut(datagram, unitToUnit, from_internal_interface)) {
        // Filtered out here means not addressed to this unit, or sent by it. hearForAnotherUnit
        // tells these apart by the source.
        if (unitToUnit)
            hearForAnotherUnit(datagram, from_internal_interface);
        return;
    }
    emit recievedMessage(datagram, unitToUnit, from_internal_interface);
}

void socketInterface::hearForAnotherUnit(const QByteArray &datagram, bool from_internal_interface)
{
    // Settings and marks to the units they name, each text whole in its datagram.
    if (!TagBlockBytes::tagBlocksContain(datagram, "t:pvrlsetup"))
        return;
    // Not this unit's own, nor its box's to the others.
    ListOfSfisOnNetwork *sfis = ListOfSfisOnNetwork::getInstance();
    const QString source = UdpParserClass::getSourceSfi(datagram);
    // Which SFI means this unit depends on the interface, as in isDatagramFilteredOut. Connected
    // units are left out as well, so only texts from units outside this group are announced.
    if (source.isEmpty() || source == (from_internal_interface ? sfis->sourceSfi() : sfis->pairedSourceSfi())
        || sfis->connectedSfis().contains(source))
        return;
    const NmeaDatagram heard(datagram, {});
    if (!heard.isValid())
        return;
    // The tag itself says how many sentences the text has. That number must equal the sentences in
    // this one datagram: a text of 5 of which only 3 are here is ignored, because nothing is
    // assembled on this path.
    const TagBlockBytes::MessageTagParts parts = TagBlockBytes::messageTagParts(heard.getMessageTag());
    const NmeaDatagram::SentenceNumbers numbers = heard.getSentenceNumbers();
    if (parts.count < 4 || parts.count_part.toInt() != numbers.size())
        return;
    // The numbers must run 1, 2, 3 in this order; a repeated or swapped sentence also ends it.
    for (int i = 0; i < numbers.size(); ++i) {
        if (numbers.at(i) != i + 1)
            return;
    }
    emit textForAnotherUnitHeard(source, UdpParserClass::getDestinations(datagram), heard.getMessageTag(),
                                 heard.getSentences());
}

// Counts at most one error for a line, the first one found: framing, then checksum, then fields.
// The fields are not examined when the checksum is wrong, since any of them may be damaged.
bool socketInterface::checkTagBlock(const QString &line, const QString &source)
{
    // A missing opening backslash gives -1 just as a missing closing one does, so both count as a
    // framing error. The search starts at 1 to pass over the opening one.
    const int end = line.startsWith(QLatin1Char('\\')) ? line.indexOf(QLatin1Char('\\'), 1) : -1;
    if (end < 0 || end - 1 > MaxTagBlockLength) {
        countAndLogDatagramError(TagBlockFramingError, line);
        return false;
    }
    const QString tag = line.mid(1, end - 1);
    if (verifyNmeaChecksum(tag) != 0) {
        countAndLogDatagramError(TagBlockChecksumError, line);
        return false;
    }
    // The source and line checks fail on anything but 0, while the destination check fails only
    // below 0: zero or more is a good result there.
    if (UdpParserClass::checkSourceTag(tag, source) != 0
        || UdpParserClass::checkLineTag(tag, source) != 0
        || UdpParserClass::checkDestinationTags(tag, source) < 0) {
        countAndLogDatagramError(TagBlockFieldError, line);
        return false;
    }
    return true;
}

// Decides in steps. A datagram that names destinations must name this unit, and a unit-to-unit one
// is rejected even when it names none. After that the source counts: this unit's own datagrams are
// rejected, those of connected units and of the bypass SFI pass with any formatter. Only datagrams
// from other sources depend on the formatter of their first sentence.
bool socketInterface::isDatagramFilteredOut(const QByteArray &datagram, bool unit_to_unit,
                                            bool from_internal_interface)
{
    ListOfSfisOnNetwork *sfis = ListOfSfisOnNetwork::getInstance();
    // The same choice as in packUdp, which sends under sourceSfi on the internal interface and
    // under pairedSourceSfi elsewhere. This is how the unit recognises its own datagrams when they
    // come back to it.
    const QString &ownSfi = from_internal_interface ? sfis->sourceSfi() : sfis->pairedSourceSfi();
    const QString &bypass = filterBypassSfi();

    bool rejected = false;
    const QStringList destinations = UdpParserClass::getDestinations(datagram);
    if ((!destinations.isEmpty() || unit_to_unit) && !destinations.contains(ownSfi)) {
        rejected = true;
    } else {
        const QString source = UdpParserClass::getSourceSfi(datagram);
        if (source == ownSfi)
            rejected = true;
        else if (sfis->connectedSfis().contains(source) || (!bypass.isEmpty() && source == bypass))
            rejected = false;
        else
            rejected = isFormatterFilteredOut(datagram);
    }

    // A rejected datagram can still be shown to the operator's monitor. Unit-to-unit traffic is
    // kept out of it, except when the bypass SFI occurs in a TAG block. The result of the filter
    // does not change.
    if (rejected && forwarder && forwarder->isChannelInputMonitored(UDP)) {
        const bool bypassed = !bypass.isEmpty()
            && TagBlockBytes::tagBlocksContain(datagram, bypass.toLatin1().constData());
        if (!unit_to_unit || bypassed)
            forwardToCommunicationMonitor(datagram);
    }
    return rejected;
}

bool socketInterface::isFormatterFilteredOut(const QByteArray &datagram)
{
    // The text form only when the header's NUL could fall inside the address,
    // or when there is no sentence to report.
    QLatin1String address;
    bool tooShort = false;
    const int dollar = datagram.indexOf('$');
    if (dollar <= 5 || !firstAddress(datagram, &address, &tooShort))
        return isFormatterFilteredOut(datagramText(datagram));
    if (tooShort)
        return true;
    const int talkerLength = address.startsWith(QLatin1Char('P')) ? 4 : 2;
    const QLatin1String formatter = address.mid(talkerLength);
    // Uses the same lists and ignores case like the text form below. The two must agree, or the
    // answer would depend on where the "$" happens to stand.
    return !(containsIgnoringCase(standardFormatters(), formatter)
             || containsIgnoringCase(proprietaryFormatters(), formatter)
             || containsIgnoringCase(wholeAddresses(), address));
}

bool socketInterface::isFormatterFilteredOut(const QString &text)
{
    const int dollar = text.indexOf(QLatin1Char('$'));
    if (dollar < 0) {
        // Of the reasons to reject, only a missing "$" counts as an error. A short address or an
        // unknown formatter is ordinary traffic that this unit does not use.
        errorCounters->logNmeaError(FramingError, UDP);
        if (CommunicationsLogging *logging = CommunicationsLogging::getInstance())
            logging->getInputErrorLogger()->logUdpDatagramErrorToFile(UdpSentenceError, text);
        return true;
    }
    const int comma = text.indexOf(QLatin1Char(','), dollar + 1);
    const int addressLength = comma - dollar - 1;
    if (comma < 0 || addressLength < MinAddressLength)
        return true;
    const QString address = text.mid(dollar + 1, addressLength);
    const int talkerLength = address.startsWith(QLatin1Char('P')) ? 4 : 2;
    const QString formatter = address.mid(talkerLength);
    return !(standardFormatters().contains(formatter, Qt::CaseInsensitive)
             || proprietaryFormatters().contains(formatter, Qt::CaseInsensitive)
             || wholeAddresses().contains(address, Qt::CaseInsensitive));
}

void socketInterface::forwardToCommunicationMonitor(const QByteArray &datagram)
{
    // Passes on the first sentence only, from its "$" up to and including its line end: with "$"
    // at 30 and CR LF at 60, that is 32 bytes. Without either of them nothing is passed on. The
    // caller has already made sure that there is a forwarder.
    const int dollar = datagram.indexOf('$');
    if (dollar < 0)
        return;
    const int end = datagram.indexOf("\r\n", dollar);
    if (end < 0)
        return;
    forwarder->addCommunicationInformation(
        QString::fromLatin1(datagram.constData() + dollar, end + 2 - dollar), StatusReceivedRejected,
        true);
}

// Puts each line through the filter by itself, as external traffic that is not unit-to-unit, and
// joins those that pass. When none is left it returns false and the datagram keeps its old
// content. The text is cut at the first zero byte before it is split, so lines behind one are
// lost.
bool socketInterface::filterDatagramLines(QByteArray &datagram)
{
    const QStringList lines = textUpToZero(datagram).split(QLatin1String("\r\n"));
    QStringList kept;
    for (const QString &line : lines) {
        if (!isDatagramFilteredOut(line.toLatin1(), false, false))
            kept.append(line);
    }
    if (kept.isEmpty())
        return false;
    datagram = kept.join(QLatin1String("\r\n")).toLatin1();
    return true;
}

void socketInterface::processPendingBinaryDatagrams()
{
    if (auto *socket = qobject_cast<QUdpSocket *>(sender()))
        processPendingBinaryDatagrams(socket);
}

void socketInterface::processPendingBinaryDatagrams(QUdpSocket *udp_binary_socket)
{
    // As with the sentence sockets, datagrams wait in the socket while reception is off and the
    // jam check picks them up later.
    if (!receptionEnabled || !udp_binary_socket)
        return;
    if (udp_binary_socket == binaryLocalSocket)
        binaryLocalWaiting = false;
    else
        binaryLoggingWaiting = false;

    // An empty first SFI (none connected) must not match an empty source field.
    const QString pairedSfi = ListOfSfisOnNetwork::getInstance()->firstConnectedSfi();
    // Only datagrams of the first connected unit are handed on; others are dropped without being
    // counted. The lambda runs within this call alone, so it may hold pairedSfi by reference.
    readPendingDatagrams(udp_binary_socket, [this, &pairedSfi](const QByteArray &datagram,
                                                               const QHostAddress &sender) {
        if (datagram.size() > MaxUdpSize) {
            const QString source
                = ReceivedText::source(ReceivedText::binaryDatagramSfi(datagram), sender);
            errorCounters->logBinaryOverUdpError(BinaryDatagramTooLongError, source);
            RateLimitedLog::instance()->report(
                QStringLiteral("UDP datagram (binary) size"), source,
                oversizeLine("UDP datagram (binary) size: ", datagram.size(), source));
            return;
        }
        if (!pairedSfi.isEmpty() && BinaryDatagramHeader::sourceSfiOf(datagram) == pairedSfi)
            emit recievedBinaryMessage(datagram);
    });
}

// Stops at the first refused datagram: the rest of the list is not tried and the caller gets
// false, although earlier ones may already be out. After an exception the loop goes on with the
// next datagram instead, and the result is still true.
bool socketInterface::writeDatagrams(QUdpSocket *socket, const QHostAddress &address, quint16 port,
                                     const QByteArrayList &datagrams, bool sentences)
{
    if (!socket)
        return false;
    for (const QByteArray &datagram : datagrams) {
        try {
            // Cleared so that an old value is not taken for the cause of this failure, and copied
            // right after it, since later calls may change it.
            errno = 0;
            if (socket->writeDatagram(datagram, address, port) < 0) {
                const int systemError = errno;
                noteRefusedSend(socket, systemError);
                return false;
            }
            noteAcceptedSend(socket);
            if (sentences)
                logSentSentences(datagram);
        } catch (...) {
            qDebug() << "writeDatagram failed!";
        }
    }
    return true;
}

void socketInterface::noteRefusedSend(QUdpSocket *socket, int system_error)
{
    // One line per outage: a unit that cannot send retries every second.
    int &refused = refusedSends[socket];
    // A socket new to the table starts at 0, so its first refusal goes on to be logged and later
    // ones only raise the count.
    if (refused++ > 0)
        return;
    QString reason = socket->errorString();
    // Zero means that the system gave no cause, and the socket's own text has to do.
    if (system_error != 0)
        reason += QStringLiteral(" (") + qt_error_string(system_error) + QLatin1Char(')');
    qDebug().noquote() << QStringLiteral("ERROR STRING: ") + reason + QStringLiteral("   ")
                              + socket->objectName();
}

void socketInterface::noteAcceptedSend(QUdpSocket *socket)
{
    if (refusedSends.isEmpty())
        return;
    // An entry exists only while its socket is refusing. Removing it below ends the outage, so
    // that the next refusal is logged again.
    const auto outage = refusedSends.find(socket);
    if (outage == refusedSends.end())
        return;
    qDebug().noquote() << socket->objectName()
            + QStringLiteral(" sends again; datagrams refused meanwhile: ")
            + QString::number(outage.value());
    refusedSends.erase(outage);
}

void socketInterface::logSentSentences(const QByteArray &datagram)
{
    // Unit-to-unit traffic is not logged, as it is not on the way out either.
    CommunicationsLogging *logging = CommunicationsLogging::getInstance();
    if (!logging || UdpParserClass::isUnitToUnit(datagram))
        return;
    MessageLogger *logger = logging->getOutputMessagesLogger();
    const QStringList sent = NmeaDatagram(datagram, QStringList()).getSentences();
    for (const QString &sentence : sent)
        logger->logMessageToFile(UDP, sentence);
}

// Binary datagrams carry no sentences, so both calls turn sentence logging off with their last
// argument.
bool socketInterface::sendBinaryDatagrams(QByteArrayList sending_packets,
                                          bool send_over_internal_interface)
{
    const QByteArrayList datagrams = sending_packets;
    if (send_over_internal_interface)
        return writeDatagrams(binaryLocalSocket, binaryGroup.address, binaryGroup.port, datagrams,
                              false);
    return writeDatagrams(binarySocketForWindowsLogging, loggingBinaryGroup.address,
                          loggingBinaryGroup.port, datagrams, false);
}

// False means that the socket is missing or that a datagram was refused; the other send methods
// answer in the same way.
bool socketInterface::sendNmeaDatagrams(QByteArrayList sending_packets, bool to_internal_interface)
{
    const QByteArrayList datagrams = sending_packets;
    if (to_internal_interface)
        return writeDatagrams(nmeaLocalSocket, localNmeaGroup.address, localNmeaGroup.port, datagrams,
                              true);
    return writeDatagrams(nmeaSocket, nmeaGroup.address, nmeaGroup.port, datagrams, true);
}

bool socketInterface::sendNetworkAdministrationDatagrams(QByteArrayList sending_packets)
{
    return writeDatagrams(networkAdministrationSocket, networkAdministrationGroup.address,
                          networkAdministrationGroup.port, sending_packets, true);
}

// Alerts go out through their own socket even while it is detached: detaching concerns reading
// only.
bool socketInterface::slotSendAlertDatagrams(QByteArrayList sending_packets)
{
    return writeDatagrams(alertOverUdpSocket, alertGroup.address, alertGroup.port, sending_packets,
                          true);
}

// A socket counts as jammed when datagrams wait in it at two checks with no read in between. The
// first check sets its waiting flag, any read of the socket clears it, and a second check that
// finds it still set knows that readyRead was not served.
void socketInterface::checkForJammedSockets()
{
    if (!receptionEnabled)
        return;
    const auto check = [](QUdpSocket *socket, bool &waiting, const char *line) {
        if (!socket || !socket->hasPendingDatagrams())
            return false;
        if (!waiting) {
            waiting = true;
            return false;
        }
        // A null line means that the socket is served without a message, as is done for the alert
        // socket.
        if (line)
            qDebug() << line;
        return true;
    };
    if (check(nmeaSocket, nmeaWaiting, "######## N"))
        processPendingDatagrams(nmeaSocket);
    if (check(networkAdministrationSocket, networkAdministrationWaiting, "######## N"))
        processPendingDatagrams(networkAdministrationSocket);
    // If both roles share one socket it has been checked above; a second check under the other
    // flag would judge it twice.
    if (nmeaLocalSocket != nmeaSocket && check(nmeaLocalSocket, nmeaLocalWaiting, "######## L"))
        processPendingDatagrams(nmeaLocalSocket);
    if (check(binaryLocalSocket, binaryLocalWaiting, "######## B"))
        processPendingBinaryDatagrams(binaryLocalSocket);
    if (check(binarySocketForWindowsLogging, binaryLoggingWaiting, "######## BW"))
        processPendingBinaryDatagrams(binarySocketForWindowsLogging);
    if (alertSocketDetached) {
        // Copies of what the NMEA socket hands on: dropped, not served twice.
        if (alertOverUdpSocket)
            discardPendingDatagrams(alertOverUdpSocket);
    } else if (check(alertOverUdpSocket, alertWaiting, nullptr)) {
        processPendingDatagrams(alertOverUdpSocket);
    }
}
