#include "echogram/multiplees_transducersbuffer.h"

MultipleES_TransducersBuffer::MultipleES_TransducersBuffer(QObject *parent)
    : QObject(parent)
{
}
