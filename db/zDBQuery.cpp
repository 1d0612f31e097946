/*
 * Builds parameterised statements for a table, turns column names into parameter names and back,
 * and reads rows, fields and parameters through a driver's dataset. The base class answers most
 * virtual calls with nothing, zero or null, and the non-virtual helpers are written on top of
 * those calls, so a driver changes their results by overriding a few primitives such as GetSQL,
 * GetParams and GetFieldValue. Statement text and value binding meet in ParamNameOfColumn: the
 * builders write its result after a colon, and the parameter search encodes the column name the
 * same way before looking it up. A caller therefore builds the text, sets it, then sets values by
 * column name, not by encoded name.
 */
#include "db/zDBQuery.h"

#include "core/model/zAttribute.h"
#include "core/definitions/zDatabaseSettings.h"
#include "core/model/zDatatype.h"
#include "core/model/zEntity.h"
#include "core/text/zNamingUtils.h"
#include "core/text/zStringUtils.h"
#include "platform/rtl/rtlFiles.h"
#include "platform/rtl/rtlStrings.h"
#include "platform/sqlite/sqliteConnection.h"

namespace fw {

// A const at namespace scope has internal linkage by default; the extern declaration in the header
// is what makes this one visible to other translation units.
const char* const DefaultEmptyTextMarker = "`~~`";

// Returns the exception instead of throwing it, so the throw stays visible at the call site and
// the compiler sees that control ends there.
std::runtime_error ParamNotFoundError(const std::string& columnName) {
    return std::runtime_error(Format("Parameter '%s' not found", {columnName}));
}

namespace {

// Plain ASCII ranges, independent of the locale and well defined for negative char values, unlike
// isalnum. EncodeParamName handles the underscore before it asks here.
bool IsPlainNameChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

const char kHexDigits[] = "0123456789ABCDEF";

// Accepts both cases, because markers are matched ignoring case. The result -1 tells
// DecodeParamName that the text is no hexadecimal marker.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = AsciiUpper(c);
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The column's DML-quoted name (its quoted qualified name in the definition's DML delimiters).
std::string DMLName(const TVORNamedObject* obj) {
    // An object that is no database object has no qualified name and falls back on its bare name.
    // obj itself must not be null.
    auto* column = dynamic_cast<const TVORDatabaseObject*>(obj);
    return column ? column->GetDMLQuotedQualifiedName() : obj->GetName();
}

// The builders take lists of general named objects while GetParamExpression wants an attribute;
// anything else becomes null here.
const TVORAttribute* AsColumn(const TVORNamedObject* obj) {
    return dynamic_cast<const TVORAttribute*>(obj);
}

} // namespace

// --- parameter names ----------------------------------------------------------------------------

std::string TDBQuery::EncodeParamName(const std::string& name) {
    std::string out;
    out.reserve(name.size() + 8);
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (c == '_') {
            // Keeps the encoding reversible: "A_DS_B" becomes "A_DU_DS_B". Left alone, it would
            // decode to "A B" and clash with the column of that name. An underscore before any
            // other character stays as it is, so "ORDER_ID" is unchanged.
            const bool beforeD = i + 1 < name.size() && (name[i + 1] == 'D' || name[i + 1] == 'd');
            out += beforeD ? "_DU_" : "_";
        } else if (IsPlainNameChar(c)) {
            out += c;
        } else if (c == ' ') {
            out += "_DS_";
        } else if (c == '-') {
            out += "_DM_";
        } else if (c == '+') {
            out += "_DP_";
        } else if (c == '(') {
            out += "_DHO_";
        } else if (c == ')') {
            out += "_DHC_";
        } else {
            // Without the unsigned cast, a byte above 127 could be negative and index before the
            // digit table. The encoding works per byte: 0xC3 followed by 0xA9 gives
            // "_DXC3__DXA9_".
            const auto b = static_cast<unsigned char>(c);
            out += "_DX";
            out += kHexDigits[b >> 4];
            out += kHexDigits[b & 15];
            out += '_';
        }
    }
    return out;
}

