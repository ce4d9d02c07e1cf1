#pragma once

#include <QImage>
#include <QWidget>
#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "frontend/Step1Section.h"

// Paints the section drawing as large as its panel allows, keeping its
// proportions, with its labels in the widget's own font (the caption under
// it, wrapped), so that they stay readable however small the drawing. A
// drawing of many points (a long lens) is rendered off the event loop, at
// the panel's size, and shown when ready.
class SectionView : public QWidget {
public:
    // The most points painted at once on the event loop.
    static constexpr std::size_t kPaintedAtOnce = kSectionPointsPaintedAtOnce;

    explicit SectionView(QWidget* parent = nullptr);
    ~SectionView() override;

    // A drawing without lines clears the view.
    void SetDrawing(SectionDrawing drawing);
    bool HasDrawing() const;
    // A large drawing whose picture for the panel's size is not there yet.
    bool RenderPending() const;
    const QString& Caption() const { return m_caption; }
    // Where the drawing is painted in the view as it is now.
    QRectF DrawingRect() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(class QPaintEvent* event) override;

private:
    int CaptionHeight() const;
    void StartRender(QSize size, double scale);
    void StopRender();

    std::shared_ptr<const SectionDrawing> m_drawing;  // shared with the rendering thread
    std::size_t m_points = 0;
    QString m_caption;
    QImage m_rendered;  // the large drawing's lines at the size it was rendered for
    int m_renderScan = 0;
    bool m_rendering = false;
    std::thread m_render;
    std::shared_ptr<std::atomic<bool>> m_cancel;
};
