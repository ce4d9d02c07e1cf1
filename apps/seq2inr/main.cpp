// seq2inr: translate a lens sequence file into a LUMARA command script.

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "Inspect.h"
#include "entry/AtomicFile.h"
#include "entry/Translate.h"
#include "materials/GlassNames.h"
#include "optics/LensView.h"
#include "platform/ConsoleUi.h"
#include "platform/ExecutablePath.h"
#include "platform/SignalCleanup.h"
#include "text/Scanners.h"
#include "wizard/DriverSheet.h"
#include "wizard/PreScan.h"

namespace {

constexpr const char* kVersion = "seq2inr 0.1.0";

constexpr const char* kUsage =
    "Usage: seq2inr [options] FILE.seq\n"
    "Translate a lens sequence file into a LUMARA INR command script.\n"
    "\n"
    "  -o, --output FILE     INR file to write (default: FILE with extension .inr)\n"
    "      --prescan         print the pre-scan report and translate nothing\n"
    "      --annotate        write the annotated (wordier) INR templates\n"
    "      --dummies         translate dummy surfaces\n"
    "      --no-edges        do not create element edges, bevels and mirror substrates\n"
    "      --no-colour       do not make element colours consistent\n"
    "      --semi-diameter X default semidiameter for surfaces without an aperture (1.0);\n"
    "                        auto: the size of the paraxial marginal and chief rays\n"
    "      --prompt          ask for each missing aperture on the terminal\n"
    "      --fresnel         Fresnel transmission and reflection on refractive surfaces\n"
    "      --reflectivity R  default reflectivity of mirror surfaces (1.0)\n"
    "      --zoom-mode M     0 first position, 1 position N, 2 all positions,\n"
    "                        3 all positions with the origin at a surface (0)\n"
    "      --zoom-position N zoom position N alone (means --zoom-mode 1)\n"
    "      --origin N        all positions with the origin at surface N\n"
    "                        (means --zoom-mode 3)\n"
    "      --cpc-points N    edge points for SPS CPC surfaces when not asking (100)\n"
    "      --catalog-dir DIR folder of the glass catalogs\n"
    "                        (default: $LUMARA_INSTALLATION_DIR/doc)\n"
    "      --info            print the first-order data and the surfaces; translate nothing\n"
    "      --json            with --info: the same as JSON\n"
    "      --plot FILE.svg   draw the lens section with its paraxial rays; translate nothing\n"
    "      --glass-data FILE glass dispersion table (default: glasses.tsv beside the program)\n"
    "  -q, --quiet           no completion message\n"
    "      --help            show this help\n"
    "      --version         show the version\n";

struct Options {
    std::string input;
    std::string output;
    std::string catalogDir;
    bool haveCatalogDir = false;
    bool prescan = false;
    InspectRequest inspect;
    std::string glassData;
    bool quiet = false;
    bool prompt = false;
    TranslationOptions translation;
    int cpcPoints = 100;
    bool zoomModeGiven = false;
    bool zoomPositionGiven = false;
    bool originGiven = false;
};

int UsageError(const std::string& message)
{
    std::cerr << "seq2inr: " << message << "\nTry 'seq2inr --help'.\n";
    return 2;
}

bool ParseInt(const std::string& text, int& value, long long low, long long high)
{
    double v = 0.0;
    if (!ParseWholeNumber(text, v) || v != std::floor(v) || v < static_cast<double>(low) || v > static_cast<double>(high))
        return false;
    value = static_cast<int>(v);
    return true;
}

// Returns -1 when the options are fine, else the exit status.
int ParseOptions(int argc, char** argv, Options& o)
{
    TranslationOptions& options = o.translation;
    options.m_promptApertures = 0;
    std::vector<std::string> args(argv + 1, argv + argc);
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            std::cout << kUsage;
            return 0;
        } else if (a == "--version") {
            std::cout << kVersion << '\n';
            return 0;
        } else if (a == "-o" || a == "--output") {
            if (!value(o.output) || o.output.empty()) return UsageError(a + " needs a file name");
        } else if (a == "--prescan") {
            o.prescan = true;
        } else if (a == "--annotate") {
            options.m_annotate = 1;
        } else if (a == "--dummies") {
            options.m_translateDummies = 1;
        } else if (a == "--no-edges") {
            options.m_edgesAndBevels = 0;
        } else if (a == "--no-colour" || a == "--no-color") {
            options.m_consistentColour = 0;
        } else if (a == "--semi-diameter") {
            if (value(v) && (v == "auto" || v == "AUTO")) {
                options.m_estimateApertures = 1;
                continue;
            }
            options.m_estimateApertures = 0;
            if (v.empty() || !ParseWholeNumber(v, options.m_defaultSemiDiameter) ||
                options.m_defaultSemiDiameter <= 0.0)
                return UsageError("--semi-diameter needs a number greater than 0");
        } else if (a == "--prompt") {
            o.prompt = true;
            options.m_promptApertures = 1;
        } else if (a == "--fresnel") {
            options.m_coatingMode = 1;
        } else if (a == "--reflectivity") {
            if (!value(v) || !ParseWholeNumber(v, options.m_mirrorReflectivity) || options.m_mirrorReflectivity < 0.0 ||
                options.m_mirrorReflectivity > 1.0)
                return UsageError("--reflectivity needs a number from 0 to 1");
        } else if (a == "--zoom-mode") {
            if (!value(v) || !ParseInt(v, options.m_zoomMode, 0, 3))
                return UsageError("--zoom-mode needs 0, 1, 2 or 3");
            o.zoomModeGiven = true;
        } else if (a == "--zoom-position") {
            if (!value(v) || !ParseInt(v, options.m_zoomPosition, 1, 1000000))
                return UsageError("--zoom-position needs a whole number of at least 1");
            o.zoomPositionGiven = true;
        } else if (a == "--origin") {
            if (!value(v) || !ParseInt(v, options.m_originSurface, 1, 100000000))
                return UsageError("--origin needs a surface number of at least 1");
            o.originGiven = true;
        } else if (a == "--cpc-points") {
            if (!value(v) || !ParseInt(v, o.cpcPoints, 10, 1000000))
                return UsageError("--cpc-points needs a whole number from 10 to 1000000");
        } else if (a == "--catalog-dir") {
            if (!value(o.catalogDir)) return UsageError("--catalog-dir needs a folder");
            o.haveCatalogDir = true;
        } else if (a == "--info") {
            o.inspect.m_info = true;
        } else if (a == "--json") {
            o.inspect.m_info = o.inspect.m_json = true;
        } else if (a == "--plot") {
            if (!value(o.inspect.m_plotPath) || o.inspect.m_plotPath.empty()) return UsageError("--plot needs a file name");
        } else if (a == "--glass-data") {
            if (!value(o.glassData) || o.glassData.empty()) return UsageError("--glass-data needs a file name");
        } else if (a == "-q" || a == "--quiet") {
            o.quiet = true;
        } else if (a == "--") {
            if (i + 1 < args.size() && o.input.empty()) o.input = args[++i];
            if (i + 1 < args.size()) return UsageError("only one sequence file can be translated at a time");
        } else if (!a.empty() && a[0] == '-' && a != "-") {
            return UsageError("unknown option '" + a + "'");
        } else if (o.input.empty()) {
            o.input = a;
        } else {
            return UsageError("only one sequence file can be translated at a time");
        }
    }
    if (o.input.empty()) return UsageError("no sequence file given");
    if (o.prompt && options.m_estimateApertures) return UsageError("--prompt and --semi-diameter auto exclude each other");
    // A position or an origin names its zoom mode; a mode that says
    // otherwise is a contradiction, not something to choose between.
    if (o.zoomPositionGiven && o.originGiven)
        return UsageError("--zoom-position and --origin cannot be used together");
    if (!o.zoomModeGiven) {
        if (o.zoomPositionGiven) options.m_zoomMode = kZoomOnePosition;
        if (o.originGiven) options.m_zoomMode = kZoomAllFromOrigin;
    } else if (o.zoomPositionGiven && options.m_zoomMode != kZoomOnePosition) {
        return UsageError("--zoom-position needs --zoom-mode 1");
    } else if (o.originGiven && options.m_zoomMode != kZoomAllFromOrigin) {
        return UsageError("--origin needs --zoom-mode 3");
    }
    return -1;
}

