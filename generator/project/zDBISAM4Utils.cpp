#include "generator/project/zDBISAM4Utils.h"

#include "core/definitions/zERDTypes.h"
#include "core/model/zAttribute.h"
#include "core/model/zConstraint.h"
#include "core/model/zDataDictionary.h"
#include "core/model/zDatatype.h"
#include "core/model/zEntity.h"
#include "db/zCreateDBConnection.h"
#include "db/zDBDrivers.h"
#include "db/zDBRestructure.h"
#include "platform/rtl/rtlFiles.h"
#include "platform/rtl/rtlStrings.h"

#include <algorithm>
#include <stdexcept>
#include <unistd.h>

namespace fw {

namespace {

const char* const kPreviewDBID = "dbisam4";
constexpr int kMaxPreviewVarchar = 512;
constexpr int kMaxPreviewColumnWidth = 125;

// The files of the folder (names without folder) that begin with the text, ignoring case, and have
// at least one more character after it; with an extension only, when asked.
void DeleteFilesStartingWith(const std::string& folder, const std::string& start, bool extensionAfter) {
    const std::string base = IncludeTrailingPathDelimiter(folder);
    for (const DirEntry& entry : ListDirectory(base)) {
        if (entry.isDirectory || entry.name.size() <= start.size()) continue;
        if (!AnsiSameText(entry.name.substr(0, start.size()), start)) continue;
        if (extensionAfter && entry.name.find('.', start.size()) == std::string::npos) continue;
        DeleteFile(base + entry.name);
    }
}

} // namespace

std::string PreviewTablePrefix(int windowNumber) {
    return PreviewTablePrefix(windowNumber, static_cast<long>(::getpid()));
}

std::string PreviewTablePrefix(int windowNumber, long processID) {
    return "vfw_" + IntToStr(processID) + "_" + IntToStr(windowNumber) + "_";
}

std::string GetPreviewTableName(const TVOREntity* table, const std::string& prefix) {
    return prefix + StringReplace(table->GetNonQuotedQualifiedName(), ".", "_", rfReplaceAll);
}

void MapToPreviewType(TVORAttribute* column, uint8_t typeGroup, const std::string& sourceLength) {
    TVORDataType* type = column->DataType;
    switch (typeGroup) {
    case tgExactNumeric:
    case tgAutonumber:
        type->SetListName("VARCHAR");
        type->SetLength("60");
        break;
    case tgApproximateNumeric:
        type->SetListName("FLOAT");
        type->SetLength("0");
        type->SetPrecision(0);
        break;
    case tgString: {
        int length = 0;
        if (TryStrToInt(sourceLength, length) && length != 0 && length <= kMaxPreviewVarchar) {
            type->SetListName("VARCHAR");
            type->SetLength(length < 4 ? std::string("4") : sourceLength);
        } else {
            type->SetListName("MEMO");
        }
        break;
    }
    case tgDateAndTime:
        type->SetListName("TIMESTAMP");
        break;
    case tgBinary:
        type->SetListName("BLOB");
        break;
    case tgBoolean:
        type->SetListName("BOOLEAN");
        break;
    default:
        type->SetListName("VARCHAR");
        type->SetLength("150");
        break;
    }
}

TVORAttribute* AddPreviewColumn(TVOREntity* previewTable, const TVORAttribute* sourceColumn) {
    auto* column = static_cast<TVORAttribute*>(previewTable->AddChild(ClassOf<TVORAttribute>(), true));
    auto* source = const_cast<TVORAttribute*>(sourceColumn);
    column->AssignFrom(source);
    column->SetDomainID(-1);
    column->SetPrimaryKey(false);
    column->SetNotNull(false);
    column->CheckConstraint->Value.clear();
    column->SetDefaultValue("");
    MapToPreviewType(column, source->DataType->GetTypeGroup(), source->DataType->Length);
    return column;
}

TVOREntity* CreatePreviewTable(const TVOREntity* sourceTable, TVORDataDictionary& preview,
                               const std::string& prefix) {
    auto* table = static_cast<TVOREntity*>(preview.AddObject(ClassOf<TVOREntity>(), true));
    table->SetName(GetPreviewTableName(sourceTable, prefix));
    for (TVORNamedObject* obj : sourceTable->Attributes)
        AddPreviewColumn(table, static_cast<TVORAttribute*>(obj));
    return table;
}

void CreatePreviewTables(const std::string& folder, TVORDataDictionary& preview) {
    TVORNamedObjectsList tables;
    preview.GetEntities(tables);
    for (TVORNamedObject* table : tables)
        DeleteTableFiles(folder, table->GetName());
    try {
        std::unique_ptr<TDBConnection> connection = CreateDBConnection(kPreviewDBID);
        connection->Params.SetValue("DATABASEDIRECTORY", IncludeTrailingPathDelimiter(folder));
        connection->SetDBID(kPreviewDBID);
        connection->Restructure->ContinueOnError = false;
        connection->Restructure->CreateDatabase(&preview, false);
    } catch (const std::exception& e) {
        throw std::runtime_error(std::string("Error while creating temporary tables.") + "\r\n\r\n" +
                                 StringReplace(e.what(), "DBISAM", "", rfReplaceAll | rfIgnoreCase));
    }
}

void DeleteTableFiles(const std::string& folder, const std::string& tableName) {
    DeleteFilesStartingWith(folder, SafeFileName(tableName) + ".", false);
}

void DeletePreviewFiles(const std::string& folder, const std::string& prefix) {
    if (prefix.empty()) return;
    DeleteFilesStartingWith(folder, prefix, true);
}

int GetPreviewColumnWidth(const TVORAttribute* column,
                          const std::function<int(const std::string&)>& textWidth) {
    int width = textWidth(column->GetName());
    auto widen = [&](int characters) {
        if (characters > 0)
            width = std::max(width, textWidth(std::string(static_cast<size_t>(characters), 'W')));
    };
    switch (column->DataType->GetTypeGroup()) {
    case tgExactNumeric:
    case tgAutonumber:
        widen(7);
        break;
    case tgApproximateNumeric:
        widen(10);
        break;
    case tgDateAndTime:
        widen(15);
        break;
    case tgBinary:
        widen(13);
        break;
    case tgBoolean:
        widen(4);
        break;
    case tgString: {
        int length = 0;
        if (TryStrToInt(column->DataType->Length, length) && length != 0) {
            widen(length / 4);
            width = std::max(width, 100);
        } else {
            widen(20);
        }
        break;
    }
    default:
        widen(19);
        break;
    }
    return std::min(width, kMaxPreviewColumnWidth);
}

} // namespace fw
