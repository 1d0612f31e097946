#include "gui/windows/frmAssociateNamedGenerators.h"

#include "ui_frmAssociateNamedGenerators.h"

#include "gui/controls/zGrid.h"

#include <QHeaderView>
#include <QLayout>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>

namespace fw {

TFormAssociateNamedGenerators::TFormAssociateNamedGenerators(QWidget* owner, TVORNamedObjectsList* proposals)
    : TFormSTD(owner), content_(std::make_unique<Ui::FormAssociateNamedGeneratorsContent>()),
      proposals_(proposals) {
    setObjectName(QStringLiteral("FormAssociateNamedGenerators"));
    setWindowTitle(QStringLiteral("Associate named generators"));
    auto* content = new QWidget(Panel1());
    content_->setupUi(content);
    Panel1()->layout()->addWidget(content);
    bOK()->setText(QStringLiteral("&Apply"));
    TVORExtendedGrid* grid = content_->Grid;
    grid->setRootIsDecorated(false);
    grid->setItemsExpandable(false);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    grid->AddColumn(QString(), "Selected", QString(), QString(), gkCheckBox, 30);
    grid->AddColumn(QStringLiteral("Field"), "DisplayName", QString(), QString(), gkEdit, 195);
    grid->AddColumn(QStringLiteral("Current generator"), "OldGenerator", QString(), QString(), gkEdit, 195);
    grid->AddColumn(QStringLiteral("New generator"), "NewGenerator", QString(), QString(), gkEdit, 195);
    grid->AddColumn(QStringLiteral("Action"), "Action", QString(), QString(), gkEdit, 195);
    grid->ShowCheckButtons(true);
    // the check buttons stand in a row of their own above the grid
    content_->layoutCheckButtons->insertWidget(0, grid->CheckAllButton());
    content_->layoutCheckButtons->insertWidget(1, grid->UncheckAllButton());
    // the rows keep the order of the proposals (tables, then columns) until a header is clicked
    grid->header()->setSortIndicator(-1, Qt::AscendingOrder);
    // the grid finds a row's proposal by its id: each gets one of its own
    for (int i = 0; i < proposals_->Count(); ++i)
        proposals_->Items(i)->ID = i + 1;
    grid->RowList = proposals_;
    resize(900, 460);
}

TFormAssociateNamedGenerators::~TFormAssociateNamedGenerators() {
    // the grid lets go of the proposals before its caller frees them
    content_->Grid->EndEditing(false);
    content_->Grid->RowList = nullptr;
    content_->Grid->clear();
}

TVORExtendedGrid* TFormAssociateNamedGenerators::Grid() const {
    return content_->Grid;
}

void TFormAssociateNamedGenerators::LoadControls() {
    for (QToolButton* b : {content_->Grid->CheckAllButton(), content_->Grid->UncheckAllButton()}) {
        b->setMinimumSize(0, 0);
        b->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        b->setFixedSize(b->sizeHint().expandedTo(QSize(24, 24)));
    }
    TVORExtendedGrid* grid = content_->Grid;
    grid->Rebuild();
    // the columns keep their widths, or take what their texts need in a larger font
    for (int c = 1; c < grid->columnCount(); ++c) {
        const int least = grid->Columns()[size_t(c)].Width;
        grid->resizeColumnToContents(c);
        grid->setColumnWidth(c, std::max(least, grid->columnWidth(c)));
    }
}

} // namespace fw
