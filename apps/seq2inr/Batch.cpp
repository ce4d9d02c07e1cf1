#include "Batch.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "Inspect.h"
#include "Reports.h"
#include "entry/CheckRequest.h"
#include "entry/OutputPlan.h"
#include "entry/Translate.h"
#include "frontend/DriverSheet.h"
#include "materials/GlassNames.h"
#include "optics/GlassCatalog.h"
#include "optics/LensView.h"
#include "platform/AtomicFile.h"
#include "platform/ConsoleUi.h"
#include "platform/ExecutablePath.h"
#include "platform/FileNames.h"
#include "platform/InputFile.h"
#include "platform/Processors.h"
#include "prescan/PreScan.h"
#include "text/Keyword.h"
#include "text/Scanners.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kStandardStream = "-";
// Standard input is only ever read once, so it is kept for every pass.
constexpr const char* kStdinName = "(standard input)";

struct Work {
    std::string input;   // path, or "-"
    std::string output;  // path, or "-"
};

// A run note met by an input translated side by side: said where that input's
// messages stood when it was met, by the first input (in input order) that
// meets it, so that the log is the same whatever the order of finishing.
struct HeldNote {
    std::size_t at;  // in the input's error text
    std::string lines;
};

struct Printed {
    std::string out, err;
    std::vector<HeldNote> notes;
    int status = 0;
};

bool EndsWithSlash(const std::string& path)
{
    return !path.empty() && (path.back() == '/' || path.back() == kFolderSeparator);
}

bool IsFolder(const std::string& path)
{
    std::error_code ec;
    return fs::is_directory(PathFromUtf8(path), ec);
}

// The INR path of one input when outputs go into a folder.
std::string IntoFolder(const std::string& folder, const std::string& input)
{
    const fs::path name = PathFromUtf8(DefaultInrPath(input == kStandardStream ? "lens.seq" : input)).filename();
    return Utf8FromPath(PathFromUtf8(folder) / name);
}

// Works out every input's output; an empty result means fine, else a usage error.
std::string PlanOutputs(const CliOptions& o, std::vector<Work>& work)
{
    if (std::count(o.inputs.begin(), o.inputs.end(), kStandardStream) > 1)
        return "standard input can be read only once";
    const bool several = o.inputs.size() > 1;
    const bool folder = o.outputGiven && o.output != kStandardStream && (EndsWithSlash(o.output) || IsFolder(o.output));
    if (several && o.outputGiven && !folder)
        return o.output == kStandardStream ? "-o - takes a single input" : "with several inputs, -o names a folder (end it with /)";
    if (several && (o.inspect.m_info || !o.inspect.m_plotPath.empty())) return "--info and --plot take a single input";
    std::set<std::string> seen;
    for (const std::string& input : o.inputs) {
        Work w{input, {}};
        if (folder)
            w.output = IntoFolder(o.output, input);
        else if (o.outputGiven)
            w.output = o.output;
        else
            w.output = input == kStandardStream ? kStandardStream : DefaultInrPath(input);
        const bool writesInr = !o.prescan && !o.inspect.m_info && o.inspect.m_plotPath.empty();
        // One file reached through two names (a link) is one output too.
        if (writesInr && w.output != kStandardStream && !seen.insert(WrittenFileKey(w.output)).second)
            return "two inputs would write the same file " + w.output;
        work.push_back(w);
    }
    if (folder && !o.prescan && !o.inspect.m_info && o.inspect.m_plotPath.empty() && !IsFolder(o.output)) {
        std::error_code ec;
        fs::create_directories(PathFromUtf8(o.output), ec);
        if (ec) return "cannot make the folder " + o.output + ": " + ec.message();
    }
    return {};
}

std::string Join(const std::vector<std::string>& items)
{
    std::string text;
    for (const std::string& item : items) text += (text.empty() ? "" : ", ") + item;
    return text;
}

// "18 translated, 2 failed: in/bad.seq, in/empty.seq"
std::string Summary(const std::vector<Work>& work, const std::vector<int>& statuses, bool prescan)
{
    std::vector<std::string> failed;
    for (std::size_t i = 0; i < work.size(); ++i)
        if (statuses[i] != 0) failed.push_back(work[i].input == kStandardStream ? kStdinName : work[i].input);
    std::string text = std::to_string(work.size() - failed.size()) + (prescan ? " scanned" : " translated");
    if (!failed.empty()) text += ", " + std::to_string(failed.size()) + " failed: " + Join(failed);
    return text;
}

class Runner {
public:
    Runner(const CliOptions& options, const char* argv0, std::shared_ptr<const std::string> stdinText)
        : m_o(options), m_glassData(options.glassData.empty() ? DefaultGlassDataPath(ExecutableDir(argv0)) : options.glassData),
          m_catalogDir(options.haveCatalogDir ? options.catalogDir : DefaultCatalogDir()), m_stdinText(std::move(stdinText)),
          m_glassTable(std::make_shared<SharedGlassTable>(m_glassData))
    {
    }

