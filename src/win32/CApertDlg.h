#pragma once

#include <windows.h>

#include "platform/UserInterface.h"

// The aperture prompt for a surface without an aperture.
class CApertDlg {
public:
    explicit CApertDlg(const ApertureRequest& request) : m_values(request) {}

    // Modal; true after OK with values that passed the checks. Closing the
    // window or Escape leaves the values alone and gives false.
    bool Run(HWND owner);

    ApertureRequest m_values;

private:
    static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void OnInitDialog(HWND window);
    void ChooseType(HWND window, int type);
    bool TakeValues(HWND window);
};
