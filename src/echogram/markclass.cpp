#include "echogram/markclass.h"

MarkClass::MarkClass(QObject *parent, const QString &name)
    : SerializableClass(parent, name)
{
    typeHeader = QStringLiteral("Type_Mark");
}
