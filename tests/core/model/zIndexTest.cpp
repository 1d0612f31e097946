#include "core/model/zIndex.h"

#include "core/model/zAttribute.h"
#include "core/model/zAttributeIDs.h"
#include "core/model/zEntity.h"
#include "core/text/zXMLUtils.h"
#include "platform/rtl/rtlStrings.h"
#include "support/fakeSchemaRoot.h"

#include "support/messageCollector.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace fw;
using fwtest::ErrorOf;
using fwtest::Collector;
using fwtest::FakeDictionary;

namespace {

TVORAttribute* AddColumn(TVOREntity* table, const std::string& name, int32_t id) {
    auto* column = new TVORAttribute(table);
    column->Name = name;
    column->ID = id;
    table->Attributes.Add(column);
    return column;
}

TVORIndex* AddIndex(TVOREntity* table, const std::string& templ, int32_t id) {
    auto* index = new TVORIndex(table);
    index->NameTemplate = templ;
    index->ID = id;
    table->Indexes.Add(index);
    return index;
}

std::vector<int32_t> ColumnIDs(const TVORIndex* index) {
    std::vector<int32_t> ids;
    for (TVORNamedObject* obj : index->Columns)
        ids.push_back(static_cast<TVORIndexColumn*>(obj)->AttributeID);
    return ids;
}

// The text inside the object's own element.
std::string Inner(const std::string& element, const std::string& tag) {
    const std::string open = "<" + tag + ">";
    const size_t begin = element.find(open) + open.size();
    return element.substr(begin, element.rfind("</" + tag + ">") - begin);
}

} // namespace

TEST(Index, ColumnsAndTexts) {
    FakeDictionary dict;
    TVOREntity* table = dict.AddTable("ORDERS", 2);
    TVORAttribute* a = AddColumn(table, "A", 2);
    TVORAttribute* b = AddColumn(table, "B", 3);
    TVORIndex* index = AddIndex(table, "IX_%table%_%counter%_%column%", 1);
    TVORIndexColumn* first = index->AddColumn(a, "");
    first->SortOption = "ASC";
    index->AddColumn(b, "");
    EXPECT_EQ(index->GetColumnsText("[", "]"), "[A] ASC, [B]");
    EXPECT_EQ(index->GetPropertyValue("IndexColumns"), "A ASC, B");
    EXPECT_EQ(index->GetName(), "IX_ORDERS_1_A");
    EXPECT_EQ(index->GetPropertyValue("IndexName"), "IX_ORDERS_1_A");
    EXPECT_EQ(index->GetDisplayName(), "ORDERS.IX_ORDERS_1_A");
    TVORIndex* second = AddIndex(table, "IX%counter%", 2);
    EXPECT_EQ(second->GetName(), "IX2");

    TVORIndexColumn* expr = index->AddColumn(nullptr, "UPPER(A)");
    EXPECT_TRUE(expr->IsExpression);
    EXPECT_EQ(expr->AttributeID, -1);
    EXPECT_TRUE(index->HasExpressionColumn());
    EXPECT_FALSE(second->HasExpressionColumn());
    TVORAttributeIDs ids;
    index->GetAttributeIDs(ids);
    EXPECT_EQ(ids.Items(), (std::vector<std::string>{"2", "3", ""}));

    // Quoted forms: a column's name in the DDL delimiters, an expression as written.
    EXPECT_EQ(first->GetQuotedQualifiedName(), "\"A\"");
    EXPECT_EQ(expr->GetQuotedQualifiedName(), "UPPER(A)");
    EXPECT_EQ(expr->GetName(), "UPPER(A)");
    EXPECT_EQ(first->GetAttribute(), a);
    EXPECT_EQ(expr->GetAttribute(), nullptr);

    index->DeleteColumn(expr);
    EXPECT_EQ(ColumnIDs(index), (std::vector<int32_t>{2, 3}));
    TVORIndexColumn stranger(index);
    index->DeleteColumn(&stranger);
    EXPECT_EQ(index->Columns.Count(), 2);
}

