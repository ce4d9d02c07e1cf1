/*
 * Paints a section drawing scaled to its widget, with the scale label and the caption on top in
 * the widget's font. Drawings of up to kPaintedAtOnce points are painted directly in paintEvent().
 * Larger ones are drawn into an image by a worker thread that paintEvent() starts, and the
 * finished image is handed back through the event loop, which triggers a repaint. Members are
 * touched on the GUI thread only; the worker shares just the constant drawing and the cancel flag.
 */
#include "gui/LensSection.h"

#include <QApplication>
#include <QPainter>
#include <QPointer>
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
    // Qt counts dashes in pen widths, so the lengths are divided by the width: "6 3" at width 1.5
    // becomes 4 and 2. A null or unreadable pattern leaves the line solid.
    if (style.m_dash && std::sscanf(style.m_dash, "%lf %lf", &dash, &gap) == 2)
        pen.setDashPattern({dash / style.m_width, gap / style.m_width});
    return pen;
}

// The drawing's lines in `figure`, scale pixels to a drawing unit; stops
// early when told to.
void PaintLines(QPainter& painter, const SectionDrawing& drawing, const QRectF& figure, double scale,
                const std::atomic<bool>* stop = nullptr)
{
    painter.setRenderHint(QPainter::Antialiasing);
    // What reaches past the drawing (the axis) ends at its edge, as in the SVG file.
    painter.setClipRect(figure);
    QPolygonF points;
    for (const SectionDrawing::Line& line : drawing.m_lines) {
        // Looked at once per line, so a stop takes effect after the line in hand. Relaxed order is
        // enough, as the flag guards no other data.
        if (stop && stop->load(std::memory_order_relaxed)) return;
        painter.setPen(PenFor(line.m_stroke));
        points.clear();
        for (const auto& p : line.m_points) points << QPointF(figure.left() + p[0] * scale, figure.top() + p[1] * scale);
        painter.drawPolyline(points);
    }
    // The caller's painter goes on to draw labels that may lie outside the figure.
    painter.setClipping(false);
}

}  // namespace

SectionView::SectionView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SectionView"));
    setMinimumSize(160, 100);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

// The thread has to be joined first, since destroying a joinable std::thread ends the process.
SectionView::~SectionView() { StopRender(); }

void SectionView::SetDrawing(SectionDrawing drawing)
{
    StopRender();
    m_rendered = QImage();
    // Counted before the move below takes the lines out of `drawing`.
    m_points = SectionPoints(drawing);
    m_drawing = std::make_shared<const SectionDrawing>(std::move(drawing));
    m_caption = m_drawing->m_lines.empty() ? QString() : Text(m_drawing->m_caption.m_text);
    update();
}

// Cancels and waits for the worker; harmless when none runs. The join alone would not do: a
// finished image may already be queued, and the raised count is what makes its delivery drop it.
void SectionView::StopRender()
{
    ++m_renderScan;  // what is still under way is not shown
    if (m_cancel) m_cancel->store(true);
    if (m_render.joinable()) m_render.join();
    m_rendering = false;
}

bool SectionView::RenderPending() const
{
    return HasDrawing() && m_points > kPaintedAtOnce && (m_rendering || m_rendered.size() != DrawingRect().size().toSize());
}

// Everything the worker needs is captured by value, so it never reads the view's members.
// StopRender() comes first because assigning to a joinable std::thread ends the process.
void SectionView::StartRender(QSize size, double scale)
{
    StopRender();
    const int scan = m_renderScan;
    m_rendering = true;
    m_cancel = std::make_shared<std::atomic<bool>>(false);
    QPointer<SectionView> self(this);
    m_render = std::thread([self, scan, size, scale, drawing = m_drawing, cancel = m_cancel] {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        {
            // The inner scope ends the painter before the image is moved away.
            QPainter painter(&image);
            PaintLines(painter, *drawing, QRectF(QPointF(0.0, 0.0), QSizeF(size)), scale, cancel.get());
        }
        if (cancel->load()) return;
        // Queued to the application object, so the members are changed on the GUI thread. If this
        // render was number 4 and SetDrawing() has since raised the count to 5, the image is
        // dropped.
        QMetaObject::invokeMethod(
            qApp,
            [self, scan, image = std::move(image)] {
                if (self.isNull() || scan != self->m_renderScan) return;
                self->m_rendering = false;
                self->m_rendered = image;
                self->update();
            },
            Qt::QueuedConnection);
    });
}

bool SectionView::HasDrawing() const { return m_drawing && !m_drawing->m_lines.empty(); }

QSize SectionView::sizeHint() const { return {320, 200}; }

int SectionView::CaptionHeight() const
{
    if (m_caption.isEmpty()) return 0;
    // The height of 10000 is only ample room; the width decides where the caption wraps.
    return fontMetrics().boundingRect(QRect(0, 0, width(), 10000), Qt::TextWordWrap, m_caption).height() + kCaptionGap;
}

QRectF SectionView::DrawingRect() const
{
    if (!m_drawing) return {};
    const SectionPlacement place = PlaceSection(*m_drawing, width(), height(), CaptionHeight());
    return {place.m_left, place.m_top, place.m_width, place.m_height};
}

void SectionView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRectF figure = DrawingRect();
    painter.fillRect(figure, Qt::white);
    if (!HasDrawing()) return;
    const double scale = PlaceSection(*m_drawing, width(), height(), CaptionHeight()).m_scale;
    const auto at = [&](const std::array<double, 2>& p) {
        return QPointF(figure.left() + p[0] * scale, figure.top() + p[1] * scale);
    };
    if (m_points <= kPaintedAtOnce) {
        PaintLines(painter, *m_drawing, figure, scale);
    } else {
        // Until the picture for this size is there, the last one stretched.
        if (!m_rendered.isNull()) painter.drawImage(figure, m_rendered);
        // A resize during a render does not restart it. The old-sized image arrives, causes a
        // repaint, and the sizes are compared again here, which starts the render for the new
        // size.
        if (m_rendered.size() != figure.size().toSize() && !m_rendering) StartRender(figure.size().toSize(), scale);
    }
    // The labels in the widget's own font, however small the drawing.
    painter.setPen(Qt::black);
    const SectionDrawing::Label& scaleLabel = m_drawing->m_scaleLabel;
    const QPointF barEnd = at({scaleLabel.m_x, scaleLabel.m_y});
    // The baseline sits 4 drawing units above the bar's end, lowered by part of the ascent: at
    // scale 2 with an ascent of 10, 8 pixels up and 4 down.
    painter.drawText(QPointF(barEnd.x(), barEnd.y() - 4.0 * scale + fontMetrics().ascent() / 2.5),
                     Text(scaleLabel.m_text));
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(QRectF(0, figure.bottom() + kCaptionGap, width(), CaptionHeight()),
                     Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, m_caption);
}