// Scans from left to right and consumes a whole marker at a time, including its closing
// underscore, so that underscore can't start another marker. "A_DU_DS_B" gives "A", then "_" for
// "_DU_", then the plain text "DS_B".
std::string TDBQuery::DecodeParamName(const std::string& name) {
    static const std::pair<const char*, char> kMarkers[] = {
        {"_DS_", ' '}, {"_DM_", '-'}, {"_DP_", '+'}, {"_DHO_", '('}, {"_DHC_", ')'}, {"_DU_", '_'},
    };
    std::string out;
    size_t i = 0;
    while (i < name.size()) {
        if (name[i] == '_' && i + 1 < name.size() && AsciiUpper(name[i + 1]) == 'D') {
            bool matched = false;
            for (const auto& marker : kMarkers) {
                const std::string m = marker.first;
                // Near the end of the name substr returns fewer characters than the marker has, so
                // a cut-off marker simply doesn't match.
                if (SameText(name.substr(i, m.size()), m)) {
                    out += marker.second;
                    i += m.size();
                    matched = true;
                    break;
                }
            }
            if (matched) continue;
            // A hexadecimal marker is six characters, so its last index i + 5 must lie inside the
            // name. For "_DX2E_" the digits 2 and 14 give 2 * 16 + 14 = 46, the full stop.
            if (i + 5 < name.size() && AsciiUpper(name[i + 2]) == 'X' && name[i + 5] == '_') {
                const int hi = HexValue(name[i + 3]);
                const int lo = HexValue(name[i + 4]);
                if (hi >= 0 && lo >= 0) {
                    out += char(hi * 16 + lo);
                    i += 6;
                    continue;
                }
            }
        }
        // Text that only resembles a marker, such as "_DZ", is copied one character at a time and
        // never rejected.
        out += name[i++];
    }
    return out;
}

std::string TDBQuery::ParamNameOfColumn(const std::string& columnName) {
    std::string name = columnName;
    // A lone quote character is both front and back of its string; the length check keeps it from
    // being taken for a pair. "[Order ID]" loses its brackets and becomes "Order_DS_ID", while
    // delimiters inside the name are encoded as ordinary characters.
    if (name.size() >= 2) {
        const char first = name.front();
        const char last = name.back();
        if ((first == '[' && last == ']') || (first == '"' && last == '"') || (first == '`' && last == '`'))
            name = name.substr(1, name.size() - 2);
    }
    return EncodeParamName(name);
}

std::string TDBQuery::GetColumnParamName(const TVORAttribute* column) {
    return column ? ParamNameOfColumn(column->GetName()) : std::string();
}

// --- construction -------------------------------------------------------------------------------

TDBQuery::TDBQuery(IDBQueryConnection* connection)
    : EmptyTextMarker(DefaultEmptyTextMarker), Connection(connection) {}

TDBQuery::~TDBQuery() = default;

TVORDatabaseSettings* TDBQuery::GetDatabaseSettings() const {
    return Connection ? Connection->GetDatabaseSettings() : nullptr;
}

// --- virtual operations: base behaviour ---------------------------------------------------------

int64_t TDBQuery::RowsAffected() {
    return 0;
}
void TDBQuery::SetUniDirectional(bool) {}
void TDBQuery::SetFetchAll(bool) {}
void TDBQuery::SetFetchRows(int) {}
void TDBQuery::CreateDataSet() {}
TStringList* TDBQuery::GetSQL() {
    return nullptr;
}
TSQLiteParams* TDBQuery::GetParams() {
    return nullptr;
}

void TDBQuery::Open() {
    if (DataSet) DataSet->Open();
}

void TDBQuery::ExecSQL() {}
void TDBQuery::AfterExecSQL() {}

void TDBQuery::GetFieldValue(TSQLiteField* field, TVariant& value) {
    if (field) value = field->Value();
}

void TDBQuery::SetFieldValue(TSQLiteField* field, const TVariant&) {
    if (field) throw EDatabaseError("Cannot modify a read-only dataset");
}

