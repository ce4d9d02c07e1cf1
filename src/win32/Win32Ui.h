#pragma once

#include <windows.h>

#include <string>

#include "platform/UserInterface.h"

// The native back end: messages are modal message boxes and the two prompts
// modal dialogs, all owned by the window that started the run.
class Win32Ui : public UserInterface {
public:
    explicit Win32Ui(HWND owner = nullptr) : m_owner(owner) {}

    void ShowMessage(const std::string& text) override;
    bool AskAperture(ApertureRequest& request) override;
    bool AskCpcEdgePoints(int surfaceNumber, int& edgePoints) override;
    Replace AskReplaceProtected(const std::string& path) override;

    HWND m_owner;
};

// A modal message box with the translator's caption, the exclamation icon and OK.
void ShowTranslatorMessage(HWND owner, const std::string& text);

// A dialog over the middle of its owner, or of the work area when it has
// none, kept on the screen.
void CentreOnOwner(HWND dialog);

// Shows the message and puts the focus on the box the user has to correct.
void RefuseBox(HWND dialog, int boxId, const std::string& message);

// The module this code is linked into (the program, or the plug-in library
// inside a host): its dialogs and its folder.
HMODULE OwnModule();
