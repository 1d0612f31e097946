// A small dialog that picks one text from a sorted list: typing the beginning of a text selects
// the first one that begins so; the arrow keys step through the list.
#pragma once

#include "gui/framework/frmSimple.h"

#include <QStringList>

#include <memory>

class QLineEdit;
class QListWidget;

namespace Ui {
class FormPickListContent;
}

namespace fw {

class TFormPickList : public TFormSimple {
    Q_OBJECT
public:
    TFormPickList(QWidget* owner, const QString& helpTopic, const QStringList& list);
    ~TFormPickList() override;
    QLineEdit* eText() const;
    QListWidget* ListBox() const;
    // The selected text; empty when nothing is selected.
    QString SelectedText() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void TextTyped();
    void CopySelection();
    std::unique_ptr<Ui::FormPickListContent> content_;
    QString helpTopic_;
    // The key last pressed in the list: only its release there counts (the release of the Tab
    // that brought the focus to the list does not).
    int listKey_ = 0;
};

// Shows the list with the caption; the chosen text, or empty when cancelled or nothing is selected.
QString PickFromList(const QStringList& list, const QString& caption, const QString& helpTopic);

} // namespace fw
