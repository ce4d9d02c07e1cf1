#pragma once

#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

// An output file written whole or not at all. A regular file (or a new one)
// is written to a temporary file beside it and renamed over it on Commit; a
// symbolic link stays and its target is replaced, keeping the target's
// permission bits (and owner and group where allowed). A pipe or a terminal
// is written directly. A file never committed is removed, also when a
// signal ends the program, so a failed run leaves an earlier file of the
// same name untouched; one left by a run that was killed is removed by the
// next write into that folder (LeftoverFiles.h). On Windows the text is written as a text-mode
// stream writes it (each LF as CR LF) and the file put in place with
// MoveFileExW; a read-only file (replaced only when the caller has decided
// so, see IsWriteProtected) stays read-only.
class AtomicFile {
public:
    AtomicFile() = default;
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    bool Open(const std::string& path, std::string& error);
    // Appends a piece of the text; a failure discards the file.
    bool Write(std::string_view text, std::string& error);
    // Appends the rest of the text and puts the file in place.
    bool Commit(std::string_view text, std::string& error);
    // The temporary files of ended runs that Open removed beside the target.
    const std::vector<std::string>& RemovedLeftovers() const { return m_removedLeftovers; }

private:
    void Discard();

    std::string m_target;  // the file the rename replaces
    std::string m_temp;
#ifdef _WIN32
    void* m_handle = nullptr;  // a HANDLE, or none
    bool m_readOnly = false;   // the target had the read-only attribute
#else
    int m_fd = -1;
    off_t m_written = 0;  // bytes handed to the temporary file so far
#endif
    int m_slot = -1;
    bool m_direct = false;
    std::vector<std::string> m_removedLeftovers;
};

// True when path names an existing regular file (links followed) that its
// owner protected from writing (no owner write bit; on Windows the read-only
// attribute) or that this user could not open for writing. Renaming over it
// would bypass that protection, also for root, so such a file is replaced
// only when the user says so.
bool IsWriteProtected(const std::string& path);

// True when both paths name one existing file (same device and inode; on
// Windows the same volume serial number and file index).
bool IsSameFile(const std::string& a, const std::string& b);

// The file a write to path ends in, comparable between outputs: its identity
// as IsSameFile sees it when it exists (links followed), otherwise the
// absolute path it would be made at.
std::string WrittenFileKey(const std::string& path);
