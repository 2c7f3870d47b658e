#pragma once

#include "settings/setupserializableclass.h"

// One predefined parameter set of a range. Nothing fills it yet: its values
// are not known.
class EsParameterSet : public SetupSerializableClass
{
    Q_OBJECT

public:
    EsParameterSet(QObject *parent, const QString &name);
};