TEST(Index, PrimaryKeyMatch) {
    FakeDictionary dict;
    TVOREntity* table = dict.AddTable("T", 2);
    TVORAttribute* a = AddColumn(table, "A", 2);
    TVORAttribute* b = AddColumn(table, "B", 3);
    TVORIndex* index = AddIndex(table, "IX", 1);
    index->AddColumn(a, "");
    index->AddColumn(b, "");
    EXPECT_FALSE(index->IsOnPrimaryKey());
    table->PrimaryKey->AttributeIDs.Add("3");
    table->PrimaryKey->AttributeIDs.Add("2");
    EXPECT_FALSE(index->IsOnPrimaryKey());
    table->PrimaryKey->AttributeIDs.Exchange(0, 1);
    EXPECT_TRUE(index->IsOnPrimaryKey());
}

TEST(Index, RemoveAttributeTakesTheLastReference) {
    FakeDictionary dict;
    TVOREntity* table = dict.AddTable("T", 2);
    TVORAttribute* a = AddColumn(table, "A", 2);
    TVORAttribute* b = AddColumn(table, "B", 3);
    TVORIndex* index = AddIndex(table, "IX", 1);
    index->AddColumn(a, "")->SortOption = "first";
    index->AddColumn(b, "");
    index->AddColumn(a, "")->SortOption = "second";
    EXPECT_TRUE(index->RemoveAttribute(a));
    EXPECT_EQ(ColumnIDs(index), (std::vector<int32_t>{2, 3}));
    EXPECT_EQ(static_cast<TVORIndexColumn*>(index->Columns[0])->SortOption, "first");
    EXPECT_TRUE(index->RemoveAttribute(a));
    EXPECT_FALSE(index->RemoveAttribute(a));
    EXPECT_EQ(ColumnIDs(index), (std::vector<int32_t>{3}));
}

// Deleting a column from its table leaves no index entry that refers to it.
TEST(Index, DeletingAColumnRemovesEveryReference) {
    FakeDictionary dict;
    TVOREntity* table = dict.AddTable("T", 2);
    TVORAttribute* a = AddColumn(table, "A", 2);
    TVORAttribute* b = AddColumn(table, "B", 3);
    table->Attributes.OnObjectDeleted = [table](TObject*, TVORNamedObject* child) {
        table->ChildDeleted(child);
    };
    TVORIndex* index = AddIndex(table, "IX", 1);
    index->AddColumn(a, "");
    index->AddColumn(b, "");
    index->AddColumn(a, "");
    TVORIndex* other = AddIndex(table, "IX2", 2);
    other->AddColumn(a, "");
    table->Attributes.DeleteObject(a);
    EXPECT_EQ(ColumnIDs(index), (std::vector<int32_t>{3}));
    EXPECT_EQ(ColumnIDs(other), (std::vector<int32_t>{}));
}

