#include "data/smallfile.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

SmallFile::Fault faultOf(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return SmallFile::Missing;
    case EACCES:
    case EPERM:
        return SmallFile::PermissionDenied;
    default:
        return SmallFile::Unreadable;
    }
}

SmallFile failed(int error)
{
    SmallFile file;
    file.fault = faultOf(error);
    file.error = QString::fromLocal8Bit(std::strerror(error));
    return file;
}

// Judges what stat found: only a regular file of at most maxSize bytes passes.
bool accepts(const struct stat &info, qint64 maxSize, SmallFile *file)
{
    if (!S_ISREG(info.st_mode)) {
        file->fault = SmallFile::NotAFile;
        return false;
    }
    file->size = info.st_size;
    if (info.st_size > maxSize) {
        file->fault = SmallFile::TooLarge;
        return false;
    }
    return true;
}

} // namespace

SmallFile SmallFile::read(const QString &path, qint64 maxSize)
{
    const QByteArray name = QFile::encodeName(path);
    SmallFile file;
    if (name.isEmpty())
        return failed(ENOENT);

    // Looked at before it is opened: opening a named pipe for reading waits for
    // a writer, and opening some devices does something of its own.
    struct stat info {};
    if (::stat(name.constData(), &info) != 0)
        return failed(errno);
    if (!accepts(info, maxSize, &file))
        return file;

    // Without waiting and without taking a terminal, should it have become one
    // since; what was opened is judged again.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return failed(errno);
    file = SmallFile();
    if (::fstat(fd, &info) != 0 || !accepts(info, maxSize, &file)) {
        const int error = errno;
        ::close(fd);
        return file.fault == None ? failed(error) : file;
    }

    // One byte more than allowed tells a file that grew since.
    QByteArray bytes(int(maxSize) + 1, Qt::Uninitialized);
    qint64 got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, size_t(bytes.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            return failed(error);
        }
        if (n == 0)
            break;
        got += n;
    }
    ::close(fd);
    if (got > maxSize) {
        file.fault = TooLarge;
        file.size = got;
        return file;
    }
    bytes.truncate(int(got));
    file.size = got;
    file.bytes = bytes;
    return file;
}
