// A list with move-up and move-down buttons and drag-and-drop reordering.
#pragma once

#include <QListWidget>
#include <QWidget>

class QToolButton;

namespace fw {

class TVOROrderBox : public QWidget {
    Q_OBJECT
public:
    explicit TVOROrderBox(QWidget* parent = nullptr);
    QListWidget* List() const { return list_; }
    QToolButton* UpButton() const { return up_; }
    QToolButton* DownButton() const { return down_; }
    // The names in their order.
    QStringList Items() const;
    void SetItems(const QStringList& items);
    void MoveUp();
    void MoveDown();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Move(bool up);
    QListWidget* list_;
    QToolButton* up_;
    QToolButton* down_;
};

} // namespace fw
