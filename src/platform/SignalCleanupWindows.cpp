#include "platform/SignalCleanup.h"

#include <mutex>
#include <string>

#include <windows.h>

#include "platform/FileNames.h"

namespace {

// A console control event is handled on a thread of its own, so "blocking
// the signals" is a lock the handler takes before it removes anything: it
// waits while a file is being created and registered, or renamed and
// unregistered.
constexpr int kSlots = 64;

std::recursive_mutex& Registry()
{
    static std::recursive_mutex registry;
    return registry;
}

std::wstring g_paths[kSlots];
bool g_used[kSlots];

BOOL WINAPI RemoveTempFilesAndExit(DWORD event)
{
    Registry().lock();  // held until the process is gone
    for (int i = 0; i < kSlots; ++i)
        if (g_used[i]) DeleteFileW(g_paths[i].c_str());
    // The status a console program ends with when it is interrupted.
    (void)event;
    ExitProcess(static_cast<UINT>(STATUS_CONTROL_C_EXIT));
}

}  // namespace

void InstallTempFileCleanup()
{
    SetConsoleCtrlHandler(RemoveTempFilesAndExit, TRUE);
}

int RegisterTempFile(const char* path)
{
    const std::lock_guard<std::recursive_mutex> guard(Registry());
    for (int i = 0; i < kSlots; ++i)
        if (!g_used[i]) {
            g_paths[i] = WideFromUtf8(path);
            g_used[i] = true;
            return i;
        }
    return -1;
}

void UnregisterTempFile(int slot)
{
    const std::lock_guard<std::recursive_mutex> guard(Registry());
    if (slot >= 0 && slot < kSlots) g_used[slot] = false;
}

CleanupSignalBlock::CleanupSignalBlock()
{
    Registry().lock();
}

CleanupSignalBlock::~CleanupSignalBlock()
{
    Registry().unlock();
}
