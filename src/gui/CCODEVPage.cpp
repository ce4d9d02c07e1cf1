#include "gui/CCODEVPage.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "entry/Translate.h"
#include "frontend/PageRules.h"
#include "frontend/Step1Report.h"
#include "gui/CDriverSheet.h"
#include "gui/LensSection.h"

namespace {

// A red disc with a white exclamation mark.
QPixmap ExclamationIcon(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(204, 0, 0));
    painter.drawEllipse(1, 1, size - 2, size - 2);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(size * 3 / 4);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QStringLiteral("!"));
    return pixmap;
}

bool CanRead(const std::string& path)
{
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) return false;
    return std::ifstream(path).is_open();
}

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

    m_list = new QTreeWidget(this);
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setHeaderLabels(
        {QStringLiteral("Surface"), QStringLiteral("Command"), QStringLiteral("Message"), QStringLiteral("Explanation")});
    const int charWidth = m_list->fontMetrics().averageCharWidth();
    // The last column takes what the others leave, so that no scroll bar
    // comes for an empty explanation.
    for (int c = 0; c < 3; ++c) m_list->setColumnWidth(c, kColumnChars[c] * charWidth);
    m_list->header()->setMinimumSectionSize(charWidth * 4);
    m_list->header()->setStretchLastSection(true);
    m_list->setMinimumWidth((8 + 15 + 25 + 50) * charWidth / 2);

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
    sectionBox->addWidget(m_section);
    sectionBox->addStretch(1);
    auto* reportRow = new QHBoxLayout;
    reportRow->addWidget(m_list, 1);
    reportRow->addWidget(sectionGroup, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fileGroup);
    layout->addLayout(reportRow, 1);
    layout->addWidget(adviceGroup);

}

void CCODEVPage::OnInitDialog(const std::string& presetPath)
{
    const std::string shown = StartStep1(*this, m_sheet.m_values, m_sheet.m_host, presetPath);
    if (m_sheet.m_host.m_inputFlag) {
        m_browse->hide();
        m_path->setEnabled(false);
    }
    if (!shown.empty()) m_path->setText(Text(shown));
    PreScan();
}

void CCODEVPage::OnSelectFile()
{
    const QString chosen = m_sheet.m_chooseSequenceFile();
    if (chosen.isEmpty()) return;
    const std::string path = chosen.toLocal8Bit().toStdString();
    m_sheet.SetInputFile(path);
    m_path->setText(chosen);
    m_prescanned = false;
    PreScan();
}

bool CCODEVPage::validatePage()
{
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
    AddReportRow(-1, {}, {}, {});
    PreScan();
    return false;
}

void CCODEVPage::AddReportRow(int surface, const std::string& command, const std::string& message,
                              const std::string& explanation)
{
    if (surface < 0 && command.empty() && message.empty()) {
        m_list->clear();
        m_rowCounter = 0;
        return;
    }
    AddRow({surface < 0 ? std::string("System") : std::to_string(surface), command, message, explanation});
}

void CCODEVPage::AddRow(const Step1Row& r)
{
    auto* row = new QTreeWidgetItem({Text(r.m_surface), Text(r.m_command), Text(r.m_message), Text(r.m_explanation)});
    // A cell too narrow for its text shows it whole when pointed at.
    for (int c = 0; c < 4; ++c) row->setToolTip(c, row->text(c));
    m_list->insertTopLevelItem(m_rowCounter++, row);
}

void CCODEVPage::ShowReport(const Step1Report& report)
{
    AddReportRow(-1, {}, {}, {});
    for (const Step1Row& r : report.m_rows) AddRow(r);
    // Wide enough for every cell, never narrower than the header asks; the
    // last column takes the rest of the width.
    const int charWidth = m_list->fontMetrics().averageCharWidth();
    for (int c = 0; c < 3; ++c) {
        m_list->resizeColumnToContents(c);
        m_list->setColumnWidth(c, std::max(m_list->columnWidth(c), kColumnChars[c] * charWidth));
    }
    // The explanation may want more than the rest: then it scrolls.
    m_list->header()->setStretchLastSection(false);
    m_list->resizeColumnToContents(3);
    m_list->header()->setStretchLastSection(true);
    m_recommendation->setText(Text(report.m_recommendation));
    // Without a warning the text takes the icon's place.
    m_icon->setVisible(report.m_warning);
}

void CCODEVPage::PreScan()
{
    const Step1Report report = ScanForStep1(*this, m_sheet.m_values, !m_sheet.m_host.m_inputFlag);
    ShowReport(report);
    const TranslationRequest& request = m_sheet.m_values.m_request;
    m_section->SetDrawing(report.m_haveLens ? SectionOfFile(request.m_inputPath, report.Counts(), request.m_glassTable)
                                            : std::string());
}
