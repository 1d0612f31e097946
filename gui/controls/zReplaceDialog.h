// The find and replace dialog of the SQL editor (used for both commands): the search text, the
// replace text, whole word, match case and the direction. It closes with the action chosen.
#pragma once

#include "gui/controls/zTextSearch.h"

#include <QDialog>

#include <memory>

namespace Ui {
class ReplaceDialog;
}

namespace fw {

class TVORReplaceDialog : public QDialog {
    Q_OBJECT
public:
    // The dialog's results.
    enum TAction { raCancel = 0, raFind = 1, raReplace = 2, raReplaceAll = 3 };

    explicit TVORReplaceDialog(QWidget* parent);
    ~TVORReplaceDialog() override;

    QString FindText() const;
    void SetFindText(const QString& text);
    QString ReplaceText() const;
    TSearchOptions Options() const;
    // Set by the Replace All button, cleared by Replace: a repeated replace repeats it.
    bool ReplaceAll() const { return replaceAll_; }

private:
    std::unique_ptr<Ui::ReplaceDialog> ui_;
    bool replaceAll_ = false;
};

} // namespace fw