    // One input; memory that runs out ends that input, not the run.
    // held: where the run notes go when the input is translated side by side
    // with others (nullptr: said at once, once a run).
    int One(const Work& w, std::istream& in, std::ostream& out, std::ostream& err, std::vector<HeldNote>* held = nullptr);

private:
    int RunOne(const Work& w, std::istream& in, std::ostream& out, std::ostream& err, std::vector<HeldNote>* held);

    const CliOptions& m_o;
    std::string m_glassData;
    std::string m_catalogDir;
    std::shared_ptr<const std::string> m_stdinText;
    RunNotes m_notes;
    // The shipped glass table, read once a run, and only by a run that needs it.
    std::shared_ptr<SharedGlassTable> m_glassTable;
};

// Said once a run: the pre-scan could check no catalog glass.
std::string CatalogNote(const std::string& catalogDir)
{
    return catalogDir.empty() ? "no glass catalog folder was given, so catalog glasses were not checked; name it with "
                                "--catalog-dir or set LUMARA_INSTALLATION_DIR"
                              : "no glass catalog could be opened in " + catalogDir +
                                    ", so catalog glasses were not checked; name the catalog folder with "
                                    "--catalog-dir or set LUMARA_INSTALLATION_DIR";
}

int Runner::One(const Work& w, std::istream& in, std::ostream& out, std::ostream& err, std::vector<HeldNote>* held)
{
    try {
        return RunOne(w, in, out, err, held);
    } catch (const std::bad_alloc&) {
        err << "seq2inr: " << (w.input == kStandardStream ? kStdinName : w.input)
            << ": there is not enough memory to translate it\n";
        return 1;
    }
}

