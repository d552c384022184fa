#ifndef RUNTIMETEXT_H
#define RUNTIMETEXT_H

#include <QString>

// A text set by code that follows the interface language: every window looks
// it up in the catalogues' context "QLabel", whichever class shows it.
QString runtimeText(const char *source);

#endif // RUNTIMETEXT_H
