// Pictures of the three wizard steps and the two prompts for the README:
//   seq2inr_screenshots OUTPUT_DIR LENS.seq
// Run under a real X server (Xvfb) with a window manager, so that fonts,
// style and window frames are those of a desktop.

#include <QApplication>
#include <QPainter>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <cstdio>

#include "entry/Translate.h"
#include "gui/CApertDlg.h"
#include "gui/CCODEVPage.h"
#include "gui/CCPCDlg.h"
#include "gui/CDriverSheet.h"

namespace {

// The window as it stands on the screen, with the frame and title bar its
// window manager gives it; without one, a plain title bar is drawn above it.
bool Save(QWidget& window, const QString& path, bool maximised = false)
{
    if (maximised)
        window.showMaximized();
    else
        window.showNormal();
    window.raise();
    window.activateWindow();
    (void)QTest::qWaitForWindowExposed(&window);
    // The window manager frames, places and (when asked) maximises it.
    const auto framed = [&window] {
        const QRect frame = window.frameGeometry(), inside = window.geometry();
        return frame.width() > inside.width() && frame.height() > inside.height() && frame.contains(inside);
    };
    const QSize screen = window.screen()->availableGeometry().size();
    (void)QTest::qWaitFor([&] { return framed() && (!maximised || window.frameGeometry().size() == screen); }, 3000);
    QTest::qWait(300);
    QApplication::processEvents();
    const QRect frame = window.frameGeometry();
    QImage image;
    if (framed()) {
        image = window.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()).toImage();
    } else {
        const QPixmap content = window.grab();
        const int bar = 30;
        image = QImage(content.width(), content.height() + bar, QImage::Format_RGB32);
        image.fill(QColor(60, 63, 68));
        QPainter painter(&image);
        painter.drawPixmap(0, bar, content);
        QFont font = painter.font();
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(QRect(10, 0, image.width() - 20, bar), Qt::AlignVCenter | Qt::AlignLeft, window.windowTitle());
    }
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
    sheet.m_step1->WaitForScan();
    // Each step at the wizard's own size and maximised.
    for (int step = 1; step <= 3; ++step) {
        if (step > 1) sheet.next();
        ok &= Save(sheet, dir + QStringLiteral("/wizard-step%1.png").arg(step));
        ok &= Save(sheet, dir + QStringLiteral("/wizard-step%1-maximised.png").arg(step), true);
    }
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
