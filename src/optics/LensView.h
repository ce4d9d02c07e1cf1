#pragma once

#include <memory>
#include <string>
#include <vector>

#include "optics/GlassCatalog.h"
#include "optics/OpticalLens.h"

struct Lens;
class UserInterface;

// The system apertures that the translation itself does not read.
struct SystemApertureStatements {
    double m_fNumber = 0.0;  // FNO
    double m_imageNA = 0.0;  // NA
};

// The FNO and NA the lens was read with; a value that is no positive
// number counts as none (0).
SystemApertureStatements SystemAperturesOf(const Lens& lens);

// The optics' view of the lens's surfaces as they stand (one zoom position).
OpticalLens ViewOfLens(const Lens& lens, const SystemApertureStatements& apertures, int zoomPosition);
// The same with what the section drawing reads besides: every surface's
// placement and sag, whose functions read the lens, which must outlive the
// view unchanged.
OpticalLens PlacedViewOfLens(const Lens& lens, const SystemApertureStatements& apertures, int zoomPosition);

// What sizing apertures to the paraxial beam needs besides the lens: the
// glass table (loaded once for a whole run) and the FNO/NA statements.
class BeamSizing {
public:
    // Loads the glass table at glassDataPath (empty: none found), saying so
    // when it cannot.
    BeamSizing(const std::string& glassDataPath, const SystemApertureStatements& apertures, UserInterface& ui);
    // The same with a table the run or session shares, read on first use.
    BeamSizing(std::shared_ptr<SharedGlassTable> table, const SystemApertureStatements& apertures, UserInterface& ui);
    // Nobody to tell that the table is missing: it is read when first asked
    // for, so a lens whose every surface has an aperture never reads it.
    BeamSizing(std::shared_ptr<SharedGlassTable> table, const SystemApertureStatements& apertures);

    // The table reads itself once (thread-safe), so this may be asked from
    // the verification's threads.
    const GlassCatalog* Catalog() const { return m_table->Get(); }
    const SystemApertureStatements& Apertures() const { return m_apertures; }

private:
    std::shared_ptr<SharedGlassTable> m_table;
    SystemApertureStatements m_apertures;
};

// The clear semi-aperture of every surface of the lens as it stands, by
// surface index: the real rays of every field through the rim of the
// entrance pupil (shaped by the vignetting factors) and the chief rays, in
// each surface's frame as the INR file places it. Surfaces the rays cannot
// all reach get the paraxial beam's |y marginal| + |y chief|, said once.
// Empty, with a message to the user (none when quietIfUntraceable), when
// the lens cannot be traced.
std::vector<double> EstimateSemiApertures(const Lens& lens, const BeamSizing& sizing, int zoomPosition,
                                          UserInterface& ui, bool quietIfUntraceable = false);

// A PIM solve: the thickness after a surface that puts the next one at the
// paraxial image of the axial object point, at the reference wavelength.
struct ImageDistanceSolve {
    bool m_ok = false;
    double m_distance = 0.0;
    std::string m_reason;  // why it could not be worked out
};
ImageDistanceSolve SolveImageDistance(const Lens& lens, const GlassCatalog* catalog, int surface, int zoomPosition);

// What cannot be built with the apertures as set: elements whose two faces
// cross inside the aperture (negative edge thickness) and spheres whose
// semi-aperture exceeds |radius|; with the likely cause when every radius is
// small in a file read as radii. Empty when every edge can be built.
std::string EdgeProblems(const Lens& lens);

// The glass data file beside the program: DIR/glasses.tsv, else
// DIR/../share/seq2inr/glasses.tsv, for the folder DIR of the executable.
std::string DefaultGlassDataPath(const std::string& executableDir);
