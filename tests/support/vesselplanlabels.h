#pragma once

#include <QStringList>

class QWidget;

// The transducer buttons of a vessel plan (…_1_btn, …_2_btn) that carry a
// text, as "objectName=text", sorted.
QStringList labelledPlanButtons(const QWidget *plan);
