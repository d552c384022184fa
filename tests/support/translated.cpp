/*
 * The translator lives on the stack, so it is installed only while the action runs.
 */
#include "translated.h"

#include <QCoreApplication>
#include <QTranslator>

bool runTranslated(const QString &catalogue, const std::function<void()> &action)
{
    QTranslator translator;
    if (!translator.load(catalogue))
        return false;
    QCoreApplication::installTranslator(&translator);
    action();
    QCoreApplication::removeTranslator(&translator);
    return true;
}
