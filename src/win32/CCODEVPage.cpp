/*
 * Runs step 1 of the wizard: a path box, a virtual list of findings, a recommendation and a
 * section drawing. PreScan empties the last three and starts a background scan; a posted kScanned
 * message brings OnWorkDone to collect the report, which Scanned shows and, if there is a lens,
 * follows with a drawing job that ends in kDrawn. The job number ties each message to its result,
 * and a result that is no longer there is passed over. Pictures cross from the worker to the
 * page's thread through m_pictures under its mutex.
 */
#include "win32/CCODEVPage.h"

#include <commctrl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cwchar>
#include <mutex>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "entry/Translate.h"
#include "win32/CDriverSheet.h"
#include "win32/WideText.h"
#include "win32/WizardIds.h"
#include "frontend/PageRules.h"
#include "frontend/Step1Report.h"
#include "frontend/Step1Section.h"

namespace {

// Tests by really opening the file and closing it again. Sharing read, write and delete lets the
// test succeed while another program holds the file open for writing, provided that program shares
// reading.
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
    // A RECT is mapped as its two corner points, hence the count of 2. The result is in the
    // parent's client coordinates, which SetWindowPos expects for a child.
    MapWindowPoints(HWND_DESKTOP, GetParent(control), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

const wchar_t* const kColumnTitles[4] = {L"Surface", L"Command", L"Message", L"Explanation"};

// What a worker tells the page (OnWorkDone).
enum WorkKind { kScanned = 1, kDrawn = 2 };

// Columns beyond 2 all fall to the explanation, so callers keep the column within 0 to 3. The
// reference is into the row and lasts only as long as it does.
const std::string& CellOf(const Step1Row& row, int column)
{
    switch (column) {
    case 0: return row.m_surface;
    case 1: return row.m_command;
    case 2: return row.m_message;
    default: return row.m_explanation;
    }
}

// A cell as the list shows it: a statement may run over several lines; the
// list shows one.
std::wstring CellText(const Step1Row& row, int column)
{
    // A copy is changed, so the row keeps its line breaks for the info tip.
    std::string text = CellOf(row, column);
    for (char& c : text)
        if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    return Widen(text);
}

// The drawing in a panel, as large as the panel allows, its labels in the
// font given; on the page's thread or a worker's (a DC of its own).
void PaintSectionOn(HDC dc, const RECT& panel, const SectionDrawing& drawing, HFONT font)
{
    FillRect(dc, &panel, GetSysColorBrush(COLOR_BTNFACE));
    // The font has to be in the DC before the caption is measured, or the height would be that of
    // another font.
    const HGDIOBJ oldFont = SelectObject(dc, font);
    const int width = panel.right - panel.left, height = panel.bottom - panel.top;
    const bool drawn = !drawing.m_lines.empty();
    // The caption in the page's font, wrapped under the drawing.
    const std::wstring caption = drawn ? Widen(drawing.m_caption.m_text) : std::wstring();
    RECT captionBox = {0, 0, width, 0};
    int captionHeight = 0;
    if (!caption.empty()) {
        // DT_CALCRECT draws nothing; it extends the bottom of the box to the height of the wrapped
        // text. The 4 pixels added are the gap left between the figure and the caption below.
        DrawTextW(dc, caption.c_str(), -1, &captionBox, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
        captionHeight = captionBox.bottom + 4;
    }
    const SectionPlacement place = PlaceSection(drawing, width, height, captionHeight);
    // The placement counts from the panel's corner. Each edge is rounded from its own exact
    // position: left 10.4 and width 20.4 give edges 10 and 31 (from 30.8), where a width rounded
    // by itself would end at 30.
    const RECT figure = {panel.left + static_cast<LONG>(std::lround(place.m_left)),
                         panel.top + static_cast<LONG>(std::lround(place.m_top)),
                         panel.left + static_cast<LONG>(std::lround(place.m_left + place.m_width)),
                         panel.top + static_cast<LONG>(std::lround(place.m_top + place.m_height))};
    FillRect(dc, &figure, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    if (drawn) {
        // From drawing units to pixels, counted from the figure's corner: with a scale of 0.5 and
        // figure.left at 10, an x of 101 lands at 10 + 51 = 61.
        const auto at = [&](const std::array<double, 2>& p) {
            return POINT{figure.left + static_cast<LONG>(std::lround(p[0] * place.m_scale)),
                         figure.top + static_cast<LONG>(std::lround(p[1] * place.m_scale))};
        };
        // The clip keeps strokes inside the figure and must be gone before the caption is drawn
        // below it. The font was selected before the save, so the restore keeps it.
        const int saved = SaveDC(dc);
        IntersectClipRect(dc, figure.left, figure.top, figure.right, figure.bottom);
        std::vector<POINT> points;
        for (const SectionDrawing::Line& line : drawing.m_lines) {
            const SectionStroke& style = StrokeStyle(line.m_stroke);
            // m_rgb has red in its high byte while a COLORREF has it in the low one, so the parts
            // are taken out singly: 0x112233 becomes RGB(0x11, 0x22, 0x33).
            const LOGBRUSH brush = {BS_SOLID, RGB((style.m_rgb >> 16) & 0xff, (style.m_rgb >> 8) & 0xff, style.m_rgb & 0xff), 0};
            // Widths in pixels whatever the scale, as in the Qt panel.
            DWORD dashes[2] = {};
            // Both numbers, the dash and the gap, must be read; a style without them is drawn
            // solid.
            const bool dashed = style.m_dash && std::swscanf(Widen(style.m_dash).c_str(), L"%lu %lu", &dashes[0], &dashes[1]) == 2;
            // ExtCreatePen accepts a dash array only with PS_USERSTYLE, so a solid pen passes 0
            // and null. The width is held to at least 1 pixel, so a style width of 0.3 still gives
            // a line.
            const HPEN pen = ExtCreatePen(PS_GEOMETRIC | (dashed ? PS_USERSTYLE : PS_SOLID) | PS_ENDCAP_FLAT | PS_JOIN_ROUND,
                                          std::max(1, static_cast<int>(std::lround(style.m_width))), &brush,
                                          dashed ? 2 : 0, dashed ? dashes : nullptr);
            const HGDIOBJ oldPen = SelectObject(dc, pen);
            points.clear();
            for (const auto& p : line.m_points) points.push_back(at(p));
            Polyline(dc, points.data(), static_cast<int>(points.size()));
            // The pen leaves the DC before it is deleted, since a selected GDI object must not be
            // deleted.
            SelectObject(dc, oldPen);
            DeleteObject(pen);
        }
        RestoreDC(dc, saved);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(0, 0, 0));
        // The scale label beside the bar's end, centred on it.
        const SectionDrawing::Label& label = drawing.m_scaleLabel;
        // The 4.0 is in drawing units and shrinks with the scale. TextOutW takes the top of the
        // text, so half the ascent is subtracted afterwards, in pixels, to centre it.
        const POINT bar = at({label.m_x, label.m_y - 4.0});
        TEXTMETRICW metrics;
        GetTextMetricsW(dc, &metrics);
        const std::wstring scale = Widen(label.m_text);
        TextOutW(dc, bar.x, bar.y - metrics.tmAscent / 2, scale.c_str(), static_cast<int>(scale.size()));
        // The scale label is black because it stands on the white figure; the caption stands on
        // the panel's own background and takes the system's text colour.
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        RECT under = {panel.left, figure.bottom + 4, panel.right, panel.bottom};
        DrawTextW(dc, caption.c_str(), -1, &under, DT_WORDBREAK | DT_NOPREFIX);
    }
    SelectObject(dc, oldFont);
}

// The drawing painted into a picture width by height, on a worker.
HBITMAP PaintSectionPicture(const SectionDrawing& drawing, int width, int height, const LOGFONTW& font)
{
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    const HDC dc = CreateCompatibleDC(nullptr);
    void* bits = nullptr;
    // The bitmap owns the memory behind bits, and deleting the bitmap frees it.
    const HBITMAP picture = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (picture) {
        const HGDIOBJ old = SelectObject(dc, picture);
        // The font is made here from its description, so the worker does not use the page's font
        // handle. PaintSectionOn has put the old font back by the time this one is deleted.
        const HFONT ownFont = CreateFontIndirectW(&font);
        PaintSectionOn(dc, RECT{0, 0, width, height}, drawing, ownFont);
        // A bitmap can be selected into only one DC at a time, so it is released here before
        // PaintSection selects it into its own.
        SelectObject(dc, old);
        DeleteObject(ownFont);
    }
    DeleteDC(dc);
    return picture;
}

}  // namespace

CCODEVPage::CCODEVPage(CDriverSheet& sheet) : WizardPage(sheet, IDD_STEP1, 0)
{
}

// Frees only the picture on show; those still waiting for the page are freed by m_pictures.
CCODEVPage::~CCODEVPage()
{
    if (m_picture) DeleteObject(m_picture);
}

CCODEVPage::Pictures::~Pictures()
{
    // No lock is taken: m_background is declared after m_pictures and is therefore destroyed
    // before it.
    for (auto& [job, picture] : m_byJob) DeleteObject(picture);
}

// Hands the bitmap over to the caller; erasing the entry keeps the destructor from freeing it a
// second time. Null means that the job left no picture, as with a small drawing.
HBITMAP CCODEVPage::Pictures::Take(int job)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_byJob.find(job);
    if (found == m_byJob.end()) return nullptr;
    const HBITMAP picture = found->second;
    m_byJob.erase(found);
    return picture;
}

void CCODEVPage::OnInitDialog()
{
    const HWND list = GetDlgItem(m_window, IDC_REPORT);
    // A cell too narrow for its text is elided; pointing at its row shows the row whole.
    ListView_SetExtendedListViewStyle(list, LVS_EX_FULLROWSELECT | LVS_EX_LABELTIP | LVS_EX_INFOTIP);
    for (int c = 0; c < 4; ++c) {
        // The first column starts at 8 * 4 = 32 dialog units, which MapDialogRect turns into
        // pixels for the page's font.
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
    // Both places are read while the controls stand where the dialog template put them.
    // ShowRecommendation moves the text later and always reckons from these two.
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
    // The folder is taken when the box loses the focus; acting on every keystroke would start a
    // scan for each letter.
    if (id == IDC_CATALOG_DIR && code == EN_KILLFOCUS) OnCatalogDirTyped();
}

void CCODEVPage::OnSelectCatalogDir()
{
    const std::string dir = m_sheet.m_chooseCatalogDir(m_sheet.m_window, m_catalogDir);
    if (dir.empty()) return;
    // m_catalogDir still has the old folder here, so OnCatalogDirTyped sees the difference and
    // scans. Choosing the same folder again starts nothing.
    SetItemText(m_window, IDC_CATALOG_DIR, dir);
    OnCatalogDirTyped();
}

void CCODEVPage::OnCatalogDirTyped()
{
    const std::string dir = ItemText(m_window, IDC_CATALOG_DIR);
    // The focus also leaves the box without an edit, and that must not throw away the report on
    // show.
    if (dir == m_catalogDir) return;
    ChooseCatalogDir(*this, m_sheet.m_host, dir);
    PreScan();
}

// Answers the virtual list's two requests, for a cell's text and for a row's tip. True means
// handled, with the answer in result.
bool CCODEVPage::OnControlNotify(NMHDR& header, LRESULT& result)
{
    if (header.idFrom == IDC_REPORT && header.code == LVN_GETDISPINFOW) {
        auto& cell = reinterpret_cast<NMLVDISPINFOW&>(header).item;
        // The index is checked against m_rows before use; a request outside it is still handled
        // but writes no text.
        if ((cell.mask & LVIF_TEXT) && cell.iItem >= 0 && cell.iItem < static_cast<int>(m_rows.size()) &&
            cell.iSubItem >= 0 && cell.iSubItem < 4 && cell.cchTextMax > 0) {
            // cchTextMax counts the terminating null, so a buffer of 260 takes at most 259
            // characters of text.
            const std::wstring text = CellText(m_rows[cell.iItem], cell.iSubItem)
                                          .substr(0, static_cast<std::size_t>(cell.cchTextMax) - 1);
            wcscpy(cell.pszText, text.c_str());
        }
        result = 0;
        return true;
    }
    if (header.idFrom != IDC_REPORT || header.code != LVN_GETINFOTIPW) return false;
    // The row's cells whole, one a line.
    auto& tip = reinterpret_cast<NMLVGETINFOTIPW&>(header);
    if (tip.iItem < 0 || tip.iItem >= static_cast<int>(m_rows.size()) || tip.cchTextMax <= 0) return false;
    const Step1Row& row = m_rows[tip.iItem];
    std::string text;
    // Empty cells are skipped and the break goes before every cell but the first, so a row with no
    // message gives two lines and no blank one. The surface column is left out.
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
    // The new path goes into m_values first, because PreScan hands m_values to the scan.
    m_sheet.SetInputFile(path);
    SetItemText(m_window, IDC_SEQ_PATH, path);
    m_prescanned = false;
    PreScan();
}

// Next has three outcomes: a message refuses the path and stays, m_leave lets the wizard go on,
// and neither of them starts a new scan and stays, so that Next has to be pressed again.
bool CCODEVPage::OnWizardNext()
{
    WaitForScan();
    const std::string path = ItemText(m_window, IDC_SEQ_PATH);
    const Step1Decision d =
        LeaveStep1(path, !path.empty() && CanRead(path), *this, m_sheet.m_values);
    if (!d.m_message.empty()) {
        ShowTranslatorMessage(m_sheet.m_window, d.m_message);
        // The report then says why, for the path as typed.
        ShowReport(ReportForStep1(path, m_catalogDir, !m_sheet.m_host.m_inputFlag));
        // WM_NEXTDLGCTL moves the focus the way the dialog manager does, keeping the default
        // button right, which a bare SetFocus would not.
        SendMessageW(m_sheet.m_window, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(m_window, IDC_SEQ_PATH)), TRUE);
        return false;
    }
    if (d.m_leave) return true;
    PreScan();
    return false;
}

void CCODEVPage::WaitForScan()
{
    // The report takes the same way as one announced by a message. Scanned ignores null, so a wait
    // that brings no report leaves the page as it is.
    Scanned(m_background.WaitForReport(*this, m_sheet.m_values));
}

void CCODEVPage::ClearReport()
{
    m_rows.clear();
    m_rowCounter = 0;
    ListView_SetItemCountEx(GetDlgItem(m_window, IDC_REPORT), 0, 0);
}

void CCODEVPage::ShowReport(const Step1Report& report)
{
    // The rows are in place before the list learns their number, since it asks for cells by index
    // from then on.
    m_rows = report.m_rows;
    m_rowCounter = static_cast<int>(m_rows.size());
    const HWND list = GetDlgItem(m_window, IDC_REPORT);
    ListView_SetItemCountEx(list, m_rowCounter, 0);
    // A new report may have as many rows as the last one but other texts, so the whole list is
    // repainted.
    InvalidateRect(list, nullptr, TRUE);
    FitColumns();
    ShowRecommendation(report.m_recommendation, report.m_warning);
}

void CCODEVPage::FitColumns()
{
    // Each column as wide as its widest text, its title included, and never
    // narrower than it starts, within the list's width (FitReportColumns).
    const HWND list = GetDlgItem(m_window, IDC_REPORT);
    const int rows = static_cast<int>(m_rows.size());
    // Measured as the list measures a string, on one DC for all the texts
    // (a DC per text costs the most of a long report).
    const HDC dc = GetDC(list);
    // A DC from GetDC starts with the system font; without the list's own font the widths would
    // not fit what the list draws.
    const HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(list, WM_GETFONT, 0, 0)));
    const auto textWidth = [dc](const std::wstring& text) {
        SIZE size = {};
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
        return static_cast<int>(size.cx);
    };
    std::array<int, 4> wanted{};
    for (int c = 0; c < 4; ++c) {
        RECT start = {0, 0, kColumnChars[c] * 4, 8};
        MapDialogRect(m_window, &start);
        // The title is the first candidate. If the widest text takes 90 pixels, the column asks
        // for 106 with its margins; if it takes 30, the 46 gives way to a starting width of, say,
        // 56. The last column has no such floor.
        int widest = textWidth(kColumnTitles[c]);
        // A long lens repeats its findings row after row: each text is measured once.
        std::unordered_set<std::string> measured;
        for (const Step1Row& row : m_rows) {
            // insert reports false in second for a text already in the set, which then needs no
            // new measurement.
            if (!measured.insert(CellOf(row, c)).second) continue;
            widest = std::max(widest, textWidth(CellText(row, c)));
        }
        // Room for the margins a cell keeps on both sides.
        wanted[c] = std::max(c < 3 ? static_cast<int>(start.right) : 0, widest + 16);
    }
    SelectObject(dc, oldFont);
    ReleaseDC(list, dc);
    RECT client;
    GetClientRect(list, &client);
    // A vertical scroll bar takes its width when the rows overflow.
    const bool scrolls = rows > ListView_GetCountPerPage(list);
    // The client width already leaves out a scroll bar that is showing, so its width is subtracted
    // only when one is about to appear: 500 becomes 483 for a bar of 17 pixels.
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
    // The right edge stays fixed and only the left one moves. With the icon at 10 and the text
    // from 40 to 300, the width is 260 beside a warning and 290 without.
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
    // The null pen leaves the disc without an outline.
    const HGDIOBJ oldPen = SelectObject(item.hDC, GetStockObject(NULL_PEN));
    Ellipse(item.hDC, r.left, r.top, r.right, r.bottom);
    // A negative height asks for the character height without internal leading: an icon 32 pixels
    // high gives -24.
    const HFONT bold = CreateFontW(-(r.bottom - r.top) * 3 / 4, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                   OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH, L"Arial");
    const HGDIOBJ oldFont = SelectObject(item.hDC, bold);
    SetBkMode(item.hDC, TRANSPARENT);
    SetTextColor(item.hDC, RGB(255, 255, 255));
    RECT box = r;
    DrawTextW(item.hDC, L"!", 1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    // The old objects go back into the DC first, so that the font and the brush are free to be
    // deleted.
    SelectObject(item.hDC, oldFont);
    SelectObject(item.hDC, oldPen);
    SelectObject(item.hDC, oldBrush);
    DeleteObject(bold);
    DeleteObject(red);
    return true;
}

