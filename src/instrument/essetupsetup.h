/*
 * Groups two settings objects under one node and hands out pointers to them, which stay the same
 * after construction, hence the CONSTANT properties.
 */
#pragma once

#include "instrument/esoptionssetup.h"
#include "instrument/estransducerselectsetup.h"
#include "settings/setupserializableclass.h"

#include <QString>

// The branch that holds the options and the two transducer channels.
class ESSetupSetup : public SetupSerializableClass
{
    Q_OBJECT
    Q_PROPERTY(ESOptionsSetup *OptionsSetup READ getOptionsSetup CONSTANT)
    Q_PROPERTY(ESTransducerSelectSetup *TransducerSelectSetup READ getTransducerSelectSetup CONSTANT)

public:
    explicit ESSetupSetup(QObject *parent = nullptr, const QString &name = QStringLiteral("UNINITIALIZED"));
    // Copies the base only; both child pointers remain null in the copy, so its getters must not
    // be dereferenced.
    ESSetupSetup(const ESSetupSetup &other) : SetupSerializableClass(other) {}

    ESOptionsSetup *getOptionsSetup() const { return m_optionsSetup; }
    ESTransducerSelectSetup *getTransducerSelectSetup() const { return m_transducerSelectSetup; }

private:
    ESOptionsSetup *m_optionsSetup = nullptr;
    ESTransducerSelectSetup *m_transducerSelectSetup = nullptr;
};
