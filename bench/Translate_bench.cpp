// Translation cost for generated lenses: time per translation and peak memory.

#include <benchmark/benchmark.h>

#include <string>
#include <sys/resource.h>

#include "entry/Translate.h"
#include "platform/ScriptedUi.h"

namespace {

// A chain of singlets: every element has two spherical faces, apertures and a
// decentred, tilted second face every tenth element.
std::string GeneratedLens(int surfaces, int zoomPositions)
{
    std::string text = "RDM\nDIM M\nWL 656.3 587.6 486.1\nEPD 10\nYAN 0 5 10\nSO 0 1E10\n";
    for (int i = 1; i < surfaces; ++i) {
        const bool front = i % 2 == 1;
        text += front ? "S 50 4 N-BK7_SCHOTT\n  CIR 10\n" : "S -50 10\n  CIR 9\n";
        if (!front && i % 20 == 0) text += "  YDE 0.5\n  ADE 1\n";
    }
    text += "SI 0 0\n  CIR 10\n";
    if (zoomPositions > 1) {
        // Appended piece by piece: "literal" + std::string trips a false
        // -Wrestrict of GCC 12 in optimised builds.
        text += "ZOO ";
        text += std::to_string(zoomPositions);
        text += '\n';
        for (int s = 2; s < surfaces && s <= 40; s += 2) {
            text += "ZOO THI S";
            text += std::to_string(s);
            for (int p = 1; p <= zoomPositions; ++p) {
                text += ' ';
                text += std::to_string(10 + p * 0.1);
            }
            text += '\n';
        }
    }
    return text + "GO\n";
}

// One whole translation held in memory: pre-scan, reading, then one INR text
// per zoom position.
std::size_t TranslateOnce(const std::string& text, int zoomPositions)
{
    ScriptedUi ui;
    TranslationRequest options;
    options.m_promptApertures = 0;
    options.m_zoomMode = zoomPositions > 1 ? 2 : 0;
    options.m_outputPath = "bench.inr";
    std::size_t bytes = 0;
    for (const std::string& inr : TranslateText(text, options, ui).m_texts) bytes += inr.size();
    return bytes;
}

double PeakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_Surfaces(benchmark::State& state)
{
    const std::string text = GeneratedLens(static_cast<int>(state.range(0)), 1);
    std::size_t bytes = 0;
    for (auto _ : state) benchmark::DoNotOptimize(bytes = TranslateOnce(text, 1));
    state.counters["inr_bytes"] = static_cast<double>(bytes);
    state.counters["peak_MB"] = PeakMegabytes();
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_Surfaces)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_ZoomPositions(benchmark::State& state)
{
    const int positions = static_cast<int>(state.range(0));
    const std::string text = GeneratedLens(100, positions);
    std::size_t bytes = 0;
    for (auto _ : state) benchmark::DoNotOptimize(bytes = TranslateOnce(text, positions));
    state.counters["inr_bytes"] = static_cast<double>(bytes);
    state.counters["peak_MB"] = PeakMegabytes();
    state.SetComplexityN(positions);
}
BENCHMARK(BM_ZoomPositions)->Arg(5)->Arg(50)->Unit(benchmark::kMillisecond)->Complexity();

// The chain of singlets without apertures of its own, translated with the
// default semidiameter (0), with the apertures sized to the real rays (1),
// and sized and then verified (2): what --verify adds, (2) - (1), is to stay
// within what the estimate costs, (1) - (0).
void BM_EstimateAndVerify(benchmark::State& state)
{
    std::string text = GeneratedLens(static_cast<int>(state.range(0)), 1);
    for (std::size_t at = 0; (at = text.find("  CIR ", at)) != std::string::npos;)
        text.erase(at, text.find('\n', at) + 1 - at);
    const int mode = static_cast<int>(state.range(1));
    std::size_t bytes = 0;
    for (auto _ : state) {
        ScriptedUi ui;
        TranslationRequest options;
        options.m_promptApertures = 0;
        options.m_estimateApertures = mode >= 1 ? ApertureEstimate::kAsked : ApertureEstimate::kNo;
        options.m_verify = mode == 2;
        options.m_outputPath = "bench.inr";
        const TranslationResult result = TranslateText(text, options, ui);
        bytes = result.m_texts.empty() ? 0 : result.m_texts.front().size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["inr_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_EstimateAndVerify)
    ->ArgsProduct({{1000, 10000}, {0, 1, 2}})
    ->ArgNames({"surfaces", "estimate_verify"})
    ->MeasureProcessCPUTime()  // the verification's threads count too
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
