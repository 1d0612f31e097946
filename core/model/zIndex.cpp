/*
 * Implements a table index and its columns. An index column refers to a table column by ID and
 * looks it up through the index and its table when the name is needed, so a renamed column shows
 * up without touching the index. A column without an ID carries expression text instead. The index
 * owns its column objects, frees them on destruction and reload, and rebuilds them from text,
 * bringing older layouts into the current one. Loading and Validate both compare option codes with
 * the database settings, and Validate also removes columns that cannot stay.
 */
#include "core/model/zIndex.h"

#include "core/model/zAttribute.h"
#include "core/model/zAttributeIDs.h"
#include "core/definitions/zDatabaseSettings.h"
#include "core/definitions/zERDTypes.h"
#include "core/model/zEntity.h"
#include "core/model/zVariable.h"
#include "core/text/zXMLUtils.h"
#include "platform/rtl/rtlStrings.h"

namespace fw {

// --- index column -------------------------------------------------------------------------------

TVORIndexColumn::TVORIndexColumn(TObject* owner) : TVORDatabaseObject(owner) {}

TVORIndex* TVORIndexColumn::GetIndex() const {
    return dynamic_cast<TVORIndex*>(Owner);
}

TVORAttribute* TVORIndexColumn::GetAttribute() const {
    // The lookup needs the whole owner chain from column to index to table; a break anywhere gives
    // nil, as does an ID that the table does not know.
    if (IsExpression || AttributeID == -1) return nullptr;
    TVORIndex* index = GetIndex();
    TVOREntity* table = index ? index->GetEntity() : nullptr;
    return table ? table->FindAttributeByID(AttributeID) : nullptr;
}

std::string TVORIndexColumn::GetName() const {
    if (IsExpression) return Expression;
    TVORAttribute* column = GetAttribute();
    // An ID that cannot be resolved gives an empty name instead of an error.
    return column ? column->GetName() : std::string();
}

// Expression text goes out unchanged, because quoting it like an identifier would alter its
// meaning.
std::string TVORIndexColumn::GetQuotedQualifiedName() const {
    if (IsExpression) return Expression;
    return TVORDatabaseObject::GetQuotedQualifiedName();
}

std::string TVORIndexColumn::GetPropertyValue(const std::string& name) {
    std::string value = TVORDatabaseObject::GetPropertyValue(name);
    if (SameText(name, "indexcolumn")) value = GetName();
    if (SameText(name, "indexcolumnsortoption")) value = SortOption;
    return value;
}

void TVORIndexColumn::SetPropertyValue(const std::string& name, const std::string& value) {
    TVORDatabaseObject::SetPropertyValue(name, value);
    if (SameText(name, "indexcolumn")) {
        // New text is taken only while there is no table column ID; otherwise the name belongs to
        // the table column, which matches the paReadOnly answer of GetPropertyAccess.
        if (AttributeID == -1) Expression = value;
    } else if (SameText(name, "indexcolumnsortoption")) {
        SortOption = value;
    }
}

uint8_t TVORIndexColumn::GetPropertyAccess(const std::string& name) {
    if (SameText(name, "indexcolumn")) return AttributeID != -1 ? paReadOnly : paEditable;
    return paEditable;
}

void TVORIndexColumn::AssignFrom(TObject* source, bool copyLinks) {
    TVORDatabaseObject::AssignFrom(source, copyLinks);
    auto* src = dynamic_cast<TVORIndexColumn*>(source);
    if (!src || src == this) return;
    AttributeID = src->AttributeID;
    SortOption = src->SortOption;
    Expression = src->Expression;
    IsExpression = src->IsExpression;
}

// The passed tag is ignored: TVORIndex::LoadContent picks out elements called IDXCOL, so the name
// must be the same on both sides.
std::string TVORIndexColumn::SaveElement(const std::string&) const {
    return TVORDatabaseObject::SaveElement("IDXCOL");
}

std::string TVORIndexColumn::SaveContent() const {
    std::string text = TVORDatabaseObject::SaveContent();
    // An ID of -1 is left out, and LoadContent reads the missing element back as -1.
    if (AttributeID != -1) text += WriteElement("IDXCOLATTRID", IntToStr(AttributeID));
    if (!SortOption.empty()) text += WriteElement("COLSORTOPT", SortOption);
    if (!Expression.empty()) text += WriteElement("IDXCOLEXP", Expression);
    return text;
}

bool TVORIndexColumn::LoadContent(const std::string& text) {
    const bool result = TVORDatabaseObject::LoadContent(text);
    AttributeID = StrToInt(ReadOwnElement("IDXCOLATTRID", text, "-1"));
    SortOption = ReadOwnElement("COLSORTOPT", text, "");
    Expression = ReadOwnElement("IDXCOLEXP", text, "");
    // The flag is not saved but derived: an element without IDXCOLATTRID yields -1 and becomes an
    // expression column, while one with ID 12 refers to a table column.
    IsExpression = AttributeID == -1;
    return result;
}

// --- index --------------------------------------------------------------------------------------

TVORIndex::TVORIndex(TObject* owner) : TVORDatabaseObject(owner) {
    ObjectKind = okIndex;
    UseNameTemplate = true;
}

TVORIndex::~TVORIndex() {
    Columns.FreeAllObjects();
}

TVOREntity* TVORIndex::GetEntity() const {
    return dynamic_cast<TVOREntity*>(Owner);
}

TVORIndexColumn* TVORIndex::AddColumn(TVORAttribute* column, const std::string& expression) {
    auto* col = new TVORIndexColumn(this);
    // The table column wins: when both arguments are given, the expression text is dropped.
    if (column) {
        col->AttributeID = column->ID;
    } else {
        col->IsExpression = true;
        col->Expression = expression;
    }
    Columns.Add(col);
    return col;
}

void TVORIndex::DeleteColumn(TVORIndexColumn* column) {
    // Deletion depends on Remove having found the object, so a column of another index is not
    // freed here.
    if (Columns.Remove(column) >= 0) delete column;
}

bool TVORIndex::RemoveAttribute(const TVORAttribute* column) {
    if (!column) return false;
    // One match goes per call. With IDs 3, 5, 3 and a column of ID 3, the first call leaves 3, 5,
    // the second leaves 5 and the third answers false.
    for (int i = Columns.Count() - 1; i >= 0; --i) {
        auto* col = static_cast<TVORIndexColumn*>(Columns[i]);
        if (!col->IsExpression && col->AttributeID == column->ID) {
            DeleteColumn(col);
            return true;
        }
    }
    return false;
}

// The two arguments enclose just the name, and the sort option follows outside them: with "[" and
// "]", a column A sorted DESC and a column B without an option give "[A] DESC, [B]".
std::string TVORIndex::GetColumnsText(const std::string& before, const std::string& after) const {
    std::string text;
    for (int i = 0; i < Columns.Count(); ++i) {
        auto* col = static_cast<TVORIndexColumn*>(Columns[i]);
        if (i > 0) text += ", ";
        text += before + col->GetName() + after;
        if (!col->SortOption.empty()) text += " " + col->SortOption;
    }
    return text;
}

void TVORIndex::GetAttributeIDs(TVORAttributeIDs& list) const {
    list.Clear();
    for (TVORNamedObject* obj : Columns) {
        auto* col = static_cast<TVORIndexColumn*>(obj);
        // An expression column contributes an empty string at its position, so an index on ID 4,
        // an expression and ID 7 adds "4", "", "7" rather than just 4 and 7.
        list.Add(col->AttributeID > 0 ? IntToStr(col->AttributeID) : std::string());
    }
}

bool TVORIndex::HasExpressionColumn() const {
    for (TVORNamedObject* obj : Columns)
        if (static_cast<TVORIndexColumn*>(obj)->IsExpression) return true;
    return false;
}

// Compares the index's ID list with the one kept by the primary key constraint, so renaming
// columns has no effect on the answer.
bool TVORIndex::IsOnPrimaryKey() const {
    TVOREntity* table = GetEntity();
    if (!table) return false;
    TVORAttributeIDs ids;
    GetAttributeIDs(ids);
    return ids.SameAs(table->PrimaryKey->AttributeIDs);
}

std::string TVORIndex::GetTemplateName() const {
    return ExpandNameTemplate(this, NameTemplate);
}

std::string TVORIndex::GetDisplayName() const {
    TVOREntity* table = GetEntity();
    return table ? table->GetName() + "." + GetName() : GetName();
}

std::string TVORIndex::GetPropertyValue(const std::string& name) {
    // The base is asked first; the names below take precedence over its answer, and other names
    // fall through to it.
    std::string value = TVORDatabaseObject::GetPropertyValue(name);
    if (SameText(name, "IndexName")) return GetName();
    if (SameText(name, "IndexType")) return IndexType;
    if (SameText(name, "IndexSortOption")) return IndexSortOption;
    if (SameText(name, "CaseProp")) return CaseOption;
    if (SameText(name, "Compression")) return Compression;
    if (SameText(name, "Clustering")) return Clustering;
    if (SameText(name, "IndexOptions")) return IndexOptions;
    if (SameText(name, "IndexColumns")) return GetColumnsText("", "");
    return value;
}

void TVORIndex::SetPropertyValue(const std::string& name, const std::string& value) {
    TVORDatabaseObject::SetPropertyValue(name, value);
    if (SameText(name, "IndexType"))
        IndexType = value;
    else if (SameText(name, "IndexSortOption"))
        IndexSortOption = value;
    else if (SameText(name, "CaseProp"))
        CaseOption = value;
    else if (SameText(name, "Compression"))
        Compression = value;
    else if (SameText(name, "Clustering"))
        Clustering = value;
    else if (SameText(name, "IndexOptions"))
        IndexOptions = value;
}

// CaseProp, Compression and Clustering are hidden when the database settings list no codes for
// them, as there would be nothing to choose from. Without settings the base's answer stands.
uint8_t TVORIndex::GetPropertyAccess(const std::string& name) {
    const uint8_t access = TVORDatabaseObject::GetPropertyAccess(name);
    if (SameText(name, "IndexName")) return paReadOnly;
    TVORDatabaseSettings* settings = GetDatabaseSettings();
    if (!settings) return access;
    if (SameText(name, "CaseProp") && settings->IdxCaseCodes.Count() == 0) return paHidden;
    if (SameText(name, "Compression") && settings->IdxCompressionCodes.Count() == 0) return paHidden;
    if (SameText(name, "Clustering") && settings->IdxClustering.Count() == 0) return paHidden;
    return access;
}

void TVORIndex::CheckPropertyValue(const std::string& name, const std::string& value) {
    TVORDatabaseObject::CheckPropertyValue(name, value);
    if (!SameText(name, "ObjectName")) return;
    TVORDatabaseSettings* settings = GetDatabaseSettings();
    TVOREntity* table = GetEntity();
    // Hands over the table's indexes along with the proposed name, which Validate does not do.
    // Without settings, -1 takes the place of the length limit.
    ValidateObjectName(value, "Index name", false, false, TVORMessageEvent(),
                       settings ? settings->MaxIndexNameLength : -1, table ? &table->Indexes : nullptr);
}

namespace {

// The value when the code list holds it (ignoring case) or is empty; else the list's first code.
std::string KnownCode(const std::string& value, const TStringList& codes) {
    // An empty list offers nothing to compare with, so the value is kept. Otherwise an empty value
    // counts as unknown too, unless the list holds an empty code: with ASC and DESC, both "" and
    // "UP" become ASC.
    if (codes.Count() == 0 || codes.IndexOf(value) >= 0) return value;
    return codes[0];
}

// The list's first code, empty for an empty list.
std::string FirstCode(const TStringList& codes) {
    return codes.Count() > 0 ? codes[0] : std::string();
}

} // namespace

// Repairs while it checks: unsupported or unresolvable columns are deleted and unknown codes
// replaced. The result is true whatever was found, so a caller learns of problems from the
// messages, not from the return value.
bool TVORIndex::Validate(uint8_t, const TVORMessageEvent& callback) {
    TVORDatabaseSettings* settings = GetDatabaseSettings();
    ValidateObjectName(GetName(), "Index name", true, false, callback,
                       settings ? settings->MaxIndexNameLength : -1, nullptr);
    // Runs before the check for an empty index, so an index made up only of unsupported
    // expressions is also reported as having no columns. Walking backwards keeps the remaining
    // positions valid during deletion.
    if (settings && !settings->EnableIndexExpressions) {
        for (int i = Columns.Count() - 1; i >= 0; --i) {
            auto* col = static_cast<TVORIndexColumn*>(Columns[i]);
            if (col->Expression.empty()) continue;
            // The message has to be built before DeleteColumn frees the text it quotes.
            AddMessage(
                mlError,
                Format("Index expressions (\"%s\") not supported. Index expression column will be deleted.",
                       {col->Expression}),
                callback);
            DeleteColumn(col);
        }
    }
    if (Columns.Count() == 0) AddMessage(mlError, "Index has no columns defined.", callback);
    TVOREntity* table = GetEntity();
    for (int i = Columns.Count() - 1; i >= 0; --i) {
        auto* col = static_cast<TVORIndexColumn*>(Columns[i]);
        // Columns with ID -1 pass. Without an owning table no ID can be found and the columns that
        // have one are all removed, so the index needs its owner before this runs.
        if (col->AttributeID == -1 || (table && table->FindAttributeByID(col->AttributeID))) continue;
        const int32_t id = col->AttributeID;
        AddMessage(
            mlError,
            Format("Unknown attribute with id \"%d\" used in index. Attribute removed from index.", {id}),
            callback);
        DeleteColumn(col);
    }
    if (settings) {
        // Empty options are left alone here, unlike in LoadContent. A code the settings lack gives
        // way to the first listed one, or is cleared when the list is empty; for the sort option
        // this happens without a message.
        if (!IndexSortOption.empty() && settings->IdxOrderCodes.IndexOf(IndexSortOption) < 0)
            IndexSortOption = FirstCode(settings->IdxOrderCodes);
        if (!IndexType.empty() && settings->IdxTypeCodes.IndexOf(IndexType) < 0) {
            AddMessage(mlError, "Unknown index type in index.", callback);
            IndexType = FirstCode(settings->IdxTypeCodes);
        }
    }
    return true;
}

void TVORIndex::AssignFrom(TObject* source, bool copyLinks) {
    TVORDatabaseObject::AssignFrom(source, copyLinks);
    auto* src = dynamic_cast<TVORIndex*>(source);
    // Assigning an index to itself must stop here, as the next step would free the very columns to
    // be copied.
    if (!src || src == this) return;
    Columns.FreeAllObjects();
    for (TVORNamedObject* obj : src->Columns) {
        // The copies get this index as owner, so their IDs are looked up in this index's table,
        // not in the source's.
        auto* col = new TVORIndexColumn(this);
        col->AssignFrom(obj, copyLinks);
        Columns.Add(col);
    }
    AutoIndexKind = src->AutoIndexKind;
    IndexType = src->IndexType;
    IndexSortOption = src->IndexSortOption;
    CaseOption = src->CaseOption;
    Compression = src->Compression;
    Clustering = src->Clustering;
    IndexOptions = src->IndexOptions;
}

std::string TVORIndex::SaveContent() const {
    std::string text = TVORDatabaseObject::SaveContent();
    if (!IndexType.empty()) text += WriteElement("INDEXTYPE", IndexType);
    if (!IndexSortOption.empty()) text += WriteElement("INDEXSORTOPTION", IndexSortOption);
    if (!CaseOption.empty()) text += WriteElement("CASE", CaseOption);
    if (!Compression.empty()) text += WriteElement("COMPRESSION", Compression);
    if (!Clustering.empty()) text += WriteElement("CLUSTERING", Clustering);
    if (!IndexOptions.empty()) text += WriteElement("IDXOPT", IndexOptions);
    // These two are written even when 0, while the text options above are left out when empty.
    text += WriteElement("RELID", IntToStr(RelationshipID));
    text += WriteElement("AUTOIDXTYPE", IntToStr(AutoIndexType));
    text += Columns.SaveObjectsToXML(ClassOf<TVORIndexColumn>(), "IDXCOLS");
    return text;
}

bool TVORIndex::LoadContent(const std::string& text) {
    const bool result = TVORDatabaseObject::LoadContent(text);
    // The old columns must go first, because both column formats read below append to the list.
    Columns.FreeAllObjects();
    IndexType = ReadOwnElement("INDEXTYPE", text, "");
    IndexSortOption = ReadOwnElement("INDEXSORTOPTION", text, "");
    CaseOption = ReadOwnElement("CASE", text, "");
    Compression = ReadOwnElement("COMPRESSION", text, "");
    Clustering = ReadOwnElement("CLUSTERING", text, "");
    IndexOptions = ReadOwnElement("IDXOPT", text, "");
    RelationshipID = StrToInt(ReadOwnElement("RELID", text, "0"));
    AutoIndexType = static_cast<uint8_t>(StrToInt(ReadOwnElement("AUTOIDXTYPE", text, "0")));

    // An index of an older file keeps its name as its template.
    if (NameTemplate.empty()) NameTemplate = ReadOwnElement("NAME", text, "");

    // The older form of the column list: the IDs of the table columns.
    if (HasOwnElement("ATTRIBUTEIDS", text)) {
        // Columns from this form precede those of IDXCOLS and start without a sort option; the
        // last step of the load can supply one.
        TVORAttributeIDs ids;
        ids.LoadFromXML(ReadOwnElementRaw("ATTRIBUTEIDS", text, ""));
        for (const std::string& id : ids) {
            auto* col = new TVORIndexColumn(this);
            col->AttributeID = StrToInt(id);
            Columns.Add(col);
        }
    }

    TVORDatabaseSettings* settings = GetDatabaseSettings();
    if (settings) {
        // Must come before the sort order is handed down to the columns at the end, so that they
        // receive the adjusted code. Without settings the codes stay as read.
        IndexSortOption = KnownCode(IndexSortOption, settings->IdxOrderCodes);
        IndexType = KnownCode(IndexType, settings->IdxTypeCodes);
        CaseOption = KnownCode(CaseOption, settings->IdxCaseCodes);
        Compression = KnownCode(Compression, settings->IdxCompressionCodes);
        Clustering = KnownCode(Clustering, settings->IdxClustering);
    }

    const std::string columns = ReadOwnElementRaw("IDXCOLS", text, "");
    int position = 1;
    for (;;) {
        // ReadElementRaw moves the position past the element it returns. The position is tested
        // rather than the returned text, since an empty text does not prove that the list has
        // ended.
        const int before = position;
        const std::string element = ReadElementRaw("IDXCOL", position, columns, "");
        if (position == before) break; // no further complete element
        auto* col = new TVORIndexColumn(this);
        try {
            col->LoadContent(element);
        } catch (const std::exception&) {
            // The column is not in the list yet, so it must be freed here. The position has
            // already moved on, so the loop continues with the next element and one unreadable
            // column does not cost the others.
            delete col;
            continue;
        }
        Columns.Add(col);
    }

    // The index-wide sort order of older files becomes the order of each column.
    if (settings && !settings->IdxColumnOrderCodesText.empty() && !IndexSortOption.empty()) {
        for (TVORNamedObject* obj : Columns) {
            auto* col = static_cast<TVORIndexColumn*>(obj);
            // A column's own order wins: with DESC on the index, a column marked ASC stays ASC and
            // one without an order becomes DESC.
            if (col->SortOption.empty()) col->SortOption = IndexSortOption;
        }
        // Emptied so that the next save writes the order with the columns and no longer for the
        // index as a whole.
        IndexSortOption.clear();
    }
    return result;
}

} // namespace fw
