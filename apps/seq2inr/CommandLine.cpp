/*
 * Turns the command line into CliOptions and makes the help and version texts. One table of option
 * rows serves both: ParseCommandLine finds a row by its long or short name and Apply carries it
 * out, while UsageText prints the same rows in order. A row either has its own handler or points
 * to an entry of kTranslationOptions, whose value goes into the translation request. Errors travel
 * as text, and an empty string means success. Rules that concern several options together are
 * checked only after the last argument has been read.
 */
#include "CommandLine.h"

#include <cmath>
#include <string_view>

#include "BuildInfo.h"
#include "entry/CheckRequest.h"
#include "prepare/TranslationOptions.h"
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
    // Starting from a std::string lets + join the registry names to the literals around them.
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
// text made from the same rows. A translation option's row is its row of
// kTranslationOptions: name, letter, value, range and help.
struct OptionRow {
    // The rows keep bare pointers, so these texts must outlive the table; string literals and the
    // entries of kTranslationOptions do.
    const char* longName;  // without the leading "--"
    char shortName;        // '\0': none
    // ParseCommandLine goes by this pointer alone when it decides whether to take a value; the
    // text itself is only shown in the help.
    const char* argument;  // nullptr: takes no value
    const char* help;      // lines after the first start with '\n'
    Handler handle;        // the command line's own options: what sets CliOptions
    // Set for the rows made from kTranslationOptions, whose handle is nullptr. Apply tests this
    // pointer first, so a row needs one of the two.
    const TranslationOption* option = nullptr;
};

// The command line's own option, one that changes no translation.
OptionRow Own(const char* longName, char shortName, const char* argument, const char* help, Handler handle)
{
    // Leaves option at nullptr, which is what sends Apply to the handler.
    return {longName, shortName, argument, help, handle};
}

// The translation options from the one named first, in the table's order, up
// to the one named last (nullptr: to the end, so that a new row is there).
void AddTranslationOptions(std::vector<OptionRow>& rows, std::string_view first, const char* last)
{
    // Both ends are included, so naming the same option twice adds just that one row. A first name
    // that matches no entry adds nothing.
    bool adding = false;
    for (const TranslationOption& option : kTranslationOptions) {
        adding = adding || first == option.m_name;
        if (!adding) continue;
        rows.push_back({option.m_name, option.m_letter, option.m_argument, option.m_help, nullptr, &option});
        // The string_view makes this a comparison of the characters; two plain pointers would be
        // compared by address.
        if (last && std::string_view(last) == option.m_name) return;
    }
}

// Takes numbers from low to high, both included, and leaves value as it was on failure. The result
// is an int, so the limits must fit in one although they are wider here.
bool ParseInt(const std::string& text, int& value, long long low, long long high)
{
    double v = 0.0;
    // The range is tested before the cast, because converting a double that an int cannot hold is
    // undefined. The floor test turns away fractions, and a NaN too, as it never equals itself.
    if (!ParseWholeNumber(text, v) || v != std::floor(v) || v < static_cast<double>(low) || v > static_cast<double>(high))
        return false;
    value = static_cast<int>(v);
    return true;
}

// The value of a translation option into the request, as its row declares it.
std::string SetTranslationOption(const TranslationOption& option, TranslationRequest& request, const std::string& text)
{
    // A switch has no text to read: what it stores comes from its table entry, and text is
    // ignored.
    if (option.m_kind == OptionKind::kSwitch) {
        SetOption(option, request, option.m_switchValue);
        return {};
    }
    double value = 0.0;
    // Nothing is stored until the text has been read and the entry accepts the number, so a
    // refused value leaves the request unchanged.
    if (!ParseWholeNumber(text, value) || !OptionTakes(option, value)) return CommandLineRangeMessage(option);
    SetOption(option, request, value);
    return {};
}