// Everything from the previous scan is removed first, so the page never shows old findings beside
// a scan that is still running.
void CCODEVPage::PreScan()
{
    ClearReport();
    ShowRecommendation(kScanningRecommendation, false);
    ShowDrawing(SectionDrawing(), nullptr);
    // The callback captures the window handle alone and not the page, and it only posts a message.
    const HWND window = m_window;
    m_background.StartScan(*this, m_sheet.m_values, !m_sheet.m_host.m_inputFlag,
                           [window](int job) { PostWorkDone(window, kScanned, job); });
}

void CCODEVPage::OnWorkDone(int kind, int job)
{
    if (kind == kScanned) Scanned(m_background.TakeReport(job, *this, m_sheet.m_values));
    if (kind != kDrawn) return;
    // The picture is taken out even if its drawing turns out to be gone; it is then deleted below
    // instead of lying in the map until the page is destroyed.
    const HBITMAP picture = m_pictures.Take(job);
    std::unique_ptr<SectionDrawing> drawing = m_background.TakeDrawing(job);
    if (drawing)
        ShowDrawing(std::move(*drawing), picture);
    else if (picture)
        DeleteObject(picture);
}

void CCODEVPage::Scanned(std::unique_ptr<Step1Report> report)
{
    if (!report) return;
    ShowReport(*report);
    // Without a lens no drawing job starts, and the panel keeps the empty drawing PreScan gave it.
    if (!report->m_haveLens) return;
    // A large drawing is painted at the panel's size beside the event loop,
    // in a copy of the page's font.
    RECT panel;
    // A client rectangle starts at 0, 0, so right and bottom serve as width and height. They are
    // read here and captured by value, so the painting does not have to ask the window.
    GetClientRect(GetDlgItem(m_window, IDC_SECTION), &panel);
    LOGFONTW font = {};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(m_window, WM_GETFONT, 0, 0)), sizeof font, &font);
    const HWND window = m_window;
    m_background.StartDrawing(
        *report, m_sheet.m_values, [window](int job) { PostWorkDone(window, kDrawn, job); },
        [pictures = &m_pictures, width = panel.right, height = panel.bottom, font](int job, const SectionDrawing& drawing) {
            // A drawing up to this limit gets no picture; PaintSection then draws its lines
            // directly.
            if (SectionPoints(drawing) <= kSectionPointsPaintedAtOnce || width <= 0 || height <= 0) return;
            const HBITMAP picture = PaintSectionPicture(drawing, width, height, font);
            // The lock is taken after the painting, so Take on the page's thread does not wait
            // while a large drawing is painted.
            const std::lock_guard<std::mutex> lock(pictures->m_mutex);
            if (picture) pictures->m_byJob[job] = picture;
        });
}