int Runner::RunOne(const Work& w, std::istream& in, std::ostream& out, std::ostream& err, std::vector<HeldNote>* held)
{
    const bool fromStdin = w.input == kStandardStream;
    const std::string inputName = fromStdin ? kStdinName : w.input;
    ConsoleUi ui(in, err, err);
    ui.m_ask = m_o.translation.m_promptApertures != 0;
    ui.m_quiet = m_o.quiet;
    ui.m_cpcEdgePoints = m_o.translation.m_cpcEdgePoints;
    if (m_o.inputs.size() > 1) ui.m_subject = inputName;
    ui.m_runNotes = &m_notes;
    if (held != nullptr)
        ui.m_holdRunNote = [held, &err](const std::string& lines) {
            held->push_back({static_cast<std::size_t>(std::streamoff(err.tellp())), lines});
        };

    const bool inspecting = m_o.inspect.m_info || !m_o.inspect.m_plotPath.empty();
    TranslationRequest request = m_o.translation;
    request.m_inputPath = inputName;
    request.m_outputPath = w.output;
    request.m_glassDataPath = m_glassData;
    request.m_glassTable = m_glassTable;
    request.m_inputIsFile = !fromStdin;
    // Looking at the lens writes only the drawing, if any.
    request.m_outputIsFile = w.output != kStandardStream && !inspecting;
    if (!m_o.prescan && !fromStdin) {
        // Refused before the scan has anything to say: the files of a zoom
        // choice that needs no counts, or the drawing.
        if (inspecting && !m_o.inspect.m_plotPath.empty() && IsSameFile(m_o.inspect.m_plotPath, w.input)) {
            ui.ShowMessage(OutputReplacesInputMessage(w.input));
            return 2;
        }
        if (const RequestVerdict verdict = CheckRequest(request, nullptr, CommandLineRangeMessage); !verdict.Ok()) {
            ui.ShowMessage(verdict.m_message);
            return verdict.m_status;
        }
    }

    // Read once: the scan, the reading pass and the drawing work from these
    // bytes (a FIFO gives them only once).
    if (fromStdin) {
        request.m_inputText = m_stdinText;
    } else {
        InputBytes in = ReadInputFile(w.input);
        if (!in.Ok()) {
            ui.ShowMessage("Cannot open CODE V lens (sequence) file: " + w.input + ": " + in.m_error);
            return 1;
        }
        request.m_inputText = std::make_shared<const std::string>(std::move(in.m_bytes));
    }
    // Only the report's rows use the table, and a translation does not show them.
    GlassTableSource glassTable;
    if (m_o.prescan) glassTable = [this] { return m_glassTable->Get(); };
    const MissingApertures apertures =
        request.SizesAperturesToBeam() ? MissingApertures::kEstimated : MissingApertures::kReported;
    // A translation reads only the scan's counts, unless --strict judges by its findings.
    const std::string scanName = fromStdin ? std::string() : w.input;
    const PreScanReport report =
        m_o.prescan || m_o.strict ? PreScanText(*request.m_inputText, m_catalogDir, ui, glassTable, scanName, apertures)
                                  : PreScanCounts(*request.m_inputText, m_catalogDir, ui, scanName);
    if (report.m_stoppedEarly) return 1;  // binary data, already told
    // Only a translation or a pre-scan checks catalog glasses; -q keeps the note
    // back (it is no failure, not even for --strict).
    if (report.m_catalogGlassesUnchecked && !inspecting && !m_o.quiet) ui.ShowRunNote(CatalogNote(m_catalogDir));
    if (m_o.prescan) {
        if (m_o.json)
            PrintReportJson(report, inputName, out);
        else
            PrintReport(report, out);
        return m_o.strict && !ReportIsClean(report) ? 1 : 0;
    }

    const LensCounts lensCounts{report.m_zoomCount, report.m_lastSurface};
    if (const RequestVerdict verdict = CheckRequest(request, &lensCounts, CommandLineRangeMessage); !verdict.Ok()) {
        ui.ShowMessage(verdict.m_message);
        return verdict.m_status;
    }
    const ReadingContext counts = report.Counts();
    if (inspecting) {
        if (fromStdin) {
            ui.ShowMessage("--info and --plot read a file, not standard input");
            return 2;
        }
        return Inspect(request, counts, m_o.inspect, ui, out);
    }

    TranslationResult result;
    if (w.output == kStandardStream) {
        if (!PlanOutput(request, report.m_zoomCount).m_oneFile) {
            ui.ShowMessage("-o - writes one INR text, but this zoom mode writes a file for each of the " +
                           std::to_string(report.m_zoomCount) + " zoom positions; give -o a file or folder name");
            return 2;
        }
        const std::string& text = *request.m_inputText;
        // Object names come from the INR name the file would have had. The
        // text goes out as it is written, so memory does not grow with it.
        request.m_outputPath = DefaultInrPath(fromStdin ? "lens.seq" : w.input);
        result = TranslateText(text, request, ui, &counts, [&out](std::string_view piece) {
            return static_cast<bool>(out.write(piece.data(), static_cast<std::streamsize>(piece.size())));
        });
    } else {
        result = Translate(request, ui, &counts);
    }
    if (!result.m_ok) return 1;
    // The completion carries the verdicts; -q keeps them, as they were asked for.
    if (m_o.quiet)
        for (const std::string& verdict : result.m_verdicts) ui.ShowMessage(verdict);
    if (!result.m_verified) return 1;

    if (m_o.verbose) {
        err << "seq2inr: " << inputName << ": read " << result.m_surfaceCount << " surfaces, " << report.m_zoomCount
            << " zoom position" << (report.m_zoomCount == 1 ? "" : "s") << ", " << result.m_media.size()
            << (result.m_media.size() == 1 ? " medium (" : " media (")
            << Join(result.m_media) << "); wrote "
            << (w.output == kStandardStream ? std::string("standard output") : Join(result.m_filesWritten)) << '\n';
    }
    TellAboutDefaultApertures(result.m_defaultApertures, request, ui);
    // A zoom lens cut to one position is said, unless -q; --strict counts it
    // as a warning and then says it anyway, so that the failure has its reason.
    const bool zoomCut = request.m_zoomMode == kZoomFirst && report.m_zoomCount > 1;
    if (zoomCut && (!m_o.quiet || m_o.strict))
        ui.ShowMessage(std::to_string(report.m_zoomCount) +
                       " zoom positions; position 1 translated (--zoom-mode 2 writes one file per position)");
    const bool warned =
        !result.m_messages.empty() || result.m_defaultApertures > 0 || zoomCut || !ReportIsClean(report);
    if (m_o.strict && warned) {
        // The pre-scan report is not shown on a translation: its finding is the reason.
        err << "seq2inr: " << inputName << ": --strict: "
            << (!ReportIsClean(report)         ? report.m_recommendation
                : result.m_defaultApertures > 0 ? std::string("surfaces without an aperture got the default semidiameter")
                                                : std::string("the translation warned"))
            << "; exit status 1\n";
        return 1;
    }
    return result.m_stoppedEarly ? 1 : 0;
}

}  // namespace

