/*
 * Maps the zoom mode and zoom count to the ordered list of files to write. An unusable count or
 * mode sets m_refusal but may still leave files listed, so callers must look at both.
 */
#include "entry/OutputPlan.h"

#include <cstdio>

#include "inrwrite/SurfaceBlock.h"
#include "text/Keyword.h"
#include "text/Paths.h"

namespace {

// More positions than any real zoom lens has: a number this large is a
// damaged file, and would otherwise write files without end.
constexpr int kMaxZoomFiles = 10000;

}  // namespace

OutputPlan PlanOutput(const TranslationRequest& request, int zoomCount)
{
    OutputPlan plan;
    const auto add = [&](const std::string& path, int position, int origin) {
        PlannedFile file{path, position, origin, request.Writing()};
        SetNamePrefix(file.m_writing, path);
        plan.m_files.push_back(std::move(file));
    };
    const int mode = request.m_zoomMode;
    if (mode == kZoomFirst) {
        // Position 0 means the lens as given; it is passed when m_zoomPosition is 1, and any other
        // value asks for position 1.
        add(request.m_outputPath, request.m_zoomPosition != 1 ? 1 : 0, 0);
    } else if (mode == kZoomOnePosition) {
        add(ZoomFileName(request.m_outputPath, request.m_zoomPosition), request.m_zoomPosition, 0);
    } else if (mode == kZoomAllPositions || mode == kZoomAllFromOrigin) {
        const int origin = mode == kZoomAllFromOrigin ? request.m_originSurface : 0;
        // A count of 12000 lists 10000 files and is refused below; a count of 0 lists none and is
        // refused too.
        for (int i = 1; i <= zoomCount && i <= kMaxZoomFiles; ++i) add(ZoomFileName(request.m_outputPath, i), i, origin);
        plan.m_oneFile = zoomCount <= 1;
        if (zoomCount < 1 || zoomCount > kMaxZoomFiles) {
            char message[96];
            std::snprintf(message, sizeof message, "The lens has %d zoom positions; nothing was translated", zoomCount);
            plan.m_refusal = message;
        }
    } else {
        plan.m_oneFile = zoomCount <= 1;
        plan.m_refusal = "Unknown zoom mode; nothing was translated";
    }
    return plan;
}

std::string ZoomFileName(const std::string& path, int position)
{
    const std::size_t start = FileNameStart(path);
    std::string name = keyword::Upper(path.substr(start));
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, "_ZOOM%d", position);
    // The name is already upper case, so .inr is found in any case: lens.inr at position 2 becomes
    // LENS_ZOOM2.INR. Without .INR the suffix goes before the last dot, or at the end when there
    // is no dot.
    auto at = name.find(".INR");
    if (at == std::string::npos) at = name.find_last_of('.');
    if (at == std::string::npos) at = name.size();
    name.insert(at, suffix);
    return path.substr(0, start) + name;
}
