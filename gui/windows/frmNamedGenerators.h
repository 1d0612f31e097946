// The named-generator library editor: the generators of a working list in a grid (name and
// category, sortable by a header click), and below it the shown generator's settings, its limits on
// the column's data type and length, its field-name patterns and its description. OK checks the
// whole list; the caller saves the library after OK.
#pragma once

#include "gui/framework/frmSTD.h"

#include <memory>
#include <string>

class QPlainTextEdit;
class QTabWidget;

namespace Ui {
class FormNamedGeneratorsContent;
}

namespace fw {

class TFWNamedGenerator;
class TPropertiesEditor;
class TVORGrid;
class TVORLabeledIntegerEdit;
class TVORNamedObjectsList;

class TFormNamedGenerators : public TFormSTD {
    Q_OBJECT
public:
    // The working list is not owned; the caller frees its generators.
    TFormNamedGenerators(QWidget* owner, const std::string& dataDirectory, TVORNamedObjectsList* generators);
    ~TFormNamedGenerators() override;

    // The generator shown first (by ID); -1 for the first of the list.
    int SelectID = -1;

    TVORGrid* Grid() const;
    TPropertiesEditor* Editor() const;
    QTabWidget* PageControl() const;
    TVORLabeledIntegerEdit* eMinLength() const;
    TVORLabeledIntegerEdit* eMaxLength() const;
    QPlainTextEdit* memDataTypes() const;
    QPlainTextEdit* memFieldMatches() const;
    QPlainTextEdit* memDescription() const;
    TFWNamedGenerator* Shown() const { return shown_; }

    void LoadControls() override;
    // Refuses the list with the first problem found (CheckNamedGeneratorLibrary), the generator
    // concerned selected.
    void ApplyChanges() override;

    void AddGenerator();
    void DeleteGenerator();
    void SelectGenerator(TFWNamedGenerator* generator);
    void SortBy(int column);

    // The length group on the page of data types: half the page, beside the group of type names.
    QWidget* LengthGroup() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void SelectionChanged();
    void ShowGenerator(TFWNamedGenerator* generator);
    void RefillFileFields();
    void StoreText(const char* property, QPlainTextEdit* memo);
    void FitRows();
    void Resort();

    std::unique_ptr<Ui::FormNamedGeneratorsContent> content_;
    std::string dataDirectory_;
    TVORNamedObjectsList* generators_;
    TFWNamedGenerator* shown_ = nullptr;
    bool loading_ = false;
    int sortColumn_ = -1;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
};

} // namespace fw
