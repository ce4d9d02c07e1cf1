/*
 * A one-millisecond timer keeps firing inside the nested event loop of a blocking modal window,
 * which is how Tick gets to act while the test itself is held up. Clicks and rejections are
 * queued, so Tick has returned before the window starts to close.
 */
#include "GuiTestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QMetaObject>

ModalWatcher::ModalWatcher()
{
    m_timer.setInterval(1);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { Tick(); });
    m_timer.start();
}

ModalWatcher::~ModalWatcher() = default;

std::vector<QString> ModalWatcher::Texts() const
{
    std::vector<QString> texts;
    for (const SeenMessage& m : m_messages) texts.push_back(m.text);
    return texts;
}

void ModalWatcher::Tick()
{
    QWidget* top = QApplication::activeModalWidget();
    // One window stays on top for many ticks and must be recorded or handed over once. Null is
    // remembered too, so a window shown again after a tick without one counts as new.
    if (top == m_lastTop) return;
    m_lastTop = top;
    if (top == nullptr) return;
    // A box with OK is a message; a question (Yes and No) goes to a handler.
    if (auto* box = qobject_cast<QMessageBox*>(top); box && box->button(QMessageBox::Ok)) {
        m_messages.push_back({box->windowTitle(), box->text(), box->icon(), box->parentWidget()});
        Click(box->button(QMessageBox::Ok));
        return;
    }
    if (m_handlers.empty()) {
        ++m_rejected;
        if (auto* dialog = qobject_cast<QDialog*>(top))
            QMetaObject::invokeMethod(dialog, &QDialog::reject, Qt::QueuedConnection);
        return;
    }
    // Taken off the queue before the call, so one handler serves one window.
    Handler handler = std::move(m_handlers.front());
    m_handlers.pop_front();
    handler(top);
}

void Click(QWidget* button)
{
    auto* b = qobject_cast<QAbstractButton*>(button);
    QMetaObject::invokeMethod(b, &QAbstractButton::click, Qt::QueuedConnection);
}

QString Plain(const QString& text)
{
    QString plain = text;
    plain.remove(QLatin1Char('&'));
    return plain;
}
