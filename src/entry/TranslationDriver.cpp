/*
 * Carries one translation from reading the lens to writing its INR files. Run and RunText read the
 * input first, then hand WriteFiles a Sink whose functions hide whether the text goes to disk or
 * to memory. WriteFiles takes the planned files in turn through WritePosition, which opens,
 * prepares, writes, verifies if asked to, and commits. The positions are all prepared on the same
 * m_lens through the same parser, so a later one starts from what the one before left. Reading has
 * to come before any preparing or verifying, as both work on that lens.
 */
#include "entry/TranslationDriver.h"

#include <cstdio>
#include <cstring>

#include <optional>

#include "entry/CheckRequest.h"
#include "entry/OutputPlan.h"
#include "inrread/Verification.h"
#include "inrwrite/InrStream.h"
#include "inrwrite/SurfaceBlock.h"
#include "platform/AtomicFile.h"
#include "platform/UserInterface.h"
#include "prepare/ZoomPreparation.h"
#include "seqread/ReadingPass.h"
#include "seqread/SequenceReader.h"
#include "text/Paths.h"

namespace {

// Fills a format that holds up to three %s. The buffer is as long as the format and the arguments
// together, plus the terminator; since each %s gives way to its argument, that is always enough:
// "CODE V %s" with "a.seq" gets 9 + 5 + 1 = 15 chars and uses 12. The result is cut to the count
// snprintf returns, and is empty when it reports an error.
std::string Format(const char* format, const std::string& a, const std::string& b, const std::string& c = {})
{
    const std::size_t size = std::strlen(format) + a.size() + b.size() + c.size() + 1;
    std::string out(size, '\0');
    const int n = std::snprintf(out.data(), out.size(), format, a.c_str(), b.c_str(), c.c_str());
    out.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return out;
}

}  // namespace

// m_request is a copy, but ui is kept by reference and must outlive the driver. m_lens is declared
// before m_parser, so it is already constructed when the parser is given it; the declarations must
// keep that order.
TranslationDriver::TranslationDriver(const TranslationRequest& request, const ReadingContext& counts,
                                     UserInterface& ui)
    : m_request(request), m_ui(ui), m_parser(m_lens, counts, ui)
{
}

// Binary data is reported through m_stoppedEarly, not the return value, so a caller has to look at
// m_stoppedEarly before it takes false to mean too few surfaces.
bool TranslationDriver::ReadLens(SequenceReader& reader)
{
    const bool haveSurfaces = ReadSequence(m_parser, reader, m_ui);
    m_stoppedEarly = reader.BinaryLine() > 0;
    return haveSurfaces;
}

// The aperture prompt and an image solve need the sizing data too, so this can be true when no
// aperture will be sized to the beam. The answer depends on the lens read, so it is of use only
// after reading.
bool TranslationDriver::WantsBeamSizing() const
{
    return m_request.SizesAperturesToBeam() || m_request.m_promptApertures || AnyImageSolve(m_lens);
}

void TranslationDriver::PrepareBeamSizing()
{
    // m_beamSizing then stays empty, and preparation is given a null pointer in its place.
    if (!WantsBeamSizing()) return;
    // A missing glass table is news only when apertures are to be sized by
    // it: not for the prompt's estimate alone, nor for a lens whose every
    // surface has an aperture of its own.
    // Told or not, the table is shared with the run when it has one.
    std::shared_ptr<SharedGlassTable> table =
        m_request.m_glassTable ? m_request.m_glassTable : std::make_shared<SharedGlassTable>(m_request.m_glassDataPath);
    if (m_request.SizesAperturesToBeam() && AnySurfaceWithoutAperture(m_lens))
        m_beamSizing.emplace(std::move(table), SystemAperturesOf(m_lens), m_ui);
    else
        m_beamSizing.emplace(std::move(table), SystemAperturesOf(m_lens));
}

TranslationDriver::ReadOutcome TranslationDriver::ReadInput()
{
    SequenceReader reader(m_ui);
    // Text set by RunOnText wins over text held in the request; the file is opened only when there
    // is neither.
    if (m_sequenceText || m_request.m_inputText) {
        reader.OpenText(m_sequenceText ? *m_sequenceText : *m_request.m_inputText, m_request.m_inputPath);
    } else if (!reader.Open(m_request.m_inputPath)) {
        m_openError = reader.OpenError();
        return ReadOutcome::kCannotOpen;
    }
    const bool haveSurfaces = ReadLens(reader);
    reader.Close();
    // The order matters: an aborted or binary input can also leave the lens short of surfaces, and
    // kNoSurfaces would then hide the real cause.
    if (m_ui.Aborted()) return ReadOutcome::kAborted;
    if (m_stoppedEarly) return ReadOutcome::kNotText;
    if (!haveSurfaces) return ReadOutcome::kNoSurfaces;
    PrepareBeamSizing();
    return ReadOutcome::kRead;
}

