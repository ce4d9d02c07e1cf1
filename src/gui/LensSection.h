#pragma once

#include <QWidget>
#include <string>

#include "seqread/ReadingContext.h"

class QSvgRenderer;

// The section drawing of a sequence file as step 1 shows it: its first zoom
// position, placed as the INR file places it, with every surface that has no
// aperture sized to the paraxial beam. Asks nothing and says nothing; empty
// when the file holds no lens.
std::string SectionOfFile(const std::string& path, const ReadingContext& counts, const std::string& glassDataPath);

// Shows an SVG drawing scaled to fit, keeping its proportions.
class SectionView : public QWidget {
public:
    explicit SectionView(QWidget* parent = nullptr);
    ~SectionView() override;

    // An empty or unreadable drawing clears the view.
    void SetDrawing(const std::string& svg);
    bool HasDrawing() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(class QPaintEvent* event) override;

private:
    QSvgRenderer* m_renderer;
};
