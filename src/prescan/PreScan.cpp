#include "prescan/PreScan.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <optional>
#include <set>

#include "materials/GlassNames.h"
#include "optics/GlassCatalog.h"
#include "seqread/CommandParser.h"
#include "seqread/PrivateGlassReader.h"
#include "seqread/SequenceReader.h"
#include "text/Keyword.h"
#include "text/Scanners.h"

namespace {

struct Recommendation {
    Concern concern;
    const char* text;
};
// In the order they are named when nothing sets one finding before another.
const Recommendation kRecommendations[] = {
    {Concern::kMaterialNotFound, "Unknown material encountered; correct SEQ file or manually add to LUMARA INR file"},
    {Concern::kSpecial, "Special surface types and/or materials were found; check LUMARA model"},
    {Concern::kMissingAperture, "Missing apertures on some surfaces; correct SEQ file or set default in next dialog"},
    {Concern::kUnsupported, "Unsupported commands were found and could affect translation accuracy"},
};

// The place of a finding in the recommendation's order, lower first: those
// that change the optics, then the others, each in table order.
int Rank(Concern concern, bool changesOptics)
{
    int place = 0;
    while (kRecommendations[place].concern != concern) ++place;
    return (changesOptics ? 0 : static_cast<int>(std::size(kRecommendations))) + place;
}

// Not a warning: the lens itself may well be ready, but its catalog glasses
// were not checked; this tells how to let them be.
std::string UncheckedRecommendation(const std::string& catalogDir, const std::string& catalogAdvice)
{
    return (catalogDir.empty() ? std::string("Catalog glasses were not checked: no LUMARA glass catalog folder is named")
                               : "Catalog glasses were not checked: no LUMARA glass catalog found in " + catalogDir) +
           catalogAdvice;
}

// The values after the command word, cut at blank, newline and tab only, as
// the parser cuts the statement when it reads them.
int CountValues(const std::string& statement)
{
    const std::size_t n = Tokenize(statement).size();
    return n > 0 ? static_cast<int>(n) - 1 : 0;
}

bool IsSurfaceStatement(const std::string& t)
{
    if (keyword::Is(t, "S")) return true;
    if (t.size() < 2 || !keyword::StartsWith(t, "S")) return false;
    const char c = t[1];
    return (c >= '0' && c <= '9') || keyword::Is(t.substr(1, 1), "O") || keyword::Is(t.substr(1, 1), "S") ||
           keyword::Is(t.substr(1, 1), "I");
}

// The statements the real rays can be sized by.
bool SizesTheBeam(const CommandRow& row)
{
    return row.m_handler == &CommandParser::EntrancePupil || row.m_handler == &CommandParser::ObjectNA ||
           row.m_handler == &CommandParser::ImageFNumber || row.m_handler == &CommandParser::ImageNA;
}

class Scanner {
public:
    Scanner(const std::string& catalogDir, const GlassTableSource& glassTable, MissingApertures apertures,
            const std::string& catalogAdvice, bool rows, PreScanReport& report)
        : m_catalogs(catalogDir), m_catalogDir(catalogDir), m_catalogAdvice(catalogAdvice),
          m_glassTableSource(glassTable), m_apertures(apertures), m_rowsWanted(rows), m_report(report)
    {
    }