void TranslationDriver::ApplyZoomPosition(int position)
{
    ApplyZoomLines(m_lens, m_parser, position);
}

void TranslationDriver::PreparePosition(int position)
{
    PrepareZoomPosition(m_lens, m_parser, m_request, m_ui, position, 0, m_beamSizing ? &*m_beamSizing : nullptr);
}

bool TranslationDriver::Run()
{
    m_filesWritten.clear();
    switch (ReadInput()) {
    case ReadOutcome::kRead: break;
    case ReadOutcome::kCannotOpen:
        m_ui.ShowMessage("Cannot open CODE V lens file: " + m_request.m_inputPath + ": " + m_openError);
        return false;
    case ReadOutcome::kAborted:
    case ReadOutcome::kNotText: return false;
    case ReadOutcome::kNoSurfaces:
        m_ui.ShowMessage("Did not read any CODE V surfaces!\nTranslation terminated!");
        return false;
    }

    // The file is opened before anything is asked, as a run that cannot write
    // should not put questions first.
    std::optional<AtomicFile> out;
    std::string writeError;  // of the file being written
    // The functions share out and writeError by reference, so both must live until WriteFiles
    // returns, and one file must be finished with before the next is opened.
    const Sink sink{
        [&](const std::string& path) {
            if (IsSameFile(path, m_request.m_inputPath)) {
                m_ui.ShowMessage(OutputReplacesInputMessage(m_request.m_inputPath));
                return false;
            }
            // The question is put only for a protected file that the request does not already
            // allow to be replaced. Any answer but kReplace ends the run; the message is shown
            // only for kNotAsked, since otherwise the user has made the choice.
            if (!m_request.m_replaceProtected && IsWriteProtected(path)) {
                const auto answer = m_ui.AskReplaceProtected(path);
                if (answer == UserInterface::Replace::kNotAsked) m_ui.ShowMessage(WriteProtectedMessage(path));
                if (answer != UserInterface::Replace::kReplace) return false;
            }
            std::string error;
            writeError.clear();
            // Each path gets a fresh AtomicFile; emplace destroys the one used for the file
            // before.
            out.emplace();
            const bool opened = out->Open(path, error);
            // Reported before the result is looked at, so the user hears of removed leftovers even
            // when opening failed.
            for (const std::string& removed : out->RemovedLeftovers())
                m_ui.ShowMessage("Removed " + removed + ", left by a translation that was ended before it finished");
            if (opened) return true;
            m_ui.ShowMessage("Cannot open LUMARA lens file: " + path + ": " + error);
            return false;
        },
        [&](const std::string& path, const std::string& text) {
            // If a piece has already left its error in writeError, Commit is not tried and the
            // message gives that first reason.
            if (writeError.empty() && out->Commit(text, writeError)) return true;
            m_ui.ShowMessage("Cannot write LUMARA lens file " + path + ": " + writeError);
            return false;
        },
        [&](std::string_view piece) { return out->Write(piece, writeError); },
    };
    return WriteFiles(sink, true);
}

bool TranslationDriver::RunOnText(const std::string& text)
{
    // Only a pointer to the caller's text is kept, so it is cleared again before returning; a
    // later ReadInput would otherwise still read from it.
    m_sequenceText = &text;
    const bool ok = Run();
    m_sequenceText = nullptr;
    return ok;
}

bool TranslationDriver::ReadText(const std::string& text)
{
    SequenceReader reader(m_ui);
    reader.OpenText(text);
    return ReadLens(reader);
}

bool TranslationDriver::RunText(const std::string& text, std::vector<std::string>& texts, const InrStream::Spill& pieces)
{
    m_filesWritten.clear();
    const bool haveSurfaces = ReadText(text);
    if (m_ui.Aborted() || m_stoppedEarly) return false;
    if (!haveSurfaces) {
        m_ui.ShowMessage("Did not read any CODE V surfaces!\nTranslation terminated!");
        return false;
    }
    PrepareBeamSizing();
    const Sink sink{
        [](const std::string&) { return true; },
        [&](const std::string&, const std::string& inr) {
            // With pieces, the text given to commit goes the same way and texts is left untouched;
            // a false from pieces fails the translation.
            if (pieces) return pieces(inr);
            texts.push_back(inr);
            return true;
        },
        pieces,  // none: the texts are kept whole
    };
    return WriteFiles(sink, false);
}

