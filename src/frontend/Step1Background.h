#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "frontend/PageRules.h"
#include "frontend/Step1Report.h"
#include "optics/SectionPlot.h"

// Step 1's scan and section drawing, worked out beside the page's event loop
// in both wizards: the window and its controls come first, the report when
// the scan is done, the drawing after it. Only the latest scan's report and
// drawing are handed out; what an earlier one finds is dropped.
//
// The page calls everything here on its own thread. `ready` is called on a
// worker thread with the job's number once its result can be taken; the
// page then posts itself a message and takes it with TakeReport or
// TakeDrawing.
class Step1Background {
public:
    using Ready = std::function<void(int job)>;

    Step1Background() = default;
    Step1Background(const Step1Background&) = delete;
    Step1Background& operator=(const Step1Background&) = delete;
    // Waits for the work under way.
    ~Step1Background();

    // Scans the sheet's sequence file as ScanForStep1 would; the page's
    // flag says not scanned until the report is taken. The drawing shown so
    // far is no longer the file's. The job's number.
    int StartScan(Step1Fields& page, const SheetValues& sheet, bool canBrowse, Ready ready);
    bool ScanPending() const { return m_scanJob != 0; }
    // The report of scan `job`, taken into the page and the sheet as
    // ScanForStep1 does; null when it is not the latest scan or was taken.
    std::unique_ptr<Step1Report> TakeReport(int job, Step1Fields& page, SheetValues& sheet);
    // The same for the scan under way, waited for: the user pressed Next
    // and the page judges by the file's report. Null when none is under way.
    std::unique_ptr<Step1Report> WaitForReport(Step1Fields& page, SheetValues& sheet);

    // Draws the lens of a report just taken (one that holds a lens).
    // `picture`, when given, runs on the worker with the drawing before
    // `ready` (a front end paints its picture of a large drawing there).
    using Picture = std::function<void(int job, const SectionDrawing& drawing)>;
    int StartDrawing(const Step1Report& report, const SheetValues& sheet, Ready ready, Picture picture = {});
    bool DrawingPending() const { return m_drawingJob != 0; }
    // The drawing of job, once; null when it is not the latest.
    std::unique_ptr<SectionDrawing> TakeDrawing(int job);

private:
    int Start(std::function<void(int job)> work);
    // The result of job once its worker is joined; null when there is none.
    template <class Result>
    std::unique_ptr<Result> Reap(int job, std::map<int, std::unique_ptr<Result>>& results);

    std::mutex m_mutex;  // guards the results, which the workers fill
    std::map<int, std::unique_ptr<Step1Report>> m_reports;
    std::map<int, std::unique_ptr<SectionDrawing>> m_drawings;

    int m_lastJob = 0;
    int m_scanJob = 0;     // the scan whose report is awaited; 0: none
    int m_drawingJob = 0;  // the same for the drawing
    std::map<int, std::thread> m_threads;
};
