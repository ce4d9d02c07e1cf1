#pragma once

#include <memory>
#include <string>

#include "optics/SectionPlot.h"
#include "seqread/ReadingContext.h"

class SharedGlassTable;

// The section drawing of a sequence file as step 1 shows it in both wizards:
// its first zoom position, placed as the INR file places it, with every
// surface that has no aperture sized to the paraxial beam. Asks nothing and
// says nothing; no lines when the file holds no lens.
// text: the file's bytes as step 1 read them (none: the file is read).
SectionDrawing SectionModelOfFile(const std::string& path, const ReadingContext& counts,
                                  const std::string& glassDataPath,
                                  std::shared_ptr<const std::string> text = nullptr);
// The same with the session's glass table (none: without catalog glasses).
SectionDrawing SectionModelOfFile(const std::string& path, const ReadingContext& counts,
                                  const std::shared_ptr<SharedGlassTable>& glassTable,
                                  std::shared_ptr<const std::string> text = nullptr);
// The same as an SVG file's text; empty when the file holds no lens.
std::string SectionOfFile(const std::string& path, const ReadingContext& counts, const std::string& glassDataPath);

// The most points of a drawing a wizard paints on its event loop; a larger
// drawing is painted into a picture beside it.
constexpr std::size_t kSectionPointsPaintedAtOnce = 20000;
// The points of all the drawing's lines.
std::size_t SectionPoints(const SectionDrawing& drawing);

// Where a painter puts the drawing in a panel width by height with room
// for captionHeight under it: as large as the panel allows, in the
// drawing's proportions, centred; the caption's place is left to the painter,
// in its own font.
struct SectionPlacement {
    double m_left = 0.0, m_top = 0.0, m_width = 0.0, m_height = 0.0;  // of the lens and its scale bar
    double m_scale = 0.0;                                                // panel units per drawing unit
};
SectionPlacement PlaceSection(const SectionDrawing& drawing, double width, double height, double captionHeight);
