#ifndef SMALLFILE_H
#define SMALLFILE_H

// A small file that the panel keeps for itself (a parameter file, the settings
// file), read whole without ever waiting on it: anything but a regular file (a
// named pipe, a device, a folder, a socket) is refused before it is opened for
// reading, and so is a file larger than the caller takes.

#include <QByteArray>
#include <QString>

class SmallFile
{
public:
    enum Fault {
        None,
        Missing,           // no such file, or a folder on its way that is missing
        PermissionDenied,  // there, but this user may not read it
        NotAFile,          // a named pipe, a device, a folder, a socket
        TooLarge,          // more than the caller takes; size says how much
        Unreadable,        // opening or reading failed otherwise; error says why
    };

    // Reads path when it is a regular file of at most maxSize bytes. A file
    // that changes between the look and the read is judged by what it became.
    static SmallFile read(const QString &path, qint64 maxSize);

    Fault fault = None;
    qint64 size = 0;      // the file's size, once it was found to be a regular file
    QByteArray bytes;     // the whole file, when fault is None
    QString error;        // the system's own words, for Unreadable
};

#endif // SMALLFILE_H
