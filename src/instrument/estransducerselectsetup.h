/*
 * Groups two transducer channels under one settings object. Both properties are CONSTANT because
 * the pointers are set once, in the constructor; a change inside a channel is signalled by that
 * channel and not by this object.
 */
#pragma once

#include "instrument/estransducersetup.h"
#include "settings/setupserializableclass.h"

#include <QString>

// The two transducer channels; the second starts disconnected and not approved
// as primary.
class ESTransducerSelectSetup : public SetupSerializableClass
{
    Q_OBJECT
    Q_PROPERTY(EsTransducerSetup *TransducerSetup1 READ getTransducerSetup1 CONSTANT)
    Q_PROPERTY(EsTransducerSetup *TransducerSetup2 READ getTransducerSetup2 CONSTANT)

public:
    explicit ESTransducerSelectSetup(QObject *parent = nullptr,
                                     const QString &name = QStringLiteral("UNINITIALIZED"));
    ESTransducerSelectSetup(const ESTransducerSelectSetup &other) : SetupSerializableClass(other) {}

    EsTransducerSetup *getTransducerSetup1() const { return m_transducerSetup1; }
    EsTransducerSetup *getTransducerSetup2() const { return m_transducerSetup2; }

    void setCustomDefaults() override;

private:
    // Both channels have this object as their Qt parent, which deletes them with it.
    EsTransducerSetup *m_transducerSetup1 = nullptr;
    EsTransducerSetup *m_transducerSetup2 = nullptr;
};