// Takes over the picture, which may be null, and frees the one before it; the caller must not
// delete it afterwards.
void CCODEVPage::ShowDrawing(SectionDrawing drawing, HBITMAP picture)
{
    if (m_picture) DeleteObject(m_picture);
    m_picture = picture;
    m_drawing = std::move(drawing);
    // The panel's text names what it shows (it paints the text itself).
    const HWND section = GetDlgItem(m_window, IDC_SECTION);
    // m_drawing is read here because drawing has just been moved from.
    SetWindowTextW(section, Widen(m_drawing.m_lines.empty() ? std::string() : m_drawing.m_caption.m_text).c_str());
    InvalidateRect(section, nullptr, TRUE);
}

void CCODEVPage::PaintSection(const DRAWITEMSTRUCT& item)
{
    const RECT& panel = item.rcItem;
    // No picture means a small or empty drawing, which is drawn afresh at each repaint.
    if (!m_picture) {
        PaintSectionOn(item.hDC, panel, m_drawing, reinterpret_cast<HFONT>(SendMessageW(m_window, WM_GETFONT, 0, 0)));
        return;
    }
    const HDC source = CreateCompatibleDC(item.hDC);
    const HGDIOBJ old = SelectObject(source, m_picture);
    // Copied without scaling, since the picture was painted at the panel's size.
    BitBlt(item.hDC, panel.left, panel.top, panel.right - panel.left, panel.bottom - panel.top, source, 0, 0, SRCCOPY);
    SelectObject(source, old);
    DeleteDC(source);
}
