#include "gui/controls/zReplaceDialog.h"

#include "ui_zReplaceDialog.h"

namespace fw {

TVORReplaceDialog::TVORReplaceDialog(QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::ReplaceDialog>()) {
    ui_->setupUi(this);
    connect(ui_->bFindNext, &QPushButton::clicked, this, [this] { done(raFind); });
    connect(ui_->bReplace, &QPushButton::clicked, this, [this] {
        replaceAll_ = false;
        done(raReplace);
    });
    connect(ui_->bReplaceAll, &QPushButton::clicked, this, [this] {
        replaceAll_ = true;
        done(raReplaceAll);
    });
    connect(ui_->bCancel, &QPushButton::clicked, this, [this] { done(raCancel); });
}

TVORReplaceDialog::~TVORReplaceDialog() = default;

QString TVORReplaceDialog::FindText() const {
    return ui_->eFindText->text();
}

void TVORReplaceDialog::SetFindText(const QString& text) {
    ui_->eFindText->setText(text);
    ui_->eFindText->selectAll();
}

QString TVORReplaceDialog::ReplaceText() const {
    return ui_->eReplaceText->text();
}

TSearchOptions TVORReplaceDialog::Options() const {
    TSearchOptions o;
    o.Down = ui_->rbDown->isChecked();
    o.WholeWord = ui_->chWholeWord->isChecked();
    o.MatchCase = ui_->chMatchCase->isChecked();
    return o;
}

} // namespace fw
