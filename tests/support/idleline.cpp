/*
 * Polls the simulated processor during qWaitFor, treating any new frame, any queued frame or an
 * open modal window as activity that restarts the quiet clock.
 */
#include "support/idleline.h"

#include "support/simulatedprocessor.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

namespace IdleLine {

bool wait(const SimulatedProcessor &processor, int quietMs, int timeoutMs)
{
    QElapsedTimer quiet;
    quiet.start();
    int frames = processor.frameCount();
    return QTest::qWaitFor(
        [&] {
            const int now = processor.frameCount();
            if (now != frames || processor.framesInLine() > 0 || QApplication::activeModalWidget()) {
                frames = now;
                quiet.restart();
            }
            // For example, quietMs 200 with a frame at 150 ms ends no earlier than 350 ms.
            return quiet.elapsed() >= quietMs;
        },
        timeoutMs);
}

} // namespace IdleLine
