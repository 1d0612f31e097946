// The selection dialog: the user ticks names in a filtered check list (the tables to empty).
#pragma once

#include "gui/framework/frmSTD.h"

#include <QStringList>

#include <memory>

class QLabel;
class QPushButton;

namespace Ui {
class FormSelectAndFilterObjectsContent;
}

namespace fw {

class TVORFilteredListBox;
class TVORInfoLabel;
class TVORLabeledFilterComboBox;

class TFormSelectAndFilterObjects : public TFormSTD {
    Q_OBJECT
public:
    // names: the names to tick, and on OK the ticked names among those shown; all: every name.
    TFormSelectAndFilterObjects(QWidget* owner, QStringList* names, const QStringList& all,
                                const QString& info, const QString& caption);
    ~TFormSelectAndFilterObjects() override;

    TVORInfoLabel* lInfo() const;
    TVORLabeledFilterComboBox* cbFilter() const;
    TVORFilteredListBox* lbObjects() const;
    QLabel* lSelected() const;
    QLabel* lFilter() const;
    QPushButton* bFilter() const;
    QPushButton* bSelectAll() const;
    QPushButton* bDeselectAll() const;

    // No filter at first; exactly the given names are ticked.
    void LoadControls() override;
    void ApplyChanges() override;

protected:
    void changeEvent(QEvent* event) override;

private:
    std::unique_ptr<Ui::FormSelectAndFilterObjectsContent> content_;
    QStringList* names_;
};

} // namespace fw