namespace {

bool HasInrExtension(const std::string& path)
{
    return path.size() > 4 && keyword::Is(path.substr(path.size() - 4), ".INR");
}

// --verify with a sequence file and an INR file: that INR file is traced
// against the lens; nothing is written.
int VerifyExisting(const CliOptions& o, const char* argv0)
{
    const bool inrFirst = HasInrExtension(o.inputs[0]);
    TranslationRequest request = o.translation;
    request.m_inputPath = o.inputs[inrFirst ? 1 : 0];
    request.m_glassDataPath = o.glassData.empty() ? DefaultGlassDataPath(ExecutableDir(argv0)) : o.glassData;
    ConsoleUi ui(std::cin, std::cerr, std::cerr);
    ui.m_quiet = o.quiet;
    const TranslationResult result =
        VerifyInrFile(request, o.inputs[inrFirst ? 0 : 1], o.zoomPositionGiven, o.originGiven, ui);
    for (const std::string& verdict : result.m_verdicts) std::cout << verdict << '\n';
    return result.m_ok && result.m_verified ? 0 : 1;
}

}  // namespace

int RunInputs(const CliOptions& o, const char* argv0)
{
    if (o.translation.m_verify && o.inputs.size() == 2 && HasInrExtension(o.inputs[0]) != HasInrExtension(o.inputs[1]))
        return VerifyExisting(o, argv0);
    std::vector<Work> work;
    if (const std::string error = PlanOutputs(o, work); !error.empty()) {
        std::cerr << "seq2inr: " << error << "\nTry 'seq2inr --help'.\n";
        return 2;
    }
    std::shared_ptr<const std::string> stdinText;
    if (std::find(o.inputs.begin(), o.inputs.end(), kStandardStream) != o.inputs.end()) {
        InputBytes in = ReadStandardInput();
        if (!in.Ok()) {
            std::cerr << "seq2inr: cannot read standard input: " << in.m_error << "\n";
            return 1;
        }
        stdinText = std::make_shared<const std::string>(std::move(in.m_bytes));
    }
    Runner runner(o, argv0, std::move(stdinText));

    // Questions on the terminal need it to themselves: one input at a time,
    // printed as it goes.
    // As many as the cores this process may use, within the files the signal handler can clean up.
    const unsigned cores = std::clamp(UsableProcessorCount(), 1u, 64u);
    const std::size_t jobs = std::min<std::size_t>(o.translation.m_promptApertures ? 1 : (o.jobs > 0 ? o.jobs : cores), work.size());
    // Several JSON reports make one JSON array.
    const bool jsonList = o.json && o.prescan && work.size() > 1;
    if (jsonList) std::cout << "[\n";
    std::size_t reportsPrinted = 0;
    auto finish = [&](int worst) {
        if (jsonList) std::cout << (reportsPrinted ? "\n]\n" : "]\n");
        return worst;
    };
    std::vector<int> statuses(work.size(), 0);
    // Several inputs end with one line that sums them up.
    auto summarize = [&](int worst) {
        if (work.size() > 1 && !o.quiet) std::cerr << "seq2inr: " << Summary(work, statuses, o.prescan) << '\n';
        return worst;
    };
    if (jobs <= 1 && !jsonList) {
        int worst = 0;
        for (std::size_t i = 0; i < work.size(); ++i) {
            statuses[i] = runner.One(work[i], std::cin, std::cout, std::cerr);
            worst = std::max(worst, statuses[i]);
        }
        return summarize(worst);
    }

    // Each input's output is kept whole and printed in input order.
    std::vector<std::optional<Printed>> done(work.size());
    std::mutex lock;
    std::size_t nextToPrint = 0;
    std::set<std::string> notesTold;
    int worst = 0;
    std::atomic<std::size_t> next{0};
    auto worker = [&] {
        std::istringstream noInput;
        for (std::size_t i = next++; i < work.size(); i = next++) {
            std::ostringstream out, err;
            std::vector<HeldNote> notes;
            const int status = runner.One(work[i], noInput, out, err, &notes);
            const std::lock_guard<std::mutex> guard(lock);
            done[i] = Printed{out.str(), err.str(), std::move(notes), status};
            statuses[i] = status;
            worst = std::max(worst, status);
            for (; nextToPrint < done.size() && done[nextToPrint]; ++nextToPrint) {
                std::string& text = done[nextToPrint]->out;
                if (jsonList && !text.empty()) {
                    // Separators go between the reports that were made.
                    if (text.back() == '\n') text.pop_back();
                    text.insert(0, reportsPrinted++ ? ",\n" : "");
                }
                std::cout << text << std::flush;
                std::string& messages = done[nextToPrint]->err;
                std::size_t shift = 0;
                for (const HeldNote& note : done[nextToPrint]->notes)
                    if (notesTold.insert(note.lines).second) {
                        messages.insert(note.at + shift, note.lines);
                        shift += note.lines.size();
                    }
                std::cerr << messages << std::flush;
                done[nextToPrint].reset();
            }
        }
    };
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < std::max<std::size_t>(jobs, 1); ++t) threads.emplace_back(worker);
    for (std::thread& t : threads) t.join();
    return summarize(finish(worst));
}
