#include "gui/LensSection.h"

#include <QPainter>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "entry/TranslationDriver.h"
#include "optics/GlassCatalog.h"
#include "optics/LensInfo.h"
#include "optics/LensView.h"
#include "optics/MediumIndex.h"
#include "optics/ParaxialTrace.h"
#include "optics/SectionPlot.h"
#include "platform/ScriptedUi.h"
#include "prepare/TranslationRequest.h"

SectionDrawing SectionModelOfFile(const std::string& path, const ReadingContext& counts, const std::string& glassDataPath,
                                  std::shared_ptr<const std::string> text)
{
    return SectionModelOfFile(path, counts, std::make_shared<SharedGlassTable>(glassDataPath), std::move(text));
}

SectionDrawing SectionModelOfFile(const std::string& path, const ReadingContext& counts,
                                  const std::shared_ptr<SharedGlassTable>& glassTable,
                                  std::shared_ptr<const std::string> text)
{
    TranslationRequest options;
    options.m_inputPath = path;
    options.m_inputText = std::move(text);
    options.m_promptApertures = 0;
    options.m_estimateApertures = 1;
    if (glassTable) options.m_glassDataPath = glassTable->Path();
    options.m_glassTable = glassTable;
    // The pre-scan has told the user about the file; a picture adds no messages.
    ScriptedUi quiet;
    TranslationDriver driver(options, counts, quiet);
    if (driver.ReadInput() != TranslationDriver::ReadOutcome::kRead) return {};
    const Lens& lens = driver.GetLens();
    const int position = lens.m_zoomLines.empty() || driver.ZoomCount() <= 1 ? 0 : 1;
    driver.PreparePosition(position);
    if (quiet.Aborted()) return {};

    const SystemApertureStatements apertures = SystemAperturesOf(lens);
    const OpticalLens view = ViewOfLens(lens, apertures, position);
    MediumIndex media(glassTable ? glassTable->Get() : nullptr, view.m_listedMedia);
    const ParaxialTrace trace = TraceParaxial(view, media);
    std::string caption = std::filesystem::path(path).filename().string();
    if (position != 0) caption += ", zoom position 1";
    if (trace.m_ok)
        caption += ", EFL " + FormatLength(trace.m_firstOrder.m_efl) + ", f/" + FormatLength(trace.m_firstOrder.m_fNumber);
    return SectionModel(view, trace, caption);
}

std::string SectionOfFile(const std::string& path, const ReadingContext& counts, const std::string& glassDataPath)
{
    const SectionDrawing drawing = SectionModelOfFile(path, counts, glassDataPath);
    return drawing.m_lines.empty() ? std::string() : SectionSvg(drawing);
}

namespace {

constexpr int kCaptionGap = 4;
// Below the lens, the scale bar's row of the drawing.
constexpr double kBarRow = 24.0;

QString Text(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QPen PenFor(SectionDrawing::Stroke stroke)
{
    const SectionStroke& style = StrokeStyle(stroke);
    // Widths in pixels whatever the scale, so that thin lines stay visible.
    QPen pen(QColor::fromRgb(style.m_rgb), style.m_width);
    pen.setCosmetic(true);
    double dash = 0.0, gap = 0.0;
    if (style.m_dash && std::sscanf(style.m_dash, "%lf %lf", &dash, &gap) == 2)
        pen.setDashPattern({dash / style.m_width, gap / style.m_width});
    return pen;
}

}  // namespace

SectionView::SectionView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SectionView"));
    setMinimumSize(160, 100);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

SectionView::~SectionView() = default;

void SectionView::SetDrawing(const SectionDrawing& drawing)
{
    m_drawing = drawing;
    m_caption = m_drawing.m_lines.empty() ? QString() : Text(m_drawing.m_caption.m_text);
    update();
}

bool SectionView::HasDrawing() const { return !m_drawing.m_lines.empty(); }

QSize SectionView::sizeHint() const { return {320, 200}; }

int SectionView::CaptionHeight() const
{
    if (m_caption.isEmpty()) return 0;
    return fontMetrics().boundingRect(QRect(0, 0, width(), 10000), Qt::TextWordWrap, m_caption).height() + kCaptionGap;
}

QRectF SectionView::DrawingRect() const
{
    // As large as the panel allows, in the drawing's proportions, over the caption.
    const double w = m_drawing.m_width, h = m_drawing.m_captionTop + kBarRow;
    const double roomW = width(), roomH = std::max(0, height() - CaptionHeight());
    if (!(w > 0.0) || !(h > 0.0)) return {0, 0, roomW, roomH};
    const double scale = std::min(roomW / w, roomH / h);
    return {(roomW - w * scale) / 2, (roomH - h * scale) / 2, w * scale, h * scale};
}

void SectionView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRectF figure = DrawingRect();
    painter.fillRect(figure, Qt::white);
    if (!HasDrawing()) return;
    painter.setRenderHint(QPainter::Antialiasing);
    const double scale = figure.width() / m_drawing.m_width;
    const auto at = [&](const std::array<double, 2>& p) {
        return QPointF(figure.left() + p[0] * scale, figure.top() + p[1] * scale);
    };
    for (const SectionDrawing::Line& line : m_drawing.m_lines) {
        painter.setPen(PenFor(line.m_stroke));
        QPolygonF points;
        for (const auto& p : line.m_points) points << at(p);
        painter.drawPolyline(points);
    }
    // The labels in the widget's own font, however small the drawing.
    painter.setPen(Qt::black);
    const SectionDrawing::Label& scaleLabel = m_drawing.m_scaleLabel;
    const QPointF barEnd = at({scaleLabel.m_x, scaleLabel.m_y});
    painter.drawText(QPointF(barEnd.x(), barEnd.y() - 4.0 * scale + fontMetrics().ascent() / 2.5),
                     Text(scaleLabel.m_text));
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(QRectF(0, figure.bottom() + kCaptionGap, width(), CaptionHeight()),
                     Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, m_caption);
}
