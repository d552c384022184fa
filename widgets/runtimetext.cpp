/*
 * Looks up a text set by code in the shared "QLabel" context, at the moment of the call.
 */
#include "widgets/runtimetext.h"

#include <QCoreApplication>

QString runtimeText(const char *source) { return QCoreApplication::translate("QLabel", source); }
