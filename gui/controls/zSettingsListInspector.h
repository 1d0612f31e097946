// A two-column grid of settings (caption and value) grouped under category rows. Each setting has
// a key, a value text, an edit style (none, text, check box shown as True/False), a button style
// (none, pick list, up-down, dialog button) and a button kind (colour dialog, font dialog, or the
// owner's own dialog through OnSettingButton).
#pragma once

#include "gui/controls/zItemDelegate.h"

#include <QStyledItemDelegate>
#include <QTreeWidget>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace fw {

enum TSettingEditStyle : uint8_t { esNone = 0, esText = 1, esCheckBox = 2 };
enum TSettingButtonStyle : uint8_t { bsNone = 0, bsPickList = 1, bsUpDown = 2, bsDialog = 3 };
enum TSettingButtonKind : uint8_t { bkNone = 0, bkColor = 1, bkFont = 2, bkCustom = 3 };

struct TSettingRow {
    QString Caption;
    QString Key; // empty for a category
    QString Value;
    uint8_t EditStyle = esNone;
    uint8_t ButtonStyle = bsNone;
    QString Items;
    uint8_t ButtonKind = bkNone;
};

class TVORSettingsListInspector : public QTreeWidget {
    Q_OBJECT
public:
    explicit TVORSettingsListInspector(QWidget* parent = nullptr);

    bool CheckBoxes = false;
    // The width of the caption column: the width set, or more where a caption needs it.
    int Splitter() const;
    void SetSplitter(int width);

    void AddSetting(const QString& caption, const QString& key, uint8_t buttonKind, const QString& items,
                    uint8_t buttonStyle, uint8_t editStyle, const QString& value);
    void Clear();
    void Rebuild();
    const std::vector<TSettingRow>& Rows() const { return rows_; }

    QString GetSettingValue(const QString& key) const;
    // The value shown for a setting: "True"/"False" for a check-box setting.
    QString DisplayValue(const QString& key) const;
    // Stores a value typed or picked for the setting (see the rules in the .cpp); raises
    // "Invalid value." for a value outside a pick list.
    void SetSettingValue(const QString& key, const QString& text);
    // Step of an up-down setting.
    void StepSetting(const QString& key, int step);
    // The dialog of a setting's button.
    void SettingButtonClick(const QString& key);
    QStringList PickList(const QString& key) const;
    QTreeWidgetItem* FindItem(const QString& key) const;

    std::function<void(TVORSettingsListInspector*, const QString& name, bool& accept)> OnFilterSetting;
    std::function<void(TVORSettingsListInspector*, const QString& name)> OnSettingChange;
    std::function<void(TVORSettingsListInspector*, const QString& name, QString& value)> OnSettingButton;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Widens the caption column where a shown caption does not fit in the splitter's width.
    void FitCaptionColumn();
    int RowOf(const QString& key) const;
    bool Accepted(const TSettingRow& row);
    void ShowRow(int row);
    std::vector<TSettingRow> rows_;
    bool holdChange_ = false;
    bool showing_ = false;
    int splitter_ = 100;
};

class TInspectorDelegate : public TItemDelegate {
    Q_OBJECT
public:
    explicit TInspectorDelegate(TVORSettingsListInspector* inspector);
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // A row is as high as the in-place editors need, so that a value shows whole while it is edited.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    // The height the in-place editors need at the font (kept for the font last asked about).
    int EditorHeight(const QFont& font) const;

    TVORSettingsListInspector* inspector_;
    mutable QString editorFont_;
    mutable int editorHeight_ = 0;
};

// The pick list: a sorted list of texts chosen by typing their beginning.
// The first text (in list order) that begins with the typed text, compared in upper case; -1.
int PickListMatch(const QStringList& sorted, const QString& typed);

} // namespace fw
