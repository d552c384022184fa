#ifndef THREADLOG_H
#define THREADLOG_H

// Qt Test's message handler reads the running test's name and data tag, which
// it frees between test rows; a message from another thread (the link's trace
// of every frame, the simulated processor) can land on freed memory and crash
// the program. ThreadLog keeps such messages away from it: messages from the
// application's thread still go to Qt Test, all others straight to stderr.
class ThreadLog
{
public:
    // Call once Qt Test has started logging (in initTestCase); a handler a
    // test installs later passes on to this one.
    static void install();
};

#endif // THREADLOG_H
