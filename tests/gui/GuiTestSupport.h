#pragma once

#include <QPointer>
#include <QString>
#include <QTimer>
#include <deque>
#include <functional>
#include <vector>

class QWidget;

// One message box seen by a ModalWatcher.
struct SeenMessage {
    QString title;
    QString text;
    int icon = 0;  // QMessageBox::Icon
    QWidget* owner = nullptr;
};

// Watches the modal windows while a test acts, so that no test ever waits
// on a user: every message box is recorded and closed with OK, and every
// other modal window (a prompt, a question, or a wizard run with exec) is handed to the
// next handler in the queue, or rejected when none is left. A handler must
// not block: it fills in the window and queues its button click with Click().
class ModalWatcher {
public:
    using Handler = std::function<void(QWidget*)>;

    ModalWatcher();
    ~ModalWatcher();

    std::vector<SeenMessage> m_messages;
    std::deque<Handler> m_handlers;
    int m_rejected = 0;  // modal windows closed for want of a handler

    std::vector<QString> Texts() const;

private:
    void Tick();
    QTimer m_timer;
    // A guarded pointer: a new window may be made where a closed one was.
    QPointer<QWidget> m_lastTop;
};

// Clicks a button once the current event has been handled.
void Click(QWidget* button);

// The visible text of a control, without its mnemonic marker.
QString Plain(const QString& text);
