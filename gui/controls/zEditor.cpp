#include "gui/controls/zEditor.h"

#include "gui/controls/zEditorGlyphs.h"
#include "gui/controls/zReplaceDialog.h"
#include "gui/framework/zDialogs.h"
#include "gui/framework/zQtText.h"
#include "gui/framework/zServices.h"
#include "gui/framework/zSlotGuard.h"
#include "platform/rtl/rtlFiles.h"
#include "platform/rtl/rtlStrings.h"

#include <Qsci/qscilexersql.h>

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace fw {

namespace {

// The highlighter's styles that each element colours.
const std::vector<int>& StylesOf(int element) {
    static const std::vector<int> styles[SQLElementCount] = {
        {QsciLexerSQL::Comment, QsciLexerSQL::CommentLine, QsciLexerSQL::CommentDoc,
         QsciLexerSQL::PlusComment, QsciLexerSQL::CommentLineHash, QsciLexerSQL::CommentDocKeyword,
         QsciLexerSQL::CommentDocKeywordError},
        {QsciLexerSQL::Keyword, QsciLexerSQL::PlusKeyword, QsciLexerSQL::KeywordSet5,
         QsciLexerSQL::KeywordSet6, QsciLexerSQL::KeywordSet7, QsciLexerSQL::KeywordSet8},
        {QsciLexerSQL::Number},
        {QsciLexerSQL::SingleQuotedString, QsciLexerSQL::DoubleQuotedString},
        {QsciLexerSQL::Operator, QsciLexerSQL::QuotedOperator},
    };
    return styles[element];
}

enum TKeyCommand { kcNone, kcFind, kcReplace, kcRepeat, kcSelectAll };

TKeyCommand KeyCommand(const QKeyEvent* e) {
    const Qt::KeyboardModifiers mods =
        e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    if (mods == Qt::ControlModifier) {
        if (e->key() == Qt::Key_F) return kcFind;
        if (e->key() == Qt::Key_H) return kcReplace;
        if (e->key() == Qt::Key_A) return kcSelectAll;
    }
    if (mods == Qt::NoModifier && e->key() == Qt::Key_F3) return kcRepeat;
    return kcNone;
}

} // namespace

// --- text control --------------------------------------------------------------------------------

TSQLEditControl::TSQLEditControl(QWidget* parent) : QsciScintilla(parent) {
    setUtf8(true);
    SendScintilla(SCI_ALLOCATELINECHARACTERINDEX, SC_LINECHARACTERINDEX_UTF16);
    for (int margin = 0; margin < 3; ++margin)
        setMarginWidth(margin, 0);
    SendScintilla(SCI_SETHSCROLLBAR, 1UL);
    SendScintilla(SCI_SETVSCROLLBAR, 1UL);
    // The horizontal scroll range follows the longest line shown.
    SendScintilla(SCI_SETSCROLLWIDTH, 1UL);
    SendScintilla(SCI_SETSCROLLWIDTHTRACKING, 1UL);
}

long TSQLEditControl::PositionOf(int index) const {
    return SendScintilla(SCI_POSITIONRELATIVECODEUNITS, 0UL, long(index));
}

int TSQLEditControl::IndexOf(long position) const {
    return int(SendScintilla(SCI_COUNTCODEUNITS, 0UL, position));
}

int TSQLEditControl::SelectionStart() const {
    return IndexOf(SendScintilla(SCI_GETSELECTIONSTART));
}
int TSQLEditControl::SelectionEnd() const {
    return IndexOf(SendScintilla(SCI_GETSELECTIONEND));
}
int TSQLEditControl::CursorIndex() const {
    return IndexOf(SendScintilla(SCI_GETCURRENTPOS));
}

void TSQLEditControl::SelectRange(int index, int length) {
    const long anchor = PositionOf(index);
    const long caret = PositionOf(index + length);
    SendScintilla(SCI_ENSUREVISIBLEENFORCEPOLICY, SendScintilla(SCI_LINEFROMPOSITION, caret));
    SendScintilla(SCI_SETSEL, (unsigned long)anchor, caret);
    SendScintilla(SCI_SCROLLRANGE, (unsigned long)anchor, caret);
}

void TSQLEditControl::ReplaceRange(int index, int length, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    SendScintilla(SCI_SETTARGETRANGE, (unsigned long)PositionOf(index), PositionOf(index + length));
    SendScintilla(SCI_REPLACETARGET, uintptr_t(bytes.size()), bytes.constData());
}

QRect TSQLEditControl::EndOfTextMarker() const {
    const long end = SendScintilla(SCI_GETLENGTH);
    const long line = SendScintilla(SCI_LINEFROMPOSITION, (unsigned long)end);
    const long bottom =
        SendScintilla(SCI_POINTYFROMPOSITION, 0UL, end) + SendScintilla(SCI_TEXTHEIGHT, (unsigned long)line);
    int left = 0;
    for (int margin = 0; margin < 5; ++margin)
        left += int(SendScintilla(SCI_GETMARGINWIDTHN, (unsigned long)margin));
    return EndOfTextBand(int(bottom), left, viewport()->width(), viewport()->height(), MarkerWidth,
                         MarkerColor);
}

bool TSQLEditControl::event(QEvent* event) {
    // The editor's keys win over shortcuts of the window around it.
    if (event->type() == QEvent::ShortcutOverride && KeyCommand(static_cast<QKeyEvent*>(event)) != kcNone) {
        event->accept();
        return true;
    }
    return QsciScintilla::event(event);
}

void TSQLEditControl::keyPressEvent(QKeyEvent* event) {
    switch (KeyCommand(event)) {
    case kcFind:
        emit FindKey();
        break;
    case kcReplace:
        emit ReplaceKey();
        break;
    case kcRepeat:
        emit RepeatSearchKey();
        break;
    case kcSelectAll:
        selectAll();
        break;
    case kcNone:
        QsciScintilla::keyPressEvent(event);
        return;
    }
    event->accept();
}

void TSQLEditControl::paintEvent(QPaintEvent* event) {
    QsciScintilla::paintEvent(event);
    const QRect band = EndOfTextMarker();
    if (band.isEmpty()) return;
    QPainter p(viewport());
    p.fillRect(band, ToQColor(MarkerColor));
}

// --- editor --------------------------------------------------------------------------------------

TVOREditor::TVOREditor(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    toolbar_ = new QWidget(this);
    toolbar_->setObjectName(QStringLiteral("pToolbar"));
    toolbar_->setFixedHeight(29);
    auto* bar = new QHBoxLayout(toolbar_);
    bar->setContentsMargins(4, 4, 4, 1);
    bar->setSpacing(0);
    struct Tool {
        const char* Glyph;
        const char* Hint;
        void (TVOREditor::*Action)();
        bool GapAfter;
    };
    const Tool tools[] = {
        {"EDITOROPEN", "Open file", &TVOREditor::OpenFile, false},
        {"EDITORSAVE", "Save to file", &TVOREditor::SaveFile, true},
        {"EDITORCUT", "Cut", nullptr, false},
        {"EDITORCOPY", "Copy to clipboard", nullptr, false},
        {"EDITORPASTE", "Paste from clipboard", nullptr, true},
        {"EDITORUNDO", "Undo", nullptr, false},
        {"EDITORREDO", "Redo", nullptr, true},
        {"EDITORFIND", "Find text", &TVOREditor::Find, false},
        {"EDITORFINDREPLACE", "Find and replace text", &TVOREditor::FindReplace, true},
        {"EDITOROPTIONS", "Editor options", &TVOREditor::EditOptions, false},
    };
    std::vector<QToolButton*> buttons;
    for (const Tool& t : tools) {
        auto* b = new QToolButton(toolbar_);
        b->setObjectName(QLatin1String(t.Glyph));
        b->setIcon(EditorGlyph(QLatin1String(t.Glyph)));
        b->setToolTip(QLatin1String(t.Hint));
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedSize(26, 24);
        bar->addWidget(b);
        if (t.GapAfter) bar->addSpacing(4);
        if (t.Action) connect(b, &QToolButton::clicked, this, Guard([this, a = t.Action] { (this->*a)(); }));
        buttons.push_back(b);
    }
    bar->addStretch(1);
    layout->addWidget(toolbar_);

    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("pEditor"));
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(8, 8, 8, 8);
    control_ = new TSQLEditControl(panel);
    control_->setObjectName(QStringLiteral("SQLEdit"));
    lexer_ = new QsciLexerSQL(control_);
    control_->setLexer(lexer_);
    panelLayout->addWidget(control_);
    layout->addWidget(panel, 1);
    setFocusProxy(control_);

    connect(buttons[2], &QToolButton::clicked, control_, &QsciScintilla::cut);
    connect(buttons[3], &QToolButton::clicked, control_, &QsciScintilla::copy);
    connect(buttons[4], &QToolButton::clicked, control_, &QsciScintilla::paste);
    connect(buttons[5], &QToolButton::clicked, control_, &QsciScintilla::undo);
    connect(buttons[6], &QToolButton::clicked, control_, &QsciScintilla::redo);
    connect(control_, &TSQLEditControl::FindKey, this, Guard([this] { Find(); }));
    connect(control_, &TSQLEditControl::ReplaceKey, this, Guard([this] { FindReplace(); }));
    connect(control_, &TSQLEditControl::RepeatSearchKey, this, Guard([this] { RepeatSearch(); }));

    replaceDialog_ = new TVORReplaceDialog(this);
    SetState(DefaultEditorState());
}