TEST(Index, PropertiesByName) {
    FakeDictionary dict;
    TVOREntity* table = dict.AddTable("T", 2);
    TVORIndex* index = AddIndex(table, "IX", 1);
    const char* names[][2] = {{"IndexType", "UNIQUE"},     {"IndexSortOption", "DESC"},
                              {"CaseProp", "UPPER"},       {"Compression", "COMPRESS"},
                              {"Clustering", "CLUSTERED"}, {"IndexOptions", "ONLINE"}};
    for (const auto& n : names) {
        index->SetPropertyValue(n[0], n[1]);
        EXPECT_EQ(index->GetPropertyValue(n[0]), n[1]) << n[0];
    }
    EXPECT_EQ(index->CaseOption, "UPPER");
    index->SetPropertyValue("NameTemplate", "IX_NEW");
    EXPECT_EQ(index->GetPropertyValue("NameTemplate"), "IX_NEW");
    EXPECT_EQ(index->GetPropertyValue("ObjectName"), "IX_NEW");

    EXPECT_EQ(index->GetPropertyAccess("IndexName"), paReadOnly);
    EXPECT_EQ(index->GetPropertyAccess("IndexType"), paEditable);
    dict.Settings.IdxCaseCodes.Clear();
    dict.Settings.IdxCompressionCodes.Clear();
    dict.Settings.IdxClustering.Clear();
    EXPECT_EQ(index->GetPropertyAccess("CaseProp"), paHidden);
    EXPECT_EQ(index->GetPropertyAccess("Compression"), paHidden);
    EXPECT_EQ(index->GetPropertyAccess("Clustering"), paHidden);
    dict.Settings.IdxCaseCodes.Add("");
    EXPECT_EQ(index->GetPropertyAccess("CaseProp"), paEditable);

    TVORIndexColumn* byColumn = index->AddColumn(AddColumn(table, "A", 2), "");
    TVORIndexColumn* byExpression = index->AddColumn(nullptr, "LOWER(A)");
    EXPECT_EQ(byColumn->GetPropertyAccess("indexcolumn"), paReadOnly);
    EXPECT_EQ(byExpression->GetPropertyAccess("IndexColumn"), paEditable);
    EXPECT_EQ(byColumn->GetPropertyAccess("indexcolumnsortoption"), paEditable);
    byColumn->SetPropertyValue("indexcolumn", "UPPER(A)");
    EXPECT_EQ(byColumn->Expression, "");
    EXPECT_EQ(byColumn->GetPropertyValue("indexcolumn"), "A");
    byExpression->SetPropertyValue("indexcolumn", "UPPER(A)");
    EXPECT_EQ(byExpression->GetPropertyValue("indexcolumn"), "UPPER(A)");
    byExpression->SetPropertyValue("IndexColumnSortOption", "DESC");
    EXPECT_EQ(byExpression->SortOption, "DESC");
}

TEST(Index, CheckObjectName) {
    FakeDictionary dict;
    dict.Settings.MaxIndexNameLength = 6;
    TVOREntity* table = dict.AddTable("T", 2);
    TVORIndex* first = AddIndex(table, "IX1", 1);
    AddIndex(table, "IX2", 2);
    EXPECT_EQ(ErrorOf([&] { first->CheckPropertyValue("ObjectName", "ix2"); }),
              "Index name \"ix2\" is not unique.");
    EXPECT_EQ(ErrorOf([&] { first->CheckPropertyValue("ObjectName", ""); }), "Index name may not be empty.");
    EXPECT_EQ(ErrorOf([&] { first->CheckPropertyValue("ObjectName", "IX_LONG"); }),
              "Index name \"IX_LONG\" is too long. Max length is 6.");
    EXPECT_EQ(ErrorOf([&] { first->CheckPropertyValue("ObjectName", "IX3"); }), "(no error)");
}

