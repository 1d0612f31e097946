// The order dialog: the user arranges a list of names (the processing order of tables); an optional
// extra button lets the caller refill the list (the logical order).
#pragma once

#include "gui/framework/frmSTD.h"

#include <QStringList>

#include <functional>
#include <memory>

class QPushButton;

namespace Ui {
class FormOrderItemsContent;
}

namespace fw {

class TVORInfoLabel;
class TVOROrderBox;

// What the extra button does with the names in the box.
using TOrderItemsCallback = std::function<void(TVOROrderBox* box)>;

class TFormOrderItems : public TFormSTD {
    Q_OBJECT
public:
    TFormOrderItems(QWidget* owner, const QString& title, const QString& info, const QStringList& names,
                    const QString& extraCaption, TOrderItemsCallback callback);
    ~TFormOrderItems() override;

    TVORInfoLabel* lInfo() const;
    TVOROrderBox* OrderBox() const;
    QPushButton* bAdditional() const;
    QWidget* pBottom() const;

    // The info label hides without a text, the bottom band without an extra caption; the extra
    // button is as wide as its caption plus 16, at least 75.
    void LoadControls() override;

private:
    std::unique_ptr<Ui::FormOrderItemsContent> content_;
    QString info_, extraCaption_;
    TOrderItemsCallback callback_;
};

// Shows the order dialog over the main window. On OK the names take the dialog's order and the
// result is true; on Cancel they stay as they were.
bool OrderItems(const QString& title, const QString& info, const TOrderItemsCallback& callback,
                QStringList& names, const QString& extraCaption);

} // namespace fw
