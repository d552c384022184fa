#ifndef FILEPERMISSIONS_H
#define FILEPERMISSIONS_H

// File permissions that hold for the calling thread also when the tests run as
// root: while a FilePermissions lives, the thread has given up the right to
// read and search past them (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH), and gets
// it back at the end. A normal user has no such right, and nothing changes.
class FilePermissions
{
public:
    FilePermissions();
    ~FilePermissions();
    FilePermissions(const FilePermissions &) = delete;
    FilePermissions &operator=(const FilePermissions &) = delete;

private:
    bool dropped = false;
    unsigned before = 0;
};

#endif // FILEPERMISSIONS_H
