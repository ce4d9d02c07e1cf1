/*
 * Runs step 1's scan and drawing on worker threads and hands their results back to the page's
 * thread. Each job gets a number; its worker stores the result under that number, guarded by
 * m_mutex, and then calls ready. The page answers with TakeReport or TakeDrawing, which join the
 * worker through Reap and give out the result only if the job is still the current one.
 */
#include "frontend/Step1Background.h"

#include <utility>

#include "frontend/Step1Section.h"
#include "optics/GlassCatalog.h"

Step1Background::~Step1Background()
{
    // The workers use the mutex and the result maps through this object, so they must end before
    // the members are destroyed; destroying a joinable std::thread would also terminate the
    // program.
    for (auto& [job, thread] : m_threads) thread.join();
}

int Step1Background::Start(std::function<void(int job)> work)
{
    // Numbers start at 1, which leaves 0 free to mean that no job is awaited.
    const int job = ++m_lastJob;
    m_threads.emplace(job, std::thread([job, work = std::move(work)] { work(job); }));
    return job;
}

int Step1Background::StartScan(Step1Fields& page, const SheetValues& sheet, bool canBrowse, Ready ready)
{
    page.m_prescanned = false;
    // A drawing still under way belongs to the previous scan; with 0 here TakeDrawing drops it.
    m_drawingJob = 0;
    // The worker gets its own copies: the page may change them meanwhile.
    m_scanJob = Start([this, path = sheet.m_request.m_inputPath, catalogDir = page.m_catalogDir, canBrowse,
                       table = sheet.m_request.m_glassTable, ready = std::move(ready)](int job) {
        auto report = std::make_unique<Step1Report>(ReportForStep1(path, catalogDir, canBrowse, table));
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_reports[job] = std::move(report);
        }
        ready(job);
    });
    return m_scanJob;
}

template <class Result>
std::unique_ptr<Result> Step1Background::Reap(int job, std::map<int, std::unique_ptr<Result>>& results)
{
    // The worker has done all but return: reaped here.
    if (auto thread = m_threads.find(job); thread != m_threads.end()) {
        // Joined before m_mutex is locked: the worker needs that lock to store its result, and
        // waiting for it while holding the lock would deadlock.
        thread->second.join();
        m_threads.erase(thread);
    }
    const std::lock_guard<std::mutex> lock(m_mutex);
    auto found = results.find(job);
    if (found == results.end()) return nullptr;
    std::unique_ptr<Result> result = std::move(found->second);
    results.erase(found);
    return result;
}

std::unique_ptr<Step1Report> Step1Background::TakeReport(int job, Step1Fields& page, SheetValues& sheet)
{
    std::unique_ptr<Step1Report> report = Reap(job, m_reports);
    // Tested after Reap, so that an outdated job's thread and result are released too. If scan 2
    // starts before report 1 is taken, taking 1 cleans it up and returns null.
    if (job != m_scanJob || !report) return nullptr;
    m_scanJob = 0;
    TakeStep1Report(page, sheet, *report);
    return report;
}

std::unique_ptr<Step1Report> Step1Background::WaitForReport(Step1Fields& page, SheetValues& sheet)
{
    return m_scanJob == 0 ? nullptr : TakeReport(m_scanJob, page, sheet);
}

int Step1Background::StartDrawing(const Step1Report& report, const SheetValues& sheet, Ready ready, Picture picture)
{
    m_drawingJob = Start([this, path = sheet.m_request.m_inputPath, counts = report.Counts(),
                          table = sheet.m_request.m_glassTable, text = report.m_inputText, ready = std::move(ready),
                          picture = std::move(picture)](int job) mutable {
        auto drawing = std::make_unique<SectionDrawing>(SectionModelOfFile(path, counts, table, std::move(text)));
        if (picture) picture(job, *drawing);
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_drawings[job] = std::move(drawing);
        }
        ready(job);
    });
    return m_drawingJob;
}

std::unique_ptr<SectionDrawing> Step1Background::TakeDrawing(int job)
{
    std::unique_ptr<SectionDrawing> drawing = Reap(job, m_drawings);
    if (job != m_drawingJob || !drawing) return nullptr;
    m_drawingJob = 0;
    return drawing;
}
