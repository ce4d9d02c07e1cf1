#pragma once

#include <functional>
#include <utility>
#include <string>
#include <vector>

#include "entry/Translate.h"
#include "entry/TranslationOptions.h"
#include "lens/Lens.h"
#include "seqread/CommandParser.h"
#include "seqread/ReadingContext.h"

class SequenceReader;
class UserInterface;

// One translation from start to end, behind Translate(): owns the lens, the
// parser that read it (zoom lines are applied through it) and the files
// written so far.
class TranslationDriver {
public:
    TranslationDriver(const TranslationOptions& options, const ReadingContext& counts, UserInterface& ui,
                      HostState* host = nullptr);

    // Reading and writing of options.m_inputPath; true when every INR file was written.
    bool Run();
    // Reading and writing of text in memory: the INR texts go to texts.
    bool RunText(const std::string& text, std::vector<std::string>& texts);
    // The reading pass alone, of text in memory; false when fewer than two
    // surfaces were read.
    bool ReadText(const std::string& text);
    // The lens read, for a caller that only reads; the driver is done with it.
    Lens TakeLens() { return std::move(m_lens); }

    const std::vector<std::string>& FilesWritten() const { return m_filesWritten; }
    // True when the reading pass did not see the whole file.
    bool ReadingStoppedEarly() const { return m_stoppedEarly; }

private:
    // Where one INR text goes: to the file at path, or to memory. Open is
    // called before the position is prepared, Commit after it is written.
    struct Sink {
        std::function<bool(const std::string& path)> open;
        std::function<bool(const std::string& path, const std::string& text)> commit;
    };

    bool ReadLens(SequenceReader& reader);
    bool WriteFiles(const Sink& sink, bool toDisk);
    bool WritePosition(const Sink& sink, const std::string& path, int position, int origin);

    TranslationOptions m_options;
    UserInterface& m_ui;
    HostState* m_host;
    Lens m_lens;
    CommandParser m_parser;
    std::vector<std::string> m_filesWritten;
    bool m_stoppedEarly = false;
};
