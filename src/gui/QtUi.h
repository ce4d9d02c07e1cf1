#pragma once

#include <QString>

#include "platform/UserInterface.h"

class QLineEdit;
class QWidget;

// The real-window back end: messages are modal message boxes and the two
// prompts are modal dialogs, all owned by the window that started the run.
class QtUi : public UserInterface {
public:
    explicit QtUi(QWidget* owner = nullptr) : m_owner(owner) {}

    void ShowMessage(const std::string& text) override;
    bool AskAperture(ApertureRequest& request) override;
    bool AskCpcEdgePoints(int surfaceNumber, int& edgePoints) override;
    Replace AskReplaceProtected(const std::string& path) override;

private:
    QWidget* m_owner;
};

// A modal message box with the translator's caption, the exclamation icon and OK.
void ShowTranslatorMessage(QWidget* owner, const QString& text);

// Shows the message and puts the focus on the box the user has to correct.
void RefuseBox(QLineEdit* box, const QString& message);

// Alt with a letter that no shown control takes as its mnemonic (Alt+N on
// the last step, whose Next button is hidden) is swallowed instead of
// typed into the box that has the focus. Covers the boxes the window holds
// now; Alt with Ctrl (AltGr on some keyboards) still types.
void KeepMnemonicsOutOfBoxes(QWidget* window);
