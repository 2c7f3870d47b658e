#include "widgets/unconfirmedchangenotice.h"

#include "settings/unconfirmedchanges.h"
#include "widgets/customdialog.h"

const QString UnconfirmedChangeNotice::NoLinkHeading = QStringLiteral("No communication with the junction box.");
const QString UnconfirmedChangeNotice::BusyHeading = QStringLiteral("Too many changes wait for the junction box.");
const QString UnconfirmedChangeNotice::WaitingHeading = QStringLiteral("Waiting for the junction box to confirm:");
const QString UnconfirmedChangeNotice::NotConfirmedHeading = QStringLiteral("The junction box did not confirm.");
const QString UnconfirmedChangeNotice::ConfirmedLateHeading = QStringLiteral("The junction box confirmed late.");
const QString UnconfirmedChangeNotice::NotMade = QStringLiteral("Not made: ");
const QString UnconfirmedChangeNotice::MadeAfterAll = QStringLiteral("Made after all: ");

UnconfirmedChangeNotice::UnconfirmedChangeNotice(CustomDialog *box, UnconfirmedChanges *changes, QObject *parent)
    : QObject(parent)
    , m_box(box)
{
    m_retry.setInterval(1000);
    connect(&m_retry, &QTimer::timeout, this, [this] { show(false); });
    if (box) {
        // Emitted just before the request's own action: an Ok, not a displacement.
        connect(box, &CustomDialog::cancelButtonClicked, this, [this] { m_okPressed = true; });
    }
    connect(changes, &UnconfirmedChanges::refused, this, [this](const QString &description) {
        add(NoLink, description);
        show(true);
    });
    connect(changes, &UnconfirmedChanges::refusedWhileBusy, this, [this](const QString &description) {
        add(Busy, description);
        show(true);
    });
    connect(changes, &UnconfirmedChanges::awaiting, this, [this](const QString &description) {
        add(Waiting, description);
        // Said at once, over a wait; a question or notice that came by
        // itself (about TVG while the cover was up) is answered first.
        show(m_box && m_box->isFreeFor(this, true));
    });
    connect(changes, &UnconfirmedChanges::confirmed, this, [this](const QString &description) {
        remove(Waiting, description);
        show(false);
    });
    connect(changes, &UnconfirmedChanges::notConfirmed, this, [this](const QString &description) {
        remove(Waiting, description);
        // Said made before on evidence that turned out another's.
        m_lines[ConfirmedLate].removeOne(description);
        add(NotConfirmed, description);
        show(false);
    });
    connect(changes, &UnconfirmedChanges::notConfirmedWithdrawn, this, [this](const QString &description) {
        // Untrue now: taken down where it is still said.
        if (m_lines[NotConfirmed].removeOne(description))
            show(false);
    });
    connect(changes, &UnconfirmedChanges::confirmedLate, this, [this](const QString &description,
                                                                       const QString &saidBefore) {
        remove(NotConfirmed, saidBefore.isEmpty() ? description : saidBefore);
        add(ConfirmedLate, description);
        show(false);
    });
    connect(changes, &UnconfirmedChanges::renamed, this, [this](const QString &before, const QString &after) {
        if (rename(before, after))
            show(false);
    });
}

bool UnconfirmedChangeNotice::rename(const QString &before, const QString &after)
{
    // Two marks of one second are two lines, each renamed on its own.
    bool renamed = false;
    for (QStringList &lines : m_lines) {
        const int at = lines.indexOf(before);
        if (at < 0)
            continue;
        lines[at] = after;
        renamed = true;
    }
    return renamed;
}

void UnconfirmedChangeNotice::add(Kind kind, const QString &description)
{
    // Two marks of one second are two marks.
    if (m_lines[kind].size() < MaxKept)
        m_lines[kind].append(description);
    else
        ++m_uncounted[kind];
}

void UnconfirmedChangeNotice::remove(Kind kind, const QString &description)
{
    if (!m_lines[kind].removeOne(description) && m_uncounted[kind] > 0)
        --m_uncounted[kind];
}

QString UnconfirmedChangeNotice::text() const
{
    static const QString *const headings[Kinds] = {&NoLinkHeading, &BusyHeading, &WaitingHeading,
                                                   &NotConfirmedHeading, &ConfirmedLateHeading};
    static const QString *const prefixes[Kinds] = {&NotMade, &NotMade, nullptr, &NotMade, &MadeAfterAll};
    int kinds = 0;
    for (const QStringList &lines : m_lines)
        kinds += lines.isEmpty() ? 0 : 1;
    // The box holds four lines of its font: with two kinds, one change each is named.
    const int named = kinds > 1 ? 1 : 2;
    QStringList parts;
    for (int kind = 0; kind < Kinds; ++kind) {
        const QStringList &lines = m_lines[kind];
        if (lines.isEmpty())
            continue;
        QString what = prefixes[kind] ? *prefixes[kind] : QString();
        what += lines.mid(0, named).join(QStringLiteral(", "));
        const int more = int(lines.size()) + m_uncounted[kind] - named;
        if (more > 0)
            what += QStringLiteral(" and %1 more").arg(more);
        parts << *headings[kind] + QLatin1Char('\n') + what;
    }
    return parts.join(QLatin1Char('\n'));
}

void UnconfirmedChangeNotice::show(bool displace)
{
    if (!m_box)
        return;
    const QString said = text();
    const bool ours = m_box->openRequestAsker() == this;
    if (said.isEmpty()) {
        m_retry.stop();
        if (ours)
            m_box->withdraw(this);
        return;
    }
    if (!displace && !m_box->isFreeFor(this)) {
        m_retry.start();
        return;
    }
    m_retry.stop();
    // Said again whole: the request shown so far ends without its action.
    if (ours)
        m_box->withdraw(this);
    const bool warning = !m_lines[NoLink].isEmpty() || !m_lines[Busy].isEmpty() || !m_lines[NotConfirmed].isEmpty();
    m_okPressed = false;
    m_box->ask(this, said, warning ? QStringLiteral("x") : QStringLiteral("i"), 0, {}, [this] { answered(); });
}

void UnconfirmedChangeNotice::answered()
{
    // Displaced by another question or hidden by the system: said again once the box is free.
    if (!m_okPressed) {
        m_retry.start();
        return;
    }
    m_okPressed = false;
    // Read: a change still waited for is said again only when its answer comes.
    for (QStringList &lines : m_lines)
        lines.clear();
    for (int &uncounted : m_uncounted)
        uncounted = 0;
}
