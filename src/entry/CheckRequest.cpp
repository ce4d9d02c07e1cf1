/*
 * Checks a translation request and returns the first rule it breaks, or an empty verdict.
 * CheckRequest runs CheckOptions first, then the ranges that need the lens counts, then compares
 * each planned output path with the input path. This order decides which message the user sees
 * when several rules are broken.
 */
#include "entry/CheckRequest.h"

#include <cstdio>

#include "entry/OutputPlan.h"
#include "platform/AtomicFile.h"

namespace {

std::string FormatCount(const char* format, int value)
{
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

RequestVerdict Refuse(std::string message, RequestBox focus)
{
    return {std::move(message), 2, focus};
}

}  // namespace

RequestVerdict CheckOptions(const TranslationRequest& request, RangeMessage words)
{
    for (const TranslationOption& option : kTranslationOptions) {
        // Switches are not range-checked here, and rows checked against the lens need counts,
        // which this function does not get.
        if (option.m_kind == OptionKind::kSwitch || option.m_check == OptionCheck::kAgainstTheLens) continue;
        if (option.m_check == OptionCheck::kWhenNotAsking && request.m_promptApertures) continue;
        if (!OptionTakes(option, OptionValue(option, request))) return {words(option), 2, RequestBox::kOption, &option};
    }
    if (request.m_promptApertures && request.m_estimateApertures == ApertureEstimate::kAsked)
        return Refuse("--prompt and --semi-diameter auto exclude each other", RequestBox::kNone);
    return {};
}

RequestVerdict CheckRequest(const TranslationRequest& request, const LensCounts* counts, RangeMessage words)
{
    if (RequestVerdict verdict = CheckOptions(request, words); !verdict.Ok()) return verdict;
    if (counts) {
        // Positions count from 1: with three zoom positions, 3 passes while 0 and 4 are refused.
        // The other modes do not have m_zoomPosition checked here.
        if (request.m_zoomMode == kZoomOnePosition &&
            (request.m_zoomPosition < 1 || request.m_zoomPosition > counts->m_zoomCount))
            return Refuse(FormatCount("Requested zoom position is out of range!\nMust be between 1 and %d",
                                      counts->m_zoomCount),
                          RequestBox::kZoomPosition);
        if (request.m_zoomMode == kZoomAllFromOrigin &&
            (request.m_originSurface < 1 || request.m_originSurface > counts->m_lastSurface))
            return Refuse(FormatCount("Requested surface is out of range!\nMust be between 1 and %d",
                                      counts->m_lastSurface),
                          RequestBox::kOriginSurface);
    }
    // These two modes plan exactly one file whatever the zoom count, so passing 1 below still
    // gives the right path. The all-positions modes wait for counts, since their file list grows
    // with the zoom count.
    const bool plannedWithoutCounts = request.m_zoomMode == kZoomFirst || request.m_zoomMode == kZoomOnePosition;
    if (request.m_inputIsFile && request.m_outputIsFile && (counts || plannedWithoutCounts)) {
        for (const PlannedFile& file : PlanOutput(request, counts ? counts->m_zoomCount : 1).m_files)
            if (IsSameFile(file.m_path, request.m_inputPath))
                return Refuse(OutputReplacesInputMessage(request.m_inputPath), RequestBox::kOutputPath);
    }
    return {};
}

std::string OutputReplacesInputMessage(const std::string& inputPath)
{
    return "the output would replace the input file " + inputPath;
}