const std::vector<OptionRow>& Rows()
{
    // Built at the first call and never changed after it, so the row pointers that FindLong and
    // FindShort return stay valid. The order of the rows is their order in the help.
    static const std::vector<OptionRow> rows = [] {
        std::vector<OptionRow> r = {
            Own("output", 'o', "FILE", kOutputHelp,
                [](CliOptions& o, const std::string& v) -> std::string {
                    // A complaint about an empty value has to begin with the long spelling,
                    // because MissingValue swaps that prefix for the one the user typed.
                    if (v.empty()) return "--output needs a file name";
                    o.output = v;
                    o.outputGiven = true;
                    return {};
                }),
        };
        // Adds the single row "force", to stand right after --output in the help.
        AddTranslationOptions(r, "force", "force");
        r.insert(r.end(), {
            Own("prescan", '\0', nullptr, "print the pre-scan report and translate nothing",
                [](CliOptions& o, const std::string&) -> std::string { o.prescan = true; return {}; }),
            Own("json", '\0', nullptr, "with --prescan or --info: the report as JSON (alone: --info)",
                [](CliOptions& o, const std::string&) -> std::string { o.json = true; return {}; }),
            Own("info", '\0', nullptr, "print the first-order data and the surfaces; translate nothing",
                [](CliOptions& o, const std::string&) -> std::string { o.inspect.m_info = true; return {}; }),
            Own("plot", '\0', "FILE.svg", "draw the lens section with its paraxial rays; translate nothing",
                [](CliOptions& o, const std::string& v) -> std::string {
                    // An empty plot path means no drawing to the code that runs the inputs, so an
                    // empty value would otherwise be dropped without a word.
                    if (v.empty()) return "--plot needs a file name";
                    o.inspect.m_plotPath = v;
                    return {};
                }),
        });
        // Everything from "verify" to the end of kTranslationOptions follows here. An entry placed
        // before "verify" there, other than "force", gets no row from these two calls.
        AddTranslationOptions(r, "verify", nullptr);
        r.insert(r.end(), {
            Own("catalog-dir", '\0', "DIR", kCatalogDirHelp,
                [](CliOptions& o, const std::string& v) -> std::string {
                    if (v.empty()) return "--catalog-dir needs a folder";
                    o.catalogDir = v;
                    o.haveCatalogDir = true;
                    return {};
                }),
            Own("glass-data", '\0', "FILE", kGlassDataHelp,
                [](CliOptions& o, const std::string& v) -> std::string {
                    // An empty path stands for the default table later on, so it cannot be
                    // accepted as a choice.
                    if (v.empty()) return "--glass-data needs a file name";
                    o.glassData = v;
                    return {};
                }),
            Own("jobs", 'j', "N", "translate N inputs at a time (default: one per core)",
                [](CliOptions& o, const std::string& v) -> std::string {
                    // Zero is refused because RunInputs takes a count that is not above 0 as no
                    // choice, and then goes by the number of cores.
                    if (!ParseInt(v, o.jobs, 1, 64)) return "--jobs needs a whole number from 1 to 64";
                    return {};
                }),
            Own("strict", '\0', nullptr, "exit 1 when the pre-scan finds anything (catalog glasses\n"
                                          "left unchecked for want of a catalog aside) or the\n"
                                          "translation warns (also: a zoom lens cut to position 1)",
                [](CliOptions& o, const std::string&) -> std::string { o.strict = true; return {}; }),
            Own("verbose", 'v', nullptr, "tell what was read and written",
                [](CliOptions& o, const std::string&) -> std::string { o.verbose = true; return {}; }),
            Own("quiet", 'q', nullptr, "no completion message, zoom notice, catalog note or\nsummary line",
                [](CliOptions& o, const std::string&) -> std::string { o.quiet = true; return {}; }),
            Own("help", 'h', nullptr, "show this help",
                [](CliOptions& o, const std::string&) -> std::string { o.help = true; return {}; }),
            Own("version", '\0', nullptr, "show the version and the build",
                [](CliOptions& o, const std::string&) -> std::string { o.version = true; return {}; }),
        });
        return r;
    }();
    return rows;
}

// What the option given with its value does.
std::string Apply(const OptionRow& row, CliOptions& o, const std::string& value)
{
    if (!row.option) return row.handle(o, value);
    const TranslationOption& option = *row.option;
    // Options are told apart by address. This works because AddTranslationOptions stores pointers
    // to the entries of kTranslationOptions themselves, not to copies.
    if (&option == &Option("semi-diameter")) {
        // "auto" sizes the apertures to the rays; a number gives them that semidiameter.
        if (value == "auto" || value == "AUTO") {
            // Just these two spellings count; "Auto" goes on to be read as a number.
            o.translation.m_estimateApertures = ApertureEstimate::kAsked;
            return {};
        }
        // Undoes an earlier "auto", so that the last of several --semi-diameter options decides:
        // "auto" and then 5 ends with 5 and no estimate.
        o.translation.m_estimateApertures = ApertureEstimate::kNo;
        if (std::string error = SetTranslationOption(option, o.translation, value); !error.empty())
            return error + ", or auto";
        return {};
    }
    if (std::string error = SetTranslationOption(option, o.translation, value); !error.empty()) return error;
    // A position or an origin names its zoom mode; which were given is checked once all are read.
    o.zoomModeGiven = o.zoomModeGiven || &option == &Option("zoom-mode");
    // Joining with the old value keeps what an earlier argument set; a plain assignment would
    // clear the flag at the next translation option.
    o.zoomPositionGiven = o.zoomPositionGiven || &option == &Option("zoom-position");
    o.originGiven = o.originGiven || &option == &Option("origin");
    return {};
}

// Names must match in full, without abbreviations. The empty name of an argument like "--=x"
// matches no row and is reported as unknown.
const OptionRow* FindLong(const std::string& name)
{
    for (const OptionRow& row : Rows())
        if (name == row.longName) return &row;
    return nullptr;
}

// A '\0' would match the first row that has no letter, but the characters passed here come from
// argv strings, which cannot contain one.
const OptionRow* FindShort(char letter)
{
    for (const OptionRow& row : Rows())
        if (row.shortName == letter) return &row;
    return nullptr;
}

