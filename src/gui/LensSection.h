#pragma once

#include <QWidget>
#include <memory>
#include <string>

#include "seqread/ReadingContext.h"

class QSvgRenderer;
class SharedGlassTable;

// The section drawing of a sequence file as step 1 shows it: its first zoom
// position, placed as the INR file places it, with every surface that has no
// aperture sized to the paraxial beam. Asks nothing and says nothing; empty
// when the file holds no lens.
std::string SectionOfFile(const std::string& path, const ReadingContext& counts,
                          const std::shared_ptr<SharedGlassTable>& glassTable);

// Shows the section drawing across the whole width it is given, keeping its
// proportions, with the drawing's caption (its last text) under it in the
// widget's own font, so that it stays readable however small the drawing.
class SectionView : public QWidget {
public:
    explicit SectionView(QWidget* parent = nullptr);
    ~SectionView() override;

    // An empty or unreadable drawing clears the view.
    void SetDrawing(const std::string& svg);
    bool HasDrawing() const;
    const QString& Caption() const { return m_caption; }
    // Where the drawing is painted in the view as it is now.
    QRectF DrawingRect() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(class QPaintEvent* event) override;

private:
    QRectF CaptionRect(const QRectF& drawing) const;
    double Aspect() const;  // height over width of the drawing

    QSvgRenderer* m_renderer;
    QString m_caption;
};