// Surface column as %d; tabs and newlines of a statement shown as blanks.
void PrintReport(const PreScanReport& report)
{
    std::cout << "Surface\tCommand\tMessage\tExplanation\n";
    for (const PreScanRow& row : report.m_rows) {
        std::string command = row.m_command;
        for (char& c : command)
            if (c == '\t' || c == '\n' || c == '\r') c = ' ';
        std::printf("%d", row.m_surface);
        std::fflush(stdout);
        std::cout << '\t' << command << '\t' << row.m_message << '\t' << row.m_explanation << '\n';
    }
    std::cout << "\nRecommendation: " << report.m_recommendation << '\n';
    std::cout << "wavelengths=" << report.m_wavelengthCount << " fields=" << report.m_fieldCount
              << " last_surface=" << report.m_lastSurface << " zoom_positions=" << report.m_zoomCount << '\n';
}

// The INR files a run would write, in order.
std::vector<std::string> OutputPaths(const TranslationOptions& options, int zoomCount)
{
    if (options.m_zoomMode == kZoomFirst) return {options.m_outputPath};
    if (options.m_zoomMode == kZoomOnePosition) return {ZoomFileName(options.m_outputPath, options.m_zoomPosition)};
    std::vector<std::string> paths;
    for (int i = 1; i <= zoomCount && i <= 10000; ++i) paths.push_back(ZoomFileName(options.m_outputPath, i));
    return paths;
}

