#include "win32/CCODEVPage.h"

#include <commctrl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cwchar>
#include <string>
#include <unordered_set>
#include <vector>

#include "entry/Translate.h"
#include "win32/CDriverSheet.h"
#include "win32/WideText.h"
#include "win32/WizardIds.h"
#include "frontend/PageRules.h"
#include "frontend/Step1Report.h"
#include "frontend/Step1Section.h"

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
    // A cell too narrow for its text is elided; pointing at its row shows the row whole.
    ListView_SetExtendedListViewStyle(list, LVS_EX_FULLROWSELECT | LVS_EX_LABELTIP | LVS_EX_INFOTIP);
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
    SetItemText(m_window, IDC_CATALOG_DIR, m_catalogDir);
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
    if (id == IDC_CATALOG_BROWSE && code == BN_CLICKED) OnSelectCatalogDir();
    if (id == IDC_CATALOG_DIR && code == EN_KILLFOCUS) OnCatalogDirTyped();
}

void CCODEVPage::OnSelectCatalogDir()
{
    const std::string dir = m_sheet.m_chooseCatalogDir(m_sheet.m_window, m_catalogDir);
    if (dir.empty()) return;
    SetItemText(m_window, IDC_CATALOG_DIR, dir);
    OnCatalogDirTyped();
}

void CCODEVPage::OnCatalogDirTyped()
{
    const std::string dir = ItemText(m_window, IDC_CATALOG_DIR);
    if (dir == m_catalogDir) return;
    ChooseCatalogDir(*this, m_sheet.m_host, dir);
    PreScan();
}

bool CCODEVPage::OnControlNotify(NMHDR& header, LRESULT& result)
{
    if (header.idFrom != IDC_REPORT || header.code != LVN_GETINFOTIPW) return false;
    // The row's cells whole, one a line.
    auto& tip = reinterpret_cast<NMLVGETINFOTIPW&>(header);
    if (tip.iItem < 0 || tip.iItem >= static_cast<int>(m_rows.size()) || tip.cchTextMax <= 0) return false;
    const Step1Row& row = m_rows[tip.iItem];
    std::string text;
    for (const std::string* cell : {&row.m_command, &row.m_message, &row.m_explanation})
        if (!cell->empty()) text += (text.empty() ? "" : "\r\n") + *cell;
    const std::wstring wide = Widen(text).substr(0, static_cast<std::size_t>(tip.cchTextMax) - 1);
    wcscpy(tip.pszText, wide.c_str());
    result = 0;
    return true;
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
    m_rows.clear();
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
    m_rows.push_back(r);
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
    // narrower than it starts, within the list's width (FitReportColumns).
    const HWND list = GetDlgItem(m_window, IDC_REPORT);
    const int rows = ListView_GetItemCount(list);
    std::array<int, 4> wanted{};
    for (int c = 0; c < 4; ++c) {
        RECT start = {0, 0, kColumnChars[c] * 4, 8};
        MapDialogRect(m_window, &start);
        int widest = ListView_GetStringWidth(list, kColumnTitles[c]);
        wchar_t text[1024];
        // A long lens repeats its findings row after row: each text is measured once.
        std::unordered_set<std::wstring> measured;
        for (int r = 0; r < rows; ++r) {
            ListView_GetItemText(list, r, c, text, static_cast<int>(std::size(text)));
            if (!measured.insert(text).second) continue;
            widest = std::max(widest, ListView_GetStringWidth(list, text));
        }
        // Room for the margins a cell keeps on both sides.
        wanted[c] = std::max(c < 3 ? static_cast<int>(start.right) : 0, widest + 16);
    }
    RECT client;
    GetClientRect(list, &client);
    // A vertical scroll bar takes its width when the rows overflow.
    const bool scrolls = rows > ListView_GetCountPerPage(list);
    const int available = client.right - (scrolls && !(GetWindowLongW(list, GWL_STYLE) & WS_VSCROLL)
                                              ? GetSystemMetrics(SM_CXVSCROLL)
                                              : 0);
    const std::array<int, 4> widths = FitReportColumns(wanted, available);
    for (int c = 0; c < 4; ++c) ListView_SetColumnWidth(list, c, widths[c]);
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
    if (item.CtlID == IDC_SECTION) {
        PaintSection(item);
        return true;
    }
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
    const TranslationRequest& request = m_sheet.m_values.m_request;
    m_drawing = report.m_haveLens ? SectionModelOfFile(request.m_inputPath, report.Counts(), request.m_glassTable,
                                                       request.m_inputText)
                                  : SectionDrawing();
    InvalidateRect(GetDlgItem(m_window, IDC_SECTION), nullptr, TRUE);
}

