#include "platform/SignalCleanup.h"

#include <csignal>
#include <cstring>
#include <unistd.h>

namespace {

constexpr int kSlots = 8;
constexpr std::size_t kPathCapacity = 4096;

char g_paths[kSlots][kPathCapacity];
volatile std::sig_atomic_t g_used[kSlots];

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

sigset_t CleanupSignals()
{
    sigset_t set;
    sigemptyset(&set);
    for (int s : kSignals) sigaddset(&set, s);
    return set;
}

// Only async-signal-safe calls here.
extern "C" void RemoveTempFilesAndDie(int signal)
{
    for (int i = 0; i < kSlots; ++i)
        if (g_used[i]) unlink(g_paths[i]);
    struct sigaction deflt {};
    deflt.sa_handler = SIG_DFL;
    sigemptyset(&deflt.sa_mask);
    sigaction(signal, &deflt, nullptr);
    // Delivered with the default action once the handler returns.
    raise(signal);
}

}  // namespace

void InstallTempFileCleanup()
{
    struct sigaction action {};
    action.sa_handler = RemoveTempFilesAndDie;
    action.sa_mask = CleanupSignals();
    for (int s : kSignals) {
        // A signal the caller chose to ignore (nohup) stays ignored.
        struct sigaction old {};
        if (sigaction(s, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        sigaction(s, &action, nullptr);
    }
}

int RegisterTempFile(const char* path)
{
    const std::size_t length = std::strlen(path);
    if (length >= kPathCapacity) return -1;
    for (int i = 0; i < kSlots; ++i)
        if (!g_used[i]) {
            std::memcpy(g_paths[i], path, length + 1);
            g_used[i] = 1;
            return i;
        }
    return -1;
}

void UnregisterTempFile(int slot)
{
    if (slot >= 0 && slot < kSlots) g_used[slot] = 0;
}

CleanupSignalBlock::CleanupSignalBlock()
{
    const sigset_t set = CleanupSignals();
    sigemptyset(&m_old);
    sigprocmask(SIG_BLOCK, &set, &m_old);
}

CleanupSignalBlock::~CleanupSignalBlock()
{
    sigprocmask(SIG_SETMASK, &m_old, nullptr);
}
