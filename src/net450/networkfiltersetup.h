#pragma once

#include "settings/localserializableclass.h"

// Settings of the receive filter of the network transport, kept in a file of
// their own and never sent. The bypass SFI names a sender whose sentence
// datagrams pass the source and formatter filters.
class NetworkFilterSetup : public LocalSerializableClass
{
    Q_OBJECT
    Q_CLASSINFO("FilterBypassSfi", "type=value name=FilterBypassSfi isNumeric=false isLocal=true defaultValue=VL1111")
    Q_PROPERTY(QString FilterBypassSfi READ getFilterBypassSfi WRITE setFilterBypassSfi NOTIFY FilterBypassSfiChanged)

public:
    explicit NetworkFilterSetup(QObject *parent = nullptr);

    // The defaults, then the file; a missing file is written with the defaults.
    void load();

    const QString &getFilterBypassSfi() const { return m_filterBypassSfi; }
    void setFilterBypassSfi(const QString &value);

signals:
    void FilterBypassSfiChanged(QString value);

private:
    QString m_filterBypassSfi;
};