    void Run(SequenceReader& reader)
    {
        std::string statement;
        std::vector<std::string> tokens;
        while (reader.ReadStatement(statement)) {
            Tokenize(statement, " \n\t\r\f", tokens);
            if (tokens.empty()) continue;
            if (!Handle(statement, tokens, reader.StatementLine())) break;
        }
        DropAperturesGivenLater();
        // Without a system aperture the rays have nothing to be sized by, so
        // those surfaces get the default after all.
        if (!m_systemAperture)
            for (const std::size_t k : m_estimatedRows) {
                PreScanRow& row = m_report.m_rows[k];
                row.m_message = "No apertures found";
                row.m_explanation = "Cannot be estimated: the file gives no aperture (EPD, FNO, NA or NAO)";
                row.m_concern = Concern::kMissingAperture;
                Raise(row.m_concern, row.m_changesOptics);
            }
        if (m_first) {
            m_report.m_recommendation = m_first->text;
            m_report.m_warning = true;
        } else {
            m_report.m_recommendation = m_report.m_catalogGlassesUnchecked ? UncheckedRecommendation(m_catalogDir, m_catalogAdvice)
                                                                           : "CODE V lens is ready for translation";
        }
        m_report.m_lastSurface = m_surface;
        m_report.m_zoomCount = m_zoomCount;
    }

private:
    void Row(const std::string& command, const std::string& message, const std::string& explanation = {},
             Concern concern = Concern::kNone, bool changesOptics = false)
    {
        if (!m_rowsWanted) return;
        m_report.m_rows.push_back({m_surface, command, message, explanation, concern, changesOptics});
        Raise(concern, changesOptics);
    }

    // A finding for the recommendation, with or without a row of its own.
    void Raise(Concern concern, bool changesOptics)
    {
        if (concern == Concern::kNone) return;
        const int rank = Rank(concern, changesOptics);
        if (m_first && m_firstRank <= rank) return;
        m_first = &kRecommendations[rank % std::size(kRecommendations)];
        m_firstRank = rank;
    }

    // Sized to the rays, a surface without an aperture needs nothing of the
    // user; otherwise the user must give one.
    void MissingAperture()
    {
        if (!m_rowsWanted) return;
        if (m_apertures == MissingApertures::kEstimated) {
            m_estimatedRows.push_back(m_report.m_rows.size());
            Row("", "Aperture estimated from the real rays");
        } else {
            Row("", "No apertures found", "", Concern::kMissingAperture);
        }
    }

    // False when the scan ends with this statement.
    bool Handle(const std::string& statement, const std::vector<std::string>& tokens, int line)
    {
        const std::string& t = tokens[0];
        if (keyword::Is(t, "PRV")) m_inPrivateGlasses = true;
        const Statement* parsed = nullptr;
        if (m_inPrivateGlasses) {
            if (keyword::StartsWith(t, "END")) m_inPrivateGlasses = false;
            if (t[0] == '\'') PrivateGlassLine(statement, line);
        } else if (m_rowsWanted) {
            parsed = ReadingFindings(statement, line);
        }
        if (IsSurfaceStatement(t)) {
            SurfaceStatement(statement, tokens);
            return true;
        }
        if (keyword::Is(t, "ZOO")) {
            // A zoomed pupil sizes the beam as well as a plain one.
            if (const CommandRow* zoomed = tokens.size() > 1 ? CommandParser::FindExact(tokens[1]) : nullptr)
                m_systemAperture = m_systemAperture || SizesTheBeam(*zoomed);
            if (!m_zoomSeen) {
                m_zoomSeen = true;
                m_zoomCount = tokens.size() > 1 ? ToInt(tokens[1]) : 0;
                Row(statement, "Zoom system");
            }
            if (m_rowsWanted) ZoomValues(statement, line);
            return true;
        }
        if (keyword::Is(t, "GO")) {
            if (!m_apertureSeen) MissingAperture();
            return false;
        }
        // Every other word as the command table describes it, named in full.
        const CommandRow* row = CommandParser::FindExact(t);
        if (row == nullptr) return true;
        if (SizesTheBeam(*row) && tokens.size() > 1 && ToReal(tokens[1]) > 0.0) m_systemAperture = true;
        switch (row->m_role) {
        case ScanRole::kAperture:
            if (parsed && parsed->m_namesSurface) {
                NamedAperture(statement, parsed->m_surface);
                return true;
            }
            if (m_apertureSeen) Row(statement, "Multiple aperture found");
            m_apertureSeen = true;
            return true;
        case ScanRole::kWavelengths:
            m_report.m_wavelengthCount = CountValues(statement);
            if (m_report.m_wavelengthCount > 15) {
                char message[64];
                std::snprintf(message, sizeof message, "More than %d wavelengths", 15);
                Row(statement, message, "", Concern::kSpecial);
            }
            return true;
        case ScanRole::kField:
            m_report.m_fieldCount = CountValues(statement);
            return true;
        case ScanRole::kNone:
            break;
        }
        switch (row->m_finding) {
        case Finding::kNote:
            Row(statement, row->m_report);
            break;
        case Finding::kSpecial:
            Row(statement, row->m_report, "", Concern::kSpecial, row->m_changesOptics);
            break;
        case Finding::kSpecialKind:
            Raise(Concern::kSpecial, row->m_changesOptics);
            m_specialKinds.push_back(row->m_changesOptics);
            break;
        case Finding::kUnsupported:
            Row(statement, "Unsupported CODE V command", row->m_report, Concern::kUnsupported, row->m_changesOptics);
            break;
        case Finding::kNotHonoured:  // named with its line by the reading findings
        case Finding::kNone:
            break;
        }
        if (!m_rowsWanted) return true;
        const std::string argument = tokens.size() > 1 ? tokens[1] : std::string();
        if (const ArgumentRow* f = FindArgument(*row, argument); f && f->m_message) Row(statement, f->m_message);
        return true;
    }