void CCODEVPage::PaintSection(const DRAWITEMSTRUCT& item)
{
    const HDC dc = item.hDC;
    const RECT& panel = item.rcItem;
    FillRect(dc, &panel, GetSysColorBrush(COLOR_BTNFACE));
    const HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(m_window, WM_GETFONT, 0, 0)));
    const int width = panel.right - panel.left, height = panel.bottom - panel.top;
    const bool drawn = !m_drawing.m_lines.empty();
    // The caption in the page's font, wrapped under the drawing.
    const std::wstring caption = drawn ? Widen(m_drawing.m_caption.m_text) : std::wstring();
    RECT captionBox = {0, 0, width, 0};
    int captionHeight = 0;
    if (!caption.empty()) {
        DrawTextW(dc, caption.c_str(), -1, &captionBox, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
        captionHeight = captionBox.bottom + 4;
    }
    const SectionPlacement place = PlaceSection(m_drawing, width, height, captionHeight);
    const RECT figure = {panel.left + static_cast<LONG>(std::lround(place.m_left)),
                         panel.top + static_cast<LONG>(std::lround(place.m_top)),
                         panel.left + static_cast<LONG>(std::lround(place.m_left + place.m_width)),
                         panel.top + static_cast<LONG>(std::lround(place.m_top + place.m_height))};
    FillRect(dc, &figure, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    if (drawn) {
        const auto at = [&](const std::array<double, 2>& p) {
            return POINT{figure.left + static_cast<LONG>(std::lround(p[0] * place.m_scale)),
                         figure.top + static_cast<LONG>(std::lround(p[1] * place.m_scale))};
        };
        const int saved = SaveDC(dc);
        IntersectClipRect(dc, figure.left, figure.top, figure.right, figure.bottom);
        for (const SectionDrawing::Line& line : m_drawing.m_lines) {
            const SectionStroke& style = StrokeStyle(line.m_stroke);
            const LOGBRUSH brush = {BS_SOLID, RGB((style.m_rgb >> 16) & 0xff, (style.m_rgb >> 8) & 0xff, style.m_rgb & 0xff), 0};
            // Widths in pixels whatever the scale, as in the Qt panel.
            DWORD dashes[2] = {};
            const bool dashed = style.m_dash && std::swscanf(Widen(style.m_dash).c_str(), L"%lu %lu", &dashes[0], &dashes[1]) == 2;
            const HPEN pen = ExtCreatePen(PS_GEOMETRIC | (dashed ? PS_USERSTYLE : PS_SOLID) | PS_ENDCAP_FLAT | PS_JOIN_ROUND,
                                          std::max(1, static_cast<int>(std::lround(style.m_width))), &brush,
                                          dashed ? 2 : 0, dashed ? dashes : nullptr);
            const HGDIOBJ oldPen = SelectObject(dc, pen);
            std::vector<POINT> points;
            for (const auto& p : line.m_points) points.push_back(at(p));
            Polyline(dc, points.data(), static_cast<int>(points.size()));
            SelectObject(dc, oldPen);
            DeleteObject(pen);
        }
        RestoreDC(dc, saved);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(0, 0, 0));
        // The scale label beside the bar's end, centred on it.
        const SectionDrawing::Label& label = m_drawing.m_scaleLabel;
        const POINT bar = at({label.m_x, label.m_y - 4.0});
        TEXTMETRICW metrics;
        GetTextMetricsW(dc, &metrics);
        const std::wstring scale = Widen(label.m_text);
        TextOutW(dc, bar.x, bar.y - metrics.tmAscent / 2, scale.c_str(), static_cast<int>(scale.size()));
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        RECT under = {panel.left, figure.bottom + 4, panel.right, panel.bottom};
        DrawTextW(dc, caption.c_str(), -1, &under, DT_WORDBREAK | DT_NOPREFIX);
    }
    SelectObject(dc, oldFont);
}
