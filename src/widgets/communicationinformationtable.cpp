#include "widgets/communicationinformationtable.h"

CommunicationInformationTable::CommunicationInformationTable(QWidget *parent)
    : QWidget(parent)
{
}
