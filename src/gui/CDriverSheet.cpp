/*
 * Sets up the three-step wizard and owns what its pages share: the values handed from step to
 * step, the host's state, the message interface and the replaceable file dialogs. The constructor
 * prepares the glass table before it creates the pages, because they read the shared request, and
 * starts step 1 last. After that, page changes go through Activate, which sets the caption and
 * refreshes the later steps. Help is looked up by the current page and opened in the desktop's
 * viewer.
 */
#include "gui/CDriverSheet.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <cstdio>

#include "frontend/Step1Report.h"
#include "gui/QtUi.h"

#include "gui/CCODEVPage.h"
#include "gui/CLUMARA2Page.h"
#include "gui/CLUMARAPage.h"
#include "optics/LensView.h"

namespace {

// Runs a prepared dialog modally and returns the first selected file, or an empty string when it
// is cancelled or nothing is selected.
QString RunFileDialog(QFileDialog& dialog)
{
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first();
}

}  // namespace

std::unique_ptr<QFileDialog> MakeSequenceFileDialog(QWidget* parent)
{
    auto dialog = std::make_unique<QFileDialog>(parent);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setDefaultSuffix(QStringLiteral("seq"));
    dialog->setNameFilters({QStringLiteral("CODE V Lens (sequence) Files (*.seq)"), QStringLiteral("All Files (*)")});
    return dialog;
}

std::unique_ptr<QFileDialog> MakeInrFileDialog(QWidget* parent)
{
    auto dialog = std::make_unique<QFileDialog>(parent);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    // Accepts a name that does not exist yet, as the output file usually will not. A name typed
    // without a suffix gets the default one: "lens" becomes "lens.inr".
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setDefaultSuffix(QStringLiteral("inr"));
    dialog->setNameFilters({QStringLiteral("LUMARA Files (*.inr)"), QStringLiteral("All Files (*)")});
    // The option is a negative: false means the user is asked before an existing file is replaced.
    dialog->setOption(QFileDialog::DontConfirmOverwrite, false);
    return dialog;
}

CDriverSheet::CDriverSheet(HostState& host, const QString& caption, QWidget* parent, const std::string& presetPath)
    : QWizard(parent), m_host(host), m_ui(this)
{
    setObjectName(QStringLiteral("CDriverSheet"));
    setWindowTitle(caption);
    setWizardStyle(QWizard::ClassicStyle);
    setOption(QWizard::HaveHelpButton, true);
    setOption(QWizard::NoBackButtonOnStartPage, false);

    // The temporary pointer lives until the whole expression ends, so the dialog outlasts its run
    // and is deleted right after it.
    m_chooseSequenceFile = [this] { return RunFileDialog(*MakeSequenceFileDialog(this)); };
    m_chooseInrFile = [this] { return RunFileDialog(*MakeInrFileDialog(this)); };
    // Reads the folder from step 1 when called, not now: m_step1 is still null at this point.
    m_chooseCatalogDir = [this] {
        return QFileDialog::getExistingDirectory(this, QString::fromUtf8(kCatalogFolderTitle),
                                                 QString::fromLocal8Bit(m_step1->m_catalogDir.c_str()));
    };
    m_showHelp = [this](const QUrl& url) { ShowHelpPage(this, url); };

    m_values.m_request.m_glassDataPath = GlassDataPath();
    // Must be in the request before OnInitDialog below, since that starts a scan with these
    // values.
    m_values.m_request.m_glassTable = std::make_shared<SharedGlassTable>(m_values.m_request.m_glassDataPath);
    m_step1 = new CCODEVPage(*this);
    m_step2 = new CLUMARAPage(*this);
    m_step3 = new CLUMARA2Page(*this);
    setPage(0, m_step1);
    setPage(1, m_step2);
    setPage(2, m_step3);
    setStartId(0);

    connect(this, &QWizard::currentIdChanged, this, [this](int id) { Activate(id); });
    connect(this, &QWizard::helpRequested, this, [this] { OnHelp(); });
    KeepMnemonicsOutOfBoxes(this);
    // Comes after the pages, choosers and values are set, all of which the first page reaches
    // through this sheet.
    m_step1->OnInitDialog(presetPath);
    // Room for the report's columns across the width and the section
    // drawing under it.
    resize(sizeHint().expandedTo(QSize(1100, 720)));
}

CDriverSheet::~CDriverSheet() = default;

void CDriverSheet::Activate(int id)
{
    static const char* const kCaptions[] = {"CODE V to LUMARA Translator - Step 1",
                                            "CODE V to LUMARA Translator - Step 2",
                                            "CODE V to LUMARA Translator - Step 3"};
    // The wizard can report -1 when it has no current page; that must not index the captions.
    if (id < 0 || id > 2) return;
    setWindowTitle(QString::fromUtf8(kCaptions[id]));
    // Steps 2 and 3 are refreshed on each visit, because the user may have gone back and changed
    // an earlier step.
    if (id == 1) m_step2->OnSetActive();
    if (id == 2) m_step3->OnSetActive();
}

QString CDriverSheet::HelpDirectory()
{
    // An installed program finds the pages beside it; a build in the source
    // tree finds them there.
    const QString candidates[] = {
        QCoreApplication::applicationDirPath() + QStringLiteral("/../share/seq2inr/help"),
        QStringLiteral(SEQ2INR_HELP_INSTALL_DIR),
        QStringLiteral(SEQ2INR_HELP_SOURCE_DIR),
    };
    // The first folder that holds a Task subfolder wins. If none does, the install folder is
    // returned all the same, so that the message about a missing page can name a definite path.
    for (const QString& dir : candidates)
        if (QFileInfo(dir + QStringLiteral("/Task")).isDir()) return QDir::cleanPath(dir);
    return QStringLiteral(SEQ2INR_HELP_INSTALL_DIR);
}

std::string CDriverSheet::GlassDataPath()
{
    std::string path = DefaultGlassDataPath(QCoreApplication::applicationDirPath().toLocal8Bit().toStdString());
    // The emptiness test keeps the first hit: a table beside the program hides the installed one,
    // and that one hides the source tree's. The result is empty when none of them is found.
    for (const char* candidate : {SEQ2INR_GLASS_DATA_INSTALL, SEQ2INR_GLASS_DATA_SOURCE})
        if (path.empty() && QFileInfo(QString::fromLocal8Bit(candidate)).isFile()) path = candidate;
    return path;
}

void CDriverSheet::ShowHelpPage(QWidget* owner, const QUrl& url)
{
    // Said in a box of the wizard: a line on standard error is seen by no one.
    const QString page = QDir::toNativeSeparators(url.toLocalFile());
    // Tested first because the desktop's opener reports only whether it could hand the address on,
    // which would not tell a missing page from a missing viewer.
    if (!QFileInfo(url.toLocalFile()).isFile())
        ShowTranslatorMessage(owner, QStringLiteral("Cannot show the help: the page %1 is not installed").arg(page));
    else if (!QDesktopServices::openUrl(url))
        ShowTranslatorMessage(
            owner, QStringLiteral("Cannot show the help page %1: no web browser or help viewer was found").arg(page));
}

void CDriverSheet::OnHelp()
{
    const QString topic = QString::fromStdString(HelpTopic(currentId()));
    m_showHelp(QUrl::fromLocalFile(HelpDirectory() + QLatin1Char('/') + topic));
}
