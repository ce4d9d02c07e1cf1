/*
 * Builds the wizard page where a sequence file and a catalog folder are picked, and fills its
 * report and lens drawing from work done in the background. A new file or folder leads to PreScan,
 * which empties the page and starts a scan; the finished report comes back through the event loop
 * to Scanned, which shows it and then asks for the drawing in the same way. Rows beyond the first
 * part of a long report follow from zero-length timers, and m_reportScan tells those timers
 * whether their report is still the one shown. Leaving the page first waits for the scan under
 * way.
 */
#include "gui/CCODEVPage.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QPointer>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSet>
#include <QSplitter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <filesystem>

#include "entry/Translate.h"
#include "frontend/PageRules.h"
#include "frontend/Step1Report.h"
#include "gui/CDriverSheet.h"
#include "gui/LensSection.h"
#include "platform/InputFile.h"

namespace {

// A red disc with a white exclamation mark.
QPixmap ExclamationIcon(int size)
{
    QPixmap pixmap(size, size);
    // A new pixmap holds undefined pixels, so the corners outside the disc must be cleared before
    // painting.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(204, 0, 0));
    painter.drawEllipse(1, 1, size - 2, size - 2);
    QFont font = painter.font();
    font.setBold(true);
    // The mark scales with the disc: at size 24 the disc is 22 pixels across and the letter 18
    // pixels high.
    font.setPixelSize(size * 3 / 4);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QStringLiteral("!"));
    return pixmap;
}

bool CanRead(const std::string& path)
{
    // With an error code the test does not throw; a path that does not exist counts as no
    // directory and goes on to the open test. A directory is refused here because some systems let
    // one be opened for reading.
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) return false;
    // A FIFO is not waited on here: the scan reads it.
    return CanOpenForReading(path);
}

// Rows as high as the wrapped text of their cells at the columns' widths
// (the tree view itself measures each cell on one line).
class WrappingDelegate : public QStyledItemDelegate {
public:
    explicit WrappingDelegate(QTreeWidget* list) : QStyledItemDelegate(list), m_list(list) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        const int margin = 2 * (m_list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_list) + 1);
        // Subtracts the margin on both sides that the style keeps around cell text, so lines break
        // where the painted text breaks. The lower limit of 1 keeps the rectangle valid in a very
        // narrow column.
        const int width = std::max(1, m_list->columnWidth(index.column()) - margin);
        // The height of 100000 is no more than ample room: the result is the rectangle the wrapped
        // text really fills.
        const QRect text = option.fontMetrics.boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap,
                                                           index.data(Qt::DisplayRole).toString());
        // The taller of the two measures wins. If the style asks for 20 and the wrapped text needs
        // 48, the row becomes 50 high; a short text keeps the style's 20.
        size.setHeight(std::max(size.height(), text.height() + 2));
        return size;
    }

private:
    QTreeWidget* m_list;
};

