#pragma once

#include "presentation/simplegenericsetup.h"

// A generated setup page filled from plain lists of button names and labels.
class StringBasedGenericSetup : public SimpleGenericSetup
{
    Q_OBJECT

public:
    explicit StringBasedGenericSetup(QWidget *parent = nullptr);

    void setSource(const QSize &page_size, const QStringList &object_names, const QStringList &labels);
    void addOptions(const QStringList &object_names, const QStringList &labels);
    QString buttonObjectName(const QString &option) const override { return option; }
};
