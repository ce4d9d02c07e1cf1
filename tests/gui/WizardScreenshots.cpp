// Pictures of the three wizard steps and the two prompts for the README:
//   seq2inr_screenshots OUTPUT_DIR LENS.seq
// Run under a real X server (Xvfb) so that fonts and style are those of a desktop.

#include <QApplication>
#include <QPainter>
#include <QRadioButton>
#include <QTest>
#include <cstdio>

#include "entry/Translate.h"
#include "gui/CApertDlg.h"
#include "gui/CCPCDlg.h"
#include "gui/CDriverSheet.h"

namespace {

// The window with a plain title bar drawn above it, as there is no window manager.
bool Save(QWidget& window, const QString& path)
{
    window.show();
    window.raise();
    QApplication::processEvents();
    QTest::qWait(50);
    const QPixmap content = window.grab();
    const int bar = 30;
    QImage image(content.width(), content.height() + bar, QImage::Format_RGB32);
    image.fill(QColor(60, 63, 68));
    QPainter painter(&image);
    painter.drawPixmap(0, bar, content);
    QFont font = painter.font();
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(10, 0, image.width() - 20, bar), Qt::AlignVCenter | Qt::AlignLeft, window.windowTitle());
    painter.end();
    const bool ok = image.save(path);
    std::printf("%s %s\n", ok ? "wrote" : "could not write", qPrintable(path));
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: seq2inr_screenshots OUTPUT_DIR LENS.seq\n");
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    bool ok = true;

    HostState host;
    CDriverSheet sheet(host, QString(), nullptr, argv[2]);
    ok &= Save(sheet, dir + "/wizard-step1.png");
    sheet.next();
    ok &= Save(sheet, dir + "/wizard-step2.png");
    sheet.next();
    ok &= Save(sheet, dir + "/wizard-step3.png");
    sheet.hide();

    ApertureRequest request;
    request.m_surfaceNumber = 4;
    request.m_label = "TELESCOPE";
    request.m_askedIndex = 3;
    request.m_askedCount = 11;
    request.m_estimate = 35.74;
    CApertDlg aperture(request);
    aperture.m_types[1]->setChecked(true);
    ok &= Save(aperture, dir + "/prompt-aperture.png");
    CCPCDlg cpc(7, 100);
    ok &= Save(cpc, dir + "/prompt-cpc.png");
    return ok ? 0 : 1;
}
