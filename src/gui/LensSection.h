#pragma once

#include <QWidget>
#include <string>

#include "frontend/Step1Section.h"

// Paints the section drawing as large as its panel allows, keeping its
// proportions, with its labels in the widget's own font (the caption under
// it, wrapped), so that they stay readable however small the drawing.
class SectionView : public QWidget {
public:
    explicit SectionView(QWidget* parent = nullptr);
    ~SectionView() override;

    // A drawing without lines clears the view.
    void SetDrawing(const SectionDrawing& drawing);
    bool HasDrawing() const;
    const QString& Caption() const { return m_caption; }
    // Where the drawing is painted in the view as it is now.
    QRectF DrawingRect() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(class QPaintEvent* event) override;

private:
    int CaptionHeight() const;

    SectionDrawing m_drawing;
    QString m_caption;
};
