#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "seqread/ReadingContext.h"
#include "text/Scanners.h"

struct Lens;
struct CODEVSurf;
class UserInterface;

// The arguments of one statement as a command sees them. On an ordinary
// statement m_values are the tokens after the command word; on a stored zoom
// line they start at the value of the zoom position being applied, and the
// zoom qualifiers are filled in.
struct CommandArgs {
    std::string_view m_statement;
    std::span<const std::string> m_values;  // the statement's tokens, held by the caller
    bool m_zoom = false;
    bool m_hasField = false;
    int m_field = 0;
    bool m_hasCoeff = false;
    int m_coeff = 0;
    bool m_hasLastQualifier = false;
    int m_lastQualifier = 0;
    std::string m_label;
    int m_apertureKind = 0;

    bool Has(std::size_t i) const { return i < m_values.size(); }
    double Real(std::size_t i) const { return RealAt(m_values, i); }
    int Int(std::size_t i) const { return IntAt(m_values, i); }
    const std::string& Word(std::size_t i) const;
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
    // recognised. zoomPosition 0 is an ordinary statement; 1 or more applies
    // a stored zoom line.
    bool Parse(const std::vector<std::string>& tokens, const std::string& statement, int zoomPosition);

    int CurrentIndex() const { return m_current; }
    Lens& Target() const { return m_lens; }
    const ReadingContext& Context() const { return m_context; }

    using Handler = void (CommandParser::*)(const CommandArgs&, int);
    struct Command {
        const char* m_word;
        Handler m_handler;
        int m_param;
    };
    // The 120 command words, in matching order.
    static const std::vector<Command>& Table();
    // The table row a command word selects, or nullptr.
    static const Command* Match(const std::string& commandWord);
    // Exact table word (used by the zoom block reader).
    static bool IsTableWord(const std::string& word);

private:
    CODEVSurf* Current() const;
    QualifierContext Qualifiers() const;
    bool ReadZoomArgs(const std::vector<std::string>& tokens, int position, CommandArgs& args);

    // Surfaces and lens-wide data.
    void CreateSurface(const CommandArgs& a, int);
    void Dimension(const CommandArgs& a, int);
    void RadiusMode(const CommandArgs& a, int);
    void LensTitle(const CommandArgs& a, int);
    void QuotedText(const CommandArgs& a, int which);
    void EntrancePupil(const CommandArgs& a, int);
    void ObjectNA(const CommandArgs& a, int);
    void Wavelengths(const CommandArgs& a, int);
    void ReferenceWavelength(const CommandArgs& a, int);
    void FieldX(const CommandArgs& a, int type);
    void FieldY(const CommandArgs& a, int type);
    void Field(const CommandArgs& a, bool isY, int type);
    void Vignetting(const CommandArgs& a, int which);
    void Stop(const CommandArgs& a, int);
    void Nothing(const CommandArgs& a, int);

    // Surface values.
    void Thickness(const CommandArgs& a, int);
    void Glass(const CommandArgs& a, int);
    void Radius(const CommandArgs& a, int axis);
    void Curvature(const CommandArgs& a, int axis);
    void Conic(const CommandArgs& a, int axis);
    void SurfaceLabel(const CommandArgs& a, int);
    void SurfaceValue(const CommandArgs& a, int which);
    void Fresnel(const CommandArgs& a, int);
    void Polarizer(const CommandArgs& a, int);
    void LensModule(const CommandArgs& a, int);
    void IdealLens(const CommandArgs& a, int);

    // Apertures, decenters.
    void Aperture(const CommandArgs& a, int command);
    void Decenter(const CommandArgs& a, int element);
    void DecenterKind(const CommandArgs& a, int mode);
    void Return(const CommandArgs& a, int);

    // Shapes, coefficients, gratings, holograms.
    void Shape(const CommandArgs& a, int code);
    void Sps(const CommandArgs& a, int);
    void Coefficient(const CommandArgs& a, int index);
    void SpsCoefficient(const CommandArgs& a, int);
    void Grating(const CommandArgs& a, int);
    void GratingOrder(const CommandArgs& a, int);
    void GratingSpacing(const CommandArgs& a, int);
    void GratingDirection(const CommandArgs& a, int element);
    void Hologram(const CommandArgs& a, int);
    void HologramWavelength(const CommandArgs& a, int);
    void HologramSubstrate(const CommandArgs& a, int);
    void HologramVirtual(const CommandArgs& a, int which);
    void HologramPoint(const CommandArgs& a, int element);
    void HologramPhaseType(const CommandArgs& a, int);
    void HologramPhaseCoefficient(const CommandArgs& a, int);

    Lens& m_lens;
    ReadingContext m_context;
    UserInterface& m_ui;
    bool m_ignoredNaTold = false;
    int m_current = -1;  // index of the current surface, -1 before any
};
