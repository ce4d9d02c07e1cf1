/*
 * Reports on a lens and draws its section without translating it. A TranslationDriver reads the
 * input, then each needed zoom position goes through one loop: the driver prepares it, a placed
 * view is taken from the lens, a paraxial trace is run on that view, and the result goes into the
 * report, a drawing, or both. The report is gathered over the whole loop and printed at its end,
 * while a drawing is committed as soon as its position is traced. A separate function words the
 * message about surfaces that were given the default semidiameter.
 */
#include "Inspect.h"

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <vector>

#include "entry/Translate.h"
#include "entry/TranslationDriver.h"
#include "optics/GlassCatalog.h"
#include "optics/LensInfo.h"
#include "optics/LensView.h"
#include "optics/MediumIndex.h"
#include "optics/SectionPlot.h"
#include "platform/AtomicFile.h"
#include "platform/UserInterface.h"
#include "prepare/TranslationRequest.h"

namespace {

// Position 0 stands for a lens without zoom; zoomed positions count from 1, so a count of 3 gives
// {1, 2, 3}. The result is never empty, which lets the caller use front() unchecked. The list
// stops at 10000 however large the count is.
std::vector<int> Positions(const Lens& lens, int zoomCount)
{
    if (lens.m_zoomLines.empty() || zoomCount <= 1) return {0};
    std::vector<int> positions;
    for (int p = 1; p <= zoomCount && p <= 10000; ++p) positions.push_back(p);
    return positions;
}

void AddWarnings(std::vector<std::string>& to, const std::vector<std::string>& from)
{
    // Searching the growing list also drops repeats within one batch and keeps the order of first
    // appearance, so a glass warned about at every zoom position is reported once.
    for (const std::string& w : from) {
        bool known = false;
        for (const std::string& t : to) known = known || t == w;
        if (!known) to.push_back(w);
    }
}

}  // namespace