bool TranslationDriver::WriteFiles(const Sink& sink, bool toDisk)
{
    const int zoomCount = m_parser.Context().m_zoomCount;
    // Planned before any sink is opened, so a refused request touches no output file.
    const OutputPlan plan = PlanOutput(m_request, zoomCount);
    if (!plan.m_refusal.empty()) {
        m_ui.ShowMessage(plan.m_refusal);
        return false;
    }
    for (const std::string& message : UntranslatedSurfaceMessages(m_lens)) m_ui.ShowMessage(message);
    // The first failure ends the loop. Files committed before it remain, and remain listed in
    // m_filesWritten.
    for (const PlannedFile& file : plan.m_files)
        if (!WritePosition(sink, file, toDisk)) return false;
    if (!toDisk) return true;

    // A host that named the input goes on with the one file without a word.
    const bool hostQuiet = m_request.m_hostNamedInput && zoomCount <= 1;
    if (!hostQuiet) {
        // front and back need a list that is not empty, so a plan without a refusal has to name at
        // least one file.
        const std::string& first = m_filesWritten.front();
        const std::string& last = m_filesWritten.back();
        std::string completion =
            plan.m_oneFile ? Format("Translation is complete!\n\nCODE V file is %s\n\nLUMARA file is %s",
                                    m_request.m_inputPath, first)
                           : Format("Translation is complete!\n\nCODE V file is %s\n\nLUMARA files are "
                                    "%s\nthrough %s",
                                    m_request.m_inputPath, first, last);
        if (!m_verdicts.empty()) completion += "\n";
        for (const std::string& verdict : m_verdicts) completion += "\n" + verdict;
        m_ui.ShowCompletion(completion);
    }
    return true;
}

// The path joins m_filesWritten only after the commit, so any earlier return leaves it out.
bool TranslationDriver::WritePosition(const Sink& sink, const PlannedFile& file, bool toDisk)
{
    const std::string& path = file.m_path;
    if (!sink.open(path)) return false;

    PrepareZoomPosition(m_lens, m_parser, m_request, m_ui, file.m_position, file.m_origin,
                        m_beamSizing ? &*m_beamSizing : nullptr);
    if (m_ui.Aborted()) {
        m_ui.ShowMessage("A question could not be answered; nothing was written to " + path);
        return false;
    }
    // A text to be verified is kept whole until it is: its example grid may
    // have to be aimed anew.
    InrStream out;
    if (sink.write && !m_request.m_verify) out.SpillTo(sink.write);
    WriteInrScript(m_lens, file.m_writing, out);
    if (!out.Refusal().empty()) {
        // Pieces handed to a file are discarded with it; those sent down a
        // stream are gone.
        m_ui.ShowMessage(out.Refusal() + (toDisk                ? "; nothing was written to " + path
                                          : out.Spilled() ? std::string("; the text already written is incomplete")
                                                          : std::string("; nothing was written")));
        return false;
    }

    std::optional<Verification> verified;
    std::optional<InrStream> aimed;  // the text again, its example grid aimed at the entrance pupil
    bool triedAiming = false;
    if (m_request.m_verify) {
        verified = Check(out.Text(), file.m_position, file.m_writing.m_translateDummies != 0);
        // A second text is tried only when the example misses the image and the check found a
        // pupil grid to aim with. It is written with a copy of the options, so the plan's own stay
        // unchanged.
        if (!verified->m_exampleReachesImage && verified->m_pupilGridFound) {
            WriteOptions writing = file.m_writing;
            writing.m_exampleGridGiven = true;
            writing.m_exampleGrid = verified->m_pupilGrid;
            aimed.emplace();
            WriteInrScript(m_lens, writing, *aimed);
            // Kept only when some of its rays get there.
            std::optional<Verification> again;
            if (aimed->Refusal().empty()) again = Check(aimed->Text(), file.m_position, writing.m_translateDummies != 0);
            // Verdict and text change together: either both come from the aimed version, or aimed
            // is emptied and both stay with the first. Otherwise the verdict could describe a text
            // that was not written.
            if (again && again->m_exampleReachesImage) verified = std::move(again);
            else aimed.reset();
            triedAiming = true;
        }
    }
    const InrStream& text = aimed ? *aimed : out;

    // A piece that could not be handed on fails the file too.
    if (!sink.commit(path, text.Text()) || text.Failed()) return false;
    m_filesWritten.push_back(path);
    if (verified) Record(*verified, path, aimed ? GridAim::kAimed : triedAiming ? GridAim::kInVain : GridAim::kNone);
    // Counted afresh for each committed file: after three files it is the third one's number, not
    // the sum. Surface 0 is not counted.
    m_defaultApertures = 0;
    for (int i = 1; i <= m_lens.m_lastSurface; ++i)
        if (const CODEVSurf* s = m_lens.Surface(i); s && s->m_apertureAssigned == kApertureDefault)
            ++m_defaultApertures;
    return true;
}

