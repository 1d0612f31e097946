#include "generator/run/zFWWindowPreview.h"

#include "core/model/zEntity.h"
#include "core/text/zGlobals.h"
#include "generator/project/zDBISAM4Utils.h"
#include "generator/project/zFWProject.h"
#include "generator/run/zFWPreviewRun.h"
#include "platform/dbisam/dbisamStore.h"
#include "platform/rtl/rtlFiles.h"
#include "platform/rtl/rtlStrings.h"

#include <utility>

namespace fw {

const char* const PreviewAutoOffMessage = "Auto-generation of preview data has been turned off.";

std::string PreviewSettingsText(TFWProject& project, TVOREntity* table) {
    return table->SaveContent() + project.GetTableGeneratorsXML(table);
}

TFWWindowPreview::TFWWindowPreview(TFWProject& project, std::string folder)
    : project_(project), folder_(std::move(folder)) {}

std::string TFWWindowPreview::Folder() const {
    return IncludeTrailingPathDelimiter(folder_.empty() ? GetUserTempFolder() : folder_);
}

std::string TFWWindowPreview::TableName(const TVOREntity* table) const {
    return PreviewTableNameOf(project_, table);
}

std::string TFWWindowPreview::TableFile(const TVOREntity* table) const {
    return DBISAMTableFileName(Folder(), TableName(table));
}

std::string TFWWindowPreview::LayoutFile(const std::string& previewTableName) const {
    return Folder() + SafeFileName(previewTableName) + ".fwcols";
}

bool TFWWindowPreview::Exists(const TVOREntity* table) const {
    return FileExists(TableFile(table));
}

void TFWWindowPreview::Delete(const TVOREntity* table) {
    DeleteTableFiles(Folder(), TableName(table));
}

void TFWWindowPreview::DeleteAll() {
    DeletePreviewFiles(Folder(), PreviewTablePrefix(project_.WindowNumber));
}

TFWPreviewStep TFWWindowPreview::Decide(TVOREntity* table, const TFWPreviewRequest& request) {
    if (!table) return TFWPreviewStep::NoTable;
    if (!request.Force && !request.AutoGenerate && !request.GridVisible) return TFWPreviewStep::Nothing;
    const std::string key = table->GetNonQuotedQualifiedName();
    const std::string name = TableName(table);
    const std::string owner = AnsiUpperCase(SafeFileName(name));
    std::string settings = Trim(PreviewSettingsText(project_, table));

    bool generate = true;
    auto it = settings_.find(key);
    if (it != settings_.end()) {
        generate = it->second != settings || request.Force;
        // The file is gone, or holds the rows of another table of the same preview name.
        auto file = fileOwners_.find(owner);
        if (!Exists(table) || file == fileOwners_.end() || file->second != key) generate = true;
    }
    if (!generate)
        return AnsiSameText(request.ShownTable, name) ? TFWPreviewStep::Recolour : TFWPreviewStep::Open;
    // Out of date with auto-generation off: nothing is taken as made, so the preview stays out of
    // date until it is made.
    if (!request.Force && !request.AutoGenerate) return TFWPreviewStep::AutoOff;
    settings_[key] = std::move(settings);
    fileOwners_[owner] = key;
    return TFWPreviewStep::Generate;
}

void TFWWindowPreview::Forget(const TVOREntity* table) {
    if (table) settings_.erase(table->GetNonQuotedQualifiedName());
}

bool TFWWindowPreview::Generate(TVOREntity* table) {
    TFWPreviewOptions options;
    options.Folder = Folder();
    options.Recorded = &recorded_;
    return GeneratePreviewRows(project_, table, options);
}

void TFWWindowPreview::Clear() {
    settings_.clear();
    fileOwners_.clear();
    recorded_.Clear();
    DeleteAll();
}

} // namespace fw