int Inspect(const TranslationRequest& options, const ReadingContext& counts, const InspectRequest& request,
            UserInterface& ui, std::ostream& out)
{
    const std::string& input = options.m_inputPath;
    TranslationDriver driver(options, counts, ui);
    // Puts the message before the user and, for JSON, also writes an error object to the output,
    // so a consumer still gets JSON when reading fails. Its value is the exit status.
    auto fail = [&](const std::string& message) {
        ui.ShowMessage(message);
        if (request.m_json) out << FormatInfoJsonError(input, message);
        return 1;
    };
    switch (driver.ReadInput()) {
    case TranslationDriver::ReadOutcome::kRead: break;
    case TranslationDriver::ReadOutcome::kCannotOpen:
        return fail("Cannot open CODE V lens file: " + input + ": " + driver.OpenError());
    case TranslationDriver::ReadOutcome::kNotText: return fail("Not a CODE V sequence file");
    case TranslationDriver::ReadOutcome::kAborted: return fail("A question could not be answered");
    case TranslationDriver::ReadOutcome::kNoSurfaces: return fail("Did not read any CODE V surfaces!");
    }
    const Lens& lens = driver.GetLens();

    // A table handed in with the options is reused; otherwise one is made from the path. The
    // shared pointer is held to the end of the function because glassTable is used throughout the
    // loop.
    const std::shared_ptr<SharedGlassTable> table =
        options.m_glassTable ? options.m_glassTable : std::make_shared<SharedGlassTable>(options.m_glassDataPath);
    const GlassCatalog* glassTable = table->Get();
    const bool haveCatalog = glassTable != nullptr;
    // A table that fails to load does not end the run: the message is shown and the media are
    // looked up with a null catalog. Without a path nothing is said.
    if (!options.m_glassDataPath.empty() && !haveCatalog) ui.ShowMessage("Glass data not loaded: " + table->Error());
    std::string error;
    const SystemApertureStatements apertures = SystemAperturesOf(lens);

    InfoReport report;
    report.m_file = input;
    report.m_glassData = haveCatalog ? options.m_glassDataPath : std::string();
    report.m_glassCount = haveCatalog ? glassTable->Size() : 0;
    report.m_zoomCount = lens.m_zoomLines.empty() ? 1 : driver.ZoomCount();

    // Every position the report or the drawings need, each prepared once as
    // its INR file would be: the apertures shown and drawn are the file's.
    const std::vector<int> all = Positions(lens, driver.ZoomCount());
    std::vector<int> plotted;
    if (!request.m_plotPath.empty()) {
        // Only a zoomed lens has a nonzero first position. Modes that name no position draw the
        // first one: 1 for a zoomed lens, 0 otherwise.
        const bool zoomed = all.front() != 0;
        if (zoomed && (options.m_zoomMode == kZoomAllPositions || options.m_zoomMode == kZoomAllFromOrigin))
            plotted = all;
        else if (zoomed && options.m_zoomMode == kZoomOnePosition)
            plotted = {options.m_zoomPosition};
        else
            plotted = {all.front()};
    }
    // The report covers every position even when fewer are drawn: with five positions and position
    // 3 chosen, five are traced and one drawing is made.
    std::vector<int> positions = request.m_info ? all : plotted;
    bool disagrees = false;
    for (const int position : positions) {
        driver.PreparePosition(position);
        if (ui.Aborted()) return 1;
        const OpticalLens view = PlacedViewOfLens(lens, apertures, position);
        MediumIndex media(glassTable, view.m_listedMedia);
        const ParaxialTrace trace = TraceParaxial(view, media);
        if (request.m_info) {
            AddWarnings(report.m_warnings, media.Warnings());
            report.m_positions.push_back({view, trace});
            // Verdicts are added in step with m_positions, so equal indexes mean the same
            // position. One disagreement makes the exit status 1, but the remaining positions are
            // still handled and the report is printed.
            if (options.m_verify) {
                const bool agrees = driver.VerifyPrepared(position);
                report.m_verified.push_back(agrees);
                report.m_verdicts.push_back(driver.Verdicts().back());
                disagrees = disagrees || !agrees;
            }
        }
        if (std::find(plotted.begin(), plotted.end(), position) == plotted.end()) continue;
        // A single drawing keeps the path exactly as given; several get a name for each position
        // so that they do not overwrite one another.
        const std::string path = plotted.size() > 1 ? ZoomFileName(request.m_plotPath, position) : request.m_plotPath;
        AtomicFile file;
        if (!file.Open(path, error)) {
            ui.ShowMessage("Cannot write the drawing " + path + ": " + error);
            return 1;
        }
        std::string caption = input;
        if (position != 0) caption += ", zoom position " + std::to_string(position);
        // Focal length and f-number exist only for a successful trace. A failed one is reported
        // below, yet the section is still drawn, with the shorter caption.
        if (trace.m_ok) {
            char text[128];
            std::snprintf(text, sizeof text, ", EFL %s, f/%s", FormatLength(trace.m_firstOrder.m_efl).c_str(),
                          FormatLength(trace.m_firstOrder.m_fNumber).c_str());
            caption += text;
        }
        // The estimate and the report have named unknown glasses already.
        if (!request.m_info && !options.SizesAperturesToBeam())
            for (const std::string& w : media.Warnings()) ui.ShowMessage("Warning: " + w);
        if (!trace.m_ok) ui.ShowMessage("Cannot trace the lens: " + trace.m_reason);
        if (!file.Commit(DrawSection(view, trace, caption), error)) {
            ui.ShowMessage("Cannot write the drawing " + path + ": " + error);
            return 1;
        }
    }
    if (request.m_info) out << (request.m_json ? FormatInfoJson(report) : FormatInfoText(report));
    return disagrees ? 1 : 0;
}

void TellAboutDefaultApertures(int count, const AperturePolicy& apertures, UserInterface& ui)
{
    if (count <= 0) return;
    // The value as typed: 1.0, 2.5, 0.125.
    char value[40];
    std::snprintf(value, sizeof value, "%.15g", apertures.m_defaultSemiDiameter);
    std::string shown = value;
    // %.15g prints 1.0 as "1", so ".0" is added. A point, an exponent as in 1e-05, or the letters
    // of inf and nan mean the text is left alone.
    if (shown.find_first_of(".eni") == std::string::npos) shown += ".0";
    // With the estimate in effect its message has said why it could not size them.
    ui.ShowMessage(std::to_string(count) + (count == 1 ? " surface" : " surfaces") +
                   " without an aperture got the default semidiameter " + shown +
                   (apertures.SizesAperturesToBeam()
                        ? "; give them apertures in the file (CIR), or use --semi-diameter X or --prompt"
                        : "; use --semi-diameter auto, --semi-diameter X or --prompt"));
}
