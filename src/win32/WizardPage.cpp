/*
 * Connects a page object to its property sheet dialog. Describe() puts the object's address into
 * the page description, WM_INITDIALOG moves it into the window's user data, and from then on
 * DialogProc() turns messages into calls on that object. It must therefore outlive its window.
 */
#include "win32/WizardPage.h"

#include "win32/CDriverSheet.h"
#include "win32/Win32Ui.h"

void WizardPage::Describe(PROPSHEETPAGEW& page)
{
    page = {};
    page.dwSize = sizeof page;
    page.dwFlags = PSP_HASHELP;
    // The templates lie in the module this code is linked into, which inside a host is not the
    // program.
    page.hInstance = OwnModule();
    page.pszTemplate = MAKEINTRESOURCEW(m_dialogId);
    page.pfnDlgProc = &DialogProc;
    page.lParam = reinterpret_cast<LPARAM>(this);
}

INT_PTR WizardPage::OnNotify(NMHDR& header)
{
    LONG_PTR result = 0;
    switch (header.code) {
    case PSN_SETACTIVE:
        m_sheet.Activated(m_index);
        OnSetActive();
        break;
    case PSN_WIZNEXT:
        // -1 keeps the current page; 0 lets the sheet move on.
        result = OnWizardNext() ? 0 : -1;
        break;
    case PSN_WIZFINISH:
        // Nonzero keeps the wizard open.
        if (OnWizardFinish())
            m_sheet.m_finished = true;
        else
            result = TRUE;
        break;
    case PSN_HELP:
        m_sheet.OnHelp(m_index);
        break;
    default: {
        LRESULT handled = 0;
        if (!OnControlNotify(header, handled)) return FALSE;
        result = handled;
        break;
    }
    }
    // A dialog procedure's return value only says that the message was handled, so the answer
    // itself goes through DWLP_MSGRESULT.
    SetWindowLongPtrW(m_window, DWLP_MSGRESULT, result);
    return TRUE;
}

INT_PTR CALLBACK WizardPage::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        auto* self = reinterpret_cast<WizardPage*>(reinterpret_cast<const PROPSHEETPAGEW*>(lParam)->lParam);
        SetWindowLongPtrW(window, DWLP_USER, reinterpret_cast<LONG_PTR>(self));
        self->m_window = window;
        self->m_sheet.Attach(GetParent(window));
        self->OnInitDialog();
        return TRUE;
    }
    auto* self = reinterpret_cast<WizardPage*>(GetWindowLongPtrW(window, DWLP_USER));
    // Some messages, such as WM_SETFONT, arrive before WM_INITDIALOG has stored the object.
    if (self == nullptr) return FALSE;
    switch (message) {
    case WM_COMMAND:
        self->OnCommand(LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    case WM_NOTIFY:
        return self->OnNotify(*reinterpret_cast<NMHDR*>(lParam));
    case WM_DRAWITEM:
        return self->OnDrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    case WM_APP:
        self->OnDeferred();
        return TRUE;
    case WM_APP + 1:
        self->OnWorkDone(static_cast<int>(wParam), static_cast<int>(lParam));
        return TRUE;
    default:
        return FALSE;
    }
}
