#pragma once

#include <QWidget>
#include <memory>
#include <string>

#include "optics/SectionPlot.h"
#include "seqread/ReadingContext.h"

class SharedGlassTable;

// The section drawing of a sequence file as step 1 shows it: its first zoom
// position, placed as the INR file places it, with every surface that has no
// aperture sized to the paraxial beam. Asks nothing and says nothing; no
// lines when the file holds no lens.
// text: the file's bytes as step 1 read them (none: the file is read).
SectionDrawing SectionModelOfFile(const std::string& path, const ReadingContext& counts,
                                  const std::string& glassDataPath,
                                  std::shared_ptr<const std::string> text = nullptr);
// The same with the session's glass table (none: without catalog glasses).
SectionDrawing SectionModelOfFile(const std::string& path, const ReadingContext& counts,
                                  const std::shared_ptr<SharedGlassTable>& glassTable,
                                  std::shared_ptr<const std::string> text = nullptr);
// The same as an SVG file's text; empty when the file holds no lens.
std::string SectionOfFile(const std::string& path, const ReadingContext& counts, const std::string& glassDataPath);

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
