#ifndef DATAFILEFAULT_H
#define DATAFILEFAULT_H

// Why a parameter file was not loaded, as the user is told it.

#include <QtGlobal>

struct DataFileFault {
    enum Kind {
        None,
        Missing,           // no file of that name
        PermissionDenied,  // this user may not read it
        NotAFile,          // a named pipe, a device, a folder
        WrongSize,         // size bytes, not the image's 213
        OutOfRange,        // the value at offset fits no control
        Unreadable,        // opening or reading failed otherwise
    };

    Kind kind = None;
    qint64 size = 0;   // WrongSize: what the file holds
    int offset = -1;   // OutOfRange: the first field whose value no control can hold
};

#endif // DATAFILEFAULT_H
