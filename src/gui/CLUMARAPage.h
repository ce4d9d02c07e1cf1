#pragma once

#include <QWizardPage>
#include <vector>

class CDriverSheet;
class QAbstractButton;
class QCheckBox;
struct TranslationOption;
class QLineEdit;
class QPushButton;
class QRadioButton;

// Step 2: the INR file and the translation options.
class CLUMARAPage : public QWizardPage {
public:
    explicit CLUMARAPage(CDriverSheet& sheet);

    // Every time the page is shown: the sheet's INR path when step 1 chose a
    // different sequence file since the page was last shown.
    void OnSetActive();
    void OnSelectFile();
    // Next: checks the entries and hands them to the sheet.
    bool validatePage() override;
    // Going back keeps every entry.
    void cleanupPage() override {}

    CDriverSheet& m_sheet;
    QLineEdit* m_outputPath = nullptr;
    QPushButton* m_browse = nullptr;
    QCheckBox* m_annotate = nullptr;
    QCheckBox* m_translateDummies = nullptr;
    QCheckBox* m_edgesAndBevels = nullptr;
    QCheckBox* m_consistentColour = nullptr;
    QRadioButton* m_prompt = nullptr;
    QRadioButton* m_assignDefault = nullptr;
    QLineEdit* m_defaultSemiDiameter = nullptr;
    QRadioButton* m_estimate = nullptr;
    QRadioButton* m_idealized = nullptr;
    QRadioButton* m_fresnel = nullptr;
    QLineEdit* m_mirrorReflectivity = nullptr;
    int m_shownLensChoice = -1;  // the sheet's lens choice the INR box shows

private:
    // The boxes of translation options, shown and read by their rows.
    struct SwitchBox {
        const TranslationOption& option;
        QAbstractButton* box;
    };
    struct NumberBox {
        const TranslationOption& option;
        QLineEdit* box;
    };
    std::vector<SwitchBox> Switches() const;
    std::vector<NumberBox> Numbers() const;
};
