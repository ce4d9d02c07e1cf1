#include "gui/LensSection.h"

#include <QByteArray>
#include <QPainter>
#include <QSvgRenderer>
#include <cmath>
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

std::string SectionOfFile(const std::string& path, const ReadingContext& counts,
                          const std::shared_ptr<SharedGlassTable>& glassTable)
{
    TranslationRequest options;
    options.m_inputPath = path;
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
    return DrawSection(view, trace, caption);
}

namespace {

constexpr int kCaptionGap = 4;

QString Unescaped(QString text)
{
    text.replace(QLatin1String("&lt;"), QLatin1String("<"));
    text.replace(QLatin1String("&gt;"), QLatin1String(">"));
    text.replace(QLatin1String("&quot;"), QLatin1String("\""));
    text.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return text;
}

}  // namespace

SectionView::SectionView(QWidget* parent) : QWidget(parent), m_renderer(new QSvgRenderer(this))
{
    setObjectName(QStringLiteral("SectionView"));
    setMinimumSize(160, 120);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

SectionView::~SectionView() = default;

void SectionView::SetDrawing(const std::string& svg)
{
    QString text = QString::fromUtf8(svg.data(), static_cast<qsizetype>(svg.size()));
    // The caption line is drawn by the view in its own font: at the size of
    // the panel the drawing's text would be a few pixels high.
    m_caption.clear();
    const qsizetype start = text.lastIndexOf(QLatin1String("<text"));
    const qsizetype open = start < 0 ? -1 : text.indexOf(QLatin1Char('>'), start);
    const qsizetype close = open < 0 ? -1 : text.indexOf(QLatin1String("</text>"), open);
    if (close > 0) {
        m_caption = Unescaped(text.mid(open + 1, close - open - 1));
        text.remove(start, close + 7 - start);
    }
    if (text.isEmpty() || !m_renderer->load(text.toUtf8())) {
        m_renderer->load(QByteArray());
        m_caption.clear();
    }
    updateGeometry();
    update();
}

bool SectionView::HasDrawing() const { return m_renderer->isValid(); }

double SectionView::Aspect() const
{
    const QSizeF size = m_renderer->isValid() ? QSizeF(m_renderer->defaultSize()) : QSizeF();
    return size.isEmpty() ? 0.75 : size.height() / size.width();
}

int SectionView::heightForWidth(int width) const
{
    const QRectF drawing(0, 0, width, width * Aspect());
    return static_cast<int>(std::ceil(drawing.height() + CaptionRect(drawing).height())) + kCaptionGap;
}

QSize SectionView::sizeHint() const { return {320, heightForWidth(320)}; }

QRectF SectionView::CaptionRect(const QRectF& drawing) const
{
    if (m_caption.isEmpty()) return {drawing.left(), drawing.bottom(), drawing.width(), 0};
    const QRect bounds = fontMetrics().boundingRect(QRect(0, 0, static_cast<int>(drawing.width()), 10000),
                                                    Qt::TextWordWrap, m_caption);
    return {drawing.left(), drawing.bottom() + kCaptionGap, drawing.width(), static_cast<qreal>(bounds.height())};
}

QRectF SectionView::DrawingRect() const
{
    // The whole width, unless the view is too short for it and its caption.
    QRectF drawing(0, 0, width(), width() * Aspect());
    const double room = height() - CaptionRect(drawing).height() - kCaptionGap;
    if (drawing.height() > room && room > 0) {
        const double w = room / Aspect();
        drawing = QRectF((width() - w) / 2, 0, w, room);
    }
    return drawing;
}

void SectionView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRectF drawing = DrawingRect();
    painter.fillRect(drawing, Qt::white);
    if (!m_renderer->isValid()) return;
    m_renderer->render(&painter, drawing);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(CaptionRect(drawing), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, m_caption);
}