// Reads through the virtual GetFieldValue, so a driver that converts values there gets a matching
// null test without overriding this too.
bool TDBQuery::IsFieldNull(TSQLiteField* field) {
    TVariant value;
    GetFieldValue(field, value);
    return value.IsNull();
}

void TDBQuery::SaveFieldToFile(TSQLiteField* field, const std::string& fileName) {
    if (!field) return;
    TVariant value;
    GetFieldValue(field, value);
    // A BLOB is taken as its stored string, bypassing the text conversion. The value is read
    // before the old file is deleted, so a read that throws leaves that file in place.
    const std::string bytes = field->IsBlob() ? value.StringRef() : value.AsString();
    if (FileExists(fileName)) DeleteFile(fileName);
    WriteFileAtomic(fileName, bytes);
}

TSQLiteParam* TDBQuery::FindParam(const std::string&) {
    return nullptr;
}
TSQLiteParam* TDBQuery::GetParam(int) {
    return nullptr;
}
void TDBQuery::GetParamName(int, std::string& name) {
    name.clear();
}
void TDBQuery::GetParamValue(TSQLiteParam*, TVariant&) {}

const TVariant* TDBQuery::ParamValueRef(TSQLiteParam*) {
    return nullptr;
}
void TDBQuery::SetParamValue(TSQLiteParam*, const TVariant&) {}

// Relies on the virtual FindParam and SetParamValue; in the base, which finds no parameter, every
// call throws.
void TDBQuery::SetParamValueByName(const std::string& columnName, const TVariant& value) {
    TSQLiteParam* param = FindParam(columnName);
    if (!param) throw ParamNotFoundError(columnName);
    SetParamValue(param, value);
}

void TDBQuery::LoadParamFromFile(TSQLiteParam*, const std::string&, TFieldType) {}
void TDBQuery::ClearParams() {}
void TDBQuery::ClearParamValues() {}
void TDBQuery::PrepareParamTypes() {}

TFieldType TDBQuery::GetBlobFieldType(const TVORAttribute* column) {
    if (!column || !column->DataType) return ftUnknown;
    // The whole upper-cased list name has to equal an entry; a name with anything appended, such
    // as a length, yields ftUnknown.
    const std::string name = UpperCase(column->DataType->ListName);
    static const char* const kBinary[] = {"BLOB",   "TINYBLOB", "MEDIUMBLOB", "LONGBLOB", "VARBINARY",
                                          "BINARY", "IMAGE",    "OID",        "BYTEA",    "XML"};
    for (const char* type : kBinary)
        if (name == type) return ftBlob;
    if (name == "CLOB" || name == "NCLOB") return ftMemo;
    return ftUnknown;
}

// The builders take their placeholders from here, so a driver that overrides it changes the value
// syntax of INSERT, UPDATE and DELETE together.
void TDBQuery::GetParamExpression(const TVORAttribute* column, std::string& text) {
    text = ":" + GetColumnParamName(column);
}

// Names and expressions are appended in the same pass, which keeps the nth value under the nth
// column. Columns ID and "Order ID" give the value list ":ID,:Order_DS_ID".
void TDBQuery::BuildInsertSQL(const TVOREntity* table, const TVORNamedObjectsList& columns,
                              std::string& sql) {
    std::string names;
    std::string values;
    for (const TVORNamedObject* obj : columns) {
        std::string expression;
        GetParamExpression(AsColumn(obj), expression);
        names += DMLName(obj) + ",";
        values += expression + ",";
    }
    if (!names.empty()) names.pop_back();
    if (!values.empty()) values.pop_back();
    sql = "INSERT INTO " + table->GetDMLQuotedQualifiedName() + " (" + names + ")" + " VALUES " + "(" +
          values + ")";
}

