#include "CommandLine.h"

#include <cmath>

#include "BuildInfo.h"
#include "entry/CheckRequest.h"
#include "platform/InstallationDir.h"
#include "text/Scanners.h"

namespace {

// What the help says of where things are found: each system's own folders,
// separators and shell.
#ifdef _WIN32
const char* const kOutputHelp = "INR file to write (default: the input with extension .inr);\n"
                                "- writes to standard output; a folder (or a name ending in \\\n"
                                "or /) takes one INR file per input";
const char* const kCatalogDirHelp = "folder of the glass catalogs (default: the doc folder\n"
                                    "of the LUMARA installation, see Environment)";
const char* const kGlassDataHelp = "glass dispersion table (default: glasses.tsv beside\n"
                                   "the program)";
#else
const char* const kOutputHelp = "INR file to write (default: the input with extension .inr);\n"
                                "- writes to standard output; a folder (or a name ending in /)\n"
                                "takes one INR file per input";
const char* const kCatalogDirHelp = "folder of the glass catalogs\n(default: $LUMARA_INSTALLATION_DIR/doc)";
const char* const kGlassDataHelp = "glass dispersion table (default: glasses.tsv beside the\n"
                                   "program, or in ../share/seq2inr/ from it)";
#endif

std::string EnvironmentAndExamples()
{
#ifdef _WIN32
    return std::string("Environment:\n"
                       "  LUMARA_INSTALLATION_DIR  the LUMARA installation: the glass catalogs are read\n"
                       "                           from its doc folder; when it is not set, from the doc\n"
                       "                           folder of the registry value ") +
           kInstallationDirValue + " of\n                           HKEY_LOCAL_MACHINE\\" + kInstallationDirKey +
           "\n"
           "                           (its 64-bit view first, then the 32-bit one)\n"
           "  SOURCE_DATE_EPOCH        the date written into INR headers (seconds since 1970),\n"
           "                           so that two runs give the same bytes\n"
           "\n"
           "Examples:\n"
           "  seq2inr lens.seq                    write lens.inr\n"
           "  seq2inr --zoom-mode 2 -o out\\ zoom.seq\n"
           "                                      one file per zoom position in out\\\n"
           "  seq2inr -j 4 -o inr\\ a.seq b.seq c.seq\n"
           "                                      translate several lenses, four at a time\n"
           "  type lens.seq | seq2inr - -o - | more\n"
           "                                      from standard input to standard output\n";
#else
    return "Environment:\n"
           "  LUMARA_INSTALLATION_DIR  the glass catalogs are read from its doc folder\n"
           "  SOURCE_DATE_EPOCH        the date written into INR headers (seconds since 1970),\n"
           "                           so that two runs give the same bytes\n"
           "\n"
           "Examples:\n"
           "  seq2inr lens.seq                    write lens.inr\n"
           "  seq2inr --zoom-mode 2 -o out/ zoom.seq\n"
           "                                      one file per zoom position in out/\n"
           "  seq2inr -j 4 -o inr/ designs/*.seq  translate a folder of lenses, four at a time\n"
           "  cat lens.seq | seq2inr - -o - | less\n"
           "                                      from standard input to standard output\n";
#endif
}

using Handler = std::string (*)(CliOptions& o, const std::string& value);

// One row per option: the whole command line on one screen, and the help
// text made from the same rows.
struct OptionRow {
    const char* longName;  // without the leading "--"
    char shortName;        // '\0': none
    const char* argument;  // nullptr: takes no value
    const char* help;      // lines after the first start with '\n'
    Handler handle;
};

bool ParseInt(const std::string& text, int& value, long long low, long long high)
{
    double v = 0.0;
    if (!ParseWholeNumber(text, v) || v != std::floor(v) || v < static_cast<double>(low) || v > static_cast<double>(high))
        return false;
    value = static_cast<int>(v);
    return true;
}

const std::vector<OptionRow>& Rows()
{
    static const std::vector<OptionRow> rows = {
        {"output", 'o', "FILE", kOutputHelp,
         [](CliOptions& o, const std::string& v) -> std::string {
             if (v.empty()) return "--output needs a file name";
             o.output = v;
             o.outputGiven = true;
             return {};
         }},
        {"force", '\0', nullptr, "replace an INR file that is write-protected",
         [](CliOptions& o, const std::string&) -> std::string { o.translation.m_replaceProtected = true; return {}; }},
        {"prescan", '\0', nullptr, "print the pre-scan report and translate nothing",
         [](CliOptions& o, const std::string&) -> std::string { o.prescan = true; return {}; }},
        {"json", '\0', nullptr, "with --prescan or --info: the report as JSON (alone: --info)",
         [](CliOptions& o, const std::string&) -> std::string { o.json = true; return {}; }},
        {"info", '\0', nullptr, "print the first-order data and the surfaces; translate nothing",
         [](CliOptions& o, const std::string&) -> std::string { o.inspect.m_info = true; return {}; }},
        {"plot", '\0', "FILE.svg", "draw the lens section with its paraxial rays; translate nothing",
         [](CliOptions& o, const std::string& v) -> std::string {
             if (v.empty()) return "--plot needs a file name";
             o.inspect.m_plotPath = v;
             return {};
         }},
        {"verify", '\0', nullptr, "trace each INR file written against the lens and say whether\n"
                                 "they agree (exit status 1 if not); with a .seq and an .inr\n"
                                 "file, check that INR file and write nothing",
         [](CliOptions& o, const std::string&) -> std::string { o.translation.m_verify = true; return {}; }},
        {"annotate", '\0', nullptr, "write the annotated (wordier) INR templates",
         [](CliOptions& o, const std::string&) -> std::string { o.translation.m_annotate = 1; return {}; }},
        {"dummies", '\0', nullptr, "translate dummy surfaces",
         [](CliOptions& o, const std::string&) -> std::string { o.translation.m_translateDummies = 1; return {}; }},
        {"no-edges", '\0', nullptr, "do not create element edges, bevels and mirror substrates",
         [](CliOptions& o, const std::string&) -> std::string { o.translation.m_edgesAndBevels = 0; return {}; }},
        {"no-colour", '\0', nullptr, "do not make element colours consistent",
         [](CliOptions& o, const std::string&) -> std::string { o.translation.m_consistentColour = 0; return {}; }},
        // Its own row, so that the help, the manual page and the completion know it.
        {"no-color", '\0', nullptr, "the same as --no-colour",
         [](CliOptions& o, const std::string&) -> std::string { o.translation.m_consistentColour = 0; return {}; }},
        {"semi-diameter", '\0', "X", "surfaces without an aperture: auto (the default) sizes them to\n"
                                     "the real rays of every field; a number gives them that semidiameter",
         [](CliOptions& o, const std::string& v) -> std::string {
             if (v == "auto" || v == "AUTO") {
                 o.translation.m_estimateApertures = ApertureEstimate::kAsked;
                 return {};
             }
             o.translation.m_estimateApertures = ApertureEstimate::kNo;
             if (v.empty() || !ParseWholeNumber(v, o.translation.m_defaultSemiDiameter) ||
                 !(o.translation.m_defaultSemiDiameter > 0.0))
                 return "--semi-diameter needs a number greater than 0, or auto";
             return {};
         }},
        {"prompt", '\0', nullptr, "ask for each missing aperture on the terminal",
         [](CliOptions& o, const std::string&) -> std::string {
             o.translation.m_promptApertures = 1;
             return {};
         }},
        {"fresnel", '\0', nullptr, "Fresnel transmission and reflection on refractive surfaces",
         [](CliOptions& o, const std::string&) -> std::string { o.translation.m_coatingMode = 1; return {}; }},
        {"reflectivity", '\0', "R", "default reflectivity of mirror surfaces (1.0)",
         [](CliOptions& o, const std::string& v) -> std::string {
             double& r = o.translation.m_mirrorReflectivity;
             if (!ParseWholeNumber(v, r) || !ReflectivityInRange(r)) return kReflectivityMessage;
             return {};
         }},
        {"zoom-mode", '\0', "M", "0 first position, 1 position N, 2 all positions,\n"
                                 "3 all positions with the origin at a surface (0)",
         [](CliOptions& o, const std::string& v) -> std::string {
             if (!ParseInt(v, o.translation.m_zoomMode, 0, 3)) return "--zoom-mode needs 0, 1, 2 or 3";
             o.zoomModeGiven = true;
             return {};
         }},
        {"zoom-position", '\0', "N", "zoom position N alone (means --zoom-mode 1)",
         [](CliOptions& o, const std::string& v) -> std::string {
             if (!ParseInt(v, o.translation.m_zoomPosition, 1, 1000000))
                 return "--zoom-position needs a whole number of at least 1";
             o.zoomPositionGiven = true;
             return {};
         }},
        {"origin", '\0', "N", "all positions with the origin at surface N\n(means --zoom-mode 3)",
         [](CliOptions& o, const std::string& v) -> std::string {
             if (!ParseInt(v, o.translation.m_originSurface, 1, 100000000))
                 return "--origin needs a surface number of at least 1";
             o.originGiven = true;
             return {};
         }},
        {"cpc-points", '\0', "N", "edge points for SPS CPC surfaces when not asking (100)",
         [](CliOptions& o, const std::string& v) -> std::string {
             if (!ParseInt(v, o.translation.m_cpcEdgePoints, 10, 1000000)) return "--cpc-points needs a whole number from 10 to 1000000";
             return {};
         }},
        {"catalog-dir", '\0', "DIR", kCatalogDirHelp,
         [](CliOptions& o, const std::string& v) -> std::string {
             if (v.empty()) return "--catalog-dir needs a folder";
             o.catalogDir = v;
             o.haveCatalogDir = true;
             return {};
         }},
        {"glass-data", '\0', "FILE", kGlassDataHelp,
         [](CliOptions& o, const std::string& v) -> std::string {
             if (v.empty()) return "--glass-data needs a file name";
             o.glassData = v;
             return {};
         }},
        {"jobs", 'j', "N", "translate N inputs at a time (default: one per core)",
         [](CliOptions& o, const std::string& v) -> std::string {
             if (!ParseInt(v, o.jobs, 1, 64)) return "--jobs needs a whole number from 1 to 64";
             return {};
         }},
        {"strict", '\0', nullptr, "exit 1 when the pre-scan finds anything (catalog glasses\n"
                                   "left unchecked for want of a catalog aside) or the\n"
                                   "translation warns (also: a zoom lens cut to position 1)",
         [](CliOptions& o, const std::string&) -> std::string { o.strict = true; return {}; }},
        {"verbose", 'v', nullptr, "tell what was read and written",
         [](CliOptions& o, const std::string&) -> std::string { o.verbose = true; return {}; }},
        {"quiet", 'q', nullptr, "no completion message, zoom notice, catalog note or\nsummary line",
         [](CliOptions& o, const std::string&) -> std::string { o.quiet = true; return {}; }},
        {"help", 'h', nullptr, "show this help",
         [](CliOptions& o, const std::string&) -> std::string { o.help = true; return {}; }},
        {"version", '\0', nullptr, "show the version and the build",
         [](CliOptions& o, const std::string&) -> std::string { o.version = true; return {}; }},
    };
    return rows;
}

const OptionRow* FindLong(const std::string& name)
{
    for (const OptionRow& row : Rows())
        if (name == row.longName) return &row;
    return nullptr;
}

const OptionRow* FindShort(char letter)
{
    for (const OptionRow& row : Rows())
        if (row.shortName == letter) return &row;
    return nullptr;
}

// The option's own complaint about an empty value, in the spelling used.
std::string MissingValue(const OptionRow& row, const std::string& spelled)
{
    CliOptions scratch;
    std::string error = row.handle(scratch, {});
    const std::string own = std::string("--") + row.longName;
    if (error.compare(0, own.size(), own) == 0) error.replace(0, own.size(), spelled);
    return error.empty() ? spelled + " needs a value" : error;
}

}  // namespace

