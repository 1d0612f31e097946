#include "gui/dialogs/frmEditorOptions.h"

#include "ui_frmEditorOptions.h"

#include "gui/controls/vorlentctrls.h"
#include "gui/controls/zEditor.h"
#include "gui/controls/zSettingsListInspector.h"
#include "gui/framework/zApplication.h"
#include "gui/framework/zQtText.h"
#include "gui/framework/zServices.h"
#include "gui/framework/zSlotGuard.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QTabWidget>

#include <algorithm>

namespace fw {

namespace {

// The rows of the page "General"; a row without a key is a category.
struct TOptionRow {
    const char* Caption;
    const char* Key;
    uint8_t ButtonKind, ButtonStyle, EditStyle;
};

const TOptionRow kOptionRows[] = {
    {"General", "", bkNone, bsNone, esNone},
    {"Background color", "BKColor", bkColor, bsDialog, esText},
    {"Wordwrap", "Wordwrap", bkNone, bsNone, esCheckBox},
    {"Auto indent", "AutoIndent", bkNone, bsNone, esCheckBox},
    {"Back indent", "BackIndent", bkNone, bsNone, esCheckBox},
    {"Tab stops", "TabStops", bkNone, bsUpDown, esText},
    {"Left margin", "LeftMargin", bkNone, bsUpDown, esText},
    {"Right margin", "RightMargin", bkNone, bsUpDown, esText},
    {"Editor font", "Editorfont", bkFont, bsDialog, esText},
    {"End of text indicator", "", bkNone, bsNone, esNone},
    {"End of text indicator color", "EndOfTextIndicatorColor", bkColor, bsDialog, esText},
    {"End of text indicator width", "EndOfTextIndicatorWidth", bkNone, bsUpDown, esText},
};

// The elements in the order the element box lists them.
const char* const kElementItems[] = {"Comments", "Numbers", "Operators", "Keywords", "Strings"};

// The first control of the page that takes the focus with Tab.
void FocusFirstControl(QWidget* page) {
    QWidget* w = page->nextInFocusChain();
    for (int guard = 0; w && w != page && guard < 1000; w = w->nextInFocusChain(), ++guard)
        if (page->isAncestorOf(w) && w->isVisibleTo(page) && w->isEnabled() &&
            (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
}

// The caption width of labeled controls in rows whose left margin leaves room for their labels:
// at least minimum, and wide enough for every label.
void FitCaptions(std::initializer_list<std::pair<QLayout*, TVORLabeledControl*>> rows, int minimum) {
    int width = minimum;
    for (const auto& [row, control] : rows)
        width = std::max(width, control->BoundLabel()->sizeHint().width() + 8);
    for (const auto& [row, control] : rows) {
        const QMargins m = row->contentsMargins();
        row->setContentsMargins(width, m.top(), m.right(), m.bottom());
        control->SetCaptionWidth(width);
    }
}

} // namespace

TFormEditorOptions::TFormEditorOptions(QWidget* owner)
    : TFormSTDDialog(owner), content_(std::make_unique<Ui::FormEditorOptionsContent>()) {
    setObjectName(QStringLiteral("FormEditorOptions"));
    setWindowTitle(QStringLiteral("Editor options"));
    HelpTopic = QStringLiteral("codeeditor");
    content_->setupUi(pMain());
    content_->InfoLabel->SetCaption(
        QStringLiteral("The look of every SQL editor and the colours of the highlighted parts of SQL text."));
    content_->Inspector->CheckBoxes = true;
    connect(content_->cbElements, &QComboBox::currentIndexChanged, this, Guard([this] { ElementChange(); }));
    connect(content_->PageControl, &QTabWidget::currentChanged, this,
            [this] { FocusFirstControl(content_->PageControl->currentWidget()); });
    setTabOrder(content_->eBGColor, bOK());
    setTabOrder(bOK(), bCancel());
    setTabOrder(bCancel(), bHelp());
    resize(385, 418);
    FitToFont();
}

TFormEditorOptions::~TFormEditorOptions() = default;

QTabWidget* TFormEditorOptions::PageControl() const {
    return content_->PageControl;
}
TVORSettingsListInspector* TFormEditorOptions::Inspector() const {
    return content_->Inspector;
}
TVORLabeledComboBox* TFormEditorOptions::cbElements() const {
    return content_->cbElements;
}
QCheckBox* TFormEditorOptions::chBold() const {
    return content_->chBold;
}
QCheckBox* TFormEditorOptions::chItalic() const {
    return content_->chItalic;
}
QCheckBox* TFormEditorOptions::chUnderLine() const {
    return content_->chUnderLine;
}
TVORLabeledColorPicker* TFormEditorOptions::eTextColor() const {
    return content_->eTextColor;
}
TVORLabeledColorPicker* TFormEditorOptions::eBGColor() const {
    return content_->eBGColor;
}

void TFormEditorOptions::changeEvent(QEvent* event) {
    TFormSTDDialog::changeEvent(event);
    if (event->type() == QEvent::FontChange) FitToFont();
}

void TFormEditorOptions::FitToFont() {
    FitCaptions({{content_->layoutElement, content_->cbElements}}, 100);
    FitCaptions(
        {{content_->layoutTextColor, content_->eTextColor}, {content_->layoutBGColor, content_->eBGColor}},
        110);
    TVORSettingsListInspector* inspector = content_->Inspector;
    int captions = 0;
    for (const TOptionRow& row : kOptionRows)
        captions = std::max(captions, inspector->fontMetrics().horizontalAdvance(QLatin1String(row.Caption)));
    const int splitter = std::max(210, captions + 2 * inspector->indentation() + 8);
    inspector->SetSplitter(splitter);
    inspector->setMinimumWidth(splitter + 16 * inspector->fontMetrics().averageCharWidth());
    // Every row in view: at least the height the window's design gives the page.
    const int rows = int(std::size(kOptionRows)) + 1;
    inspector->setMinimumHeight(std::max(275, rows * (inspector->fontMetrics().height() + 2)));
    if (layout()) layout()->activate();
    resize(size().expandedTo(QSize(minimumSizeHint().width(), 0)));
}

void TFormEditorOptions::LoadControls() {
    QTabWidget* pages = content_->PageControl;
    pages->setTabVisible(pages->indexOf(content_->tsCodeInsight), false);
    pages->setCurrentWidget(content_->tsGeneral);

    settings_.Clear();
    settings_.AddFromText(EditorSettings);
    FillEditorSettings(settings_, EditorState);
    highlighting_.Clear();
    highlighting_.AddFromText(EditorHighlighting);
    FillEditorHighlighting(highlighting_, EditorState);

    TVORSettingsListInspector* inspector = content_->Inspector;
    inspector->Clear();
    for (const TOptionRow& row : kOptionRows)
        inspector->AddSetting(QLatin1String(row.Caption), QLatin1String(row.Key), row.ButtonKind, QString(),
                              row.ButtonStyle, row.EditStyle, QStr(settings_.GetValue(row.Key)));
    inspector->Rebuild();

    {
        const QSignalBlocker block(content_->cbElements);
        content_->cbElements->clear();
        for (const char* item : kElementItems)
            content_->cbElements->addItem(QLatin1String(item));
        content_->cbElements->setCurrentIndex(0);
    }
    shownElement_ = -1;
    ShowElement(0);
    pages->setCurrentWidget(content_->tsGeneral);
    pages->setFocus();
}

void TFormEditorOptions::ElementChange() {
    StoreElement();
    ShowElement(content_->cbElements->currentIndex());
}

void TFormEditorOptions::StoreElement() {
    if (shownElement_ < 0) return;
    THighlightInfo h;
    h.Foreground = content_->eTextColor->Color();
    h.Background = content_->eBGColor->Color();
    h.Bold = content_->chBold->isChecked();
    h.Italic = content_->chItalic->isChecked();
    h.Underline = content_->chUnderLine->isChecked();
    highlighting_.SetValue(AnsiStr(content_->cbElements->itemText(shownElement_)), WriteHighlightInfo(h));
}

void TFormEditorOptions::ShowElement(int index) {
    if (index < 0) return;
    const THighlightInfo h =
        ReadHighlightInfo(highlighting_.GetValue(AnsiStr(content_->cbElements->itemText(index))));
    content_->eTextColor->SetColor(h.Foreground);
    content_->eBGColor->SetColor(h.Background);
    content_->chBold->setChecked(h.Bold);
    content_->chItalic->setChecked(h.Italic);
    content_->chUnderLine->setChecked(h.Underline);
    shownElement_ = index;
}

void TFormEditorOptions::ApplyChanges() {
    for (const TSettingRow& row : content_->Inspector->Rows())
        if (!row.Key.isEmpty()) settings_.SetValue(AnsiStr(row.Key), AnsiStr(row.Value));
    StoreElement();
    EditorHighlighting = highlighting_.AsText();
    EditorSettings = settings_.AsText();
}

bool ExecuteEditorOptions(const TEditorState& current) {
    TFormEditorOptions form(MainForm());
    form.EditorState = current;
    return form.exec() == mrOk;
}

} // namespace fw