// Needs at least one key column, since the text otherwise ends in a bare WHERE. Conditions follow
// the order of keyColumns.
void TDBQuery::BuildUpdateSQL(const TVOREntity* table, const TVORNamedObjectsList& setColumns,
                              const TVORNamedObjectsList& keyColumns,
                              const TVORNamedObjectsList& nullKeyColumns, std::string& sql) {
    std::string head = "UPDATE " + table->GetDMLQuotedQualifiedName() + " SET ";
    bool any = false;
    for (const TVORNamedObject* obj : setColumns) {
        std::string expression;
        GetParamExpression(AsColumn(obj), expression);
        head += DMLName(obj) + " = " + expression + ",";
        any = true;
    }
    // The last character is a comma only if a column was added; otherwise it is the space after
    // SET.
    if (any) head.pop_back();
    std::string where = " WHERE ";
    for (const TVORNamedObject* obj : keyColumns) {
        // In SQL a comparison with NULL by "=" is never true, so a key column whose value is NULL
        // is tested with IS NULL. That condition has no placeholder, and so no value to bind.
        if (nullKeyColumns.IndexOf(obj) >= 0) {
            where += DMLName(obj) + " IS NULL AND ";
        } else {
            std::string expression;
            GetParamExpression(AsColumn(obj), expression);
            where += DMLName(obj) + " = " + expression + " AND ";
        }
    }
    // Drops the five characters of the last " AND ".
    if (EndsWithText(where, " AND ")) where.resize(where.size() - 5);
    sql = head + where;
}

void TDBQuery::BuildDeleteSQL(const TVOREntity* table, const TVORNamedObjectsList& keyColumns,
                              const TVORNamedObjectsList& nullKeyColumns, std::string& sql) {
    std::string where = " WHERE ";
    // Walks the table's attributes instead of keyColumns, so conditions come out in table order
    // and a key column that isn't among the attributes adds no condition. As in BuildUpdateSQL, at
    // least one condition is needed to complete the WHERE.
    for (const TVORNamedObject* obj : table->Attributes) {
        if (keyColumns.IndexOf(obj) < 0) continue;
        if (nullKeyColumns.IndexOf(obj) >= 0) {
            where += DMLName(obj) + " IS NULL AND ";
        } else {
            std::string expression;
            GetParamExpression(AsColumn(obj), expression);
            where += DMLName(obj) + " = " + expression + " AND ";
        }
    }
    if (EndsWithText(where, " AND ")) where.resize(where.size() - 5);
    sql = "DELETE FROM " + table->GetDMLQuotedQualifiedName() + where;
}

// --- non-virtual operations ---------------------------------------------------------------------

void TDBQuery::Close() {
    if (DataSet) DataSet->Close();
}
void TDBQuery::First() {
    if (DataSet) DataSet->First();
}
void TDBQuery::Next() {
    if (DataSet) DataSet->Next();
}
bool TDBQuery::Eof() const {
    // Reporting the end without a dataset lets a loop that runs until Eof stop at once.
    return DataSet ? DataSet->Eof() : true;
}

TSQLiteField* TDBQuery::FieldByName(const std::string& alias) const {
    if (!DataSet) return nullptr;
    TVORDatabaseSettings* settings = GetDatabaseSettings();
    const std::string quoted = settings ? settings->QuoteDMLName(alias) : alias;
    // The quoted form is tried first, so it wins if the dataset has fields under both spellings.
    // Without settings the first attempt uses the alias as given.
    if (TSQLiteField* field = DataSet->FindField(quoted)) return field;
    const std::string unquoted = settings ? settings->UnquoteDMLName(alias) : RemoveQuoteChars(alias);
    return DataSet->FindField(unquoted);
}

std::string TDBQuery::GetFieldText(TSQLiteField* field) {
    if (!field) return std::string();
    TVariant value;
    GetFieldValue(field, value);
    // Both states are tested before the conversion, so a value without content never reaches
    // AsString.
    if (value.IsNull() || value.IsEmpty()) return std::string();
    return value.AsString();
}

std::string TDBQuery::GetFieldTextByName(const std::string& alias) {
    return GetFieldText(FieldByName(alias));
}

int TDBQuery::ParamCount() {
    TSQLiteParams* params = GetParams();
    return params ? params->Count() : 0;
}

