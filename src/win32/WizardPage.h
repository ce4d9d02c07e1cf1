#pragma once

#include <windows.h>
#include <commctrl.h>

class CDriverSheet;

// One page of the wizard sheet: its dialog resource, and the events of the
// sheet (activation, Next, Finish, Help) turned into calls.
class WizardPage {
public:
    WizardPage(CDriverSheet& sheet, int dialogId, int index) : m_sheet(sheet), m_dialogId(dialogId), m_index(index) {}
    virtual ~WizardPage() = default;
    WizardPage(const WizardPage&) = delete;
    WizardPage& operator=(const WizardPage&) = delete;

    // The page as the property sheet takes it.
    void Describe(PROPSHEETPAGEW& page);

    CDriverSheet& m_sheet;
    HWND m_window = nullptr;

protected:
    virtual void OnInitDialog() {}
    virtual void OnCommand(int /*id*/, int /*code*/) {}
    virtual void OnSetActive() {}
    // Next and Finish: false keeps the page.
    virtual bool OnWizardNext() { return true; }
    virtual bool OnWizardFinish() { return true; }
    virtual bool OnDrawItem(const DRAWITEMSTRUCT& /*item*/) { return false; }
    // A control's notification other than the sheet's; true when handled, with its result.
    virtual bool OnControlNotify(NMHDR& /*header*/, LRESULT& /*result*/) { return false; }
    virtual void OnDeferred() {}
    // Asks for OnDeferred once the window is shown and its messages run.
    void Defer() { PostMessageW(m_window, WM_APP, 0, 0); }
    // Work done beside the event loop, told with PostWorkDone from its thread.
    virtual void OnWorkDone(int /*kind*/, int /*job*/) {}
    static void PostWorkDone(HWND window, int kind, int job) { PostMessageW(window, WM_APP + 1, kind, job); }

private:
    static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR OnNotify(NMHDR& header);

    int m_dialogId;
    int m_index;
};
