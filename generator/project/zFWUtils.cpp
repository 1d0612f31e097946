#include "generator/project/zFWUtils.h"

#include "core/definitions/zERDTypes.h"
#include "core/model/zAttribute.h"
#include "core/model/zDatatype.h"
#include "core/model/zEntity.h"
#include "db/zDBQuery.h"
#include "platform/rtl/rtlFiles.h"
#include "platform/rtl/rtlStrings.h"

#include <stdexcept>
#include <unistd.h>

namespace fw {

namespace {

// The longest run of blanks an empty-text marker may stand for.
constexpr int kMaxMarkedBlanks = 1000000;

// The text a field holding the empty-text marker stands for.
std::string MarkedText(const std::string& tail) {
    if (tail.empty()) return std::string();
    int count = 0;
    if (!TryStrToInt(tail, count) || count <= 0) return std::string();
    if (count > kMaxMarkedBlanks) throw std::runtime_error("Too many blanks for an empty text: " + tail);
    return std::string(static_cast<size_t>(count), ' ');
}

} // namespace

void CopySourceFieldToParam(const TVORAttribute* column, int fieldIndex, const TVOREntity* table,
                            const std::string& tempFilePrefix, TDBQuery& insertQuery, TDBQuery& sourceQuery) {
    TSQLiteField* field = &sourceQuery.GetFields()->Fields(fieldIndex);
    TVariant value;
    sourceQuery.GetFieldValue(field, value);
    CopySourceValueToParam(column, value, field->IsBlob(), table, tempFilePrefix, insertQuery);
}

void CopySourceValueToParam(const TVORAttribute* column, const TVariant& value, bool blobField,
                            const TVOREntity* table, const std::string& tempFilePrefix, TDBQuery& insertQuery) {
    const std::string name = column->GetName();
    if (value.IsNull()) {
        insertQuery.SetParamValueByName(name, TVariant::Null());
        return;
    }
    // The value as a text ("" for an empty value), as the source query gives it.
    auto text = [&]() { return value.IsEmpty() ? std::string() : value.AsString(); };
    const std::string marker = DefaultEmptyTextMarker;
    try {
        const std::string t = text();
        if (t.compare(0, marker.size(), marker) == 0) {
            insertQuery.SetParamValueByName(name, TVariant(MarkedText(t.substr(marker.size()))));
            return;
        }
    } catch (const std::exception&) {
        // a value that does not read as text is copied below
    }
    if (column->DataType->GetTypeGroup() == tgBinary) {
        if (SameText(column->DataType->ListName, "XML")) {
            insertQuery.SetParamValueByName(name, TVariant(text()));
        } else {
            const std::string fileName = tempFilePrefix + SafeFileName(name + "_" + table->GetName());
            if (FileExists(fileName)) DeleteFile(fileName);
            WriteFileAtomic(fileName, blobField ? value.StringRef() : value.AsString());
            insertQuery.LoadParamFromFileByName(name, fileName, insertQuery.GetBlobFieldType(column));
        }
        return;
    }
    insertQuery.SetParamValueByName(name, value);
}

bool IsEmptyTextMarker(const std::string& text) {
    const std::string marker = DefaultEmptyTextMarker;
    if (text.compare(0, marker.size(), marker) != 0) return false;
    int count = 0;
    return text.size() == marker.size() ||
           (TryStrToInt(text.substr(marker.size()), count) && count <= kMaxMarkedBlanks);
}

std::string BlobTempFilePrefix(const std::string& folder, int windowNumber) {
    return IncludeTrailingPathDelimiter(folder) + "vfwtempfileforblobs" +
           IntToStr(static_cast<long>(::getpid())) + "_" + IntToStr(windowNumber) + "_";
}

} // namespace fw