// The result may refer to the query's own storage or to copy. The caller must keep copy alive as
// long as it uses the reference, and can't expect copy to be filled when the value was read in
// place.
const TVariant& TDBQuery::ParamValueOf(TSQLiteParam* param, TVariant& copy) {
    if (const TVariant* value = ParamValueRef(param)) return *value;
    GetParamValue(param, copy);
    return copy;
}

void TDBQuery::GetParamValueByIndex(int index, TVariant& value) {
    GetParamValue(GetParam(index), value);
}

void TDBQuery::LoadParamFromFileByName(const std::string& columnName, const std::string& fileName,
                                       TFieldType dataType) {
    TSQLiteParam* param = FindParam(columnName);
    if (!param) throw ParamNotFoundError(columnName);
    LoadParamFromFile(param, fileName, dataType);
}

void TDBQuery::SaveFieldToFileByIndex(int index, const std::string& fileName) {
    // Without a dataset a null field is passed on, which SaveFieldToFile ignores, so no file is
    // touched.
    SaveFieldToFile(DataSet ? &DataSet->Fields(index) : nullptr, fileName);
}

std::string TDBQuery::GetSQLText() {
    TStringList* sql = GetSQL();
    return sql ? sql->Text() : std::string();
}

void TDBQuery::SetSQLText(const std::string& text) {
    TStringList* sql = GetSQL();
    if (!sql) return;
    sql->Clear();
    sql->SetText(text);
}

// --- TDBParamsQuery -----------------------------------------------------------------------------

TSQLiteParam* TDBParamsQuery::FindParam(const std::string& columnName) {
    TSQLiteParams* params = GetParams();
    if (!params) return nullptr;
    // Expects the column name. An already encoded name would be encoded again: "Order_DS_ID" would
    // turn into "Order_DU_DS_ID" and miss its parameter.
    const std::string encoded = ParamNameOfColumn(columnName);
    TVORDatabaseSettings* settings = GetDatabaseSettings();
    const std::string unquoted = settings ? settings->UnquoteDDLName(encoded) : RemoveQuoteChars(encoded);
    const std::string quoted = settings ? settings->QuoteDDLName(encoded) : encoded;
    // The first spelling that exists wins: in double quotes, in the definition's DDL quoting, then
    // bare. A collection may hold its names in any of these forms.
    for (const std::string& name : {"\"" + unquoted + "\"", quoted, unquoted})
        if (TSQLiteParam* param = params->FindParam(name)) return param;
    return nullptr;
}

TSQLiteParam* TDBParamsQuery::GetParam(int index) {
    TSQLiteParams* params = GetParams();
    return params ? &params->Items(index) : nullptr;
}

void TDBParamsQuery::GetParamName(int index, std::string& name) {
    TSQLiteParam* param = GetParam(index);
    name = param ? param->Name() : std::string();
}

// A null parameter leaves value as the caller passed it, so the caller should start from a value
// it can recognise.
void TDBParamsQuery::GetParamValue(TSQLiteParam* param, TVariant& value) {
    if (param) value = param->Value();
}

// Points into the parameter itself, which spares ParamValueOf a copy. Don't keep the pointer
// across calls that change or remove the parameter.
const TVariant* TDBParamsQuery::ParamValueRef(TSQLiteParam* param) {
    return param ? &param->Value() : nullptr;
}

void TDBParamsQuery::SetParamValue(TSQLiteParam* param, const TVariant& value) {
    if (param) param->SetValue(value);
}

void TDBParamsQuery::LoadParamFromFile(TSQLiteParam* param, const std::string& fileName,
                                       TFieldType dataType) {
    if (!param) return;
    param->SetDataType(ftUnknown);
    if (dataType != ftUnknown) param->SetDataType(dataType);
    // The load is given the type read back from the parameter, so the type has to be set before
    // this call.
    param->LoadFromFile(fileName, param->DataType());
}

void TDBParamsQuery::ClearParams() {
    if (TSQLiteParams* params = GetParams()) params->Clear();
}

void TDBParamsQuery::ClearParamValues() {
    if (TSQLiteParams* params = GetParams()) params->ClearValues();
}

} // namespace fw
