/*
 * Shared by the effect and microphone pages for their high-pass boxes.
 */
#include "pages/filtertext.h"

#include "data/codec.h"

QString filterHertzText(int index) { return QString::number(indexToFreq(index)) + QStringLiteral("Hz"); }
