#pragma once

#include <QHash>
#include <QString>

class NmeaHandler;
class QObject;

// Makes the handler of one formatter with the registry as its parent.
using HandlerCreator = NmeaHandler *(*)(QObject *parent);

// Enters one handler class into the creator tables during static
// initialisation, in the handler's own .cpp:
//
//     static const NmeaHandlerRegistration registration(
//         NmeaHandlerRegistration::Standard, "DPT", &NmeaHandlerRegistration::create<HandlerDpt>);
//
// A handler built from more than its parent passes a creator of its own. The
// registry builds, per product, the handlers its sets name (NmeaHandlerSet);
// a formatter registered again replaces the earlier creator.
class NmeaHandlerRegistration
{
public:
    enum Table { Standard, Proprietary };

    NmeaHandlerRegistration(Table table, const char *formatter, HandlerCreator creator);

    template<class Handler>
    static NmeaHandler *create(QObject *parent)
    {
        return new Handler(parent);
    }

    // Null when no class is registered for the formatter in that table.
    static HandlerCreator creator(Table table, const QString &formatter);

private:
    static QHash<QString, HandlerCreator> &creators(Table table);
};
