#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "entry/Translate.h"
#include "inrwrite/InrStream.h"
#include "lens/Lens.h"
#include "optics/LensView.h"
#include "prepare/TranslationRequest.h"
#include "seqread/CommandParser.h"
#include "seqread/ReadingContext.h"

class SequenceReader;
class UserInterface;
struct Verification;

// One translation from start to end, behind Translate(): owns the lens, the
// parser that read it (zoom lines are applied through it) and the files
// written so far.
class TranslationDriver {
public:
    TranslationDriver(const TranslationRequest& request, const ReadingContext& counts, UserInterface& ui);

    // Reading and writing of options.m_inputPath; true when every INR file was written.
    bool Run();
    // Run() on sequence text held in memory instead of options.m_inputPath,
    // which still names the input in messages.
    bool RunOnText(const std::string& text);
    // Reading and writing of text in memory: the INR texts go to texts, or
    // with pieces, to pieces as they are written.
    bool RunText(const std::string& text, std::vector<std::string>& texts, const InrStream::Spill& pieces = nullptr);
    // The reading pass alone, of text in memory; false when fewer than two
    // surfaces were read.
    bool ReadText(const std::string& text);
    // The lens read, for a caller that only reads; the driver is done with it.
    Lens TakeLens() { return std::move(m_lens); }
    const Lens& LensRead() const { return m_lens; }

    const std::vector<std::string>& FilesWritten() const { return m_filesWritten; }
    // True when the input held binary data and was not read.
    bool ReadingStoppedEarly() const { return m_stoppedEarly; }
    // Surfaces of the last file written that got the default semidiameter.
    int DefaultApertureCount() const { return m_defaultApertures; }
    // With m_verify: one verdict line per INR file, and whether all agree.
    const std::vector<std::string>& Verdicts() const { return m_verdicts; }
    bool Verified() const { return m_verified; }
    // Traces an INR text (written earlier, perhaps by another run) against
    // the lens as prepared for position and origin; false when it disagrees.
    bool VerifyText(const std::string& inrText, int position, int origin, const std::string& name);
    // After PreparePosition: writes the position's INR text in memory and
    // verifies it (Verdicts().back()); false when it disagrees.
    bool VerifyPrepared(int position);

    // For looking at the lens instead of translating it: reads
    // options.m_inputPath (the caller says what went wrong), then applies one
    // position's zoom lines alone, or prepares a position as its INR file
    // would be.
    // kNotText: the file holds binary data (the reader has said so).
    enum class ReadOutcome { kRead, kCannotOpen, kAborted, kNotText, kNoSurfaces };
    ReadOutcome ReadInput();
    // After kCannotOpen: the system's reason.
    const std::string& OpenError() const { return m_openError; }
    const Lens& GetLens() const { return m_lens; }
    int ZoomCount() const { return m_parser.Context().m_zoomCount; }
    void ApplyZoomPosition(int position);
    void PreparePosition(int position);

private:
    // Where one INR text goes: to the file at path, or to memory. Open is
    // called before the position is prepared, Commit after it is written.
    struct Sink {
        std::function<bool(const std::string& path)> open;
        std::function<bool(const std::string& path, const std::string& text)> commit;
        // Takes the text in pieces while it is written; none: kept whole.
        InrStream::Spill write;
    };

    bool ReadLens(SequenceReader& reader);
    // Once the lens is read: what sizing apertures to the beam needs, when
    // the options ask for it or the prompt shows its estimate.
    bool WantsBeamSizing() const;
    void PrepareBeamSizing();
    bool WriteFiles(const Sink& sink, bool toDisk);
    void Verify(const std::string& inrText, int position, bool dummiesTranslated, const std::string& name);
    // The verification of one text, and its verdict kept for the completion
    // message (with a word on an example grid aimed anew, or tried in vain).
    Verification Check(const std::string& inrText, int position, bool dummiesTranslated);
    enum class GridAim { kNone, kAimed, kInVain };
    void Record(const Verification& v, const std::string& name, GridAim aim);
    bool WritePosition(const Sink& sink, const PlannedFile& file, bool toDisk);

    TranslationRequest m_request;
    UserInterface& m_ui;
    Lens m_lens;
    CommandParser m_parser;
    std::optional<BeamSizing> m_beamSizing;
    const std::string* m_sequenceText = nullptr;  // read instead of the input file when set
    std::vector<std::string> m_filesWritten;
    bool m_stoppedEarly = false;
    int m_defaultApertures = 0;
    std::vector<std::string> m_verdicts;
    bool m_verified = true;
    std::optional<BeamSizing> m_verifySizing;  // the glass table when nothing else loaded it
    std::string m_openError;
};
