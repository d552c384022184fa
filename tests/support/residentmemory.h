#ifndef RESIDENTMEMORY_H
#define RESIDENTMEMORY_H

// How much memory this process holds, for the tests that check that a flood
// of bytes does not pile up in the link.

#include <QtGlobal>

namespace ResidentMemory {

// The resident size in KiB, -1 where the system does not tell it.
qint64 kib();

// Whether the resident size tells what the link keeps: the address
// sanitizer holds freed memory in quarantine, so under it, it does not.
bool tellsWhatIsKept();

} // namespace ResidentMemory

#endif // RESIDENTMEMORY_H
