// The editor options window: the editors' look on the page "General" and the colours and styles of
// the highlighted SQL elements on the page "Colors". It edits copies of the shared option texts
// and writes them back only on OK.
#pragma once

#include "core/text/zSettingsList.h"
#include "gui/controls/zEditorOptions.h"
#include "gui/framework/frmSTDDialog.h"

#include <memory>

class QCheckBox;
class QTabWidget;

namespace Ui {
class FormEditorOptionsContent;
}

namespace fw {

class TVORLabeledColorPicker;
class TVORLabeledComboBox;
class TVORSettingsListInspector;

class TFormEditorOptions : public TFormSTDDialog {
    Q_OBJECT
public:
    explicit TFormEditorOptions(QWidget* owner = nullptr);
    ~TFormEditorOptions() override;

    // The state of the editor the window was opened from: it fills what the shared texts lack.
    TEditorState EditorState = DefaultEditorState();

    QTabWidget* PageControl() const;
    TVORSettingsListInspector* Inspector() const;
    TVORLabeledComboBox* cbElements() const;
    QCheckBox* chBold() const;
    QCheckBox* chItalic() const;
    QCheckBox* chUnderLine() const;
    TVORLabeledColorPicker* eTextColor() const;
    TVORLabeledColorPicker* eBGColor() const;

    void LoadControls() override;
    void ApplyChanges() override;

protected:
    void changeEvent(QEvent* event) override;

private:
    // Stores the element shown so far into the highlighting list, then shows the chosen one.
    void ElementChange();
    void StoreElement();
    void ShowElement(int index);
    // Widens the captions and the window to what the font needs.
    void FitToFont();
    std::unique_ptr<Ui::FormEditorOptionsContent> content_;
    TVORSettingsList settings_;
    TVORSettingsList highlighting_;
    int shownElement_ = -1;
};

} // namespace fw