TEST(Index, Validate) {
    FakeDictionary dict;
    TVOREntity* table = dict.AddTable("T", 2);
    TVORAttribute* a = AddColumn(table, "A", 2);
    Collector messages;

    // An unknown column is reported and dropped after the column count was checked.
    TVORIndex* index = AddIndex(table, "IX", 1);
    index->AddColumn(a, "");
    static_cast<TVORIndexColumn*>(index->Columns[0])->AttributeID = 9;
    index->Validate(0, messages.Callback());
    EXPECT_EQ(messages.texts,
              (std::vector<std::string>{
                  "3 Unknown attribute with id \"9\" used in index. Attribute removed from index."}));
    EXPECT_EQ(index->Columns.Count(), 0);

    messages.texts.clear();
    TVORIndex* exprIndex = AddIndex(table, "IX_E", 2);
    exprIndex->AddColumn(nullptr, "UPPER(A)");
    exprIndex->SetPropertyValue("IndexType", "BITMAP");
    exprIndex->SetPropertyValue("IndexSortOption", "SIDEWAYS");
    exprIndex->Validate(0, messages.Callback());
    EXPECT_EQ(messages.texts,
              (std::vector<std::string>{
                  "3 Index expressions (\"UPPER(A)\") not supported. Index expression column will "
                  "be deleted.",
                  "3 Index has no columns defined.", "3 Unknown index type in index."}));
    EXPECT_EQ(exprIndex->IndexType, "");
    EXPECT_EQ(exprIndex->IndexSortOption, "");

    messages.texts.clear();
    dict.Settings.EnableIndexExpressions = true;
    TVORIndex* good = AddIndex(table, "", 3);
    good->AddColumn(nullptr, "UPPER(A)");
    good->IndexType = "unique";
    good->Validate(0, messages.Callback());
    EXPECT_EQ(messages.texts, (std::vector<std::string>{"3 Index name may not be empty."}));
    EXPECT_EQ(good->Columns.Count(), 1);
    EXPECT_EQ(good->IndexType, "unique");
}

TEST(Index, SaveAndLoad) {
    FakeDictionary dict;
    TVOREntity* table = dict.AddTable("T", 2);
    TVORAttribute* a = AddColumn(table, "A", 2);
    TVORIndex* index = AddIndex(table, "IX_<A>", 4);
    index->IndexType = "UNIQUE";
    index->IndexSortOption = "DESC";
    index->IndexOptions = "ONLINE & FAST";
    index->RelationshipID = 7;
    index->AutoIndexType = 2;
    index->AddColumn(a, "")->SortOption = "ASC";
    index->AddColumn(nullptr, "LOWER(\"A\")");
    const std::string text = index->SaveElement("");
    EXPECT_EQ(text.find("<CASE>"), std::string::npos);
    EXPECT_NE(text.find("<IDXCOLS>"), std::string::npos);

    auto* loaded = AddIndex(table, "", 5);
    loaded->LoadContent(Inner(text, "INDEX"));
    EXPECT_EQ(loaded->NameTemplate, "IX_<A>");
    EXPECT_EQ(loaded->ID, 4);
    EXPECT_EQ(loaded->IndexType, "UNIQUE");
    EXPECT_EQ(loaded->IndexSortOption, "DESC");
    EXPECT_EQ(loaded->IndexOptions, "ONLINE & FAST");
    EXPECT_EQ(loaded->RelationshipID, 7);
    EXPECT_EQ(loaded->AutoIndexType, 2);
    ASSERT_EQ(loaded->Columns.Count(), 2);
    auto* c0 = static_cast<TVORIndexColumn*>(loaded->Columns[0]);
    auto* c1 = static_cast<TVORIndexColumn*>(loaded->Columns[1]);
    EXPECT_EQ(c0->AttributeID, 2);
    EXPECT_FALSE(c0->IsExpression);
    EXPECT_EQ(c0->SortOption, "ASC");
    EXPECT_TRUE(c1->IsExpression);
    EXPECT_EQ(c1->GetName(), "LOWER(\"A\")");
    EXPECT_EQ(c1->GetQuotedQualifiedName(), "LOWER(\"A\")");
    // Loading again replaces the columns.
    loaded->LoadContent(Inner(text, "INDEX"));
    EXPECT_EQ(loaded->Columns.Count(), 2);
}

