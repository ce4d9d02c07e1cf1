#pragma once

// Drives the wizard from a second thread through window messages, as a user
// would with the mouse and keyboard: finds its windows, types into boxes,
// clicks buttons and answers message boxes.

#include <windows.h>

#include <commctrl.h>

#include <functional>
#include <string>
#include <vector>

// Tells a failed step; defined by the program that drives.
void Check(bool ok, const std::string& what);

inline const HWND kDone = reinterpret_cast<HWND>(1);

inline std::string Utf8(const std::wstring& text)
{
    if (text.empty()) return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
    return out;
}

inline std::wstring WindowText(HWND window)
{
    wchar_t text[2048] = {};
    // Asked with a time limit: the window's thread may be busy.
    DWORD_PTR length = 0;
    SendMessageTimeoutW(window, WM_GETTEXT, std::size(text), reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 5000,
                        &length);
    return text;
}

// Finds the windows of the thread that runs the wizard and acts on them.
class Driver {
public:
    explicit Driver(DWORD thread) : m_thread(thread) {}

    // Waits until found returns a window; null after the time limit.
    HWND WaitFor(const std::function<HWND()>& found, const std::string& what)
    {
        for (int k = 0; k < 3000; ++k) {
            if (const HWND w = found()) return w;
            Sleep(10);
        }
        Check(false, "timed out waiting for " + what);
        return nullptr;
    }

    // A visible top-level window of the thread that fits.
    HWND TopLevel(const std::function<bool(HWND)>& fits)
    {
        struct Search {
            const std::function<bool(HWND)>* fits;
            HWND found;
        } search = {&fits, nullptr};
        EnumThreadWindows(
            m_thread,
            [](HWND w, LPARAM p) -> BOOL {
                auto* s = reinterpret_cast<Search*>(p);
                if (!IsWindowVisible(w) || !(*s->fits)(w)) return TRUE;
                s->found = w;
                return FALSE;
            },
            reinterpret_cast<LPARAM>(&search));
        return search.found;
    }
    HWND Titled(const std::wstring& title)
    {
        return TopLevel([&](HWND w) { return WindowText(w) == title; });
    }
    // A message box of the translator: its caption and a text.
    HWND TranslatorBox()
    {
        return TopLevel([](HWND w) { return WindowText(w) == L"CODE V to LUMARA Translator" && GetDlgItem(w, 0xFFFF); });
    }

    // The wizard showing step n (1 to 3), with its page.
    HWND Step(int n)
    {
        const std::wstring title = L"CODE V to LUMARA Translator - Step " + std::to_wstring(n);
        m_sheet = WaitFor([&] { return Titled(title); }, Utf8(title));
        m_page = m_sheet ? reinterpret_cast<HWND>(SendMessageW(m_sheet, PSM_GETCURRENTPAGEHWND, 0, 0)) : nullptr;
        return m_page;
    }

    // The message box on screen: its text; it is closed with the button
    // given (OK, or Yes or No of a question).
    std::wstring AnswerMessage(int button = IDOK)
    {
        const HWND box = WaitFor([&] { return TranslatorBox(); }, "a message box");
        if (!box) return L"(no message box)";
        const std::wstring text = WindowText(GetDlgItem(box, 0xFFFF));
        if (!GetDlgItem(box, button)) {
            Check(false, "the message box has button " + std::to_string(button) + ": " + Utf8(text));
            button = GetDlgItem(box, IDOK) ? IDOK : IDNO;
        }
        PostMessageW(GetDlgItem(box, button), BM_CLICK, 0, 0);
        WaitFor([&] { return IsWindow(box) ? nullptr : kDone; }, "the message box to close");
        return text;
    }

    // After Finish: answers the messages of the run until the wizard closes.
    std::vector<std::wstring> AnswerUntilClosed()
    {
        std::vector<std::wstring> messages;
        WaitFor(
            [&] {
                if (!IsWindow(m_sheet)) return kDone;
                if (TranslatorBox()) messages.push_back(AnswerMessage());
                return HWND(nullptr);
            },
            "the wizard to close");
        return messages;
    }

    void Type(HWND dialog, int id, const std::wstring& text)
    {
        SendMessageW(GetDlgItem(dialog, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    void Click(HWND dialog, int id) { PostMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }
    bool Checked(HWND dialog, int id) { return SendMessageW(GetDlgItem(dialog, id), BM_GETCHECK, 0, 0) == BST_CHECKED; }
    void Press(int button) { PostMessageW(m_sheet, PSM_PRESSBUTTON, button, 0); }

    DWORD m_thread;
    HWND m_sheet = nullptr;
    HWND m_page = nullptr;
};