TVOREditor::~TVOREditor() = default;

QToolButton* TVOREditor::ToolButton(const QString& glyph) const {
    return toolbar_->findChild<QToolButton*>(glyph);
}

QString TVOREditor::Text() const {
    return control_->text();
}
void TVOREditor::SetText(const QString& text) {
    control_->setText(text);
}

TEditorState TVOREditor::CurrentState() const {
    TEditorState s = state_;
    s.AutoIndent = control_->autoIndent();
    s.BackIndent = control_->backspaceUnindents();
    s.WordWrap = control_->wrapMode() != QsciScintilla::WrapNone;
    s.LeftMargin = int(control_->SendScintilla(QsciScintillaBase::SCI_GETMARGINLEFT));
    s.RightMargin = int(control_->SendScintilla(QsciScintillaBase::SCI_GETMARGINRIGHT));
    s.TabStops = control_->tabWidth();
    s.EndOfTextIndicatorColor = control_->MarkerColor;
    s.EndOfTextIndicatorWidth = control_->MarkerWidth;
    return s;
}

void TVOREditor::SetState(const TEditorState& s) {
    state_ = s;
    control_->setAutoIndent(s.AutoIndent);
    control_->setBackspaceUnindents(s.BackIndent);
    control_->setWrapMode(s.WordWrap ? QsciScintilla::WrapWord : QsciScintilla::WrapNone);
    control_->SendScintilla(QsciScintillaBase::SCI_SETMARGINLEFT, 0UL, long(s.LeftMargin));
    control_->SendScintilla(QsciScintillaBase::SCI_SETMARGINRIGHT, 0UL, long(s.RightMargin));
    control_->setTabWidth(s.TabStops);
    control_->MarkerColor = s.EndOfTextIndicatorColor;
    control_->MarkerWidth = s.EndOfTextIndicatorWidth;

    QFont font = ToQFont(s.Font);
    font.setStyleHint(QFont::TypeWriter);
    const QColor paper = ToQColor(s.BKColor);
    const QColor ink = ToQColor(s.Font.Color);
    lexer_->setDefaultFont(font);
    lexer_->setDefaultPaper(paper);
    lexer_->setDefaultColor(ink);
    lexer_->setFont(font, -1);
    lexer_->setPaper(paper, -1);
    lexer_->setColor(ink, -1);
    for (int e = 0; e < SQLElementCount; ++e) {
        const THighlightInfo& h = s.Elements[size_t(e)];
        QFont styled = font;
        styled.setBold(h.Bold);
        styled.setItalic(h.Italic);
        styled.setUnderline(h.Underline);
        for (int style : StylesOf(e)) {
            lexer_->setFont(styled, style);
            lexer_->setColor(ToQColor(h.Foreground), style);
            lexer_->setPaper(h.Background == clNone ? paper : ToQColor(h.Background), style);
        }
    }
    control_->SendScintilla(QsciScintillaBase::SCI_STYLESETBACK, QsciScintillaBase::STYLE_DEFAULT, paper);
    control_->setCaretForegroundColor(ink);
    control_->recolor();
    control_->viewport()->update();
}

