#include "gui/controls/zCodePanel.h"

#include "gui/controls/zEditor.h"
#include "gui/framework/zSlotGuard.h"
#include "platform/rtl/rtlStrings.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace fw {

TCodePanel::TCodePanel(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    editor_ = new TVOREditor(this);
    editor_->setObjectName(QStringLiteral("Editor"));
    editor_->Toolbar()->setVisible(false);
    layout->addWidget(editor_, 1);

    auto* bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("pBottom"));
    bottom->setMinimumHeight(30);
    auto* row = new QHBoxLayout(bottom);
    row->setContentsMargins(0, 2, 0, 2);
    row->setSpacing(5);
    button_ = new QPushButton(QStringLiteral("Code editor..."), bottom);
    button_->setObjectName(QStringLiteral("bCodeEditor"));
    button_->setMinimumWidth(140);
    button_->setAutoDefault(false);
    auto* second = new QPushButton(QStringLiteral("Code editor..."), bottom);
    second->setObjectName(QStringLiteral("bCodeEditor2"));
    second->setMinimumWidth(140);
    second->setAutoDefault(false);
    second->setVisible(false);
    row->addWidget(button_);
    row->addWidget(second);
    row->addStretch(1);
    layout->addWidget(bottom);

    setFocusProxy(editor_);
    for (QPushButton* b : {button_, second})
        connect(b, &QPushButton::clicked, this, Guard([this] { ShowEditor(); }));
    connect(editor_, &TVOREditor::OnOptionsChange, this, [this] { emit OnOptionsChange(editor_); });
}

void TCodePanel::SetText(const QString& text) {
    editor_->SetText(text);
}
QString TCodePanel::GetText() const {
    return editor_->Text();
}

void TCodePanel::ShowEditor() {
    const std::string settings = EditorSettings;
    const std::string highlighting = EditorHighlighting;
    QString text = GetText();
    if (ExecuteExtendedEditor(QStringLiteral("SQL editor"), text)) SetText(text);
    if (SameText(settings, EditorSettings) && SameText(highlighting, EditorHighlighting)) return;
    editor_->ApplySettings();
    emit OnOptionsChange(this);
}

} // namespace fw
