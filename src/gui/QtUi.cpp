/*
 * Carries out the translator's messages and questions as modal Qt boxes and dialogs, and holds
 * helpers the wizard pages share for refusing an entry and for keeping Alt shortcuts out of text
 * boxes. Each call blocks until the user answers. The prompts change the caller's values only when
 * the dialog is accepted.
 */
#include "gui/QtUi.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>

#include "gui/CApertDlg.h"
#include "gui/CCPCDlg.h"

namespace {

class MnemonicGuard : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // Shift and the keypad flag are ignored, so Alt+Shift+N is swallowed like Alt+N, while
            // Ctrl+Alt passes. Pressing Alt alone has no text and passes too.
            const Qt::KeyboardModifiers modifiers = key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
            // A key press reaches the box only when no shortcut took it.
            if (modifiers == Qt::AltModifier && !key->text().isEmpty()) return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

void KeepMnemonicsOutOfBoxes(QWidget* window)
{
    // The window owns the guard, so the filter lives as long as the boxes it watches.
    auto* guard = new MnemonicGuard(window);
    for (QLineEdit* box : window->findChildren<QLineEdit*>()) box->installEventFilter(guard);
}

void ShowTranslatorMessage(QWidget* owner, const QString& text)
{
    QMessageBox box(QMessageBox::Warning, QString::fromUtf8(UserInterface::kCaption), text, QMessageBox::Ok, owner);
    box.exec();
}

void RefuseBox(QLineEdit* box, const QString& message)
{
    ShowTranslatorMessage(box->window(), message);
    // Once more after the window is active again, as activation may give
    // the focus back to the button that was pressed.
    const auto focus = [box] {
        box->setFocus(Qt::OtherFocusReason);
        box->selectAll();
    };
    focus();
    // With the box as context, the call is dropped if the box is destroyed before the timer fires.
    QTimer::singleShot(0, box, focus);
}

void QtUi::ShowMessage(const std::string& text)
{
    ShowTranslatorMessage(m_owner, QString::fromStdString(text));
}

bool QtUi::AskAperture(ApertureRequest& request)
{
    CApertDlg dialog(request, m_owner);
    if (dialog.exec() != QDialog::Accepted) return false;
    request = dialog.m_values;
    return true;
}

bool QtUi::AskCpcEdgePoints(int surfaceNumber, int& edgePoints)
{
    CCPCDlg dialog(surfaceNumber, edgePoints, m_owner);
    if (dialog.exec() != QDialog::Accepted) return false;
    edgePoints = dialog.m_edgePoints;
    return true;
}

UserInterface::Replace QtUi::AskReplaceProtected(const std::string& path)
{
    // No is the default: the protection was set on purpose.
    QMessageBox box(QMessageBox::Question, QString::fromUtf8(UserInterface::kCaption),
                    QStringLiteral("The LUMARA lens file %1 is write-protected.\n\nReplace it?")
                        .arg(QString::fromStdString(path)),
                    QMessageBox::Yes | QMessageBox::No, m_owner);
    box.setDefaultButton(QMessageBox::No);
    // Anything but an explicit Yes keeps the file.
    return box.exec() == QMessageBox::Yes ? Replace::kReplace : Replace::kKeep;
}
