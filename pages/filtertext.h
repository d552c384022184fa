#ifndef FILTERTEXT_H
#define FILTERTEXT_H

#include <QString>

// What a filter box in hertz shows for a stored frequency step index: the
// step's frequency in whole hertz followed by "Hz" (index 130 gives "150Hz").
QString filterHertzText(int index);

#endif // FILTERTEXT_H