// Exit status 2 when one of the files would be the input itself.
bool RefuseOverwritingInput(const std::vector<std::string>& outputs, const std::string& input, UserInterface& ui)
{
    for (const std::string& path : outputs)
        if (IsSameFile(path, input)) {
            ui.ShowMessage(OutputReplacesInputMessage(input));
            return true;
        }
    return false;
}

// A catalog glass the pre-scan could not find: the surface's fourth token.
bool MissesCatalogGlass(const PreScanReport& report)
{
    for (const PreScanRow& row : report.m_rows) {
        if (row.m_message != "GLASS NOT FOUND") continue;
        const std::vector<std::string> tokens = Tokenize(row.m_command, " \n\t\r\f");
        if (tokens.size() > 3 && IsCatalogFileGlass(tokens[3])) return true;
    }
    return false;
}

int Run(int argc, char** argv)
{
    Options o;
    const int parsed = ParseOptions(argc, argv, o);
    if (parsed >= 0) return parsed;

    ConsoleUi ui(std::cin, std::cout, std::cerr);
    ui.m_ask = o.prompt;
    ui.m_quiet = o.quiet;
    ui.m_cpcEdgePoints = o.cpcPoints;

    const std::string outputPath = o.output.empty() ? DefaultInrPath(o.input) : o.output;
    const bool inspecting = o.inspect.m_info || !o.inspect.m_plotPath.empty();
    if (!o.prescan) {
        // Looking at the lens writes only the drawing, if any.
        std::vector<std::string> outputs;
        if (!inspecting && o.translation.m_zoomMode <= kZoomOnePosition) {
            TranslationOptions target = o.translation;
            target.m_outputPath = outputPath;
            outputs = OutputPaths(target, 1);
        } else if (!o.inspect.m_plotPath.empty()) {
            outputs = {o.inspect.m_plotPath};
        }
        if (RefuseOverwritingInput(outputs, o.input, ui)) return 2;
    }

    const std::string catalogDir = o.haveCatalogDir ? o.catalogDir : DefaultCatalogDir();
    const PreScanReport report = PreScan(o.input, catalogDir, ui);
    if (!report.m_opened) {
        ui.ShowMessage("Cannot open CODE V lens (sequence) file: " + o.input + ": " + report.m_openError);
        return 1;
    }
    if (report.m_stoppedEarly) return 1;  // binary data, already told
    if (MissesCatalogGlass(report) && !AnyCatalogReadable(catalogDir)) {
        ui.ShowMessage(catalogDir.empty()
                           ? "no glass catalog folder was given, so no catalog glass could be found; name it "
                             "with --catalog-dir or set LUMARA_INSTALLATION_DIR"
                           : "no glass catalog could be opened in " + catalogDir +
                                 "; name the catalog folder with --catalog-dir or set LUMARA_INSTALLATION_DIR");
    }
    if (o.prescan) {
        PrintReport(report);
        return 0;
    }

    TranslationOptions options = o.translation;
    options.m_inputPath = o.input;
    options.m_outputPath = outputPath;
    options.m_glassDataPath =
        o.glassData.empty() ? DefaultGlassDataPath(ExecutableDir(argc > 0 ? argv[0] : nullptr)) : o.glassData;

    // The checks the wizard's last step makes before it translates.
    char message[128];
    if (options.m_zoomMode == 1 && (options.m_zoomPosition < 1 || options.m_zoomPosition > report.m_zoomCount)) {
        std::snprintf(message, sizeof message, "Requested zoom position is out of range!\nMust be between 1 and %d",
                      report.m_zoomCount);
        ui.ShowMessage(message);
        return 2;
    }
    if (options.m_zoomMode == 3 && (options.m_originSurface < 1 || options.m_originSurface > report.m_lastSurface)) {
        std::snprintf(message, sizeof message, "Requested surface is out of range!\nMust be between 1 and %d",
                      report.m_lastSurface);
        ui.ShowMessage(message);
        return 2;
    }

    const ReadingContext counts = report.Counts();
    if (inspecting) return Inspect(options, counts, o.inspect, ui, std::cout);

    if (options.m_zoomMode >= kZoomAllPositions &&
        RefuseOverwritingInput(OutputPaths(options, report.m_zoomCount), o.input, ui))
        return 2;
    const TranslationResult result = Translate(options, ui, &counts);
    if (!result.m_ok) return 1;
    TellAboutDefaultApertures(result.m_defaultApertures, options.m_defaultSemiDiameter, ui);
    return result.m_stoppedEarly ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv)
{
    InstallTempFileCleanup();
    int status = Run(argc, argv);
    // Output that did not arrive is a failure (a full disk, a closed pipe).
    std::cout.flush();
    if (std::fflush(stdout) != 0 || std::ferror(stdout) || !std::cout) {
        const int error = errno;
        std::cerr << "seq2inr: cannot write to standard output: " << std::strerror(error) << '\n';
        if (status == 0) status = 1;
    }
    return status;
}
