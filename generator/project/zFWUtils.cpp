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
    const std::string name = column->GetName();
    TSQLiteField* field = &sourceQuery.GetFields()->Fields(fieldIndex);
    if (sourceQuery.IsFieldNull(field)) {
        insertQuery.SetParamValueByName(name, TVariant::Null());
        return;
    }
    const std::string marker = DefaultEmptyTextMarker;
    try {
        const std::string text = sourceQuery.GetFieldText(field);
        if (text.compare(0, marker.size(), marker) == 0) {
            insertQuery.SetParamValueByName(name, TVariant(MarkedText(text.substr(marker.size()))));
            return;
        }
    } catch (const std::exception&) {
        // a value that does not read as text is copied below
    }
    if (column->DataType->GetTypeGroup() == tgBinary) {
        if (SameText(column->DataType->ListName, "XML")) {
            insertQuery.SetParamValueByName(name, TVariant(sourceQuery.GetFieldText(field)));
        } else {
            const std::string fileName = tempFilePrefix + SafeFileName(name + "_" + table->GetName());
            sourceQuery.SaveFieldToFileByIndex(fieldIndex, fileName);
            insertQuery.LoadParamFromFileByName(name, fileName, insertQuery.GetBlobFieldType(column));
        }
        return;
    }
    TVariant value;
    sourceQuery.GetFieldValue(field, value);
    insertQuery.SetParamValueByName(name, value);
}

std::string BlobTempFilePrefix(const std::string& folder, int windowNumber) {
    return IncludeTrailingPathDelimiter(folder) + "vfwtempfileforblobs" +
           IntToStr(static_cast<long>(::getpid())) + "_" + IntToStr(windowNumber) + "_";
}

} // namespace fw