void TVOREditor::ApplySettings() {
    TEditorState s = CurrentState();
    ApplyEditorSettings(s, EditorSettings, EditorHighlighting);
    SetState(s);
}

void TVOREditor::OpenFile() {
    TFileDialogRequest request; // no filter
    if (!Services().OpenFileDialog(request)) return;
    // The text is replaced only once the whole file has been read.
    const std::string path = AnsiStr(request.FileName);
    std::string data;
    if (!ReadFileBytes(path, data)) throw std::runtime_error("Cannot open file \"" + path + "\"");
    control_->setText(QStr(data));
}

void TVOREditor::SaveFile() {
    TFileDialogRequest request;
    if (!Services().SaveFileDialog(request)) return;
    WriteFileAtomic(AnsiStr(request.FileName), AnsiStr(control_->text()));
}

void TVOREditor::Find() {
    ShowReplaceDialog(false);
}
void TVOREditor::FindReplace() {
    ShowReplaceDialog(true);
}

void TVOREditor::ShowReplaceDialog(bool replace) {
    lastSearchWasReplace_ = replace;
    // One dialog serves both commands; its title names the one the user gave.
    replaceDialog_->setWindowTitle(replace ? QStringLiteral("Replace") : QStringLiteral("Find"));
    replaceDialog_->SetFindText(InitialSearchText(replaceDialog_->FindText(), control_->selectedText(),
                                                  WordAt(control_->text(), control_->CursorIndex())));
    switch (replaceDialog_->exec()) {
    case TVORReplaceDialog::raFind:
        lastSearchWasReplace_ = false;
        RunFind();
        break;
    case TVORReplaceDialog::raReplace:
    case TVORReplaceDialog::raReplaceAll:
        lastSearchWasReplace_ = true;
        RunReplace();
        break;
    default:
        break;
    }
}

