#ifndef IDLELINE_H
#define IDLELINE_H

// Waits for the line to the simulated processor to fall idle, as the tests
// of the whole panel judge it from outside: no frame has reached the
// processor for quietMs, none waits in its line to be worked through, and no
// modal window is open (a prompt may be about to send).

class SimulatedProcessor;

namespace IdleLine {

// Processes events while it waits; false when timeoutMs passed first.
bool wait(const SimulatedProcessor &processor, int quietMs, int timeoutMs);

} // namespace IdleLine

#endif // IDLELINE_H
