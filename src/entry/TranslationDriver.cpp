#include "entry/TranslationDriver.h"

#include <cstdio>
#include <cstring>

#include "entry/AtomicFile.h"
#include "entry/ReadingPass.h"
#include "entry/TranslationJob.h"
#include "inrwrite/InrStream.h"
#include "inrwrite/SurfaceBlock.h"
#include "platform/UserInterface.h"
#include "seqread/Keyword.h"
#include "seqread/Scanners.h"
#include "seqread/SequenceReader.h"
#include "seqread/ZoomBlock.h"

namespace {

// More positions than any real zoom lens has: a number this large is a
// damaged file, and would otherwise write files without end.
constexpr int kMaxZoomFiles = 10000;

std::string Format(const char* format, const std::string& a, const std::string& b, const std::string& c = {})
{
    const std::size_t size = std::strlen(format) + a.size() + b.size() + c.size() + 1;
    std::string out(size, '\0');
    const int n = std::snprintf(out.data(), out.size(), format, a.c_str(), b.c_str(), c.c_str());
    out.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return out;
}

}  // namespace

TranslationDriver::TranslationDriver(TranslationJob& job, UserInterface& ui, HostState* host)
    : m_job(job), m_ui(ui), m_host(host), m_parser(job, ui)
{
}

bool TranslationDriver::ReadLens(SequenceReader& reader)
{
    const bool haveSurfaces = ReadSequence(m_job, m_parser, reader, m_ui);
    m_stoppedEarly = reader.BinaryLine() > 0;
    return haveSurfaces;
}

bool TranslationDriver::Run()
{
    m_filesWritten.clear();
    SequenceReader reader(m_ui);
    if (!reader.Open(m_job.m_inputPath)) {
        m_ui.ShowMessage("Cannot open CODE V lens file: " + m_job.m_inputPath + ": " + reader.OpenError());
        return false;
    }
    const bool haveSurfaces = ReadLens(reader);
    reader.Close();
    if (m_ui.Aborted() || m_stoppedEarly) return false;
    if (!haveSurfaces) {
        m_ui.ShowMessage("Did not read any CODE V surfaces!\nTranslation terminated!");
        return false;
    }

    const int mode = m_job.m_zoomMode;
    std::string first, last;
    if (mode == 0) {
        if (!WritePosition(m_job.m_outputPath, m_job.m_zoomPosition != 1 ? 1 : 0, 0, true)) return false;
        first = last = m_job.m_outputPath;
    } else if (mode == 1) {
        m_job.m_outputPath = ZoomFileName(m_job.m_outputPath, m_job.m_zoomPosition);
        if (!WritePosition(m_job.m_outputPath, m_job.m_zoomPosition, 0, true)) return false;
        first = last = m_job.m_outputPath;
    } else if (mode == 2 || mode == 3) {
        if (m_job.m_zoomCount < 1 || m_job.m_zoomCount > kMaxZoomFiles) {
            char message[96];
            std::snprintf(message, sizeof message, "The lens has %d zoom positions; nothing was translated",
                          m_job.m_zoomCount);
            m_ui.ShowMessage(message);
            return false;
        }
        const int origin = mode == 3 ? m_job.m_originSurface : 0;
        for (int i = 1; i <= m_job.m_zoomCount; ++i) {
            const std::string path = ZoomFileName(m_job.m_outputPath, i);
            if (!WritePosition(path, i, origin, i == 1)) return false;
            if (i == 1) first = path;
            last = path;
        }
    } else {
        m_ui.ShowMessage("Unknown zoom mode; nothing was translated");
        return false;
    }

    const bool singleFile = mode == 0 || mode == 1 || m_job.m_zoomCount == 1;
    const bool hostQuiet = m_host && m_host->m_inputFlag && m_job.m_zoomCount <= 1;
    if (!hostQuiet) {
        m_ui.ShowCompletion(
            singleFile ? Format("Translation is complete!\n\nCODE V file is %s\n\nLUMARA file is %s", m_job.m_inputPath,
                                first)
                       : Format("Translation is complete!\n\nCODE V file is %s\n\nLUMARA files are %s\nthrough %s",
                                m_job.m_inputPath, first, last));
    }
    return true;
}

bool TranslationDriver::WritePosition(const std::string& path, int position, int origin, bool first)
{
    // The file is opened before anything is asked, as a run that cannot write
    // should not put questions first.
    if (IsSameFile(path, m_job.m_inputPath)) {
        m_ui.ShowMessage(OutputReplacesInputMessage(m_job.m_inputPath));
        return false;
    }
    AtomicFile out;
    std::string error;
    if (!out.Open(path, error)) {
        m_ui.ShowMessage("Cannot open LUMARA lens file: " + path + ": " + error);
        return false;
    }
    if (first && m_job.m_zoomMode != 0 && m_host) m_host->m_outputPath = path;

    PrepareZoomPosition(m_job, m_parser, m_ui, position, origin);
    if (m_ui.Aborted()) {
        m_ui.ShowMessage("A question could not be answered; nothing was written to " + path);
        return false;
    }
    SetNamePrefix(m_job, path);

    InrStream file;
    WriteInrScript(m_job, file);

    if (!out.Commit(file.Text(), error)) {
        m_ui.ShowMessage("Cannot write LUMARA lens file " + path + ": " + error);
        return false;
    }
    m_filesWritten.push_back(path);
    return true;
}

std::string ZoomFileName(const std::string& path, int position)
{
    const auto slash = path.find_last_of("/\\");
    const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
    std::string name = keyword::Upper(path.substr(start));
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, "_ZOOM%d", position);
    auto at = name.find(".INR");
    if (at == std::string::npos) at = name.find_last_of('.');
    if (at == std::string::npos) at = name.size();
    name.insert(at, suffix);
    return path.substr(0, start) + name;
}

std::string OutputReplacesInputMessage(const std::string& inputPath)
{
    return "the output would replace the input file " + inputPath;
}