    // What the translation will say it could not read as written, said here
    // in the same words: the statement as the parser reads it, with the
    // surfaces read so far.
    const Statement* ReadingFindings(const std::string& statement, int line)
    {
        Tokenize(statement, m_parserTokens);
        Statement* s = &m_statement;
        if (!CommandParser::ReadStatement(m_parserTokens, statement, line, {1, m_surface}, *s)) return nullptr;
        // A surface statement's finding belongs to the surface it makes, a
        // statement naming a surface that exists to that surface.
        int surface = s->m_row->m_handler == &CommandParser::CreateSurface ? m_surface + 1 : m_surface;
        if (s->m_namesSurface && s->m_surface >= 0 && s->m_surface <= m_surface) surface = s->m_surface;
        for (const ReadingFinding& f : CommandParser::Findings(*s, m_surface, m_surface, nullptr)) {
            m_report.m_rows.push_back({surface, statement, f.m_message, f.m_explanation, Concern::kUnsupported, true});
            Raise(Concern::kUnsupported, true);
        }
        return s;
    }

    // The values of a zoom line, as the zoom block reader takes them.
    void ZoomValues(const std::string& statement, int line)
    {
        const std::vector<std::string> tokens = Tokenize(statement);
        if (tokens.size() < 3) return;
        std::size_t i = 2;
        while (i < tokens.size() && ScanQualifier(tokens[i], {1, m_surface})) ++i;
        const std::vector<std::string> values(tokens.begin() + static_cast<std::ptrdiff_t>(i), tokens.end());
        for (const ReadingFinding& f : CommandParser::ZoomValueFindings(tokens[1], values, line))
            Row(statement, f.m_message, f.m_explanation, Concern::kUnsupported, true);
    }

    // An aperture statement naming its surface (CIR S2 5): an earlier
    // surface has an aperture after all; one that does not exist yet gets
    // none.
    void NamedAperture(const std::string& statement, int surface)
    {
        if (surface < 0 || surface > m_surface) return;
        if (surface == m_surface) {
            if (m_apertureSeen) Row(statement, "Multiple aperture found");
            m_apertureSeen = true;
            return;
        }
        m_apertureLater.insert(surface);
    }

    // The rows of surfaces that got their aperture by name later go; what the
    // recommendation names is then found again.
    void DropAperturesGivenLater()
    {
        if (m_apertureLater.empty()) return;
        std::vector<PreScanRow> kept;
        m_estimatedRows.clear();
        for (PreScanRow& row : m_report.m_rows) {
            const bool missing = row.m_command.empty() && (row.m_message == "No apertures found" ||
                                                           row.m_message == "Aperture estimated from the real rays");
            if (missing && m_apertureLater.count(row.m_surface) != 0) continue;
            if (missing && row.m_message != "No apertures found") m_estimatedRows.push_back(kept.size());
            kept.push_back(std::move(row));
        }
        m_report.m_rows = std::move(kept);
        m_first = nullptr;
        for (const PreScanRow& row : m_report.m_rows) Raise(row.m_concern, row.m_changesOptics);
        for (const bool changesOptics : m_specialKinds) Raise(Concern::kSpecial, changesOptics);
    }

