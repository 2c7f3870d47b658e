#include "presentation/stringbasedgenericsetup.h"

StringBasedGenericSetup::StringBasedGenericSetup(QWidget *parent)
    : SimpleGenericSetup(parent)
{
}

void StringBasedGenericSetup::setSource(const QSize &page_size, const QStringList &object_names,
                                        const QStringList &labels)
{
    setPageSize(page_size);
    addOptions(object_names, labels);
}

void StringBasedGenericSetup::addOptions(const QStringList &object_names, const QStringList &labels)
{
    for (int index = 0; index < object_names.size(); ++index)
        addOption(labels.value(index), object_names.at(index), index);
    resizeOptionArea();
}
