// The simulated processor as a program of its own, for trying the panel
// without hardware: it opens a pseudo-terminal, prints its device path on the
// first line of standard output and answers there until it is terminated.
// Point the panel at it with WRENFIELD_SERIAL_PORTS=<path>.

#include "support/simulatedprocessor.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);

    SimulatedProcessor processor;
    if (!processor.isValid()) {
        std::fprintf(stderr, "wrenfield-simulator: could not open a pseudo-terminal\n");
        return 1;
    }
    std::printf("%s\n", qPrintable(processor.portPath()));
    std::fflush(stdout);
    return app.exec();
}
