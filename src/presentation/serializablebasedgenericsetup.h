#pragma once

#include "presentation/simplegenericsetup.h"

class QMetaClassInfo;

// A generated setup page with one row per described value of a settings object.
class SerializableBasedGenericSetup : public SimpleGenericSetup
{
    Q_OBJECT

public:
    explicit SerializableBasedGenericSetup(QWidget *parent = nullptr);

    // selection: the values to show, in this order (empty: all of them);
    // exclusion: the values left out.
    void setSource(QObject *settings_object, const QSize &page_size, const QStringList &selection,
                   const QStringList &exclusion);
    void addOptions(QObject *settings_object, const QStringList &selection, const QStringList &exclusion);
    QString buttonObjectName(const QString &option) const override;

    static QString labelText(const QMetaClassInfo &entry);

private:
    QString m_prefix;
    QString m_suffix;
};
