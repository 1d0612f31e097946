// A panel that edits the properties of one object by name: the owner declares the rows once
// (caption, property name, editor kind, row, column), then hands the panel an object. Rows whose
// property is hidden for the object take no space; read-only ones are disabled; every change is
// stored at once and lays the panel out again. Rows are 24 pixels, taller when the font needs it.
#pragma once

#include "core/model/zNamedObject.h"

#include <QLabel>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace fw {

// Editor kinds of a row entry.
enum TPropertyEditorKind {
    pkEdit = 1, pkComboBox = 2, pkList = 3, pkSpin = 4, pkMemo = 5, pkFile = 6, pkButtonEdit = 7, pkCheckBox = 8,
    pkFolder = 9, pkDateTime = 10, pkDate = 11, pkTime = 12, pkBlank = 14, pkTreeList = 15, pkButtonEditEx = 16
};

struct TEditItem {
    QString Caption;
    std::string Name;
    QString Items;
    int Row = 0;
    int Column = 1;
    int Kind = pkEdit;
    int Extra = 0;
    QLabel* Label = nullptr;
    QWidget* Control = nullptr;
};

// The place of one row entry in a panel of the given width (see LayoutItems).
struct TPropertyRowPlace {
    int LabelX = 0;
    int ControlX = 0;
    int ControlWidth = 0;
};
// Column width (W - 8C + 8) div C and the editor part E = round-half-even(column width * 12 / 20).
// Where the rest of the column is narrower than captionRoom (the widest caption and the gap before
// its editor), the editor part gives the caption what it lacks, as far as it keeps editorRoom.
void PropertyColumnWidths(int panelWidth, int columns, int& columnWidth, int& editorWidth, int captionRoom = 0,
                          int editorRoom = 0);
// Entry k of n in column c: label at (c - 1)(column width + 8), control at c(column width + 8) +
// k(E div 2) - E - 8, width E div n, less the button room (24, more for a button that needs more)
// for pickers and button edits; a check box starts at the label's place.
TPropertyRowPlace PlacePropertyEntry(int panelWidth, int columns, int column, int k, int n, int kind,
                                     int buttonRoom = 24, int captionRoom = 0, int editorRoom = 0);

class TPropertiesEditor : public QWidget {
    Q_OBJECT
public:
    explicit TPropertiesEditor(QWidget* parent = nullptr);
    ~TPropertiesEditor() override;

    void AddItem(int column, int row, const QString& items, int kind, const std::string& name, const QString& caption,
                 int extra = 0);
    QWidget* GetItemControl(const std::string& name) const;
    QLabel* GetItemLabel(const std::string& name) const;
    const std::vector<std::unique_ptr<TEditItem>>& Items() const { return items_; }

    void SetObject(TVORNamedObject* object) { object_ = object; }
    TVORNamedObject* GetObject() const { return object_; }
    void LayoutItems();
    // Stores the control's value; raises what the object raises (the control keeps the value).
    void CommitValue(QWidget* control);
    int ContentHeight() const { return contentHeight_; }
    // The height of all declared rows, and a width whose caption part holds the widest row
    // caption and whose editor part holds each row's controls.
    QSize minimumSizeHint() const override;
    // The text shown without an object.
    QString NoObjectText = QStringLiteral("No object selected.");
    QString Caption() const { return caption_; }
    // While true, declaring entries lays nothing out.
    bool Adding = false;

    std::function<void(TPropertiesEditor*, TVORNamedObject*, const std::string& value, const std::string& name)> OnBeforeChange;
    std::function<void(TPropertiesEditor*, TVORNamedObject*, const std::string& value, const std::string& name)> OnAfterChange;
    std::function<void(TPropertiesEditor*, const std::string& name, TVORNamedObject*, const QString& caption)> OnButtonClick;
    std::function<void(TPropertiesEditor*)> OnLayout;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TEditItem* ItemOf(QWidget* control) const;
    // The height an entry's control takes: a memo its own, any other what its font needs.
    int ControlHeight(const TEditItem& item) const;
    // The room a picker or button edit leaves for its button.
    int PickerButtonRoom(const TEditItem& item) const;
    // The caption of a row: the first entry's, the second one's in lower case after ", ", and ":".
    QString RowCaption(const std::vector<size_t>& entries) const;
    // Over every declared row, shown or not (so that they do not change with the object): the
    // number of columns, the widest row caption, the widest row of controls side by side, and the
    // height of the rows.
    struct TRowsExtent {
        int Columns = 1, WidestCaption = 0, Editors = 0, Height = 0;
    };
    TRowsExtent RowsExtent() const;
    QString ControlValue(const TEditItem& item) const;
    void LoadControl(TEditItem& item, const QString& value);
    void Commit(QWidget* control);

    std::vector<std::unique_ptr<TEditItem>> items_;
    TVORNamedObject* object_ = nullptr;
    int contentHeight_ = 0;
    QString caption_;
    bool laying_ = false;
};

} // namespace fw