// Reads bytes in the local 8-bit encoding, the reverse of the toLocal8Bit calls that take paths
// out of the boxes. The length is passed along, so a null byte inside the text does not cut it
// short.
QString Text(const std::string& text)
{
    return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

CCODEVPage::CCODEVPage(CDriverSheet& sheet) : m_sheet(sheet)
{
    auto* fileGroup = new QGroupBox(QStringLiteral("Select CODEV Lens (sequence) File"), this);
    m_path = new QLineEdit(fileGroup);
    m_browse = new QPushButton(QStringLiteral("Bro&wse..."), fileGroup);
    auto* fileRow = new QHBoxLayout(fileGroup);
    fileRow->addWidget(m_path);
    fileRow->addWidget(m_browse);
    connect(m_browse, &QPushButton::clicked, this, [this] { OnSelectFile(); });

    auto* catalogGroup = new QGroupBox(QString::fromUtf8(kCatalogFolderTitle), this);
    m_catalogPath = new QLineEdit(catalogGroup);
    m_catalogPath->setText(Text(m_catalogDir));
    m_catalogBrowse = new QPushButton(QStringLiteral("B&rowse..."), catalogGroup);
    auto* catalogRow = new QHBoxLayout(catalogGroup);
    catalogRow->addWidget(m_catalogPath);
    catalogRow->addWidget(m_catalogBrowse);
    connect(m_catalogBrowse, &QPushButton::clicked, this, [this] { OnSelectCatalogDir(); });
    // This signal comes on Enter and also when the box loses the focus, so the handler has to cope
    // with text that has not changed.
    connect(m_catalogPath, &QLineEdit::editingFinished, this, [this] { OnCatalogDirTyped(); });

    m_list = new QTreeWidget(this);
    m_list->setRootIsDecorated(false);
    // Rows grow to show a long statement or explanation whole.
    m_list->setWordWrap(true);
    // Uniform heights would give the rows one common height and defeat the delegate's measuring.
    m_list->setUniformRowHeights(false);
    m_list->setTextElideMode(Qt::ElideRight);
    // The view does not take ownership of a delegate; the list passed to its constructor is its
    // parent and deletes it.
    m_list->setItemDelegate(new WrappingDelegate(m_list));
    m_list->setHeaderLabels(
        {QStringLiteral("Surface"), QStringLiteral("Command"), QStringLiteral("Message"), QStringLiteral("Explanation")});
    const int charWidth = m_list->fontMetrics().averageCharWidth();
    // Starting widths before there are rows: with an average character of 7 pixels they are 56,
    // 105, 175 and 350.
    for (int c = 0; c < 4; ++c) m_list->setColumnWidth(c, kColumnChars[c] * charWidth);
    m_list->header()->setMinimumSectionSize(charWidth * 4);
    m_list->header()->setStretchLastSection(true);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The viewport's width is what the columns must share, and with the horizontal scroll bar off
    // nothing beyond it could be reached. Its resize events therefore go through eventFilter.
    m_list->viewport()->installEventFilter(this);

    auto* adviceGroup = new QGroupBox(QStringLiteral("Recommendation"), this);
    m_icon = new QLabel(adviceGroup);
    m_icon->setPixmap(ExclamationIcon(24));
    m_icon->setFixedSize(24, 24);
    m_recommendation = new QLabel(adviceGroup);
    m_recommendation->setWordWrap(true);
    auto* adviceRow = new QHBoxLayout(adviceGroup);
    adviceRow->addWidget(m_icon);
    adviceRow->addWidget(m_recommendation, 1);

    auto* sectionGroup = new QGroupBox(QStringLiteral("Section"), this);
    m_section = new SectionView(sectionGroup);
    auto* sectionBox = new QVBoxLayout(sectionGroup);
    sectionBox->addWidget(m_section, 1);
    // The report over the drawing, both the whole width; the user moves the
    // line between them.
    m_splitter = new QSplitter(Qt::Vertical, this);
    m_splitter->setChildrenCollapsible(false);
    m_splitter->addWidget(m_list);
    m_splitter->addWidget(sectionGroup);
    m_splitter->setStretchFactor(0, 1);
    m_splitter->setStretchFactor(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fileGroup);
    layout->addWidget(catalogGroup);
    layout->addWidget(m_splitter, 1);
    layout->addWidget(adviceGroup);

}

// Must run once the sheet's values, host and pages are in place, since it ends by starting a scan
// from them. When the host supplied the input file, the path is shown but can be neither browsed
// for nor edited.
void CCODEVPage::OnInitDialog(const std::string& presetPath)
{
    const std::string shown = StartStep1(*this, m_sheet.m_values, m_sheet.m_host, presetPath);
    if (m_sheet.m_host.m_inputFlag) {
        m_browse->hide();
        m_path->setEnabled(false);
    }
    if (!shown.empty()) m_path->setText(Text(shown));
    // Set a second time because StartStep1 was handed this page's fields after the constructor had
    // filled the box.
    m_catalogPath->setText(Text(m_catalogDir));
    PreScan();
}

void CCODEVPage::OnSelectCatalogDir()
{
    const QString chosen = m_sheet.m_chooseCatalogDir();
    if (chosen.isEmpty()) return;
    m_catalogPath->setText(QDir::toNativeSeparators(chosen));
    // Text set by the program does not raise editingFinished, so the handler is called directly.
    OnCatalogDirTyped();
}

void CCODEVPage::OnCatalogDirTyped()
{
    const std::string dir = m_catalogPath->text().toLocal8Bit().toStdString();
    // Without this test, merely tabbing through the box would clear the report and scan the file
    // again.
    if (dir == m_catalogDir) return;
    ChooseCatalogDir(*this, m_sheet.m_host, dir);
    PreScan();
}

void CCODEVPage::OnSelectFile()
{
    const QString chosen = m_sheet.m_chooseSequenceFile();
    if (chosen.isEmpty()) return;
    const std::string path = chosen.toLocal8Bit().toStdString();
    m_sheet.SetInputFile(path);
    m_path->setText(chosen);
    // Cleared before the scan starts, since whatever was scanned earlier says nothing about the
    // new path.
    m_prescanned = false;
    PreScan();
}

bool CCODEVPage::validatePage()
{
    // The decision below rests on what the scan found, so a scan under way is finished and shown
    // first.
    WaitForScan();
    const std::string path = m_path->text().toLocal8Bit().toStdString();
    const Step1Decision d =
        LeaveStep1(path, !path.empty() && CanRead(path), *this, m_sheet.m_values);
    if (!d.m_message.empty()) {
        ShowTranslatorMessage(&m_sheet, Text(d.m_message));
        // The report then says why, for the path as typed.
        ShowReport(ReportForStep1(path, m_catalogDir, !m_sheet.m_host.m_inputFlag));
        m_path->setFocus();
        return false;
    }
    if (d.m_leave) return true;
    // Neither refused nor free to go: the path is scanned now and the page stays. Next has to be
    // pressed again, and that press waits for this scan.
    AddReportRow(-1, {}, {}, {});
    PreScan();
    return false;
}

void CCODEVPage::AddReportRow(int surface, const std::string& command, const std::string& message,
                              const std::string& explanation)
{
    // The explanation plays no part in this test. A negative surface that does carry a command or
    // message is a finding about the whole lens and gets a row labelled System.
    if (surface < 0 && command.empty() && message.empty()) {
        m_list->clear();
        m_rowCounter = 0;
        // Disowns timers still waiting with rows of the old report. One that started under number
        // 3 finds 4 here and adds nothing.
        ++m_reportScan;
        m_reportPending = false;
        return;
    }
    AddRow({surface < 0 ? std::string("System") : std::to_string(surface), command, message, explanation});
}

void CCODEVPage::AddRow(const Step1Row& r)
{
    auto* row = new QTreeWidgetItem({Text(r.m_surface), Text(r.m_command), Text(r.m_message), Text(r.m_explanation)});
    // A cell too narrow for its text shows it whole when pointed at.
    for (int c = 0; c < 4; ++c) row->setToolTip(c, row->text(c));
    // The counter is both the next position and the number of rows, so it must go back to zero
    // whenever the list is cleared; the tree ignores an insertion past its end.
    m_list->insertTopLevelItem(m_rowCounter++, row);
}

// Adds one part per pass of the event loop and queues itself for the next. For a report of 5000
// rows ShowReport adds 2000 and hands over 3000; the timers add 2000, then 1000, and fit the
// columns at the end. The shared pointer keeps the rows alive between passes, and using the page
// as the timer's context drops the call if the page is destroyed.
void CCODEVPage::AddRowsLater(std::shared_ptr<const std::vector<Step1Row>> rows, std::size_t from)
{
    m_reportPending = true;
    QTimer::singleShot(0, this, [this, rows = std::move(rows), from, scan = m_reportScan] {
        if (scan != m_reportScan) return;
        const std::size_t end = std::min(rows->size(), from + kRowsAtOnce);
        for (std::size_t i = from; i < end; ++i) AddRow((*rows)[i]);
        if (end < rows->size()) return AddRowsLater(rows, end);
        m_reportPending = false;
        FitColumns();
    });
}

void CCODEVPage::ShowReport(const Step1Report& report)
{
    AddReportRow(-1, {}, {}, {});
    const std::size_t first = std::min(report.m_rows.size(), kRowsAtOnce);
    for (std::size_t i = 0; i < first; ++i) AddRow(report.m_rows[i]);
    // The remaining rows are copied because the report belongs to the caller: Scanned destroys its
    // own on return, before the first timer fires.
    if (first < report.m_rows.size())
        AddRowsLater(std::make_shared<const std::vector<Step1Row>>(report.m_rows.begin() + first, report.m_rows.end()),
                     0);
    // Fits the first part at once; rows that come later are taken into account when the last part
    // is in.
    FitColumns();
    m_recommendation->setText(Text(report.m_recommendation));
    // Without a warning the text takes the icon's place.
    m_icon->setVisible(report.m_warning);
}

void CCODEVPage::PreScan()
{
    AddReportRow(-1, {}, {}, {});
    m_recommendation->setText(QString::fromUtf8(kScanningRecommendation));
    m_icon->setVisible(false);
    // An empty drawing replaces the previous lens, which would otherwise stand beside a report on
    // another file.
    m_section->SetDrawing(SectionDrawing());
    QPointer<CCODEVPage> page(this);
    // The callback touches no widget; it posts a call to the application object, so the page is
    // tested and used in the GUI thread. The guarded pointer turns null if the page is destroyed
    // before that call runs. The job number says which scan is meant.
    m_background.StartScan(*this, m_sheet.m_values, !m_sheet.m_host.m_inputFlag, [page](int job) {
        QMetaObject::invokeMethod(
            qApp,
            [page, job] {
                if (!page.isNull()) page->Scanned(page->m_background.TakeReport(job, *page, page->m_sheet.m_values));
            },
            Qt::QueuedConnection);
    });
}

void CCODEVPage::WaitForScan()
{
    Scanned(m_background.WaitForReport(*this, m_sheet.m_values));
}

// Common end of both ways a report arrives, the queued call and WaitForScan. A null report means
// there is nothing to take, and the page stays as it is. A report without a lens is shown, but the
// drawing stays empty.
void CCODEVPage::Scanned(std::unique_ptr<Step1Report> report)
{
    if (!report) return;
    ShowReport(*report);
    if (!report->m_haveLens) return;
    QPointer<CCODEVPage> page(this);
    m_background.StartDrawing(*report, m_sheet.m_values, [page](int job) {
        QMetaObject::invokeMethod(
            qApp,
            [page, job] {
                if (page.isNull()) return;
                if (std::unique_ptr<SectionDrawing> drawing = page->m_background.TakeDrawing(job))
                    page->m_section->SetDrawing(std::move(*drawing));
            },
            Qt::QueuedConnection);
    });
}

CCODEVPage::~CCODEVPage() = default;

// Finds the width each column would like from its title and its texts, then lets FitReportColumns
// share out the viewport. It measures on one line; texts that get less than they want are wrapped
// by the delegate.
void CCODEVPage::FitColumns()
{
    // A cell keeps a margin on each side of its text.
    const int margin = 2 * (m_list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_list) + 1) + 2;
    const QFontMetrics cells = m_list->fontMetrics();
    const QFontMetrics titles = m_list->header()->fontMetrics();
    const int titleMargin = 2 * m_list->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, m_list->header()) + 2;
    const int charWidth = cells.averageCharWidth();
    std::array<int, 4> wanted{};
    for (int c = 0; c < 4; ++c) {
        // Never narrower than the columns start.
        wanted[c] = std::max(titles.horizontalAdvance(m_list->headerItem()->text(c)) + titleMargin,
                             c < 3 ? kColumnChars[c] * charWidth : 0);
        // A long lens repeats its findings row after row: each text is measured once.
        QSet<QString> measured;
        for (int r = 0; r < m_list->topLevelItemCount(); ++r) {
            const QString text = m_list->topLevelItem(r)->text(c);
            if (measured.contains(text)) continue;
            measured.insert(text);
            wanted[c] = std::max(wanted[c], cells.horizontalAdvance(text) + margin);
        }
    }
    const std::array<int, 4> widths = FitReportColumns(wanted, m_list->viewport()->width());
    bool changed = false;
    for (int c = 0; c < 4; ++c) {
        // Compared before the new width is set, as afterwards the two would agree. Unchanged
        // widths spare a long report the cost of measuring its rows again.
        changed = changed || m_list->columnWidth(c) != widths[c];
        m_list->setColumnWidth(c, widths[c]);
    }
    // Wrapped rows take their new heights.
    if (changed) m_list->doItemsLayout();
}

bool CCODEVPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_list->viewport() && event->type() == QEvent::Resize) FitColumns();
    // The event is passed on, so the list still handles its own resize.
    return QWizardPage::eventFilter(watched, event);
}