// Uses the sizing made after reading if there is one. Otherwise m_verifySizing is built at the
// first check and kept for later ones, with the system apertures the lens has at that first check.
Verification TranslationDriver::Check(const std::string& inrText, int position, bool dummiesTranslated)
{
    // The run's table when it has one; no one to tell when it is missing.
    if (!m_beamSizing && !m_verifySizing)
        m_verifySizing.emplace(m_request.m_glassTable ? m_request.m_glassTable
                                                      : std::make_shared<SharedGlassTable>(m_request.m_glassDataPath),
                               SystemAperturesOf(m_lens));
    const BeamSizing& sizing = m_beamSizing ? *m_beamSizing : *m_verifySizing;
    return VerifyInrText(m_lens, sizing, position, inrText, dummiesTranslated);
}

void TranslationDriver::Record(const Verification& v, const std::string& name, GridAim aim)
{
    const char unit = m_lens.m_unitLetter;
    std::string line = VerdictLine(v, unit);
    if (aim == GridAim::kAimed)
        line += "\nNo ray of the example trace's grid at surface 1 reaches the image: the grid is aimed at the "
                "entrance pupil instead";
    else if (aim == GridAim::kInVain)
        line += "\nNo ray of the example trace reaches the image in the INR file, nor would it aimed at the "
                "entrance pupil";
    else if (!v.m_exampleReachesImage)
        line += "\nNo ray of the example trace reaches the image in the INR file";
    // The file name goes in front only when the plan has several files, to tell their verdicts
    // apart. An empty name leaves the line as it is.
    if (!name.empty() && PlanOutput(m_request, ZoomCount()).m_files.size() > 1)
        line = name.substr(FileNameStart(name)) + ": " + line;
    m_verdicts.push_back(line);
    // One disagreement keeps this false for later files too, whatever their own verdicts.
    m_verified = m_verified && v.Agrees();
}

// Checks the text as it stands; unlike WritePosition it tries no aimed version, hence kNone.
void TranslationDriver::Verify(const std::string& inrText, int position, bool dummiesTranslated,
                               const std::string& name)
{
    Record(Check(inrText, position, dummiesTranslated), name, GridAim::kNone);
}

bool TranslationDriver::VerifyPrepared(int position)
{
    WriteOptions writing = m_request.Writing();
    SetNamePrefix(writing, m_request.m_outputPath.empty() ? std::string("lens.inr") : m_request.m_outputPath);
    InrStream out;
    WriteInrScript(m_lens, writing, out);
    const bool before = m_verified;
    // Set aside so that the return value speaks for this position alone. If an earlier text
    // disagreed and this one agrees, the result is true while m_verified goes back to false.
    m_verified = true;
    Verify(out.Text(), position, writing.m_translateDummies != 0, "");
    const bool agrees = m_verified;
    m_verified = before && agrees;
    return agrees;
}

// An abort during preparation returns false without adding a verdict. Otherwise the result is the
// running m_verified, which also counts texts checked earlier.
bool TranslationDriver::VerifyText(const std::string& inrText, int position, int origin, const std::string& name)
{
    PrepareZoomPosition(m_lens, m_parser, m_request, m_ui, position, origin, m_beamSizing ? &*m_beamSizing : nullptr);
    if (m_ui.Aborted()) return false;
    Verify(inrText, position, m_request.m_translateDummies != 0, name);
    return m_verified;
}

std::string WriteProtectedMessage(const std::string& outputPath)
{
    return "Cannot replace LUMARA lens file " + outputPath + ": it is write-protected; use --force to replace it";
}
