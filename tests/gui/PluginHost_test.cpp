// A host program of ours: loads the plug-in library by name and drives the
// wizard of command 0 the way a user would, through Qt alone.

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QWizard>
#include <chrono>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "GuiTestSupport.h"

namespace {

// The host knows nothing of the plug-in's insides: plain files only.
struct TempDir {
    TempDir()
    {
        char pattern[] = "/tmp/seq2inr-host-XXXXXX";
        m_path = mkdtemp(pattern);
    }
    ~TempDir() { std::filesystem::remove_all(m_path); }
    std::string Path(const std::string& name) const { return m_path + "/" + name; }
    std::string m_path;
};

void CopyFile(const std::string& from, const std::string& to)
{
    std::ofstream(to) << std::ifstream(from).rdbuf();
}

using ConversionFunction = int (*)(void*, unsigned int, int, char*);

ConversionFunction LoadConversion()
{
    static void* library = dlopen(SEQ2INR_PLUGIN, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return nullptr;
    return reinterpret_cast<ConversionFunction>(dlsym(library, "Conversion"));
}

// What the host does once the plug-in has made its QApplication.
std::function<void()> g_onApplication;
std::unique_ptr<ModalWatcher> g_watcher;

void OnApplication()
{
    // Runs inside the QApplication constructor: act once its event loop runs.
    QMetaObject::invokeMethod(
        qApp,
        [] {
            if (g_onApplication) g_onApplication();
        },
        Qt::QueuedConnection);
}

void AddHostRoutine()
{
    static bool added = false;
    if (!added) qAddPreRoutine(OnApplication);
    added = true;
}

// A watcher whose one handler drives the wizard with the given steps.
void DriveWizard(std::function<void(QWizard*)> steps)
{
    g_onApplication = [steps] {
        g_watcher = std::make_unique<ModalWatcher>();
        g_watcher->m_handlers.push_back([steps](QWidget* w) {
            auto* wizard = qobject_cast<QWizard*>(w);
            ASSERT_NE(wizard, nullptr);
            EXPECT_EQ(wizard->objectName(), "CDriverSheet");
            steps(wizard);
        });
    };
}

void Finish(QWizard* wizard)
{
    QMetaObject::invokeMethod(wizard, &QWizard::next, Qt::QueuedConnection);
    QMetaObject::invokeMethod(wizard, &QWizard::next, Qt::QueuedConnection);
    QMetaObject::invokeMethod(wizard, [wizard] { wizard->button(QWizard::FinishButton)->click(); }, Qt::QueuedConnection);
}

void Cancel(QWizard* wizard)
{
    QMetaObject::invokeMethod(wizard, &QWizard::reject, Qt::QueuedConnection);
}

TEST(PluginHost, WizardOnItsOwnApplication)
{
    ConversionFunction conversion = LoadConversion();
    ASSERT_NE(conversion, nullptr) << dlerror();
    AddHostRoutine();
    ASSERT_EQ(QCoreApplication::instance(), nullptr);

    TempDir dir;
    CopyFile(std::string(SEQ2INR_EXAMPLES_DIR) + "/cooke_triplet.seq", dir.Path("host.seq"));
    char buffer[4096] = {};
    std::strcpy(buffer, dir.Path("host.seq").c_str());
    ASSERT_EQ(conversion(nullptr, 2, 0, buffer), 0);

    char earlier[4096] = {};
    std::strcpy(earlier, dir.Path("earlier.inr").c_str());
    ASSERT_EQ(conversion(nullptr, 4, 0, earlier), 0);

    // Cancelled: 1, and the host gets back its own output path, not the one
    // derived from the input path, as nothing was written.
    DriveWizard(Cancel);
    EXPECT_EQ(conversion(nullptr, 0, 0, nullptr), 1);
    EXPECT_EQ(QCoreApplication::instance(), nullptr);  // the plug-in's application is gone
    ASSERT_EQ(conversion(nullptr, 5, 0, buffer), 0);
    EXPECT_EQ(std::string(buffer), dir.Path("earlier.inr"));
    EXPECT_FALSE(std::filesystem::exists(dir.Path("host.inr")));

    // Finish cannot write: the wizard stays open and says why; cancelled
    // then, the run returns 1 and names no file.
    bool stayedOpen = false;
    DriveWizard([&stayedOpen](QWizard* wizard) {
        QMetaObject::invokeMethod(wizard, &QWizard::next, Qt::QueuedConnection);
        QMetaObject::invokeMethod(
            wizard, [wizard] { wizard->page(1)->findChild<QLineEdit*>()->setText("/nonexistent/dir/out.inr"); },
            Qt::QueuedConnection);
        QMetaObject::invokeMethod(wizard, &QWizard::next, Qt::QueuedConnection);
        QMetaObject::invokeMethod(
            wizard,
            [wizard, &stayedOpen] {
                wizard->button(QWizard::FinishButton)->click();
                stayedOpen = wizard->isVisible() && wizard->currentId() == 2;
                QMetaObject::invokeMethod(wizard, &QWizard::reject, Qt::QueuedConnection);
            },
            Qt::QueuedConnection);
    });
    EXPECT_EQ(conversion(nullptr, 0, 0, nullptr), 1);
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(g_watcher->m_messages.size(), 1u);
    EXPECT_EQ(g_watcher->m_messages[0].text.toStdString(),
              "Cannot open LUMARA lens file: /nonexistent/dir/out.inr: No such file or directory");
    ASSERT_EQ(conversion(nullptr, 5, 0, buffer), 0);
    EXPECT_EQ(std::string(buffer), dir.Path("earlier.inr"));

    // Finished: 0, the file written, no message for a host that gave the file.
    DriveWizard(Finish);
    EXPECT_EQ(conversion(nullptr, 0x10000, 0, nullptr), 0);
    EXPECT_TRUE(std::filesystem::exists(dir.Path("host.inr")));
    EXPECT_TRUE(g_watcher->m_messages.empty());
    ASSERT_EQ(conversion(nullptr, 5, 0, buffer), 0);
    EXPECT_EQ(std::string(buffer), dir.Path("host.inr"));
    g_watcher.reset();
    g_onApplication = nullptr;
}

// A FIFO preset as the input gives its bytes once: step 1 scans them and
// Finish translates them, without opening it again (which would wait for a
// writer that is gone). The file written is the one a plain file gives.
TEST(PluginHost, FifoPresetIsReadOnce)
{
    ConversionFunction conversion = LoadConversion();
    ASSERT_NE(conversion, nullptr) << dlerror();
    AddHostRoutine();
    std::string written[2];
    for (const bool fifo : {false, true}) {
        TempDir dir;
        const std::string lens = std::string(SEQ2INR_EXAMPLES_DIR) + "/cooke_triplet.seq";
        std::thread feed;
        if (fifo) {
            ASSERT_EQ(mkfifo(dir.Path("host.seq").c_str(), 0644), 0);
            feed = std::thread([&dir, &lens] {
                // Once, when the plug-in opens it; not at all if it never does.
                for (int attempt = 0; attempt < 3000; ++attempt) {
                    const int fd = open(dir.Path("host.seq").c_str(), O_WRONLY | O_NONBLOCK);
                    if (fd < 0) {
                        std::this_thread::sleep_for(std::chrono::milliseconds(10));
                        continue;
                    }
                    fcntl(fd, F_SETFL, 0);
                    std::stringstream text;
                    text << std::ifstream(lens).rdbuf();
                    (void)!write(fd, text.str().data(), text.str().size());
                    close(fd);
                    return;
                }
            });
        } else {
            CopyFile(lens, dir.Path("host.seq"));
        }
        char buffer[4096] = {};
        std::strcpy(buffer, dir.Path("host.seq").c_str());
        ASSERT_EQ(conversion(nullptr, 2, 0, buffer), 0);
        DriveWizard(Finish);
        EXPECT_EQ(conversion(nullptr, 0, 0, nullptr), 0) << fifo;
        if (feed.joinable()) feed.join();
        EXPECT_TRUE(g_watcher->m_messages.empty()) << fifo;
        std::stringstream text;
        text << std::ifstream(dir.Path("host.inr")).rdbuf();
        written[fifo] = text.str();
        // The first line holds the time of the run, the header the input file.
        written[fifo].erase(0, written[fifo].find('\n'));
        const std::size_t at = written[fifo].find(dir.m_path);
        if (at != std::string::npos) written[fifo].replace(at, dir.m_path.size(), "DIR");
    }
    EXPECT_NE(written[0], "");
    EXPECT_EQ(written[1], written[0]);
    g_watcher.reset();
    g_onApplication = nullptr;
}

TEST(PluginHost, WizardOnTheHostApplication)
{
    ConversionFunction conversion = LoadConversion();
    ASSERT_NE(conversion, nullptr) << dlerror();
    int argc = 1;
    char name[] = "host";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    QWidget hostWindow;
    hostWindow.show();
    ModalWatcher watcher;
    watcher.m_handlers.push_back([](QWidget* w) { Cancel(qobject_cast<QWizard*>(w)); });
    EXPECT_EQ(conversion(reinterpret_cast<void*>(hostWindow.winId()), 0, 0, nullptr), 1);
    EXPECT_EQ(QCoreApplication::instance(), &app);
    EXPECT_TRUE(watcher.m_handlers.empty());
}

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--no-display") == 0) {
        // No platform can be opened: command 0 says so and counts as cancelled.
        ConversionFunction conversion = LoadConversion();
        if (conversion == nullptr) return 1;
        for (const char* display : {static_cast<const char*>(nullptr), ":987"}) {
            if (display) setenv("DISPLAY", display, 1);
            if (conversion(nullptr, 0, 0, nullptr) != 1 || QCoreApplication::instance() != nullptr) return 1;
        }
        return 0;
    }
    return RUN_ALL_TESTS();
}
