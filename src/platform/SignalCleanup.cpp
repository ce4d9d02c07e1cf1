#include "platform/SignalCleanup.h"

#include <atomic>
#include <csignal>
#include <cstring>
#include <mutex>
#include <pthread.h>
#include <unistd.h>

namespace {

// One slot per file being written at once: the command line writes at most
// one per translation it runs side by side.
constexpr int kSlots = 64;
constexpr std::size_t kPathCapacity = 4096;

char g_paths[kSlots][kPathCapacity];
// Lock-free atomics: safe to read in a handler, and a path is complete
// before its slot reads as used, whichever thread the signal lands on.
std::atomic<int> g_used[kSlots];
static_assert(std::atomic<int>::is_always_lock_free);
std::mutex g_registry;  // slot choice between threads; never taken by the handler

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
        if (g_used[i].load(std::memory_order_acquire)) unlink(g_paths[i]);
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
    // Past a file-size limit a write fails, and the file is removed like any
    // file that could not be written, instead of the signal ending the
    // program with the temporary file left half written.
    signal(SIGXFSZ, SIG_IGN);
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
    const std::lock_guard<std::mutex> guard(g_registry);
    for (int i = 0; i < kSlots; ++i)
        if (!g_used[i].load(std::memory_order_relaxed)) {
            std::memcpy(g_paths[i], path, length + 1);
            g_used[i].store(1, std::memory_order_release);
            return i;
        }
    return -1;
}

void UnregisterTempFile(int slot)
{
    if (slot >= 0 && slot < kSlots) g_used[slot].store(0, std::memory_order_release);
}

CleanupSignalBlock::CleanupSignalBlock()
{
    const sigset_t set = CleanupSignals();
    sigemptyset(&m_old);
    pthread_sigmask(SIG_BLOCK, &set, &m_old);
}

CleanupSignalBlock::~CleanupSignalBlock()
{
    pthread_sigmask(SIG_SETMASK, &m_old, nullptr);
}