void TVOREditor::RepeatSearch() {
    if (lastSearchWasReplace_)
        RunReplace();
    else
        RunFind();
}

void TVOREditor::RunFind() {
    const TSearchOptions options = replaceDialog_->Options();
    const QString what = replaceDialog_->FindText();
    const int from = options.Down ? control_->SelectionEnd() : control_->SelectionStart();
    const int found = SearchText(control_->text(), what, from, options);
    if (found < 0) {
        ShowError(QStringLiteral("Search string not found."));
        return;
    }
    control_->SelectRange(found, int(what.size()));
}

void TVOREditor::RunReplace() {
    const TSearchOptions options = replaceDialog_->Options();
    const QString what = replaceDialog_->FindText();
    const QString with = replaceDialog_->ReplaceText();
    // A selected match is itself replaced: the search starts at the selection's start (its end,
    // searching up).
    const int from = options.Down ? control_->SelectionStart() : control_->SelectionEnd();
    const QString before = control_->text();
    QString after = before;
    int caret = 0;
    const int count =
        ReplaceMatches(after, what, with, from, options, replaceDialog_->ReplaceAll(),
                       [&](int index, int) { caret = options.Down ? index + int(with.size()) : index; });
    if (count == 0) {
        ShowError(QStringLiteral("Search string not found"));
        return;
    }
    // One edit of the stretch that changed, so that one undo takes the whole replace back.
    const int shorter = int(std::min(before.size(), after.size()));
    int head = 0, tail = 0;
    while (head < shorter && before[head] == after[head])
        ++head;
    while (tail < shorter - head && before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
        ++tail;
    control_->ReplaceRange(head, int(before.size()) - head - tail,
                           after.mid(head, after.size() - head - tail));
    control_->SelectRange(caret, 0);
}

void TVOREditor::EditOptions() {
    const std::string settings = EditorSettings;
    const std::string highlighting = EditorHighlighting;
    if (!ExecuteEditorOptions(CurrentState())) return;
    if (SameText(settings, EditorSettings) && SameText(highlighting, EditorHighlighting)) return;
    ApplySettings();
    emit OnOptionsChange(this);
}

} // namespace fw
