// The SQL editor: a toolbar (open, save, cut, copy, paste, undo, redo, find, find and replace,
// options) above a QScintilla control with the SQL highlighter. Keys in the control: Ctrl+F find,
// Ctrl+H find and replace, F3 repeat the last search, Ctrl+A select all. All editors share the
// options of zEditorOptions.h.
#pragma once

#include "gui/controls/zEditorOptions.h"

#include <Qsci/qsciscintilla.h>

#include <QWidget>

class QToolButton;
class QsciLexerSQL;

namespace fw {

class TVORReplaceDialog;

// The text control: QScintilla with the end-of-text marker and the editor's keys. Text indexes
// are those of the control's text as a QString.
class TSQLEditControl : public QsciScintilla {
    Q_OBJECT
public:
    explicit TSQLEditControl(QWidget* parent = nullptr);

    TColor MarkerColor = clSilver;
    int MarkerWidth = 1;
    // The band the end-of-text marker fills in the view (empty when it is not drawn).
    QRect EndOfTextMarker() const;

    int SelectionStart() const;
    int SelectionEnd() const;
    int CursorIndex() const;
    // Selects the range and brings it into view.
    void SelectRange(int index, int length);
    // Replaces the range with the text (one undo step).
    void ReplaceRange(int index, int length, const QString& text);

signals:
    void FindKey();
    void ReplaceKey();
    void RepeatSearchKey();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    long PositionOf(int index) const;
    int IndexOf(long position) const;
};

class TVOREditor : public QWidget {
    Q_OBJECT
public:
    explicit TVOREditor(QWidget* parent = nullptr);
    ~TVOREditor() override;

    TSQLEditControl* Control() const { return control_; }
    QsciLexerSQL* Highlighter() const { return lexer_; }
    QWidget* Toolbar() const { return toolbar_; }
    // The toolbar button of a glyph ("EDITOROPEN", ...).
    QToolButton* ToolButton(const QString& glyph) const;
    TVORReplaceDialog* ReplaceDialog() const { return replaceDialog_; }
    bool LastSearchWasReplace() const { return lastSearchWasReplace_; }

    QString Text() const;
    void SetText(const QString& text);

    // What the editor shows now.
    TEditorState CurrentState() const;
    // Shows the state.
    void SetState(const TEditorState& state);
    // Applies the shared options (see ApplyEditorSettings); raises for a colour that does not
    // convert, leaving the editor as it was.
    void ApplySettings();

    // The toolbar's commands.
    void OpenFile();
    void SaveFile();
    void Find();
    void FindReplace();
    void EditOptions();
    // F3: the last search again, a replace when it was one.
    void RepeatSearch();
    // What the find dialog's buttons run: search from the selection with the dialog's text and
    // options; a replace also replaces (every further match with Replace All).
    void RunFind();
    void RunReplace();

signals:
    // The shared options changed through this editor's options button.
    void OnOptionsChange(QObject* sender);

private:
    void ShowReplaceDialog(bool replace);
    TSQLEditControl* control_;
    QsciLexerSQL* lexer_;
    QWidget* toolbar_;
    TVORReplaceDialog* replaceDialog_;
    TEditorState state_;
    bool lastSearchWasReplace_ = false;
};

// The windows the editor opens are dialogs built on it; the editor reaches them only through these
// calls, which the dialogs define. The options window edits the shared texts (true after OK;
// current fills what they lack); the extended editor shows the text under the caption and gives
// the edited text after OK.
bool ExecuteEditorOptions(const TEditorState& current);
bool ExecuteExtendedEditor(const QString& caption, QString& text);

} // namespace fw