std::string ParseCommandLine(int argc, char** argv, CliOptions& o)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (optionsEnded || a == "-" || a.empty() || a[0] != '-') {
            o.inputs.push_back(a);
            continue;
        }
        if (a == "--") {
            optionsEnded = true;
            continue;
        }
        std::string error;
        if (a.compare(0, 2, "--") == 0) {
            // --name, --name=value, --name value
            const std::size_t equals = a.find('=');
            const std::string name = a.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
            const OptionRow* row = FindLong(name);
            if (!row) return "unknown option '--" + name + "'";
            std::string value;
            if (row->argument) {
                if (equals != std::string::npos)
                    value = a.substr(equals + 1);
                else if (i + 1 < args.size())
                    value = args[++i];
                else
                    return MissingValue(*row, "--" + name);
            } else if (equals != std::string::npos) {
                return "--" + name + " takes no value";
            }
            error = row->handle(o, value);
        } else {
            // -q, -qv, -oFILE, -o FILE, -j4
            for (std::size_t k = 1; k < a.size() && error.empty(); ++k) {
                const OptionRow* row = FindShort(a[k]);
                if (!row) return std::string("unknown option '-") + a[k] + "'";
                if (!row->argument) {
                    error = row->handle(o, {});
                    continue;
                }
                std::string value;
                if (k + 1 < a.size())
                    value = a.substr(k + 1);
                else if (i + 1 < args.size())
                    value = args[++i];
                else
                    return MissingValue(*row, std::string("-") + a[k]);
                error = row->handle(o, value);
                break;
            }
        }
        if (!error.empty()) return error;
    }
    if (o.help || o.version) return {};
    if (o.json && !o.prescan) o.inspect.m_info = o.inspect.m_json = true;
    if (o.inputs.empty()) return "no sequence file given";
    if (const RequestVerdict verdict = CheckOptions(o.translation); !verdict.Ok()) return verdict.m_message;
    // A position or an origin names its zoom mode; a mode that says
    // otherwise is a contradiction, not something to choose between.
    TranslationRequest& t = o.translation;
    if (o.zoomPositionGiven && o.originGiven) return "--zoom-position and --origin cannot be used together";
    if (!o.zoomModeGiven) {
        if (o.zoomPositionGiven) t.m_zoomMode = kZoomOnePosition;
        if (o.originGiven) t.m_zoomMode = kZoomAllFromOrigin;
    } else if (o.zoomPositionGiven && t.m_zoomMode != kZoomOnePosition) {
        return "--zoom-position needs --zoom-mode 1";
    } else if (o.originGiven && t.m_zoomMode != kZoomAllFromOrigin) {
        return "--origin needs --zoom-mode 3";
    }
    return {};
}

