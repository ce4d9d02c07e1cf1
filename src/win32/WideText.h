#pragma once

#include <windows.h>

#include <string>

// Texts are UTF-8 inside the program and UTF-16 at the window system.
std::wstring Widen(const std::string& text);
std::string Narrow(const std::wstring& text);

// The text of a dialog control, as UTF-8.
std::string ItemText(HWND dialog, int id);
void SetItemText(HWND dialog, int id, const std::string& text);
