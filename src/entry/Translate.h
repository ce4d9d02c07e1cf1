#pragma once

#include <string>
#include <vector>

#include "entry/OutputPlan.h"
#include "inrwrite/InrStream.h"
#include "lens/Lens.h"
#include "prepare/TranslationRequest.h"
#include "seqread/ReadingContext.h"

class UserInterface;

// What one translation did.
struct TranslationResult {
    bool m_ok = false;                        // every INR file was written (or produced)
    std::vector<std::string> m_filesWritten;  // INR paths, in order of zoom position
    std::vector<std::string> m_texts;         // TranslateText: one INR text per file, in the same order
    std::vector<std::string> m_messages;      // the messages shown to the user, in order
    bool m_stoppedEarly = false;              // the input held binary data and was not read
    bool m_aborted = false;                   // a question could not be answered; nothing more was written
    int m_defaultApertures = 0;               // surfaces of the last file that got the default semidiameter
    int m_surfaceCount = 0;                   // surfaces read, object and image surface included
    std::vector<std::string> m_media;         // media the surfaces name, each once, in order of first use
    // With m_verify: one verdict line per INR file, and whether each agrees.
    std::vector<std::string> m_verdicts;
    bool m_verified = true;
};

// The one way through the engine: pre-scan counts, reading pass, then per
// INR file of the request's OutputPlan the zoom position, material names and
// the writers. Reads request.m_inputPath and writes beside
// request.m_outputPath. counts: the pre-scan's counts when the caller has
// already scanned the file; without them the file is scanned first.
TranslationResult Translate(const TranslationRequest& request, UserInterface& ui,
                            const ReadingContext* counts = nullptr);

// The same on sequence text held in memory; nothing is written to disk and
// no completion message is shown. Object names come from
// options.m_outputPath as they would for files (an empty path gives none).
// With pieces, each INR text is handed on in pieces as it is written (to
// standard output, say) instead of kept in m_texts, so memory does not grow
// with it; a piece that cannot be passed on ends the translation.
TranslationResult TranslateText(const std::string& sequenceText, const TranslationRequest& options,
                                UserInterface& ui, const ReadingContext* counts = nullptr,
                                const InrStream::Spill& pieces = nullptr);

// Translate() on sequence text held in memory (standard input, say): INR
// files are written as Translate() writes them; options.m_inputPath only
// names the input in messages.
TranslationResult TranslateTextToFiles(const std::string& sequenceText, const TranslationRequest& options,
                                       UserInterface& ui, const ReadingContext* counts = nullptr);

// The reading half of TranslateText, for tools and tests that look at the
// lens itself: the pre-scan's counts, then the reading pass. The counts come
// back too, as preparing a zoom position needs them.
struct LensRead {
    Lens m_lens;
    ReadingContext m_counts;
    bool m_haveSurfaces = false;  // at least two surfaces were read
    bool m_stoppedEarly = false;
};
LensRead ReadLensText(const std::string& sequenceText, UserInterface& ui);

// Traces an existing INR file against the lens of request.m_inputPath as
// the request prepares it: the zoom position is m_zoomPosition when
// positionGiven, else the one its name gives ("_ZOOM2"), else the lens as
// read; the origin
// m_originSurface when originGiven. m_verdicts gets the one verdict.
TranslationResult VerifyInrFile(const TranslationRequest& request, const std::string& inrPath, bool positionGiven,
                                bool originGiven, UserInterface& ui);

// Why a write-protected INR file is kept when the user was not asked.
std::string WriteProtectedMessage(const std::string& outputPath);
