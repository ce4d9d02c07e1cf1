#include "win32/CCODEVPage.h"

#include <commctrl.h>

#include <algorithm>

#include "entry/Translate.h"
#include "win32/CDriverSheet.h"
#include "win32/WideText.h"
#include "win32/WizardIds.h"
#include "frontend/PageRules.h"
#include "frontend/Step1Report.h"

namespace {

bool CanRead(const std::string& path)
{
    // A folder cannot be opened this way, which is what is wanted.
    const HANDLE file = CreateFileW(Widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    CloseHandle(file);
    return true;
}

RECT PlaceInParent(HWND control)
{
    RECT r;
    GetWindowRect(control, &r);
    MapWindowPoints(HWND_DESKTOP, GetParent(control), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

const wchar_t* const kColumnTitles[4] = {L"Surface", L"Command", L"Message", L"Explanation"};

}  // namespace

CCODEVPage::CCODEVPage(CDriverSheet& sheet) : WizardPage(sheet, IDD_STEP1, 0)
{
}

void CCODEVPage::OnInitDialog()
{
    const HWND list = GetDlgItem(m_window, IDC_REPORT);
    ListView_SetExtendedListViewStyle(list, LVS_EX_FULLROWSELECT | LVS_EX_LABELTIP);
    for (int c = 0; c < 4; ++c) {
        RECT width = {0, 0, kColumnChars[c] * 4, 8};  // four dialog units make one average character
        MapDialogRect(m_window, &width);
        LVCOLUMNW column = {};
        column.mask = LVCF_FMT | LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
        column.fmt = LVCFMT_LEFT;
        column.cx = width.right;
        column.pszText = const_cast<wchar_t*>(kColumnTitles[c]);
        column.iSubItem = c;
        ListView_InsertColumn(list, c, &column);
    }
    m_iconPlace = PlaceInParent(GetDlgItem(m_window, IDC_WARNING_ICON));
    m_textPlace = PlaceInParent(GetDlgItem(m_window, IDC_RECOMMENDATION));

    const std::string shown = StartStep1(*this, m_sheet.m_values, m_sheet.m_host, m_sheet.m_presetPath);
    if (m_sheet.m_host.m_inputFlag) {
        ShowWindow(GetDlgItem(m_window, IDC_SEQ_BROWSE), SW_HIDE);
        EnableWindow(GetDlgItem(m_window, IDC_SEQ_PATH), FALSE);
    }
    if (!shown.empty()) SetItemText(m_window, IDC_SEQ_PATH, shown);
    // Scanned once the wizard is on the screen, so that a long scan has a
    // window to stand in; what the scan says goes into the report.
    Defer();
}

void CCODEVPage::OnDeferred()
{
    PreScan();
}

void CCODEVPage::OnCommand(int id, int code)
{
    if (id == IDC_SEQ_BROWSE && code == BN_CLICKED) OnSelectFile();
}

void CCODEVPage::OnSetActive() {}

void CCODEVPage::OnSelectFile()
{
    const std::string path = m_sheet.m_chooseSequenceFile(m_sheet.m_window);
    if (path.empty()) return;
    m_sheet.SetInputFile(path);
    SetItemText(m_window, IDC_SEQ_PATH, path);
    m_prescanned = false;
    PreScan();
}

bool CCODEVPage::OnWizardNext()
{
    const std::string path = ItemText(m_window, IDC_SEQ_PATH);
    const Step1Decision d =
        LeaveStep1(path, !path.empty() && CanRead(path), *this, m_sheet.m_values);
    if (!d.m_message.empty()) {
        ShowTranslatorMessage(m_sheet.m_window, d.m_message);
        // The report then says why, for the path as typed.
        ShowReport(ReportForStep1(path, m_catalogDir, !m_sheet.m_host.m_inputFlag));
        SendMessageW(m_sheet.m_window, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(m_window, IDC_SEQ_PATH)), TRUE);
        return false;
    }
    if (d.m_leave) return true;
    PreScan();
    return false;
}

void CCODEVPage::ClearReport()
{
    ListView_DeleteAllItems(GetDlgItem(m_window, IDC_REPORT));
    m_rowCounter = 0;
}

void CCODEVPage::AddRow(const Step1Row& r)
{
    // A statement may run over several lines; the list shows one.
    std::string command = r.m_command;
    for (char& c : command)
        if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    const std::wstring cells[4] = {Widen(r.m_surface), Widen(command), Widen(r.m_message), Widen(r.m_explanation)};
    const HWND list = GetDlgItem(m_window, IDC_REPORT);
    LVITEMW item = {};
    item.mask = LVIF_TEXT;
    item.iItem = m_rowCounter;
    item.pszText = const_cast<wchar_t*>(cells[0].c_str());
    const int row = ListView_InsertItem(list, &item);
    for (int c = 1; c < 4; ++c) ListView_SetItemText(list, row, c, const_cast<wchar_t*>(cells[c].c_str()));
    ++m_rowCounter;
}

void CCODEVPage::ShowReport(const Step1Report& report)
{
    ClearReport();
    for (const Step1Row& r : report.m_rows) AddRow(r);
    FitColumns();
    ShowRecommendation(report.m_recommendation, report.m_warning);
}

void CCODEVPage::FitColumns()
{
    // Each column as wide as its widest text, its title included, and never
    // narrower than it starts.
    const HWND list = GetDlgItem(m_window, IDC_REPORT);
    const int rows = ListView_GetItemCount(list);
    for (int c = 0; c < 4; ++c) {
        RECT start = {0, 0, kColumnChars[c] * 4, 8};
        MapDialogRect(m_window, &start);
        int widest = ListView_GetStringWidth(list, kColumnTitles[c]);
        wchar_t text[1024];
        for (int r = 0; r < rows; ++r) {
            ListView_GetItemText(list, r, c, text, static_cast<int>(std::size(text)));
            widest = std::max(widest, ListView_GetStringWidth(list, text));
        }
        // Room for the margins a cell keeps on both sides.
        ListView_SetColumnWidth(list, c, std::max(static_cast<int>(start.right), widest + 16));
    }
}

void CCODEVPage::ShowRecommendation(const std::string& text, bool warning)
{
    const HWND icon = GetDlgItem(m_window, IDC_WARNING_ICON);
    const HWND label = GetDlgItem(m_window, IDC_RECOMMENDATION);
    SetItemText(m_window, IDC_RECOMMENDATION, text);
    ShowWindow(icon, warning ? SW_SHOW : SW_HIDE);
    // Without a warning the text takes the icon's place.
    const LONG left = warning ? m_textPlace.left : m_iconPlace.left;
    SetWindowPos(label, nullptr, left, m_textPlace.top, m_textPlace.right - left, m_textPlace.bottom - m_textPlace.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(m_window, nullptr, TRUE);
}

bool CCODEVPage::OnDrawItem(const DRAWITEMSTRUCT& item)
{
    if (item.CtlID != IDC_WARNING_ICON) return false;
    // A red disc with a white exclamation mark.
    const RECT& r = item.rcItem;
    FillRect(item.hDC, &r, GetSysColorBrush(COLOR_BTNFACE));
    const HBRUSH red = CreateSolidBrush(RGB(204, 0, 0));
    const HGDIOBJ oldBrush = SelectObject(item.hDC, red);
    const HGDIOBJ oldPen = SelectObject(item.hDC, GetStockObject(NULL_PEN));
    Ellipse(item.hDC, r.left, r.top, r.right, r.bottom);
    const HFONT bold = CreateFontW(-(r.bottom - r.top) * 3 / 4, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                   OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH, L"Arial");
    const HGDIOBJ oldFont = SelectObject(item.hDC, bold);
    SetBkMode(item.hDC, TRANSPARENT);
    SetTextColor(item.hDC, RGB(255, 255, 255));
    RECT box = r;
    DrawTextW(item.hDC, L"!", 1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SelectObject(item.hDC, oldFont);
    SelectObject(item.hDC, oldPen);
    SelectObject(item.hDC, oldBrush);
    DeleteObject(bold);
    DeleteObject(red);
    return true;
}

void CCODEVPage::PreScan()
{
    const Step1Report report = ScanForStep1(*this, m_sheet.m_values, !m_sheet.m_host.m_inputFlag);
    ShowReport(report);
}
