#include "support/scriptedServices.h"
#include "support/testSupport.h"

#include "core/text/zSettingsList.h"
#include "gui/controls/zCodePanel.h"
#include "gui/controls/zEditor.h"
#include "gui/controls/zReplaceDialog.h"
#include "gui/controls/zSettingsListInspector.h"
#include "gui/controls/zTextSearch.h"
#include "gui/dialogs/frmEditorOptions.h"
#include "gui/dialogs/frmExtendedEditor.h"

#include <Qsci/qscilexersql.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <stdexcept>

using namespace fw;
using fwtest::TScriptedServices;
using fwtest::TServicesScope;

// --- search without a display --------------------------------------------------------------------

TEST(TextSearch, DirectionWholeWordAndCase) {
    const QString text = QStringLiteral("Name name names NAME");
    struct Case {
        const char* What;
        int From;
        bool Down, WholeWord, MatchCase;
        int Found;
    } cases[] = {
        {"name", 0, true, false, false, 0},
        {"name", 1, true, false, false, 5},
        {"name", 0, true, false, true, 5},
        {"name", 6, true, false, true, 10}, // inside "names"
        {"name", 6, true, true, false, 16}, // whole word skips "names"
        {"name", 6, true, true, true, -1},
        {"name", 20, false, false, false, 16}, // up: the last match ending at or before the start
        {"name", 19, false, false, false, 10},
        {"name", 20, false, false, true, 10},
        {"name", 20, false, true, true, 5},
        {"name", 3, false, false, false, -1}, // "Name" ends after 3
        {"name", 4, false, false, false, 0},
        {"", 0, true, false, false, -1},
        {"xyz", 0, true, false, false, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SearchText(text, QLatin1String(c.What), c.From, {c.Down, c.WholeWord, c.MatchCase}),
                  c.Found)
            << c.What << " from " << c.From << (c.Down ? " down" : " up") << (c.WholeWord ? " word" : "")
            << (c.MatchCase ? " case" : "");
}

TEST(TextSearch, ReplaceAllResumesAfterTheInsertedTextAndStopsAtTheEnd) {
    struct Case {
        const char* Text;
        const char* What;
        const char* With;
        int From;
        bool Down, WholeWord, All;
        const char* Result;
        int Count;
    } cases[] = {
        {"banana", "a", "aa", 0, true, false, true, "baanaanaa", 3},  // the replacement holds the search text
        {"banana", "a", "aa", 6, false, false, true, "baanaanaa", 3}, // up, from the end
        {"banana", "an", "ANAN", 0, true, false, true, "bANANANANa", 2},
        {"banana", "a", "aa", 2, true, false, true, "banaanaa", 2},  // only the later matches
        {"banana", "a", "aa", 4, false, false, true, "baanaana", 2}, // up: only the earlier ones
        {"banana", "a", "", 0, true, false, true, "bnn", 3},
        {"a a aa", "a", "b a", 0, true, true, true, "b a b a aa", 2}, // whole words only
        {"banana", "a", "aa", 0, true, false, false, "baanana", 1},   // a single replace
        {"banana", "x", "y", 0, true, false, true, "banana", 0},
    };
    for (const Case& c : cases) {
        QString text = QLatin1String(c.Text);
        int calls = 0;
        const int count = ReplaceMatches(text, QLatin1String(c.What), QLatin1String(c.With), c.From,
                                         {c.Down, c.WholeWord, false}, c.All, [&](int, int) {
                                             // More replacements than characters: it went round again.
                                             if (++calls > 20)
                                                 throw std::runtime_error("replace-all does not end");
                                         });
        EXPECT_EQ(text, QLatin1String(c.Result)) << c.Text << " " << c.What << "->" << c.With;
        EXPECT_EQ(count, c.Count) << c.Text << " " << c.What << "->" << c.With;
    }
}

TEST(TextSearch, TheFindCommandStartsWithTheSelectionOrTheWord) {
    const QString text = QStringLiteral("select order_id, total from orders");
    struct Case {
        int Cursor;
        int Selected; // characters
        const char* Expected;
    } cases[] = {
        {9, 0, "order_id"}, // inside a word
        {6, 0, "select"},   // right after a word
        {16, 0, ""},        // between words: nothing
        {0, 5, "selec"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            InitialSearchText(QStringLiteral("old"), text.mid(c.Cursor, c.Selected), WordAt(text, c.Cursor)),
            QLatin1String(c.Expected))
            << c.Cursor;
    for (int length : {1, 63})
        EXPECT_EQ(InitialSearchText("old", QString(length, QLatin1Char('x')), "w"),
                  QString(length, QLatin1Char('x')));
    for (int length : {64, 70})
        EXPECT_EQ(InitialSearchText("old", QString(length, QLatin1Char('x')), "w"), "old") << length;
}

// --- options without a display -------------------------------------------------------------------

TEST(EditorOptions, HighlightTexts) {
    const THighlightInfo info{clRed, 0x00BBCCDD, true, false, true};
    EXPECT_EQ(WriteHighlightInfo(info), "clRed+$00BBCCDD+1+0+1");
    EXPECT_EQ(ReadHighlightInfo("clRed+$00BBCCDD+1+0+1"), info);
    EXPECT_EQ(ReadHighlightInfo("clred+clNone+yes+1+0"), (THighlightInfo{clRed, clNone, true, true, false}));
    EXPECT_EQ(ReadHighlightInfo("$000000FF+16711680"), (THighlightInfo{clRed, clBlue, false, false, false}));
    EXPECT_EQ(fwtest::ErrorOf([] { ReadHighlightInfo("clRedish+clNone+0+0+0"); }),
              "'clRedish' is not a valid integer value");
    EXPECT_EQ(fwtest::ErrorOf([] { ReadHighlightInfo("clRed"); }), "'' is not a valid integer value");
}

TEST(EditorOptions, MissingKeysComeFromTheStateAndTheTextsAreWrittenBack) {
    TEditorState state = DefaultEditorState();
    state.TabStops = 8;
    state.WordWrap = true;
    state.Elements[seNumbers] = {clFuchsia, clNone, false, false, true};
    std::string settings = "LeftMargin=abc;RightMargin=12;BKColor=clCream;AutoIndent=no";
    std::string highlighting = "Keywords=clRed+clYellow+0+1+0;Strings= ";
    ApplyEditorSettings(state, settings, highlighting);

    EXPECT_EQ(state.TabStops, 8); // filled from the state and read back
    EXPECT_TRUE(state.WordWrap);
    EXPECT_EQ(state.LeftMargin, 0); // not a number
    EXPECT_EQ(state.RightMargin, 12);
    EXPECT_EQ(state.BKColor, clCream);
    EXPECT_FALSE(state.AutoIndent);
    EXPECT_TRUE(state.BackIndent);
    EXPECT_EQ(state.Elements[seKeywords], (THighlightInfo{clRed, clYellow, false, true, false}));
    EXPECT_EQ(state.Elements[seNumbers], (THighlightInfo{clFuchsia, clNone, false, false, true}));
    EXPECT_EQ(settings,
              "LeftMargin=abc;RightMargin=12;BKColor=clCream;AutoIndent=no;BackIndent=1;WordWrap=1;"
              "TabStops=8;Editorfont=Courier New,10,,2,clWindowText,0;EndOfTextIndicatorColor=clSilver;"
              "EndOfTextIndicatorWidth=1");
    EXPECT_EQ(highlighting, "Keywords=clRed+clYellow+0+1+0;Strings=clPurple+clNone+0+0+0;"
                            "Comments=clGreen+clNone+0+1+0;Numbers=clFuchsia+clNone+0+0+1;"
                            "Operators=clMaroon+clNone+1+0+0");

    // Numbers that are not numbers fall back; a colour that does not convert changes nothing.
    state.EndOfTextIndicatorWidth = 3;
    std::string fallbacks = "TabStops=x;EndOfTextIndicatorWidth=wide;LeftMargin=3";
    ApplyEditorSettings(state, fallbacks, highlighting);
    EXPECT_EQ(state.TabStops, 4);
    EXPECT_EQ(state.EndOfTextIndicatorWidth, 1);
    EXPECT_EQ(state.LeftMargin, 3);
    const TEditorState before = state;
    const std::string kept = fallbacks;
    std::string wrongHighlight = "Comments=green+clNone+0+0+0";
    EXPECT_EQ(fwtest::ErrorOf([&] { ApplyEditorSettings(state, fallbacks, wrongHighlight); }),
              "'green' is not a valid integer value");
    EXPECT_EQ(fallbacks, kept);
    EXPECT_EQ(wrongHighlight, "Comments=green+clNone+0+0+0");
    EXPECT_EQ(state.LeftMargin, before.LeftMargin);
    EXPECT_EQ(state.Elements, before.Elements);
}

TEST(EditorOptions, EndOfTextBand) {
    struct Case {
        int Bottom, Width;
        TColor Color;
        QRect Band;
    } cases[] = {
        {100, 1, clSilver, QRect(4, 100, 196, 1)},
        {100, 3, clRed, QRect(4, 100, 196, 3)},
        {298, 3, clRed, QRect(4, 298, 196, 3)}, // partly in view
        {300, 1, clRed, QRect()},               // below the view
        {-1, 1, clRed, QRect()},                // above it
        {-2, 3, clRed, QRect(4, -2, 196, 3)},
        {100, 0, clRed, QRect()},
        {100, 1, clNone, QRect()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EndOfTextBand(c.Bottom, 4, 200, 300, c.Width, c.Color), c.Band)
            << c.Bottom << " " << c.Width;
}

// --- the editor ----------------------------------------------------------------------------------

namespace {

class SQLEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        EditorSettings.clear();
        EditorHighlighting.clear();
    }
    void TearDown() override {
        EditorSettings.clear();
        EditorHighlighting.clear();
    }
    // The dialog's fields as the user leaves them.
    static void FillDialog(QWidget* dialog, const QString& what, const QString& with = QString(),
                           bool down = true, bool wholeWord = false, bool matchCase = false) {
        dialog->findChild<QLineEdit*>("eFindText")->setText(what);
        dialog->findChild<QLineEdit*>("eReplaceText")->setText(with);
        dialog->findChild<QRadioButton*>(down ? "rbDown" : "rbUp")->setChecked(true);
        dialog->findChild<QCheckBox*>("chWholeWord")->setChecked(wholeWord);
        dialog->findChild<QCheckBox*>("chMatchCase")->setChecked(matchCase);
    }
    // Presses the key in the editor; the find dialog that opens is filled and left with the button.
    // Its title names the command: Ctrl+F finds, Ctrl+H replaces.
    static void SearchWithKey(TVOREditor& editor, Qt::Key key, const QString& what, const QString& with,
                              const char* button) {
        fwtest::WhenModalShows([=](QWidget* w) {
            EXPECT_EQ(w->windowTitle(), key == Qt::Key_F ? QStringLiteral("Find") : QStringLiteral("Replace"));
            FillDialog(w, what, with);
            w->findChild<QPushButton*>(button)->click();
        });
        QTest::keyClick(editor.Control(), key, Qt::ControlModifier);
    }
    QString LastCall() const { return services.Calls.empty() ? QString() : services.Calls.back(); }

    TScriptedServices services;
    TServicesScope scope{services};
};

} // namespace

TEST_F(SQLEditorTest, FindWithDirectionWholeWordAndCase) {
    TVOREditor editor;
    editor.show();
    editor.SetText(QStringLiteral("Name name\nnames NAME"));
    struct Case {
        int Caret;
        bool Down, WholeWord, MatchCase;
        int Found; // -1: "Search string not found."
    } cases[] = {
        {0, true, false, false, 0},    {1, true, false, true, 5},  {6, true, true, false, 16},
        {20, false, false, false, 16}, {20, false, true, true, 5}, {6, true, true, true, -1},
    };
    for (const Case& c : cases) {
        editor.Control()->SelectRange(c.Caret, 0);
        FillDialog(editor.ReplaceDialog(), "name", QString(), c.Down, c.WholeWord, c.MatchCase);
        services.Calls.clear();
        editor.RunFind();
        if (c.Found < 0) {
            EXPECT_EQ(LastCall(), "dialog:Search string not found.") << c.Caret;
            EXPECT_EQ(editor.Control()->SelectionStart(), c.Caret); // the selection stays
            continue;
        }
        EXPECT_TRUE(services.Calls.empty()) << c.Caret;
        EXPECT_EQ(editor.Control()->SelectionStart(), c.Found) << c.Caret;
        EXPECT_EQ(editor.Control()->SelectionEnd(), c.Found + 4) << c.Caret;
    }
}

TEST_F(SQLEditorTest, TheSearchTextIsTheSelectionUnderSixtyFourCharacters) {
    TVOREditor editor;
    editor.show();
    const QString line = QStringLiteral("alpha ") + QString(70, QLatin1Char('b'));
    editor.SetText(line);
    struct Case {
        int Index, Length;
        QString Expected;
    } cases[] = {
        {6, 63, QString(63, QLatin1Char('b'))},
        {6, 64, QStringLiteral("previous")},
        {6, 70, QStringLiteral("previous")},
        {2, 0, QStringLiteral("alpha")},
    };
    for (const Case& c : cases) {
        editor.ReplaceDialog()->SetFindText(QStringLiteral("previous"));
        editor.Control()->SelectRange(c.Index, c.Length);
        QString shown;
        fwtest::WhenModalShows([&](QWidget* w) {
            shown = w->findChild<QLineEdit*>("eFindText")->text();
            w->findChild<QPushButton*>("bCancel")->click();
        });
        QTest::keyClick(editor.Control(), Qt::Key_F, Qt::ControlModifier);
        EXPECT_EQ(shown, c.Expected) << c.Length;
    }
}

TEST_F(SQLEditorTest, ReplaceAllWithTheSearchTextInTheReplacementIsOneUndoStep) {
    TVOREditor editor;
    editor.show();
    editor.SetText(QStringLiteral("banana\nbandana"));
    editor.Control()->SelectRange(0, 0);
    SearchWithKey(editor, Qt::Key_H, "an", "anan", "bReplaceAll");
    EXPECT_EQ(editor.Text(), "banananana\nbanandanana");
    EXPECT_TRUE(services.Calls.empty());
    EXPECT_TRUE(editor.LastSearchWasReplace());
    editor.Control()->undo();
    EXPECT_EQ(editor.Text(), "banana\nbandana");

    // Nothing to replace: the message without a full stop.
    SearchWithKey(editor, Qt::Key_H, "xyz", "anan", "bReplace");
    EXPECT_EQ(LastCall(), "dialog:Search string not found");
    EXPECT_EQ(services.LastKind, 3);
    EXPECT_EQ(editor.Text(), "banana\nbandana");
}

TEST_F(SQLEditorTest, F3RepeatsTheLastKindOfSearch) {
    TVOREditor editor;
    editor.show();
    editor.SetText(QStringLiteral("one two one two one"));
    editor.Control()->SelectRange(0, 0);
    SearchWithKey(editor, Qt::Key_F, "one", QString(), "bFindNext");
    EXPECT_EQ(editor.Control()->selectedText(), "one");
    EXPECT_FALSE(editor.LastSearchWasReplace());
    for (int expected : {8, 16}) {
        QTest::keyClick(editor.Control(), Qt::Key_F3);
        EXPECT_EQ(editor.Control()->SelectionStart(), expected);
    }
    QTest::keyClick(editor.Control(), Qt::Key_F3);
    EXPECT_EQ(LastCall(), "dialog:Search string not found.");
    EXPECT_EQ(editor.Text(), "one two one two one");

    editor.Control()->SelectRange(0, 0);
    services.Calls.clear();
    SearchWithKey(editor, Qt::Key_H, "two", "2", "bReplace");
    EXPECT_EQ(editor.Text(), "one 2 one two one");
    QTest::keyClick(editor.Control(), Qt::Key_F3);
    EXPECT_EQ(editor.Text(), "one 2 one 2 one");
    EXPECT_TRUE(services.Calls.empty());
    QTest::keyClick(editor.Control(), Qt::Key_F3);
    EXPECT_EQ(LastCall(), "dialog:Search string not found");

    // Find Next from the replace command makes F3 a find again.
    editor.Control()->SelectRange(0, 0);
    SearchWithKey(editor, Qt::Key_H, "one", "1", "bFindNext");
    QTest::keyClick(editor.Control(), Qt::Key_F3);
    EXPECT_EQ(editor.Text(), "one 2 one 2 one");
    EXPECT_EQ(editor.Control()->SelectionStart(), 6);
}

TEST_F(SQLEditorTest, AFailedOpenKeepsTheText) {
    const std::string folder = fwtest::MakeTempDir("editor");
    TVOREditor editor;
    editor.SetText(QStringLiteral("SELECT 1 FROM DUAL"));
    services.FileAnswers = {QString::fromStdString(folder + "missing.sql"), QString::fromStdString(folder)};
    for (const std::string& path : {folder + "missing.sql", folder}) {
        services.Calls.clear();
        editor.ToolButton("EDITOROPEN")->click();
        EXPECT_EQ(editor.Text(), "SELECT 1 FROM DUAL") << path;
        EXPECT_EQ(LastCall(), QString::fromStdString("dialog:Cannot open file \"" + path + "\""));
    }
    EXPECT_TRUE(services.LastFileRequest.Filter.isEmpty());

    // A file that reads replaces the text; Save writes the text back byte for byte.
    fwtest::WriteFile(folder + "script.sql", "DELETE FROM T\r\nWHERE X = '\xE9';\r\n");
    services.FileAnswers = {QString::fromStdString(folder + "script.sql"),
                            QString::fromStdString(folder + "copy.sql")};
    editor.ToolButton("EDITOROPEN")->click();
    EXPECT_EQ(editor.Text(), QString::fromUtf8("DELETE FROM T\r\nWHERE X = '\xC3\xA9';\r\n"));
    editor.ToolButton("EDITORSAVE")->click();
    EXPECT_EQ(fwtest::ReadFile(folder + "copy.sql"), "DELETE FROM T\r\nWHERE X = '\xE9';\r\n");
    // A cancelled dialog changes nothing.
    editor.ToolButton("EDITOROPEN")->click();
    EXPECT_EQ(editor.Text(), QString::fromUtf8("DELETE FROM T\r\nWHERE X = '\xC3\xA9';\r\n"));
}

TEST_F(SQLEditorTest, TheFirstEditorFixesTheDefaultsForTheNext) {
    TVOREditor first;
    first.Control()->setTabWidth(8);
    first.Control()->setWrapMode(QsciScintilla::WrapWord);
    EditorSettings = "LeftMargin=5";
    EditorHighlighting = "Keywords=clRed+clYellow+0+1+0";
    first.ApplySettings();
    TVORSettingsList settings;
    settings.AddFromText(EditorSettings);
    EXPECT_EQ(settings.GetValue("TabStops"), "8");
    EXPECT_EQ(settings.GetValue("WordWrap"), "1");
    EXPECT_EQ(settings.GetValue("LeftMargin"), "5");
    EXPECT_EQ(settings.GetValue("Editorfont"), "Courier New,10,,2,clWindowText,0");
    EXPECT_EQ(first.Control()->SendScintilla(QsciScintillaBase::SCI_GETMARGINLEFT), 5);

    TVOREditor second; // a control with its own defaults
    EXPECT_EQ(second.Control()->tabWidth(), 4);
    second.ApplySettings();
    EXPECT_EQ(second.Control()->tabWidth(), 8);
    EXPECT_EQ(second.Control()->wrapMode(), QsciScintilla::WrapWord);
    EXPECT_EQ(second.CurrentState().LeftMargin, 5);
    EXPECT_EQ(second.CurrentState().Elements, first.CurrentState().Elements);
    // the highlighter draws what the texts say
    QsciLexerSQL* lexer = second.Highlighter();
    EXPECT_EQ(lexer->color(QsciLexerSQL::Keyword), QColor(Qt::red));
    EXPECT_EQ(lexer->paper(QsciLexerSQL::Keyword), QColor(Qt::yellow));
    EXPECT_TRUE(lexer->font(QsciLexerSQL::Keyword).italic());
    EXPECT_EQ(lexer->color(QsciLexerSQL::Comment), ToQColor(clGreen));
    EXPECT_EQ(lexer->paper(QsciLexerSQL::Comment), ToQColor(clWindow)); // no own background

    // A colour that does not convert leaves the editor as it was.
    EditorSettings = "BKColor=creamy";
    EXPECT_THROW(second.ApplySettings(), std::exception);
    EXPECT_EQ(second.Control()->tabWidth(), 8);
}

TEST_F(SQLEditorTest, TheOptionsButtonUpdatesThatEditorAtOnceAndOthersLater) {
    for (bool ok : {false, true}) {
        EditorSettings.clear();
        TVOREditor one, other;
        one.ApplySettings();
        other.ApplySettings();
        QSignalSpy changed(&one, &TVOREditor::OnOptionsChange);
        fwtest::WhenModalShows([ok](QWidget* w) {
            auto* form = qobject_cast<TFormEditorOptions*>(w);
            ASSERT_TRUE(form);
            form->Inspector()->SetSettingValue("TabStops", "8");
            (ok ? form->bOK() : form->bCancel())->click();
        });
        one.ToolButton("EDITOROPTIONS")->click();
        EXPECT_EQ(one.Control()->tabWidth(), ok ? 8 : 4) << ok;
        EXPECT_EQ(changed.count(), ok ? 1 : 0) << ok;
        EXPECT_EQ(other.Control()->tabWidth(), 4) << ok;
        other.ApplySettings();
        EXPECT_EQ(other.Control()->tabWidth(), ok ? 8 : 4) << ok;
    }
}

// --- the code panel ------------------------------------------------------------------------------

TEST_F(SQLEditorTest, TheCodePanelTakesTheWindowsTextOnlyAfterOk) {
    TCodePanel panel;
    EXPECT_TRUE(panel.Editor()->Toolbar()->isHidden());
    panel.SetText(QStringLiteral("SELECT 1"));
    QSignalSpy changed(&panel, &TCodePanel::OnOptionsChange);
    struct Case {
        bool Ok;
        const char* Text;
        int Changes; // the first window fills the empty shared texts
    } cases[] = {{false, "SELECT 1", 1}, {true, "SELECT 2", 1}};
    for (const Case& c : cases) {
        QString caption, shown;
        fwtest::WhenModalShows([&](QWidget* w) {
            auto* form = qobject_cast<TFormExtendedEditor*>(w);
            ASSERT_TRUE(form);
            caption = form->windowTitle();
            shown = form->Editor()->Text();
            form->Editor()->SetText(QStringLiteral("SELECT 2"));
            (c.Ok ? form->bOK() : form->bCancel())->click();
        });
        panel.CodeEditorButton()->click();
        EXPECT_EQ(caption, "SQL editor");
        EXPECT_EQ(shown, "SELECT 1");
        EXPECT_EQ(panel.GetText(), c.Text);
        EXPECT_EQ(changed.count(), c.Changes);
    }
    EXPECT_FALSE(EditorSettings.empty());
    EXPECT_FALSE(EditorHighlighting.empty());
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.first().first().value<QObject*>(), &panel);
}
