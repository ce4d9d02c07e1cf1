#include "gui/WizardRunner.h"

#include <QApplication>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

#include "gui/CDriverSheet.h"

namespace {

// Restores an environment variable when the scope ends.
class EnvironmentValue {
public:
    explicit EnvironmentValue(const char* name) : m_name(name)
    {
        if (const char* value = std::getenv(name)) m_old = value;
    }
    ~EnvironmentValue()
    {
        if (m_old)
            setenv(m_name, m_old->c_str(), 1);
        else
            unsetenv(m_name);
    }
    const std::optional<std::string>& Old() const { return m_old; }

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

// Makes the QApplication of one wizard run. Qt ends the process when no
// platform can be opened, so the offscreen platform is put last in the list
// Qt tries: landing on it without having asked for it means there is no display.
std::unique_ptr<QApplication> MakeApplication()
{
    static int argc = 1;
    static char name[] = "seq2inr";
    static char* argv[] = {name, nullptr};

    std::string platforms;
    bool offscreenAsked = false;
    {
        EnvironmentValue platform("QT_QPA_PLATFORM");
        if (platform.Old() && !platform.Old()->empty())
            platforms = *platform.Old();
        else
            platforms = std::getenv("WAYLAND_DISPLAY") ? "wayland;xcb" : "xcb";
        offscreenAsked = platforms.find("offscreen") != std::string::npos;
        if (!offscreenAsked) setenv("QT_QPA_PLATFORM", (platforms + ";offscreen").c_str(), 1);
        auto app = std::make_unique<QApplication>(argc, argv);
        if (offscreenAsked || QGuiApplication::platformName() != QLatin1String("offscreen")) return app;
    }
    std::fprintf(stderr, "seq2inr: cannot open a display (tried %s); the translation wizard is not shown\n",
                 platforms.c_str());
    return nullptr;
}

}  // namespace

int RunConversionWizard(void* parentWindow, HostState& host, const std::string& presetPath)
{
    std::unique_ptr<QApplication> ownApplication;
    if (QCoreApplication::instance() == nullptr) {
        ownApplication = MakeApplication();
        if (!ownApplication) return 1;
    } else if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        std::fprintf(stderr, "seq2inr: the host's Qt application has no widgets; the translation wizard is not shown\n");
        return 1;
    }

    int result = 1;
    {
        CDriverSheet sheet(host, QString(), nullptr, presetPath);
        std::unique_ptr<QWindow> owner;
        if (parentWindow != nullptr) {
            sheet.winId();  // the native window must exist to get a transient parent
            owner.reset(QWindow::fromWinId(reinterpret_cast<WId>(parentWindow)));
            if (owner && sheet.windowHandle()) sheet.windowHandle()->setTransientParent(owner.get());
        }
        result = sheet.exec() == QDialog::Rejected ? 1 : 0;
        if (sheet.windowHandle()) sheet.windowHandle()->setTransientParent(nullptr);
    }
    return result;
}
