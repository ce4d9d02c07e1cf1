/*
 * These tests drive the aperture prompt and the CPC sampling prompt, mostly by building the dialog
 * directly, filling its boxes and clicking OK with a real mouse event. Two tests go through QtUi
 * instead, where the call blocks until the prompt closes. A ModalWatcher therefore has to exist
 * before any step that may open a modal window: it closes the warnings and answers or rejects the
 * prompts while the test waits.
 */
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include "GuiTestSupport.h"
#include "gui/CApertDlg.h"
#include "gui/CCPCDlg.h"
#include "gui/QtUi.h"
#include "lens/CODEVSurf.h"
#include "prepare/ApertureCompletion.h"

namespace {

// The texts come in the order findChildren visits the labels, so a comparison with a whole list
// also fixes the order in which the dialog creates them.
QStringList LabelTexts(QWidget& dialog)
{
    QStringList texts;
    for (QLabel* label : dialog.findChildren<QLabel*>()) texts << label->text();
    return texts;
}

TEST(AperturePrompt, TitleControlsAndEnabling)
{
    struct Title {
        int surface;
        const char* label;
        const char* title;
    };
    const Title titles[] = {{4, "TELESCOPE", "Setting Aperture for CODE V Surface 4 (TELESCOPE)"},
                            {12, "", "Setting Aperture for CODE V Surface 12"}};
    for (const Title& t : titles) {
        ApertureRequest request;
        request.m_surfaceNumber = t.surface;
        request.m_label = t.label;
        EXPECT_EQ(CApertDlg(request).windowTitle(), t.title);
    }

    // The braces matter: with ApertureRequest() in their place this line would declare a function
    // instead of a dialog.
    CApertDlg dialog(ApertureRequest{});
    dialog.show();
    const char* const types[] = {"Circular", "Elliptical", "Square", "Rectangular"};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(Plain(dialog.m_types[k]->text()), types[k]);
    // Reading the title as a property needs no cast of the parent to QGroupBox; a parent without
    // such a property gives an empty string, and the check fails.
    EXPECT_EQ(dialog.m_types[0]->parentWidget()->property("title").toString(), "Aperture Type");
    EXPECT_EQ(dialog.m_xSemi->parentWidget()->property("title").toString(), "Aperture Dimensions");
    EXPECT_EQ(dialog.m_xDecenter->parentWidget()->property("title").toString(), "Aperture Decentration");
    EXPECT_EQ(LabelTexts(dialog), QStringList({"Radial or \nX Semidiameter", "Y Semidiameter", "X ", "Y "}));
    EXPECT_EQ(dialog.m_ok->text(), "OK");
    EXPECT_TRUE(dialog.m_types[0]->isChecked());
    const QLineEdit* boxes[] = {dialog.m_xSemi, dialog.m_ySemi, dialog.m_xDecenter, dialog.m_yDecenter};
    const char* const initial[] = {"1", "1", "0", "0"};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(boxes[k]->text(), initial[k]);

    // Circular and Square have one size, Elliptical and Rectangular two.
    const bool yEnabled[] = {false, true, false, true};
    // In this order the expected state of the Y box flips with each click: enabled, disabled,
    // enabled, disabled. Circular comes last because it is already checked at the start, so its
    // click is a real change only after another type.
    for (int k : {1, 2, 3, 0}) {
        QTest::mouseClick(dialog.m_types[k], Qt::LeftButton);
        EXPECT_TRUE(dialog.m_xSemi->isEnabled()) << k;
        EXPECT_EQ(dialog.m_ySemi->isEnabled(), yEnabled[k]) << k;
    }
}

// Which surface of how many, and what the rays need beside the initial
// values, which stay as they are.
TEST(AperturePrompt, ShowsProgressAndEstimateBesideItsValues)
{
    ApertureRequest request;
    request.m_surfaceNumber = 4;
    // Surface number, index and count all differ, so a label that mixed them up would not match
    // "surface 4, 3 of 11".
    request.m_askedIndex = 3;
    request.m_askedCount = 11;
    request.m_estimate = 35.74;
    CApertDlg dialog(request);
    dialog.show();
    EXPECT_TRUE(LabelTexts(dialog).contains("surface 4, 3 of 11"));
    // An ASSERT, since the lines below dereference the label and a null pointer would end the
    // whole program instead of this test.
    ASSERT_NE(dialog.m_estimate, nullptr);
    EXPECT_EQ(dialog.m_estimate->text(), "Estimated from the rays: 35.74");
    EXPECT_EQ(dialog.m_estimate->parentWidget(), dialog.m_xSemi->parentWidget());
    EXPECT_EQ(dialog.m_xSemi->text(), "1");
    EXPECT_EQ(dialog.m_ySemi->text(), "1");
    // A letter with Alt that no control takes is not typed into the box.
    dialog.m_xSemi->setFocus();
    QTest::keyClick(dialog.m_xSemi, Qt::Key_X, Qt::AltModifier);
    EXPECT_EQ(dialog.m_xSemi->text(), "1");
}

TEST(AperturePrompt, OkChecksTheNumbersInOrder)
{
    struct Case {
        int type;
        const char* x;
        const char* y;
        const char* dx;
        const char* message;  // nullptr: accepted
        int focus;            // 0 x, 1 y, 2 x decenter
    };
    // Where both sizes are bad, as in -2 and -1, only the X message is expected: checking stops at
    // the first fault. Text that is no number gets a message of its own, apart from the one for
    // numbers not above 0.
    const Case cases[] = {
        {0, "0", "1", "0", "Radial or X Semidiameter must be greater than 0", 0},
        {0, "1", "0", "0", "Y Semidiameter must be greater than 0", 1},  // disabled, still checked
        {1, "-2", "-1", "0", "Radial or X Semidiameter must be greater than 0", 0},
        {3, "2", "-1", "0", "Y Semidiameter must be greater than 0", 1},
        {1, "two", "1", "0", "Enter a number.", 0},
        {1, "2", "1", "left", "Enter a number.", 2},
        {2, "3", "1", "-0.5", nullptr, 0},
    };
    for (const Case& c : cases) {
        // A new watcher for each case, so its texts hold only what this case raised. It is already
        // running when OK is clicked, because a warning blocks that click until it is closed.
        ModalWatcher watcher;
        CApertDlg dialog(ApertureRequest{});
        dialog.show();
        dialog.m_types[c.type]->click();
        dialog.m_xSemi->setText(c.x);
        dialog.m_ySemi->setText(c.y);
        dialog.m_xDecenter->setText(c.dx);
        QTest::mouseClick(dialog.m_ok, Qt::LeftButton);
        if (c.message) {
            // Comparing the whole list also proves that a single message came up.
            ASSERT_EQ(watcher.Texts(), std::vector<QString>{c.message}) << c.x << " " << c.y;
            EXPECT_EQ(watcher.m_messages[0].title, "CODE V to LUMARA Translator");
            EXPECT_EQ(watcher.m_messages[0].icon, QMessageBox::Warning);
            EXPECT_TRUE(dialog.isVisible());
            const QLineEdit* focus[] = {dialog.m_xSemi, dialog.m_ySemi, dialog.m_xDecenter};
            // A disabled box cannot take the focus. With the circular type and Y at 0 the Y box is
            // disabled, so the message is checked but the focus is not.
            if (focus[c.focus]->isEnabled()) {
                EXPECT_EQ(dialog.focusWidget(), focus[c.focus]);
            }
        } else {
            EXPECT_TRUE(watcher.Texts().empty());
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            // These literals belong to the one accepted row, {2, "3", "1", "-0.5"}; another
            // accepted row would need its expected values in the table.
            EXPECT_EQ(dialog.m_values.m_apertureType, 2);
            EXPECT_EQ(dialog.m_values.m_xSemi, 3.0);
            EXPECT_EQ(dialog.m_values.m_xDecenter, -0.5);
        }
    }
}

TEST(AperturePrompt, AnswerBecomesTheSurfaceAperture)
{
    // Square with X = 3: a rectangular aperture of 3 by 3.
    ModalWatcher watcher;
    // Queued before PrepareAperture is called, as that call returns only once the prompt has
    // closed. The Y semidiameter is left untouched on purpose: for a square it must not matter.
    watcher.m_handlers.push_back([](QWidget* w) {
        auto* dialog = dynamic_cast<CApertDlg*>(w);
        ASSERT_NE(dialog, nullptr);
        dialog->m_types[2]->click();
        dialog->m_xSemi->setText("3");
        dialog->m_yDecenter->setText("0.25");
        Click(dialog->m_ok);
    });
    QtUi ui;
    CODEVSurf surface;
    PrepareAperture(surface, 4, 1, 1.0, 0.0, ui);
    EXPECT_EQ(surface.m_apertureShape, kApertureRectangular);
    EXPECT_EQ(surface.m_aperture[0], 3.0);
    // The second 3 comes from the X box, as nothing was typed for Y.
    EXPECT_EQ(surface.m_aperture[1], 3.0);
    EXPECT_EQ(surface.m_aperture[2], 0.0);
    // Slots 2 and 3 hold the x and y decentration, so the 0.25 typed for y lands here and slot 2
    // stays 0.
    EXPECT_EQ(surface.m_aperture[3], 0.25);
    EXPECT_TRUE(watcher.Texts().empty());
}

TEST(CpcPrompt, TitleTextsAndRange)
{
    CCPCDlg titled(7, 100);
    EXPECT_EQ(titled.windowTitle(), "CPC Sampling for CODE V Surface 7");
    // The match is exact, down to the trailing blank of the first text and the double blank before
    // "in" in the last.
    EXPECT_EQ(LabelTexts(titled),
              QStringList({"The translator will represent the surface as a series of ", "connected EDGE points.",
                           "This surface is a SPS CPC surface  in CODE V."}));
    EXPECT_EQ(titled.m_edgePointsBox->text(), "100");

    struct Case {
        const char* typed;
        int accepted;  // 0: refused
    };
    // 9 and 1000001 lie just outside the accepted range, 10 and 1000000 are its ends. A fraction
    // such as 10.5 is refused rather than rounded, while blanks around a number are ignored, so "
    // 250 " gives 250.
    const Case cases[] = {{"5", 0},  {"9", 0},       {"10", 10},         {"1000000", 1000000},
                          {"1000001", 0}, {"10.5", 0}, {"many", 0}, {" 250 ", 250}};
    for (const Case& c : cases) {
        ModalWatcher watcher;
        CCPCDlg dialog(3, 100);
        dialog.show();
        dialog.m_edgePointsBox->setText(c.typed);
        QTest::mouseClick(dialog.m_ok, Qt::LeftButton);
        // 0 can stand for a refusal because it is below the smallest accepted value, 10.
        if (c.accepted) {
            EXPECT_TRUE(watcher.Texts().empty()) << c.typed;
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            EXPECT_EQ(dialog.m_edgePoints, c.accepted);
        } else {
            EXPECT_EQ(watcher.Texts(), std::vector<QString>{"Enter a whole number from 10 to 1000000."}) << c.typed;
            EXPECT_TRUE(dialog.isVisible());
            // A refused entry leaves the value the dialog was built with, here 100, and the dialog
            // stays open for another try.
            EXPECT_EQ(dialog.m_edgePoints, 100);
        }
    }
}

// Closing the prompt must return false and leave the caller's variable alone.
TEST(CpcPrompt, ClosedWithoutOkKeepsTheValue)
{
    ModalWatcher watcher;  // no handler: the prompt is closed
    QtUi ui;
    int points = 100;
    EXPECT_FALSE(ui.AskCpcEdgePoints(5, points));
    EXPECT_EQ(points, 100);
    // The count shows that a prompt really opened and was rejected; a call that returned false
    // without asking would pass the two checks above.
    EXPECT_EQ(watcher.m_rejected, 1);
}

}  // namespace
