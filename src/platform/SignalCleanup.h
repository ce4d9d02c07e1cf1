#pragma once

#ifndef _WIN32
#include <signal.h>
#endif

// Temporary output files that a signal must not leave behind. A program
// installs the handlers once; SIGINT, SIGTERM and SIGHUP then remove every
// registered file and end the program with the signal's usual status, and
// a file-size limit makes a write fail instead of ending the program.
// Without the handlers (the plug-in, whose host owns the signals) the
// registry is kept but never used. On Windows a console control handler
// (Ctrl-C, Ctrl-Break, the console closed, logoff, shutdown) does the same.
void InstallTempFileCleanup();

// Registration happens with the signals blocked (CleanupSignalBlock), so
// that a signal never falls between creating a file and registering it,
// or between renaming it and unregistering it. Register returns a slot, or
// -1 when the path is too long to keep.
int RegisterTempFile(const char* path);
void UnregisterTempFile(int slot);

class CleanupSignalBlock {
public:
    CleanupSignalBlock();
    ~CleanupSignalBlock();
    CleanupSignalBlock(const CleanupSignalBlock&) = delete;
    CleanupSignalBlock& operator=(const CleanupSignalBlock&) = delete;

private:
#ifndef _WIN32
    sigset_t m_old;  // the caller's signal mask
#endif
};
