// libFuzzer harness: what the command line does by default with a sequence
// file, and its --info and --plot: the pre-scan, the translation with the
// apertures sized to the real rays (glass table loaded), the writer, then
// the first-order report as text and as JSON and the section drawing. The
// first byte also chooses the options, as in Translate_fuzz. Every INR,
// JSON and SVG text made is checked for numbers that are not finite, and
// the JSON for UTF-8; a finding stops the run with the line that holds it.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "../apps/seq2inr/Inspect.h"
#include "NonFiniteNumbers.h"
#include "entry/CheckRequest.h"
#include "entry/Translate.h"
#include "platform/ScriptedUi.h"
#include "prescan/PreScan.h"

namespace {

namespace fs = std::filesystem;

constexpr int kMaxPositions = 3;

[[noreturn]] void Finding(const char* what, const std::string& line)
{
    std::fprintf(stderr, "\n%s: %s\n", what, line.c_str());
    std::abort();
}

void Check(const std::string& text, OutputKind kind, const char* what)
{
    if (const std::string line = FindNonFiniteNumber(text, kind); !line.empty()) Finding(what, line);
}

bool IsUtf8(const std::string& text)
{
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (n == 0 || i + n > text.size()) return false;
        unsigned cp = n == 1 ? c : c & (0x7F >> n);
        for (std::size_t k = 1; k < n; ++k) {
            const unsigned char b = static_cast<unsigned char>(text[i + k]);
            if ((b & 0xC0) != 0x80) return false;
            cp = cp << 6 | (b & 0x3F);
        }
        static constexpr unsigned kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < kLeast[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += n;
    }
    return true;
}

std::string ReadWhole(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// One folder per process for the input and the drawings.
const fs::path& WorkFolder()
{
    static const fs::path folder = [] {
        const fs::path f = fs::temp_directory_path() / ("seq2inr-fuzz-" + std::to_string(getpid()));
        fs::create_directories(f);
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(WorkFolder(), ec);
        });
        return f;
    }();
    return folder;
}

// A sample of the glass table: every formula kind, the glasses the seeds
// name and every 16th other one. Loading all of it for the translation and
// both reports would be most of each run's time.
const std::string& GlassTable()
{
    static const std::string path = [] {
        const fs::path sample = WorkFolder() / "glasses.tsv";
        std::ifstream in(SEQ2INR_GLASS_DATA);
        std::ofstream out(sample, std::ios::trunc);
        static const char* const kNamed[] = {"\tN-BK7\t", "\tN-SF5\t", "\tF2\t", "\tF5\t", "\tN-LASF9\t",
                                             "\tN-SK16\t", "\tS-LAL8\t", "\tS-TIH53\t", "\tN-PSK53A\t"};
        std::string seenFormulas;
        int row = 0;
        for (std::string line; std::getline(in, line);) {
            bool keep = line.empty() || line[0] == '#' || ++row % 16 == 0;
            for (const char* name : kNamed) keep = keep || line.find(name) != std::string::npos;
            // The third column is the formula.
            const std::size_t a = line.find('\t'), b = a == std::string::npos ? a : line.find('\t', a + 1);
            if (b != std::string::npos && line[0] != '#') {
                const std::string formula = line.substr(b + 1, line.find('\t', b + 1) - b - 1);
                if (seenFormulas.find("|" + formula + "|") == std::string::npos) {
                    seenFormulas += "|" + formula + "|";
                    keep = true;
                }
            }
            if (keep) out << line << '\n';
        }
        return sample.string();
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const unsigned flags = size > 0 ? data[0] : 0u;
    const fs::path input = WorkFolder() / "lens.seq";
    {
        std::ofstream out(input, std::ios::binary | std::ios::trunc);
        out << text;
    }

    ScriptedUi ui;
    const PreScanReport report = PreScanText(text, "", ui);
    if (report.m_stoppedEarly) return 0;

    TranslationRequest request = TranslationRequest::ForCommandLine();
    request.m_annotate = (flags & 0x01) != 0;
    request.m_edgesAndBevels = (flags & 0x02) == 0;
    request.m_translateDummies = (flags & 0x04) != 0;
    request.m_coatingMode = (flags & 0x08) != 0;
    if ((flags & 0x10) != 0) {
        request.m_estimateApertures = ApertureEstimate::kNo;
        request.m_defaultSemiDiameter = 2.5;
    }
    request.m_consistentColour = (flags & 0x40) == 0;
    if ((flags & 0x20) != 0) {
        request.m_zoomMode = report.m_zoomCount <= kMaxPositions ? kZoomAllPositions : kZoomOnePosition;
        request.m_zoomPosition = 2;
    }
    request.m_glassDataPath = GlassTable();
    request.m_inputPath = input.string();
    request.m_outputPath = (WorkFolder() / "lens.inr").string();
    const LensCounts lensCounts{report.m_zoomCount, report.m_lastSurface};
    if (!CheckRequest(request, &lensCounts, [](const TranslationOption& option) { return std::string(option.m_name); }).Ok())
        return 0;
    const ReadingContext counts = report.Counts();

    const TranslationResult result = TranslateText(text, request, ui, &counts);
    for (const std::string& inr : result.m_texts) Check(inr, OutputKind::kInr, "INR");

    std::ostringstream info;
    Inspect(request, counts, InspectRequest{true, false, {}}, ui, info);

    const fs::path drawing = WorkFolder() / "lens.svg";
    std::ostringstream json;
    Inspect(request, counts, InspectRequest{true, true, drawing.string()}, ui, json);
    Check(json.str(), OutputKind::kJson, "JSON");
    if (!IsUtf8(json.str())) Finding("JSON", "not UTF-8");
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(WorkFolder(), ec)) {
        if (entry.path().extension() != ".svg") continue;
        Check(ReadWhole(entry.path()), OutputKind::kSvg, "SVG");
        fs::remove(entry.path(), ec);
    }
    return 0;
}
