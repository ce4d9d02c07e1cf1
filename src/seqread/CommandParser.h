#pragma once

#include <span>
#include <string>
#include <vector>

#include "seqread/ReadingContext.h"
#include "seqread/Statement.h"
#include "text/Scanners.h"

struct Lens;
struct CODEVSurf;
struct CommandRow;
class UserInterface;

// What the translation cannot read as a statement is written: a surface that
// does not exist yet, a number that is not one, a solve or reference it does
// not work out. The parser says each message; the pre-scan lists them.
struct ReadingFinding {
    std::string m_message;      // names the line
    std::string m_explanation;  // what the command is, for the pre-scan's row
};

// Interprets statements of the sequence file and stores what they say in the
// lens and its surface records. One parser serves one translation: it keeps
// the current surface between statements.
class CommandParser {
public:
    CommandParser(Lens& lens, const ReadingContext& context, UserInterface& ui)
        : m_lens(lens), m_context(context), m_ui(ui)
    {
    }

    // True when the command word (the first token of the statement) was
    // recognised. zoomPosition 0 is an ordinary statement, 1 or more applies
    // a stored zoom line; either was read from line `line` of the file.
    bool Parse(const std::vector<std::string>& tokens, const std::string& statement, int zoomPosition, int line);

    int CurrentIndex() const { return m_current; }
    Lens& Target() const { return m_lens; }
    const ReadingContext& Context() const { return m_context; }

    using Handler = void (CommandParser::*)(Lens&, const Statement&);

    // The 120 command words the translation reads, in matching order.
    static std::span<const CommandRow> Table();
    // Every row: the 120, then the words only the pre-scan reports on (some
    // of them read into the lens too, as FNO and NA are).
    static std::span<const CommandRow> Grammar();
    // The row a command word selects for the translation, or nullptr: the
    // first of the 120 sharing its first three letters, else a later row
    // with a handler naming it exactly.
    static const CommandRow* Match(const std::string& commandWord);
    // The row naming the word exactly (any case), or nullptr: how the
    // pre-scan looks words up.
    static const CommandRow* FindExact(const std::string& word);
    // Exact word of the 120 (used by the zoom block reader).
    static bool IsTableWord(const std::string& word);

    // The one argument reader: a statement as the row's declaration cuts it.
    // zoomPosition 0 reads an ordinary statement, 1 or more a zoom line.
    static Statement ReadArguments(const CommandRow& row, const std::vector<std::string>& tokens,
                                   const std::string& text, int zoomPosition, int line,
                                   const QualifierContext& qualifiers);

    // The same into s, whose strings are reused.
    static void ReadArguments(const CommandRow& row, const std::vector<std::string>& tokens, const std::string& text,
                              int zoomPosition, int line, const QualifierContext& qualifiers, Statement& s);
    // An ordinary statement as the parser reads it (its row, qualifiers and
    // values) into s; false when no row takes the command word.
    static bool ReadStatement(const std::vector<std::string>& tokens, const std::string& text, int line,
                              const QualifierContext& qualifiers, Statement& s);
    // What of an ordinary statement the translation cannot honour as written,
    // with currentSurface the surface it changes unless it names one and
    // lastSurface the last surface read so far. counts: the values a counted
    // command reads (none: all it gives).
    static std::vector<ReadingFinding> Findings(const Statement& s, int currentSurface, int lastSurface,
                                                const ReadingContext* counts);

    // The values of a zoom line for the table word `word` (one per position,
    // given on line `line`) that it reads as numbers and are not wholly one.
    static std::vector<ReadingFinding> ZoomValueFindings(const std::string& word, const std::vector<std::string>& values,
                                                         int line);

    // The handlers the table names, one per family of rows; the row's
    // m_param tells which member of the family a statement is.
    // Surfaces and lens-wide data.
    void CreateSurface(Lens& lens, const Statement& a);
    void Dimension(Lens& lens, const Statement& a);
    void RadiusMode(Lens& lens, const Statement& a);
    void LensTitle(Lens& lens, const Statement& a);
    void QuotedText(Lens& lens, const Statement& a);
    void EntrancePupil(Lens& lens, const Statement& a);
    void ObjectNA(Lens& lens, const Statement& a);
    void ImageFNumber(Lens& lens, const Statement& a);
    void ImageNA(Lens& lens, const Statement& a);
    void Wavelengths(Lens& lens, const Statement& a);
    void ReferenceWavelength(Lens& lens, const Statement& a);
    void FieldX(Lens& lens, const Statement& a);
    void FieldY(Lens& lens, const Statement& a);
    void Vignetting(Lens& lens, const Statement& a);
    void Stop(Lens& lens, const Statement& a);
    void Nothing(Lens& lens, const Statement& a);

