#pragma once
// A comparison of the table with the unit's as the window words it, in the
// program's language: the same facts as the batch mode's lines.
#include <QString>
#include <QStringList>

#include "compare.h"

namespace stemdesk {

QString differenceword(const difference& d);
// "3 stems changed, 1 added: …" or "The unit holds this table".
QString comparisonsummary(const comparison& c);
QStringList differencewords(const comparison& c);

}  // namespace stemdesk
