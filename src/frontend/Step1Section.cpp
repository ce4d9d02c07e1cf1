/*
 * Makes the section drawing of a sequence file and fits it into a window. SectionModelOfFile runs
 * the translation driver up to a prepared position, builds a view of the lens, traces it
 * paraxially and passes both with a caption to SectionModel. SectionOfFile turns that drawing into
 * SVG text, while PlaceSection only computes where and how large a painter puts it. A file that
 * cannot be read gives an empty drawing, not an error.
 */
#include "frontend/Step1Section.h"

#include <algorithm>
#include <utility>

#include "entry/TranslationDriver.h"
#include "optics/GlassCatalog.h"
#include "optics/LensInfo.h"
#include "optics/LensView.h"
#include "optics/MediumIndex.h"
#include "optics/ParaxialTrace.h"
#include "platform/ScriptedUi.h"
#include "prepare/TranslationRequest.h"

namespace {

// Below the lens, the scale bar's row of the drawing.
constexpr double kBarRow = 24.0;

std::string FileName(const std::string& path)
{
#ifdef _WIN32
    const std::size_t cut = path.find_last_of("\\/");
#else
    const std::size_t cut = path.find_last_of('/');
#endif
    // A path without a separator is already a bare name; one that ends in a separator gives an
    // empty name.
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

}  // namespace

SectionDrawing SectionModelOfFile(const std::string& path, const ReadingContext& counts, const std::string& glassDataPath,
                                  std::shared_ptr<const std::string> text)
{
    return SectionModelOfFile(path, counts, std::make_shared<SharedGlassTable>(glassDataPath), std::move(text));
}

SectionDrawing SectionModelOfFile(const std::string& path, const ReadingContext& counts,
                                  const std::shared_ptr<SharedGlassTable>& glassTable,
                                  std::shared_ptr<const std::string> text)
{
    TranslationRequest options;
    options.m_inputPath = path;
    options.m_inputText = std::move(text);
    // A drawing must not stop to ask for apertures, so prompting is off and missing ones are sized
    // to the beam instead.
    options.m_promptApertures = 0;
    options.m_estimateApertures = ApertureEstimate::kAsked;
    if (glassTable) options.m_glassDataPath = glassTable->Path();
    options.m_glassTable = glassTable;
    // The pre-scan has told the user about the file; a picture adds no messages.
    ScriptedUi quiet;
    TranslationDriver driver(options, counts, quiet);
    // The lens and the zoom count are used only after a successful read; any other outcome ends
    // with an empty drawing.
    if (driver.ReadInput() != TranslationDriver::ReadOutcome::kRead) return {};
    const Lens& lens = driver.GetLens();
    // Position 0 stands for a lens without zooming, 1 for the first zoom position. A lens with
    // zoom lines but a zoom count of 1 is therefore drawn at 0.
    const int position = lens.m_zoomLines.empty() || driver.ZoomCount() <= 1 ? 0 : 1;
    driver.PreparePosition(position);
    // Preparing the position can abort through the quiet interface, so this is asked before the
    // lens is viewed.
    if (quiet.Aborted()) return {};

    const SystemApertureStatements apertures = SystemAperturesOf(lens);
    const OpticalLens view = PlacedViewOfLens(lens, apertures, position);
    MediumIndex media(glassTable ? glassTable->Get() : nullptr, view.m_listedMedia);
    const ParaxialTrace trace = TraceParaxial(view, media);
    std::string caption = FileName(path);
    if (position != 0) caption += ", zoom position 1";
    // Focal length and f-number enter the caption only when the trace succeeded; the section is
    // drawn either way.
    if (trace.m_ok)
        caption += ", EFL " + FormatLength(trace.m_firstOrder.m_efl) + ", f/" + FormatLength(trace.m_firstOrder.m_fNumber);
    return SectionModel(view, trace, caption);
}

std::string SectionOfFile(const std::string& path, const ReadingContext& counts, const std::string& glassDataPath)
{
    const SectionDrawing drawing = SectionModelOfFile(path, counts, glassDataPath);
    // No lines means there is nothing to draw, and the caller gets an empty string instead of an
    // SVG without content.
    return drawing.m_lines.empty() ? std::string() : SectionSvg(drawing);
}

std::size_t SectionPoints(const SectionDrawing& drawing)
{
    std::size_t points = 0;
    for (const SectionDrawing::Line& line : drawing.m_lines) points += line.m_points.size();
    return points;
}

SectionPlacement PlaceSection(const SectionDrawing& drawing, double width, double height, double captionHeight)
{
    // The lens and its scale bar; the caption is the painter's, in its own font.
    const double w = drawing.m_width, h = drawing.m_captionTop + kBarRow;
    const double roomH = std::max(0.0, height - captionHeight);
    // Written as negated comparisons so that NaN is caught along with zero and negative sizes,
    // before the divisions below. The whole room is returned with scale 0.
    if (!(w > 0.0) || !(h > 0.0)) return {0.0, 0.0, width, roomH, 0.0};
    // The smaller ratio keeps the proportions and fits both ways. A drawing of 200 by 100, bar
    // included, in a window of 400 by 320 with a caption of 20 has ratios 2 and 3; at scale 2 it
    // measures 400 by 200 and starts at 0, 50.
    const double scale = std::max(0.0, std::min(width / w, roomH / h));
    return {(width - w * scale) / 2, (roomH - h * scale) / 2, w * scale, h * scale, scale};
}
