#ifndef FUZZSUPPORT_H
#define FUZZSUPPORT_H

// What the fuzz targets share: a headless application object, a check that
// stops the run as a finding, and numbers picked so that NaN, the infinities,
// the ends of the float and int ranges and negative values come up as often
// as plain ones.

#include <fuzzer/FuzzedDataProvider.h>

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

// A broken rule is a finding like a crash: libFuzzer keeps the input.
inline void require(bool ok, const char *rule)
{
    if (!ok) {
        std::fprintf(stderr, "rule broken: %s\n", rule);
        std::abort();
    }
}

// Made once and never destroyed: the link object's thread outlives every input.
template <typename Application>
void makeApplication()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static Application *application = new Application(argc, argv);
    Q_UNUSED(application);
    // The link's trace of every queued command would fill the log and slow the run.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &message) {
        if (type != QtDebugMsg)
            std::fprintf(stderr, "%s\n", qPrintable(message));
    });
}

inline double edgeNumber(FuzzedDataProvider &in)
{
    static const double edges[] = {
        std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::quiet_NaN(),
        std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
        DBL_MAX, -DBL_MAX, FLT_MAX, -FLT_MAX, DBL_MIN, -DBL_MIN, 1e-45, 0.0, -0.0,
        2147483647.0, 2147483648.0, -2147483648.0, -2147483649.0, 1e10, -1e10, 1e38, -1e38,
        -1.0, -12.0, 12.0, 0.3, 15.0, 20.0, 20000.0, -0.2, 25.6, 255.0, 65535.0,
    };
    switch (in.ConsumeIntegralInRange(0, 2)) {
    case 0:
        return in.PickValueInArray(edges);
    case 1:
        return in.ConsumeFloatingPoint<double>();
    default:
        return in.ConsumeIntegral<int>();
    }
}

inline int edgeInt(FuzzedDataProvider &in)
{
    static const int edges[] = {INT_MIN, INT_MIN + 1, INT_MIN + 19, INT_MIN + 20, -2147483647 / 10, -1,
                                0, 1, 19, 20, 130, 150, 305, 500, 605, 1400, 1255, 4000, 2855, 20000,
                                20001, 65535, 214748364, 214748365, INT_MAX - 1, INT_MAX};
    return in.ConsumeBool() ? in.PickValueInArray(edges) : in.ConsumeIntegral<int>();
}

#endif // FUZZSUPPORT_H
