/*
 * Converts text between UTF-8 and UTF-16, and reads and writes dialog controls through that
 * conversion.
 */
#include "win32/WideText.h"

#include "platform/FileNames.h"

std::wstring Widen(const std::string& text)
{
    return WideFromUtf8(text);
}

std::string Narrow(const std::wstring& text)
{
    return Utf8FromWide(text);
}

std::string ItemText(HWND dialog, int id)
{
    const HWND item = GetDlgItem(dialog, id);
    if (item == nullptr) return {};
    // One place more for the closing null; the resize then cuts to the count copied.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(item)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(item, text.data(), static_cast<int>(text.size()))));
    return Narrow(text);
}

void SetItemText(HWND dialog, int id, const std::string& text)
{
    SetDlgItemTextW(dialog, id, Widen(text).c_str());
}
