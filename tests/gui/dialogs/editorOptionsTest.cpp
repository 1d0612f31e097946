#include "support/scriptedServices.h"

#include "core/text/zSettingsList.h"
#include "gui/controls/vorlentctrls.h"
#include "gui/controls/zEditor.h"
#include "gui/controls/zSettingsListInspector.h"
#include "gui/dialogs/frmEditorOptions.h"
#include "gui/dialogs/frmExtendedEditor.h"
#include "gui/framework/zQtText.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>

using namespace fw;
using fwtest::TScriptedServices;
using fwtest::TServicesScope;

namespace {

class EditorOptionsDialog : public ::testing::Test {
protected:
    void SetUp() override {
        EditorSettings = "TabStops=8;BKColor=clCream";
        EditorHighlighting = kHighlighting;
    }
    void TearDown() override {
        EditorSettings.clear();
        EditorHighlighting.clear();
    }
    static constexpr const char* kHighlighting =
        "Comments=clGreen+clNone+0+1+0;Keywords=clNavy+clNone+1+0+0;Numbers=clTeal+clNone+0+0+0;"
        "Strings=clPurple+clNone+0+0+0;Operators=clMaroon+clNone+1+0+0";
    TScriptedServices services;
    TServicesScope scope{services};
};

// The element's controls as "text colour+background+bold+italic+underline".
std::string Shown(TFormEditorOptions& form) {
    return WriteHighlightInfo({form.eTextColor()->Color(), form.eBGColor()->Color(),
                               form.chBold()->isChecked(), form.chItalic()->isChecked(),
                               form.chUnderLine()->isChecked()});
}

void Choose(TFormEditorOptions& form, const char* element) {
    form.cbElements()->setCurrentIndex(form.cbElements()->findText(QLatin1String(element)));
}

// The widgets that Tab visits, in order, going round once and ending with last.
std::vector<QWidget*> TabChain(QWidget* window, QWidget* last) {
    std::vector<QWidget*> chain;
    QWidget* w = window->nextInFocusChain();
    for (int guard = 0; w && w != window && guard < 1000; w = w->nextInFocusChain(), ++guard)
        if (w->isVisibleTo(window) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) chain.push_back(w);
    const auto at = std::find(chain.begin(), chain.end(), last);
    if (at != chain.end()) std::rotate(chain.begin(), at + 1, chain.end());
    return chain;
}

} // namespace

TEST_F(EditorOptionsDialog, SwitchingElementsKeepsEachElementsEditsUntilOkOrCancel) {
    for (bool ok : {false, true}) {
        EditorHighlighting = kHighlighting;
        TFormEditorOptions form;
        form.show();
        ASSERT_EQ(form.cbElements()->currentText(), "Comments");
        EXPECT_EQ(Shown(form), "clGreen+clNone+0+1+0");

        services.ColorAnswers = {clRed};
        QTest::mouseClick(form.eTextColor(), Qt::LeftButton);
        form.chBold()->setChecked(true);
        Choose(form, "Keywords");
        EXPECT_EQ(Shown(form), "clNavy+clNone+1+0+0");
        services.ColorAnswers = {clYellow};
        QTest::mouseClick(form.eBGColor(), Qt::LeftButton);
        form.chUnderLine()->setChecked(true);
        Choose(form, "Numbers");
        EXPECT_EQ(Shown(form), "clTeal+clNone+0+0+0");
        Choose(form, "Comments");
        EXPECT_EQ(Shown(form), "clRed+clNone+1+1+0");
        Choose(form, "Keywords");
        EXPECT_EQ(Shown(form), "clNavy+clYellow+1+0+1");
        EXPECT_EQ(EditorHighlighting, kHighlighting); // nothing written before OK

        (ok ? form.bOK() : form.bCancel())->click();
        if (!ok) {
            EXPECT_EQ(EditorHighlighting, kHighlighting);
            continue;
        }
        TVORSettingsList written;
        written.AddFromText(EditorHighlighting);
        EXPECT_EQ(written.GetValue("Comments"), "clRed+clNone+1+1+0");
        EXPECT_EQ(written.GetValue("Keywords"), "clNavy+clYellow+1+0+1"); // the element still shown
        EXPECT_EQ(written.GetValue("Numbers"), "clTeal+clNone+0+0+0");
    }
}

TEST_F(EditorOptionsDialog, ShowsTheSharedSettingsAndFillsWhatTheyLack) {
    TFormEditorOptions form;
    form.EditorState.WordWrap = true; // the editor it was opened from
    form.show();
    QTabWidget* pages = form.PageControl();
    EXPECT_EQ(pages->currentWidget()->objectName(), "tsGeneral");
    EXPECT_FALSE(pages->isTabVisible(pages->indexOf(form.findChild<QWidget*>("tsCodeInsight"))));
    TVORSettingsListInspector* inspector = form.Inspector();
    EXPECT_EQ(inspector->GetSettingValue("TabStops"), "8");
    EXPECT_EQ(inspector->GetSettingValue("BKColor"), "clCream");
    EXPECT_EQ(inspector->GetSettingValue("Wordwrap"), "1");
    EXPECT_EQ(inspector->GetSettingValue("EndOfTextIndicatorWidth"), "1");
    EXPECT_GE(inspector->Splitter(), 210);

    // Tab: the content, then OK, Cancel, Help.
    const std::vector<QWidget*> chain = TabChain(&form, form.bHelp());
    ASSERT_GE(chain.size(), 5u);
    EXPECT_EQ(chain[chain.size() - 3], form.bOK());
    EXPECT_EQ(chain[chain.size() - 2], form.bCancel());
    EXPECT_EQ(chain[chain.size() - 1], form.bHelp());
    EXPECT_TRUE(pages->isAncestorOf(chain[0]));

    // The Colors page gives its first control the focus.
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    pages->setCurrentWidget(form.findChild<QWidget*>("tsColors"));
    EXPECT_EQ(QApplication::focusWidget(), form.cbElements());

    inspector->SetSettingValue("TabStops", "2");
    form.bOK()->click();
    TVORSettingsList written;
    written.AddFromText(EditorSettings);
    EXPECT_EQ(written.GetValue("TabStops"), "2");
    EXPECT_EQ(written.GetValue("WordWrap"), "1");
    EXPECT_EQ(written.GetValue("BKColor"), "clCream");
    EXPECT_EQ(written.GetValue("Editorfont"), FontToText(DefaultEditorState().Font));

    form.HelpClick();
    EXPECT_EQ(services.Calls.back(), "help:codeeditor");
}

TEST_F(EditorOptionsDialog, TheEditorWindowTabsFromTheTextToOkAndCancel) {
    TFormExtendedEditor form;
    form.show();
    EXPECT_EQ(form.windowTitle(), "Editor");
    EXPECT_TRUE(form.bHelp()->isHidden());
    const std::vector<QWidget*> chain = TabChain(&form, form.bCancel());
    ASSERT_EQ(chain.size(), 3u);
    EXPECT_EQ(chain[0], form.Editor()->Control());
    EXPECT_EQ(chain[1], form.bOK());
    EXPECT_EQ(chain[2], form.bCancel());
}
