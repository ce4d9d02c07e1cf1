#pragma once

#include <string>
#include <vector>

#include "seqread/CommandParser.h"

struct TranslationJob;
class SequenceReader;
class UserInterface;

// What the plug-in protocol keeps for the host between calls.
struct HostState {
    std::string m_inputPath;
    std::string m_outputPath;
    int m_inputFlag = 0;  // set once the host supplied the input file
};

// Runs one translation of a filled job: the reading pass, then one INR file
// per zoom position as the zoom mode asks. Owns the per-translation reading
// state (the parser and its current surface).
class TranslationDriver {
public:
    TranslationDriver(TranslationJob& job, UserInterface& ui, HostState* host = nullptr);

    // Reading and writing; true when every INR file was written.
    bool Run();

    // The reading pass alone, from an open reader. False when fewer than two
    // surfaces were read.
    bool ReadLens(SequenceReader& reader);

    const std::vector<std::string>& FilesWritten() const { return m_filesWritten; }
    // True when the input held binary data and was not read.
    bool ReadingStoppedEarly() const { return m_stoppedEarly; }
    CommandParser& Parser() { return m_parser; }

private:
    bool WritePosition(const std::string& path, int position, int origin, bool first);

    TranslationJob& m_job;
    UserInterface& m_ui;
    HostState* m_host;
    CommandParser m_parser;
    std::vector<std::string> m_filesWritten;
    bool m_stoppedEarly = false;
};

// "_ZOOM<n>" inserted into an INR path; only the file name is upper-cased.
std::string ZoomFileName(const std::string& path, int position);

// Why nothing is written when an output file is the input file itself.
std::string OutputReplacesInputMessage(const std::string& inputPath);
