#include "gui/LensSection.h"

#include <QByteArray>
#include <QPainter>
#include <QSvgRenderer>
#include <filesystem>

#include "entry/TranslationDriver.h"
#include "entry/TranslationOptions.h"
#include "optics/GlassCatalog.h"
#include "optics/LensInfo.h"
#include "optics/LensView.h"
#include "optics/MediumIndex.h"
#include "optics/ParaxialTrace.h"
#include "optics/SectionPlot.h"
#include "platform/ScriptedUi.h"
#include "seqread/SequenceReader.h"

std::string SectionOfFile(const std::string& path, const ReadingContext& counts, const std::string& glassDataPath)
{
    TranslationOptions options;
    options.m_inputPath = path;
    options.m_promptApertures = 0;
    options.m_estimateApertures = 1;
    options.m_glassDataPath = glassDataPath;
    // The pre-scan has told the user about the file; a picture adds no messages.
    ScriptedUi quiet;
    TranslationDriver driver(options, counts, quiet);
    if (driver.ReadInput() != TranslationDriver::ReadOutcome::kRead) return {};
    const Lens& lens = driver.GetLens();
    const int position = lens.m_zoomLines.empty() || driver.ZoomCount() <= 1 ? 0 : 1;
    driver.PreparePosition(position);
    if (quiet.Aborted()) return {};

    SystemApertureStatements apertures;
    {
        SequenceReader reader(quiet);
        if (reader.Open(path)) apertures = ScanSystemApertures(reader);
    }
    GlassCatalog catalog;
    std::string error;
    const bool haveCatalog = !glassDataPath.empty() && catalog.Load(glassDataPath, error);
    const OpticalLens view = ViewOfLens(lens, apertures, position);
    MediumIndex media(haveCatalog ? &catalog : nullptr, view.m_listedMedia);
    const ParaxialTrace trace = TraceParaxial(view, media);
    std::string caption = std::filesystem::path(path).filename().string();
    if (position != 0) caption += ", zoom position 1";
    if (trace.m_ok)
        caption += ", EFL " + FormatLength(trace.m_firstOrder.m_efl) + ", f/" + FormatLength(trace.m_firstOrder.m_fNumber);
    return DrawSection(view, trace, caption);
}

SectionView::SectionView(QWidget* parent) : QWidget(parent), m_renderer(new QSvgRenderer(this))
{
    setObjectName(QStringLiteral("SectionView"));
    setMinimumSize(160, 120);
}

SectionView::~SectionView() = default;

void SectionView::SetDrawing(const std::string& svg)
{
    if (svg.empty() || !m_renderer->load(QByteArray(svg.data(), static_cast<qsizetype>(svg.size()))))
        m_renderer->load(QByteArray());
    update();
}

bool SectionView::HasDrawing() const { return m_renderer->isValid(); }

QSize SectionView::sizeHint() const { return {320, 240}; }

void SectionView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (!m_renderer->isValid()) return;
    QSizeF size = m_renderer->defaultSize();
    if (size.isEmpty()) size = QSizeF(4, 3);
    size.scale(QSizeF(width(), height()), Qt::KeepAspectRatio);
    const QRectF target((width() - size.width()) / 2, (height() - size.height()) / 2, size.width(), size.height());
    m_renderer->render(&painter, target);
}
