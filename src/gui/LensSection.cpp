#include "gui/LensSection.h"

#include <QPainter>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <cstdio>


namespace {

constexpr int kCaptionGap = 4;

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
    const SectionPlacement place = PlaceSection(m_drawing, width(), height(), CaptionHeight());
    return {place.m_left, place.m_top, place.m_width, place.m_height};
}

void SectionView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRectF figure = DrawingRect();
    painter.fillRect(figure, Qt::white);
    if (!HasDrawing()) return;
    painter.setRenderHint(QPainter::Antialiasing);
    const double scale = PlaceSection(m_drawing, width(), height(), CaptionHeight()).m_scale;
    const auto at = [&](const std::array<double, 2>& p) {
        return QPointF(figure.left() + p[0] * scale, figure.top() + p[1] * scale);
    };
    // What reaches past the drawing (the axis) ends at its edge, as in the SVG file.
    painter.setClipRect(figure);
    for (const SectionDrawing::Line& line : m_drawing.m_lines) {
        painter.setPen(PenFor(line.m_stroke));
        QPolygonF points;
        for (const auto& p : line.m_points) points << at(p);
        painter.drawPolyline(points);
    }
    painter.setClipping(false);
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
