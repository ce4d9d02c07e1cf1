#pragma once

#include <array>
#include <string>
#include <vector>

#include "optics/OpticalLens.h"
#include "optics/ParaxialTrace.h"

// The lens's YZ section as the INR file models it: every surface's profile
// over its semi-aperture, element edges, mirrors hatched on their back, the
// marginal and chief rays of the paraxial trace, a scale bar and a caption.
// One model for the SVG file and both wizards' panels, so that they agree.
struct SectionDrawing {
    enum class Stroke { kSurface, kMirror, kHatch, kEdge, kImage, kMarginal, kChief, kAxis, kBar };
    struct Line {
        Stroke m_stroke;
        std::vector<std::array<double, 2>> m_points;  // (x, y), y downwards
    };
    struct Label {
        double m_x = 0.0, m_y = 0.0;  // the start of its baseline
        std::string m_text;
    };
    double m_width = 0.0, m_height = 0.0;  // of the whole drawing
    double m_captionTop = 0.0;             // the lens above, the scale bar and caption below
    std::vector<Line> m_lines;             // in drawing order
    Label m_scaleLabel;                    // after the bar's right end
    Label m_caption;                       // the file, its first-order data and what the colours mean
};
inline constexpr SectionDrawing::Stroke kAllStrokes[] = {
    SectionDrawing::Stroke::kSurface, SectionDrawing::Stroke::kMirror, SectionDrawing::Stroke::kHatch,
    SectionDrawing::Stroke::kEdge,    SectionDrawing::Stroke::kImage,  SectionDrawing::Stroke::kMarginal,
    SectionDrawing::Stroke::kChief,   SectionDrawing::Stroke::kAxis,   SectionDrawing::Stroke::kBar};
// How each stroke is drawn, by every painter of the drawing.
struct SectionStroke {
    const char* m_name;    // its style class in the SVG file
    unsigned m_rgb;        // 0xRRGGBB
    double m_width;        // in drawing units
    const char* m_dash;    // dash and gap lengths, or null for a solid line
    bool m_fillNone;       // the SVG style says "fill: none" (the lines of two points need not)
};
const SectionStroke& StrokeStyle(SectionDrawing::Stroke stroke);
SectionDrawing SectionModel(const OpticalLens& lens, const ParaxialTrace& trace, const std::string& caption);
std::string SectionSvg(const SectionDrawing& drawing);
// SectionSvg of SectionModel.
std::string DrawSection(const OpticalLens& lens, const ParaxialTrace& trace, const std::string& caption);

// Where a paraxial ray that leaves surface 1 at height y1 with slope u0 meets
// each surface as placed, as (z, y) in global coordinates: the ray turns at
// each surface's tangent plane by the surface's paraxial power.
std::vector<std::array<double, 2>> FollowPlacedRay(const OpticalLens& lens, const ParaxialTrace& trace, double y1,
                                                   double u0);
