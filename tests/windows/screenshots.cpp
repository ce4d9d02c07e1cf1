// Pictures of the Windows wizard's three steps and its two prompts:
//   seq2inr-win32-screenshots OUTPUT_DIR LENS.seq
// Run under Wine on an X server (Xvfb). Each window is copied from the
// screen into OUTPUT_DIR as a BMP file (scripts/bmp-to-png.py makes PNG
// files of them).

#include <windows.h>

#include <cstdio>
#include <string>
#include <thread>

#include "WizardDriver.h"
#include "entry/Conversion.h"
#include "win32/Win32Ui.h"
#include "win32/WizardRunner.h"

static int g_failed = 0;

void Check(bool ok, const std::string& what)
{
    if (ok) return;
    ++g_failed;
    std::printf("FAILED: %s\n", what.c_str());
    std::fflush(stdout);
}

namespace {

// The window as it stands on the screen, frame and caption included.
bool Capture(HWND window, const std::wstring& path)
{
    SetForegroundWindow(window);
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
    Sleep(400);  // the window's thread paints
    RECT r;
    GetWindowRect(window, &r);
    const int width = r.right - r.left, height = r.bottom - r.top;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;  // bottom-up, as BMP files keep rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const HDC screen = GetDC(nullptr);
    const HDC memory = CreateCompatibleDC(screen);
    const HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, r.left, r.top, SRCCOPY);
    SelectObject(memory, old);
    const DWORD rowBytes = (static_cast<DWORD>(width) * 3 + 3) & ~3u;
    const DWORD imageBytes = rowBytes * static_cast<DWORD>(height);
    BITMAPFILEHEADER file = {};
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof file + sizeof info.bmiHeader;
    file.bfSize = file.bfOffBits + imageBytes;
    info.bmiHeader.biSizeImage = imageBytes;
    bool ok = false;
    const HANDLE out = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (out != INVALID_HANDLE_VALUE) {
        DWORD written = 0;
        ok = WriteFile(out, &file, sizeof file, &written, nullptr) &&
             WriteFile(out, &info.bmiHeader, sizeof info.bmiHeader, &written, nullptr) &&
             WriteFile(out, bits, imageBytes, &written, nullptr);
        CloseHandle(out);
    }
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    Check(ok, "writing " + Utf8(path));
    if (ok) std::printf("wrote %s\n", Utf8(path).c_str());
    return ok;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 3) {
        std::printf("usage: seq2inr-win32-screenshots OUTPUT_DIR LENS.seq\n");
        return 2;
    }
    const std::wstring dir = std::wstring(argv[1]) + L"\\";
    const std::string lens = Utf8(argv[2]);
    Driver driver(GetCurrentThreadId());

    std::thread user([&] {
        if (!driver.Step(1)) return;
        // The report and the drawing come once the wizard is on the screen;
        // the drawing's panel names it when it is there.
        driver.WaitFor([&] { return WindowText(GetDlgItem(driver.m_page, 7047)).empty() ? nullptr : kDone; }, "the drawing");
        Capture(driver.m_sheet, dir + L"wizard-win32-step1.bmp");
        driver.Press(PSBTN_NEXT);
        if (!driver.Step(2)) return;
        Capture(driver.m_sheet, dir + L"wizard-win32-step2.bmp");
        driver.Press(PSBTN_NEXT);
        if (!driver.Step(3)) return;
        Capture(driver.m_sheet, dir + L"wizard-win32-step3.bmp");
        driver.Press(PSBTN_CANCEL);
    });
    HostState host;
    RunConversionWizard(nullptr, host, lens);
    user.join();

    // The prompts as a translation shows them.
    Win32Ui ui;
    std::thread answer([&] {
        HWND prompt = driver.WaitFor([&] { return driver.Titled(L"Setting Aperture for CODE V Surface 4 (TELESCOPE)"); },
                                     "the aperture prompt");
        if (!prompt) return;
        Capture(prompt, dir + L"prompt-win32-aperture.bmp");
        driver.Click(prompt, IDOK);
        prompt = driver.WaitFor([&] { return driver.Titled(L"CPC Sampling for CODE V Surface 7"); }, "the CPC prompt");
        if (!prompt) return;
        Capture(prompt, dir + L"prompt-win32-cpc.bmp");
        driver.Click(prompt, IDOK);
    });
    ApertureRequest request;
    request.m_surfaceNumber = 4;
    request.m_label = "TELESCOPE";
    // As the Qt pictures show it: which of how many, and the rays' estimate.
    request.m_askedIndex = 3;
    request.m_askedCount = 11;
    request.m_estimate = 35.74;
    ui.AskAperture(request);
    int edgePoints = 100;
    ui.AskCpcEdgePoints(7, edgePoints);
    answer.join();
    return g_failed == 0 ? 0 : 1;
}