    // A glass given by a formula whose coefficients would not be indices.
    void PrivateGlassLine(const std::string& statement, int line)
    {
        // Cut as the block reader cuts it.
        const std::vector<std::string> tokens = Tokenize(statement);
        const std::string formula = GlassLineFormula(tokens);
        if (formula.empty() || IsKnownGlassFormula(formula)) {
            std::string name;
            for (char c : tokens[0])
                if (c != '\'') name += c;
            m_privateGlasses.insert(name);
            return;
        }
        // Named with its line, as the translation names it.
        Row(statement, "line " + std::to_string(line) + ": Private glass formula " + formula + " not supported", "",
            Concern::kMaterialNotFound, true);
    }

    void SurfaceStatement(const std::string& statement, const std::vector<std::string>& tokens)
    {
        if (!m_apertureSeen && m_surface > 0) MissingAperture();
        ++m_surface;
        m_apertureSeen = false;
        if (tokens.size() < 4) return;
        // Of the glasses a translation learns only whether catalog glasses went
        // unchecked: once that is settled, no later glass can change it.
        if (!m_rowsWanted && (m_report.m_catalogGlassesUnchecked || m_catalogsReadable.value_or(false))) return;
        const std::string& glass = tokens[3];
        const bool catalogFileGlass = IsCatalogFileGlass(glass);
        if (!m_rowsWanted && !catalogFileGlass) return;
        if (ToReal(glass) != 0.0) {
            if (HasCatalogSuffix(glass))
                GlassNotFound(statement);
            else
                Row(statement, "Model (fictitious) glass found", "", Concern::kSpecial);
            return;
        }
        if (keyword::Is(glass, "AIR") || keyword::Is(glass, "REFL") || glass[0] == '\'') return;
        if (keyword::Contains(glass, "_SPECIAL")) {
            Row(statement, "Special material found", "", Concern::kSpecial);
            return;
        }
        // A glass the file defines itself is no catalog glass.
        if (m_privateGlasses.count(glass) != 0) return;
        if (catalogFileGlass && !CatalogsReadable()) {
            UncheckedGlass(statement, glass);
            return;
        }
        if (m_rowsWanted && !m_catalogs.Find(glass)) GlassNotFound(statement);
    }

    // The INR file names a medium the target program may not know.
    void GlassNotFound(const std::string& statement)
    {
        Row(statement, "GLASS NOT FOUND", "", Concern::kMaterialNotFound, true);
    }

    bool CatalogsReadable()
    {
        if (!m_catalogsReadable) m_catalogsReadable = AnyCatalogReadable(m_catalogDir);
        return *m_catalogsReadable;
    }

    // Without any catalog the scan cannot tell whether LUMARA knows the
    // glass, so it does not call it unknown; whether the shipped glass table
    // lists it (a real glass of its maker, or perhaps a misspelt one) helps
    // the user judge.
    void UncheckedGlass(const std::string& statement, const std::string& glass)
    {
        m_report.m_catalogGlassesUnchecked = true;
        if (!m_rowsWanted) return;
        std::string explanation = m_catalogDir.empty() ? "No catalog folder is named" : "Looked in " + m_catalogDir;
        if (!m_glassTableAsked) {
            m_glassTableAsked = true;
            if (m_glassTableSource) m_glassTable = m_glassTableSource();
        }
        if (m_glassTable != nullptr) {
            const std::size_t cut = glass.rfind('_');
            const std::string maker = keyword::Upper(glass.substr(cut + 1));
            const CatalogGlass* known = m_glassTable->Find(maker, glass.substr(0, cut));
            const CatalogGlass* successor =
                known != nullptr ? nullptr : m_glassTable->FindSuccessor(maker, glass.substr(0, cut));
            if (known != nullptr) {
                explanation += "; the shipped glass table lists it (" + known->m_vendor + " " + known->m_name + ")";
            } else if (successor != nullptr) {
                explanation += "; the shipped glass table lists its successor (" + successor->m_vendor + " " +
                               successor->m_name + ")";
            } else {
                explanation += "; the shipped glass table does not list it either";
            }
        }
        Row(statement, "Glass not checked: no LUMARA glass catalog found", explanation);
    }

