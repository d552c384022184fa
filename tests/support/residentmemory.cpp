/*
 * Reads the process's resident size from the kernel's status file, and tells at build time whether
 * an address sanitizer makes that size say nothing about what is kept.
 */
#include "support/residentmemory.h"

#include <QFile>
#include <QList>

namespace ResidentMemory {

qint64 kib()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> lines = status.readAll().split('\n');
    for (const QByteArray &line : lines)
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return -1;
}

bool tellsWhatIsKept()
{
#if defined(__SANITIZE_ADDRESS__)
    return false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return false;
#else
    return true;
#endif
#else
    return true;
#endif
}

} // namespace ResidentMemory
