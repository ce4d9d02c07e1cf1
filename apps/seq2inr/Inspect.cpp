#include "Inspect.h"

#include <cstdio>
#include <ostream>
#include <vector>

#include "entry/AtomicFile.h"
#include "entry/TranslationDriver.h"
#include "entry/TranslationJob.h"
#include "optics/GlassCatalog.h"
#include "optics/JobLens.h"
#include "optics/LensInfo.h"
#include "optics/MediumIndex.h"
#include "optics/SectionPlot.h"
#include "platform/UserInterface.h"
#include "seqread/SequenceReader.h"
#include "seqread/ZoomBlock.h"

namespace {

std::vector<int> Positions(const TranslationJob& job)
{
    if (job.m_zoomLines.empty() || job.m_zoomCount <= 1) return {0};
    std::vector<int> positions;
    for (int p = 1; p <= job.m_zoomCount && p <= 10000; ++p) positions.push_back(p);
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

int Inspect(TranslationJob& job, const InspectRequest& request, UserInterface& ui, std::ostream& out)
{
    TranslationDriver driver(job, ui);
    auto fail = [&](const std::string& message) {
        ui.ShowMessage(message);
        if (request.m_json) out << FormatInfoJsonError(job.m_inputPath, message);
        return 1;
    };
    {
        SequenceReader reader(ui);
        if (!reader.Open(job.m_inputPath)) return fail("Cannot open CODE V lens file");
        const bool haveSurfaces = driver.ReadLens(reader);
        if (ui.Aborted()) return fail("A question could not be answered");
        if (!haveSurfaces) return fail("Did not read any CODE V surfaces!");
    }

    GlassCatalog catalog;
    std::string error;
    const bool haveCatalog = !job.m_glassDataPath.empty() && catalog.Load(job.m_glassDataPath, error);
    if (!job.m_glassDataPath.empty() && !haveCatalog) ui.ShowMessage("Glass data not loaded: " + error);
    const SystemApertureStatements apertures = ScanSystemApertures(job.m_inputPath, ui);

    InfoReport report;
    report.m_file = job.m_inputPath;
    report.m_glassData = haveCatalog ? job.m_glassDataPath : std::string();
    report.m_glassCount = haveCatalog ? catalog.Size() : 0;
    report.m_zoomCount = job.m_zoomLines.empty() ? 1 : job.m_zoomCount;

    if (request.m_info) {
        for (int position : Positions(job)) {
            ApplyZoomLines(job, driver.Parser(), position);
            InfoPosition p;
            p.m_lens = LensFromJob(job, apertures, position);
            MediumIndex media(haveCatalog ? &catalog : nullptr, p.m_lens.m_listedMedia);
            p.m_trace = TraceParaxial(p.m_lens, media);
            AddWarnings(report.m_warnings, media.Warnings());
            report.m_positions.push_back(std::move(p));
        }
        out << (request.m_json ? FormatInfoJson(report) : FormatInfoText(report));
    }

    if (!request.m_plotPath.empty()) {
        const std::vector<int> positions = Positions(job);
        int position = positions.front();
        if (job.m_zoomMode == 1 && position != 0) position = job.m_zoomPosition;
        AtomicFile file;
        if (!file.Open(request.m_plotPath, error)) {
            ui.ShowMessage("Cannot write the drawing " + request.m_plotPath + ": " + error);
            return 1;
        }
        // The apertures and placements the INR file of this position gets.
        PrepareZoomPosition(job, driver.Parser(), ui, position, 0);
        if (ui.Aborted()) return 1;
        const OpticalLens lens = LensFromJob(job, apertures, position);
        MediumIndex media(haveCatalog ? &catalog : nullptr, lens.m_listedMedia);
        const ParaxialTrace trace = TraceParaxial(lens, media);
        std::string caption = job.m_inputPath;
        if (position != 0) caption += ", zoom position " + std::to_string(position);
        if (trace.m_ok) {
            char text[128];
            std::snprintf(text, sizeof text, ", EFL %s, f/%s", FormatLength(trace.m_firstOrder.m_efl).c_str(),
                          FormatLength(trace.m_firstOrder.m_fNumber).c_str());
            caption += text;
        }
        // The estimate and the report have named unknown glasses already.
        if (!request.m_info && !job.m_estimateApertures)
            for (const std::string& w : media.Warnings()) ui.ShowMessage("Warning: " + w);
        if (!trace.m_ok) ui.ShowMessage("Cannot trace the lens: " + trace.m_reason);
        if (!file.Commit(DrawSection(lens, trace, caption), error)) {
            ui.ShowMessage("Cannot write the drawing " + request.m_plotPath + ": " + error);
            return 1;
        }
    }
    return 0;
}

void TellAboutDefaultApertures(const TranslationJob& job, std::ostream& err)
{
    int count = 0;
    for (int i = 1; i <= job.m_lastSurface; ++i)
        if (const CODEVSurf* s = job.Surface(i); s && s->m_apertureAssigned == kApertureDefault) ++count;
    if (count == 0) return;
    char text[256];
    std::snprintf(text, sizeof text,
                  "seq2inr: %d surface%s had no aperture and got the default semidiameter %g.\n"
                  "         --semi-diameter auto sizes them to the paraxial beam instead.\n",
                  count, count == 1 ? "" : "s", job.m_defaultSemiDiameter);
    err << text;
}