    CatalogGlassIndex m_catalogs;
    std::string m_catalogDir;
    std::string m_catalogAdvice;
    std::optional<bool> m_catalogsReadable;
    const GlassTableSource& m_glassTableSource;
    bool m_glassTableAsked = false;
    const GlassCatalog* m_glassTable = nullptr;
    MissingApertures m_apertures;
    bool m_rowsWanted;  // false: only the counts and notes a translation reads
    PreScanReport& m_report;
    std::vector<std::string> m_parserTokens;  // the statement cut as the parser cuts it
    Statement m_statement;                    // and read as it reads it
    std::set<int> m_apertureLater;    // earlier surfaces an aperture statement named (CIR S2 5)
    std::vector<bool> m_specialKinds;  // special surfaces without a row of their own
    std::vector<std::size_t> m_estimatedRows;  // surfaces whose aperture the rays are to give
    bool m_systemAperture = false;             // EPD, NAO, FNO or NA
    const Recommendation* m_first = nullptr;   // what the recommendation names
    int m_firstRank = 0;
    int m_surface = -1;
    bool m_apertureSeen = false;
    bool m_zoomSeen = false;
    bool m_inPrivateGlasses = false;
    std::set<std::string> m_privateGlasses;  // names of the PRV glasses read so far
    int m_zoomCount = 1;
};

PreScanReport Scan(SequenceReader& reader, const std::string& catalogDir, const GlassTableSource& glassTable,
                   MissingApertures apertures, const std::string& catalogAdvice, bool rows = true)
{
    PreScanReport report;
    report.m_opened = true;
    Scanner(catalogDir, glassTable, apertures, catalogAdvice, rows, report).Run(reader);
    report.m_stoppedEarly = reader.BinaryLine() > 0;
    return report;
}

}  // namespace

const char* const kCommandLineCatalogAdvice =
    "; set LUMARA_INSTALLATION_DIR to the LUMARA folder (catalogs in its doc folder) or give the command line "
    "--catalog-dir";

PreScanReport PreScan(const std::string& path, const std::string& catalogDir, UserInterface& ui,
                      const GlassTableSource& glassTable, MissingApertures apertures,
                      const std::string& catalogAdvice)
{
    SequenceReader reader(ui);
    if (!reader.Open(path)) {
        // An input that cannot be opened scans as an empty file.
        PreScanReport report;
        SequenceReader empty(ui);
        empty.OpenText("");
        report = Scan(empty, catalogDir, glassTable, apertures, catalogAdvice);
        report.m_opened = false;
        report.m_openError = reader.OpenError();
        return report;
    }
    return Scan(reader, catalogDir, glassTable, apertures, catalogAdvice);
}

PreScanReport PreScanText(const std::string& text, const std::string& catalogDir, UserInterface& ui,
                          const GlassTableSource& glassTable, const std::string& name, MissingApertures apertures,
                          const std::string& catalogAdvice)
{
    SequenceReader reader(ui);
    reader.OpenText(text, name);
    return Scan(reader, catalogDir, glassTable, apertures, catalogAdvice);
}

PreScanReport PreScanCounts(const std::string& text, const std::string& catalogDir, UserInterface& ui,
                            const std::string& name)
{
    SequenceReader reader(ui);
    reader.OpenText(text, name);
    return Scan(reader, catalogDir, {}, MissingApertures::kReported, kCommandLineCatalogAdvice, false);
}