// The option's own complaint about an empty value, in the spelling used.
std::string MissingValue(const OptionRow& row, const std::string& spelled)
{
    // The empty value is tried on scratch options, just to draw out the row's message; the user's
    // options stay untouched.
    CliOptions scratch;
    std::string error = Apply(row, scratch, {});
    const std::string own = std::string("--") + row.longName;
    // For -o, "--output needs a file name" becomes "-o needs a file name".
    if (error.compare(0, own.size(), own) == 0) error.replace(0, own.size(), spelled);
    return error.empty() ? spelled + " needs a value" : error;
}

}  // namespace

std::string CommandLineRangeMessage(const TranslationOption& option)
{
    // MissingValue relies on the message starting with "--" and the name. The function is also
    // handed to CheckOptions and CheckRequest, so that they can name an option as the command line
    // spells it.
    return std::string("--") + option.m_name + " needs " + ValueWords(option);
}

// Returns the first error, or an empty string when all is well. After an error, o keeps whatever
// the arguments before it had set.
std::string ParseCommandLine(int argc, char** argv, CliOptions& o)
{
    // Skips the program name, so argc must be at least 1.
    const std::vector<std::string> args(argv + 1, argv + argc);
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // This comes before the test for "--", so a second "--" is taken as a file name. A lone
        // "-" is an input too, and so is an empty argument.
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
            // In "--jobs=4" the sign is at 6, so 4 characters from 2 on give "jobs". Only the
            // first '=' splits; later ones belong to the value.
            const std::string name = a.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
            const OptionRow* row = FindLong(name);
            if (!row) return "unknown option '--" + name + "'";
            std::string value;
            // Without '=', the next argument is the value whatever it looks like, even with a
            // leading dash; "--output -" depends on that. Advancing i keeps it from being read
            // again as an input or option.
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
            error = Apply(*row, o, value);
        } else {
            // -q, -qv, -oFILE, -o FILE, -j4
            for (std::size_t k = 1; k < a.size() && error.empty(); ++k) {
                // Letters are handled one by one until one takes a value: "-qj4" sets quiet at k =
                // 1, then finds j at k = 2 with the value "4". An '=' has no special meaning here,
                // so "-o=x" names the file "=x".
                const OptionRow* row = FindShort(a[k]);
                if (!row) return std::string("unknown option '-") + a[k] + "'";
                if (!row->argument) {
                    error = Apply(*row, o, {});
                    continue;
                }
                std::string value;
                if (k + 1 < a.size())
                    value = a.substr(k + 1);
                else if (i + 1 < args.size())
                    value = args[++i];
                else
                    return MissingValue(*row, std::string("-") + a[k]);
                error = Apply(*row, o, value);
                // The rest of the argument, or the next one, was the value, so no letters are left
                // to read.
                break;
            }
        }
        if (!error.empty()) return error;
    }
    // Comes before the checks below, so that --help works without an input file. A wrong argument
    // anywhere on the line is still reported first.
    if (o.help || o.version) return {};
    if (o.json && !o.prescan) o.inspect.m_info = o.inspect.m_json = true;
    if (o.inputs.empty()) return "no sequence file given";
    // Judges the request as typed, before a missing zoom mode is filled in below.
    if (const RequestVerdict verdict = CheckOptions(o.translation, CommandLineRangeMessage); !verdict.Ok())
        return verdict.m_message;
    // A position or an origin names its zoom mode; a mode that says
    // otherwise is a contradiction, not something to choose between.
    TranslationRequest& t = o.translation;
    // Has to come before the mode is chosen: with both given and no --zoom-mode, the two
    // assignments below would both run and the origin would silently win.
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
        // Both forms are 8 characters long, so the long names line up with or without a letter.
        std::string left = row.shortName ? std::string("  -") + row.shortName + ", --" : std::string("      --");
        left += row.longName;
        if (row.argument) left += std::string(" ") + row.argument;
        // At least two blanks before the text, so that it reads as a column.
        constexpr std::size_t kColumn = 26;
        // "  -o, --output FILE" has 19 characters and gets 7 blanks. Up to 24 characters fit
        // beside the text; a longer left side puts the help on the next line.
        left += left.size() + 2 <= kColumn ? std::string(kColumn - left.size(), ' ') : "\n" + std::string(kColumn, ' ');
        std::string help = row.help;
        if (row.option && row.option->m_helpShowsDefault) {
            // The default is read from a fresh command-line request, so the help follows when a
            // default changes.
            const double value = OptionValue(*row.option, TranslationRequest::ForCommandLine());
            help += " (" + OptionText(*row.option, value) + ")";
        }
        // Indents the continuation lines to the text column. The search goes on after the newline
        // just handled, and the blanks put in hold none, so the loop ends.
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
    // The literals are joined at compile time, which requires the version, build type and compiler
    // macros to be string literals.
    std::string text = "seq2inr " SEQ2INR_VERSION "\nbuild: " SEQ2INR_BUILD_TYPE ", " SEQ2INR_COMPILER;
    // Held as a string so that an empty revision can be tested for and left out of the text.
    const std::string revision = SEQ2INR_REVISION;
    if (!revision.empty()) text += ", revision " + revision;
    return text + "\n";
}
