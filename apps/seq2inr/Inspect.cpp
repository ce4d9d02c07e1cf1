#include "Inspect.h"

#include <cstdio>
#include <ostream>
#include <vector>

#include "entry/AtomicFile.h"
#include "entry/TranslationDriver.h"
#include "entry/TranslationOptions.h"
#include "optics/GlassCatalog.h"
#include "optics/LensInfo.h"
#include "optics/LensView.h"
#include "optics/MediumIndex.h"
#include "optics/SectionPlot.h"
#include "platform/ScriptedUi.h"
#include "platform/UserInterface.h"
#include "seqread/SequenceReader.h"

namespace {

std::vector<int> Positions(const Lens& lens, int zoomCount)
{
    if (lens.m_zoomLines.empty() || zoomCount <= 1) return {0};
    std::vector<int> positions;
    for (int p = 1; p <= zoomCount && p <= 10000; ++p) positions.push_back(p);
    return positions;
}

void AddWarnings(std::vector<std::string>& to, const std::vector<std::string>& from)
{
    for (const std::string& w : from) {
        bool known = false;
        for (const std::string& t : to) known = known || t == w;
        if (!known) to.push_back(w);
    }
}

}  // namespace

int Inspect(const TranslationOptions& options, const ReadingContext& counts, const InspectRequest& request,
            UserInterface& ui, std::ostream& out)
{
    const std::string& input = options.m_inputPath;
    TranslationDriver driver(options, counts, ui);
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

    GlassCatalog catalog;
    std::string error;
    const bool haveCatalog = !options.m_glassDataPath.empty() && catalog.Load(options.m_glassDataPath, error);
    if (!options.m_glassDataPath.empty() && !haveCatalog) ui.ShowMessage("Glass data not loaded: " + error);
    SystemApertureStatements apertures;
    {
        ScriptedUi quiet;  // the reading pass has reported on the file already
        SequenceReader reader(quiet);
        if (reader.Open(input)) apertures = ScanSystemApertures(reader);
    }

    InfoReport report;
    report.m_file = input;
    report.m_glassData = haveCatalog ? options.m_glassDataPath : std::string();
    report.m_glassCount = haveCatalog ? catalog.Size() : 0;
    report.m_zoomCount = lens.m_zoomLines.empty() ? 1 : driver.ZoomCount();

    if (request.m_info) {
        for (int position : Positions(lens, driver.ZoomCount())) {
            driver.ApplyZoomPosition(position);
            InfoPosition p;
            p.m_lens = ViewOfLens(lens, apertures, position);
            MediumIndex media(haveCatalog ? &catalog : nullptr, p.m_lens.m_listedMedia);
            p.m_trace = TraceParaxial(p.m_lens, media);
            AddWarnings(report.m_warnings, media.Warnings());
            report.m_positions.push_back(std::move(p));
        }
        out << (request.m_json ? FormatInfoJson(report) : FormatInfoText(report));
    }

    if (!request.m_plotPath.empty()) {
        const std::vector<int> positions = Positions(lens, driver.ZoomCount());
        int position = positions.front();
        if (options.m_zoomMode == kZoomOnePosition && position != 0) position = options.m_zoomPosition;
        AtomicFile file;
        if (!file.Open(request.m_plotPath, error)) {
            ui.ShowMessage("Cannot write the drawing " + request.m_plotPath + ": " + error);
            return 1;
        }
        // The apertures and placements the INR file of this position gets.
        driver.PreparePosition(position);
        if (ui.Aborted()) return 1;
        const OpticalLens view = ViewOfLens(lens, apertures, position);
        MediumIndex media(haveCatalog ? &catalog : nullptr, view.m_listedMedia);
        const ParaxialTrace trace = TraceParaxial(view, media);
        std::string caption = input;
        if (position != 0) caption += ", zoom position " + std::to_string(position);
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
            ui.ShowMessage("Cannot write the drawing " + request.m_plotPath + ": " + error);
            return 1;
        }
    }
    return 0;
}

void TellAboutDefaultApertures(int count, double defaultSemiDiameter, UserInterface& ui)
{
    if (count <= 0) return;
    // The value as typed: 1.0, 2.5, 0.125.
    char value[40];
    std::snprintf(value, sizeof value, "%.15g", defaultSemiDiameter);
    std::string shown = value;
    if (shown.find_first_of(".eni") == std::string::npos) shown += ".0";
    ui.ShowMessage(std::to_string(count) + (count == 1 ? " surface" : " surfaces") +
                   " without an aperture got the default semidiameter " + shown +
                   "; use --semi-diameter auto, --semi-diameter X or --prompt");
}
