#include "gui/dialogs/frmPickList.h"

#include "ui_frmPickList.h"

#include "gui/controls/zSettingsListInspector.h"
#include "gui/framework/zApplication.h"
#include "gui/framework/zDialogs.h"
#include "gui/framework/zServices.h"
#include "gui/framework/zSlotGuard.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace fw {

TFormPickList::TFormPickList(QWidget* owner, const QString& helpTopic, const QStringList& list)
    : TFormSimple(owner), content_(std::make_unique<Ui::FormPickListContent>()), helpTopic_(helpTopic) {
    setObjectName(QStringLiteral("FormPickList"));
    auto* content = new QWidget(Panel1());
    content_->setupUi(content);
    Panel1()->layout()->addWidget(content);
    QStringList sorted = list;
    sorted.sort(Qt::CaseInsensitive);
    content_->ListBox->addItems(sorted);
    if (!sorted.isEmpty()) {
        content_->eText->setText(sorted.first());
        content_->ListBox->setCurrentRow(0);
    }
    bHelp()->setVisible(!helpTopic.isEmpty());
    connect(bHelp(), &QPushButton::clicked, this, Guard([this] { ShowHelpTopic(helpTopic_); }));
    content_->eText->installEventFilter(this);
    content_->ListBox->installEventFilter(this);
    connect(content_->ListBox, &QListWidget::itemClicked, this, [this] { CopySelection(); });
    connect(content_->ListBox, &QListWidget::itemDoubleClicked, this, [this] {
        CopySelection();
        done(mrOk);
    });
    resize(300, 360);
}

TFormPickList::~TFormPickList() = default;

QLineEdit* TFormPickList::eText() const { return content_->eText; }
QListWidget* TFormPickList::ListBox() const { return content_->ListBox; }

QString TFormPickList::SelectedText() const {
    const QList<QListWidgetItem*> selected = content_->ListBox->selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->text();
}

void TFormPickList::showEvent(QShowEvent* event) {
    TFormSimple::showEvent(event);
    content_->eText->setFocus();
}

void TFormPickList::TextTyped() {
    QStringList texts;
    for (int i = 0; i < content_->ListBox->count(); ++i)
        texts << content_->ListBox->item(i)->text();
    const int match = PickListMatch(texts, content_->eText->text());
    content_->ListBox->clearSelection();
    if (match < 0) {
        content_->ListBox->setCurrentRow(-1);
        return;
    }
    content_->ListBox->setCurrentRow(match);
    content_->ListBox->scrollToItem(content_->ListBox->item(match), QAbstractItemView::PositionAtTop);
}

void TFormPickList::CopySelection() {
    content_->eText->setText(SelectedText());
    content_->eText->setFocus();
    content_->eText->selectAll();
}

bool TFormPickList::eventFilter(QObject* watched, QEvent* event) {
    if (watched == content_->eText && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up) {
            QListWidget* list = content_->ListBox;
            int row = list->currentRow() + (key->key() == Qt::Key_Down ? 1 : -1);
            row = std::clamp(row, 0, list->count() - 1);
            if (list->count() > 0) {
                list->setCurrentRow(row);
                CopySelection();
            }
            return true;
        }
    }
    if (watched == content_->eText && event->type() == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Down && key->key() != Qt::Key_Up) TextTyped();
    }
    if (watched == content_->ListBox && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        listKey_ = key == Qt::Key_Tab || key == Qt::Key_Backtab ? 0 : key;
    }
    if (watched == content_->ListBox && event->type() == QEvent::KeyRelease) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (!key->isAutoRepeat() && listKey_ != 0 && key->key() == listKey_) {
            listKey_ = 0;
            CopySelection();
        }
    }
    return TFormSimple::eventFilter(watched, event);
}

QString PickFromList(const QStringList& list, const QString& caption, const QString& helpTopic) {
    TFormPickList form(MainForm(), helpTopic, list);
    form.setWindowTitle(caption);
    if (form.exec() != mrOk) return QString();
    return form.SelectedText();
}

} // namespace fw
