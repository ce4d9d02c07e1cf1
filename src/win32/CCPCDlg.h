#pragma once

#include <windows.h>

// The sampling prompt for an SPS CPC surface.
class CCPCDlg {
public:
    CCPCDlg(int surfaceNumber, int edgePoints) : m_surfaceNumber(surfaceNumber), m_edgePoints(edgePoints) {}

    // Modal; true after OK with a whole number from 10 to 1000000.
    bool Run(HWND owner);

    int m_surfaceNumber;
    int m_edgePoints;

private:
    static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
};