// Codes the definition lacks become its first code; an IDXCOL that fails to load is skipped.
TEST(Index, LoadNormalisesCodesAndSkipsBadColumns) {
    FakeDictionary dict;
    TVOREntity* table = dict.AddTable("T", 2);
    TVORIndex* index = AddIndex(table, "", 1);
    const std::string text =
        WriteElement("NAME", "IX") + WriteElement("NAMETEMPLATE", "IX") +
        WriteElement("INDEXTYPE", "BITMAP") + WriteElement("INDEXSORTOPTION", "desc") +
        WrapElement("IDXCOLS", WrapElement("IDXCOL", WriteElement("IDXCOLATTRID", "x")) +
                                   WrapElement("IDXCOL", WriteElement("IDXCOLATTRID", "3")) +
                                   WrapElement("IDXCOL", WriteElement("IDXCOLEXP", "A+1")));
    index->LoadContent(text);
    EXPECT_EQ(index->IndexType, "");
    EXPECT_EQ(index->IndexSortOption, "desc");
    ASSERT_EQ(index->Columns.Count(), 2);
    EXPECT_EQ(static_cast<TVORIndexColumn*>(index->Columns[0])->AttributeID, 3);
    EXPECT_TRUE(static_cast<TVORIndexColumn*>(index->Columns[1])->IsExpression);
    EXPECT_EQ(ErrorOf([&] { index->LoadContent(WriteElement("RELID", "r")); }),
              "'r' is not a valid integer value");
}

// An index of an older file: the column IDs in ATTRIBUTEIDS, the name without a template and an
// index-wide sort order that becomes the order of each column.
TEST(Index, LoadOlderFormat) {
    FakeDictionary dict;
    dict.Settings.IdxColumnOrderCodesText = ";ASC;DESC";
    dict.Settings.IdxColumnOrderCodes.SetText("\r\nASC\r\nDESC");
    TVOREntity* table = dict.AddTable("T", 2);
    TVORIndex* index = AddIndex(table, "", 1);
    const std::string text =
        WriteElement("NAME", "OLD_IX") + WriteElement("ID", "3") + WriteElement("INDEXSORTOPTION", "DESC") +
        WrapElement("ATTRIBUTEIDS", WriteElement("ATTRIBUTEID", "2") + WriteElement("ATTRIBUTEID", "5"));
    index->LoadContent(text);
    EXPECT_EQ(index->NameTemplate, "OLD_IX");
    EXPECT_EQ(index->GetName(), "OLD_IX");
    EXPECT_EQ(ColumnIDs(index), (std::vector<int32_t>{2, 5}));
    for (TVORNamedObject* obj : index->Columns)
        EXPECT_EQ(static_cast<TVORIndexColumn*>(obj)->SortOption, "DESC");
    EXPECT_EQ(index->IndexSortOption, "");

    // Without column order codes the index keeps its own sort order.
    dict.Settings.IdxColumnOrderCodesText.clear();
    index->LoadContent(text);
    EXPECT_EQ(index->IndexSortOption, "DESC");
    EXPECT_EQ(static_cast<TVORIndexColumn*>(index->Columns[0])->SortOption, "");
}

TEST(Index, AssignFrom) {
    FakeDictionary dict;
    TVOREntity* table = dict.AddTable("T", 2);
    TVORAttribute* a = AddColumn(table, "A", 2);
    TVORIndex* src = AddIndex(table, "IX", 1);
    src->AddColumn(a, "")->SortOption = "DESC";
    src->AutoIndexKind = aikForeignKey;
    src->IndexType = "UNIQUE";
    src->Clustering = "CL";
    src->RelationshipID = 4;
    src->AutoIndexType = 1;
    TVORIndex copy(table);
    copy.AddColumn(nullptr, "X");
    copy.AssignFrom(src);
    ASSERT_EQ(copy.Columns.Count(), 1);
    EXPECT_NE(copy.Columns[0], src->Columns[0]);
    EXPECT_EQ(copy.Columns[0]->Owner, &copy);
    EXPECT_EQ(static_cast<TVORIndexColumn*>(copy.Columns[0])->SortOption, "DESC");
    EXPECT_EQ(copy.AutoIndexKind, aikForeignKey);
    EXPECT_EQ(copy.IndexType, "UNIQUE");
    EXPECT_EQ(copy.Clustering, "CL");
    EXPECT_EQ(copy.RelationshipID, 0);
    EXPECT_EQ(copy.AutoIndexType, 0);
}
