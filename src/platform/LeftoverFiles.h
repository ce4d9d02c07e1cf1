#pragma once

#include <string>
#include <string_view>
#include <vector>

// A write's temporary file beside its target is named
// "<target>.tmp-seq2inr-<process id>-<six letters>", so that a later run can
// tell the ones left by a run that was ended before it could remove them
// (killed, or its machine stopped): their process is gone.
std::string TempFilePrefix(const std::string& target);
// The process id in such a file name; 0 when the name is of another kind.
unsigned long TempFileOwner(std::string_view fileName);
// True while the process with that id runs (or cannot be told apart from
// one that does).
bool ProcessIsRunning(unsigned long pid);
// Removes from folder the temporary files of runs that are gone; returns
// the paths removed.
std::vector<std::string> RemoveLeftoverTempFiles(const std::string& folder);
