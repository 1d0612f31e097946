#include "gui/windows/frmSelectAndFilterObjects.h"

#include "ui_frmSelectAndFilterObjects.h"

#include "gui/controls/vorlentctrls.h"
#include "gui/controls/zFilteredListBox.h"
#include "gui/framework/zSlotGuard.h"
#include "gui/windows/zWindowLayout.h"

#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QPushButton>

namespace fw {

TFormSelectAndFilterObjects::TFormSelectAndFilterObjects(QWidget* owner, QStringList* names,
                                                         const QStringList& all, const QString& info,
                                                         const QString& caption)
    : TFormSTD(owner), content_(std::make_unique<Ui::FormSelectAndFilterObjectsContent>()), names_(names) {
    setObjectName(QStringLiteral("FormSelectAndFilterObjects"));
    setWindowTitle(caption);
    auto* content = new QWidget(Panel1());
    content_->setupUi(content);
    Panel1()->layout()->addWidget(content);
    content_->lInfo->SetCaption(info);
    content_->lInfo->setVisible(!info.isEmpty());
    TVORFilteredListBox* list = content_->lbObjects;
    list->Lists().Master = all;
    list->SelectionInfoLabel = content_->lSelected;
    list->FilterInfoLabel = content_->lFilter;
    content_->cbFilter->ListBox = list;
    FitLabeledRow(content_->cbFilter, content_->layoutFilter);
    connect(content_->bSelectAll, &QPushButton::clicked, list, &TVORFilteredListBox::CheckAll);
    connect(content_->bDeselectAll, &QPushButton::clicked, list, &TVORFilteredListBox::UncheckAll);
    connect(content_->bFilter, &QPushButton::clicked, this,
            Guard([this] { content_->cbFilter->ChooseFilter(content_->cbFilter->currentText()); }));
    resize(480, 440);
}

TFormSelectAndFilterObjects::~TFormSelectAndFilterObjects() = default;

TVORInfoLabel* TFormSelectAndFilterObjects::lInfo() const {
    return content_->lInfo;
}
TVORLabeledFilterComboBox* TFormSelectAndFilterObjects::cbFilter() const {
    return content_->cbFilter;
}
TVORFilteredListBox* TFormSelectAndFilterObjects::lbObjects() const {
    return content_->lbObjects;
}
QLabel* TFormSelectAndFilterObjects::lSelected() const {
    return content_->lSelected;
}
QLabel* TFormSelectAndFilterObjects::lFilter() const {
    return content_->lFilter;
}
QPushButton* TFormSelectAndFilterObjects::bFilter() const {
    return content_->bFilter;
}
QPushButton* TFormSelectAndFilterObjects::bSelectAll() const {
    return content_->bSelectAll;
}
QPushButton* TFormSelectAndFilterObjects::bDeselectAll() const {
    return content_->bDeselectAll;
}

void TFormSelectAndFilterObjects::changeEvent(QEvent* event) {
    TFormSTD::changeEvent(event);
    if (event->type() == QEvent::FontChange) FitLabeledRow(content_->cbFilter, content_->layoutFilter);
}

void TFormSelectAndFilterObjects::LoadControls() {
    content_->cbFilter->SetHistory(QString());
    content_->lbObjects->ApplyFilter();
    QStringList ticked = *names_;
    content_->lbObjects->SetCheckedItems(ticked);
}

void TFormSelectAndFilterObjects::ApplyChanges() {
    *names_ = content_->lbObjects->GetCheckedItems();
}

} // namespace fw