    // Surface values.
    void Thickness(Lens& lens, const Statement& a);
    void Glass(Lens& lens, const Statement& a);
    void Radius(Lens& lens, const Statement& a);
    void Curvature(Lens& lens, const Statement& a);
    void Conic(Lens& lens, const Statement& a);
    void SurfaceLabel(Lens& lens, const Statement& a);
    void SurfaceValue(Lens& lens, const Statement& a);
    void Fresnel(Lens& lens, const Statement& a);
    void Polarizer(Lens& lens, const Statement& a);
    void LensModule(Lens& lens, const Statement& a);
    void IdealLens(Lens& lens, const Statement& a);
    void ImageSolve(Lens& lens, const Statement& a);

    // Apertures, decenters.
    void Aperture(Lens& lens, const Statement& a);
    void Decenter(Lens& lens, const Statement& a);
    void DecenterKind(Lens& lens, const Statement& a);
    void Return(Lens& lens, const Statement& a);

    // Shapes, coefficients, gratings, holograms.
    void Shape(Lens& lens, const Statement& a);
    void Sps(Lens& lens, const Statement& a);
    void Coefficient(Lens& lens, const Statement& a);
    void SpsCoefficient(Lens& lens, const Statement& a);
    void Grating(Lens& lens, const Statement& a);
    void GratingOrder(Lens& lens, const Statement& a);
    void GratingSpacing(Lens& lens, const Statement& a);
    void GratingDirection(Lens& lens, const Statement& a);
    void Hologram(Lens& lens, const Statement& a);
    void HologramWavelength(Lens& lens, const Statement& a);
    void HologramSubstrate(Lens& lens, const Statement& a);
    void HologramVirtual(Lens& lens, const Statement& a);
    void HologramPoint(Lens& lens, const Statement& a);
    void HologramPhaseType(Lens& lens, const Statement& a);
    void HologramPhaseCoefficient(Lens& lens, const Statement& a);

private:
    CODEVSurf* Current() const;
    QualifierContext Qualifiers() const;
    void Field(Lens& lens, const Statement& s, bool isY);
    // Shown with the statement's line once the handler has run.
    void Notice(std::string text) { m_notice = std::move(text); }

    Lens& m_lens;
    ReadingContext m_context;
    UserInterface& m_ui;
    bool m_ignoredNaTold = false;
    std::string m_notice;
    int m_current = -1;  // index of the current surface, -1 before any
};

// How a command's values are read.
enum class ValueKind : unsigned char {
    kNone,     // no values
    kNumber,   // numbers
    kWord,     // a word first (a keyword or a name), then numbers where the count says
    kQuoted,   // text in quotes, taken from the whole statement
    kCounted,  // one number per wavelength or field, as many as the pre-scan counted
};

// What a command means to the pre-scan's report.
enum class Finding : unsigned char {
    kNone,
    kNote,         // a row with the message, no flag
    kSpecial,      // a row with the message; the lens holds a special surface
    kSpecialKind,  // no row of its own; the lens holds a special surface
    kUnsupported,  // "Unsupported CODE V command" with the explanation
    kNotHonoured,  // a solve or reference the translation does not work out: named with its line and surface
};

// What the pre-scan counts a command as.
enum class ScanRole : unsigned char {
    kNone,
    kAperture,     // the surface has an aperture
    kField,        // its values give the field count
    kWavelengths,  // its values give the wavelength count
};

// A word a command takes as its first value (SPS ODD, HTO PAR, HCT USR):
// what it selects and what the pre-scan reports of it.
struct ArgumentRow {
    const char* m_argument;
    int m_value = 0;                  // the kind or substrate the handler sets
    const char* m_message = nullptr;  // the pre-scan's row; nullptr for none
};

// One word of the sequence language: how the reader cuts its statements,
// what the translation does with them and what the pre-scan says of them.
struct CommandRow {
    const char* m_word;
    CommandParser::Handler m_handler;  // nullptr: the translation ignores it
    int m_param = 0;                   // which variant the handler serves (an axis, an element, a kind)
    int m_qualifiers = 0;              // qualifiers an ordinary statement may give before its values
    ValueKind m_values = ValueKind::kNone;
    int m_valueCount = 0;              // numbers a statement gives (after a word of kWord, the word counts)
    const char* m_skipWords = nullptr;  // solve words, blank-separated: a statement naming one changes nothing
    ScanRole m_role = ScanRole::kNone;
    Finding m_finding = Finding::kNone;
    // The message of a note or special row, the explanation of an unsupported
    // or not honoured one, or what the row's solve words are.
    const char* m_report = nullptr;
    std::span<const ArgumentRow> m_arguments = {};
    // Left as it is, the finding means the INR file models another lens than
    // the file describes: the recommendation names it first.
    bool m_changesOptics = false;
};

// The row's argument that word names (any case), or nullptr.
const ArgumentRow* FindArgument(const CommandRow& row, const std::string& word);