std::string UsageText()
{
    std::string text =
        "Usage: seq2inr [options] FILE.seq [FILE.seq ...]\n"
        "Translate lens sequence files into LUMARA INR command scripts.\n"
        "FILE.seq may be - for standard input.\n"
        "\n"
        "Options:\n";
    for (const OptionRow& row : Rows()) {
        std::string left = row.shortName ? std::string("  -") + row.shortName + ", --" : std::string("      --");
        left += row.longName;
        if (row.argument) left += std::string(" ") + row.argument;
        // At least two blanks before the text, so that it reads as a column.
        constexpr std::size_t kColumn = 26;
        left += left.size() + 2 <= kColumn ? std::string(kColumn - left.size(), ' ') : "\n" + std::string(kColumn, ' ');
        std::string help = row.help;
        for (std::size_t at = help.find('\n'); at != std::string::npos; at = help.find('\n', at + 1))
            help.insert(at + 1, kColumn, ' ');
        text += left + help + "\n";
    }
    text +=
        "\n"
        "Exit status:\n"
        "  0  every input was translated (or reported on)\n"
        "  1  an input could not be read or written, held no lens, or with --strict\n"
        "     the pre-scan found something or the translation warned\n"
        "  2  wrong usage\n"
        "With several inputs the status is the worst of them.\n"
        "\n";
    return text + EnvironmentAndExamples();
}

std::string VersionText()
{
    std::string text = "seq2inr " SEQ2INR_VERSION "\nbuild: " SEQ2INR_BUILD_TYPE ", " SEQ2INR_COMPILER;
    const std::string revision = SEQ2INR_REVISION;
    if (!revision.empty()) text += ", revision " + revision;
    return text + "\n";
}
