// The DBISAM 4 driver against table folders of the table engine: type names, the empty-text
// marker, table names, reverse engineering from the table files, the restructure, and a
// preview-like run that creates tables through the "dbisam4" definition, fills them and reads
// them back.
#include "db/drivers/dbisam4/zDBIsam4Driver.h"

#include "core/model/zAttribute.h"
#include "core/model/zDataDictionary.h"
#include "core/definitions/zDatabaseSettings.h"
#include "core/model/zDatatype.h"
#include "core/model/zEntity.h"
#include "core/model/zIndex.h"
#include "platform/dbisam/dbisamTable.h"
#include "platform/rtl/rtlDateTime.h"
#include "platform/rtl/rtlFiles.h"
#include "platform/rtl/rtlStrings.h"
#include "platform/sqlite/sqliteConnection.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace fw;

namespace {

using Names = std::vector<std::string>;

// Copies the list into a vector so that a test can compare the whole content, order included, in
// one expectation.
Names NamesOf(const TStringList& list) {
    Names names;
    for (int i = 0; i < list.Count(); ++i)
        names.push_back(list[i]);
    return names;
}

// A connection on the folder with the "dbisam4" definition, as the preview makes it.
struct Connection {
    // Stores the folder and loads the definition but does not call Connect. Tests that need the
    // effects of Connect call it themselves; the others work on the folder without it.
    explicit Connection(const std::string& folder) {
        conn.Params.SetValue("DATABASEDIRECTORY", folder);
        conn.SetDBID("dbisam4");
    }
    TDBISAM4Connection conn;
};

// Fields names the columns of the index separated by semicolons, as in "ID;LINE", and Options
// combines ix flags with "|". The primary index is given an empty name.
struct IndexSpec {
    std::string Name, Fields;
    unsigned Options;
};

// A table made directly through the table component.
void MakeTable(const std::string& folder, const std::string& name, const std::vector<TDBISAMFieldDef>& fields,
               const std::vector<IndexSpec>& indexes, const std::string& description = "") {
    // The folder, the definitions and the description are filled in first, because CreateTable
    // makes the table from what the component holds at that moment.
    TDBISAMTable table;
    table.SetDatabaseName(folder);
    table.SetTableName(name);
    for (const TDBISAMFieldDef& f : fields)
        table.FieldDefs().Add(f.Name, f.TypeName, f.Size, f.Required);
    for (const IndexSpec& i : indexes)
        table.IndexDefs().Add(i.Name, i.Fields, i.Options);
    table.SetDescription(description);
    table.CreateTable();
}

// The size stays 0 for types without a length, such as INTEGER or MEMO.
TDBISAMFieldDef Field(const std::string& name, const std::string& type, int size = 0, bool required = false) {
    TDBISAMFieldDef f;
    f.Name = name;
    f.TypeName = type;
    f.Size = size;
    f.Required = required;
    return f;
}

// Gives null when the dictionary has no table of that name, since the cast keeps a null pointer
// null. Tests rely on this to show that a table was not read.
TVOREntity* TableOf(TVORDataDictionary& dict, const std::string& name) {
    return static_cast<TVOREntity*>(dict.FindByNameOfClass(ClassOf<TVOREntity>(), name));
}

// Column name, type list name, length, not null, primary key.
std::string Describe(const TVORAttribute* c) {
    // A key column of type INTEGER reads "ID INTEGER(0) NN PK", and a plain text column of twelve
    // characters reads "CODE VARCHAR(12)".
    return c->Name + " " + c->DataType->ListName + "(" + c->DataType->Length + ")" +
           (c->IsNotNull() ? " NN" : "") + (c->IsPrimaryKey() ? " PK" : "");
}

// Index name, type, sort, case and columns.
std::string Describe(TVORIndex* i) {
    // A unique, descending index without regard to case reads "IX_CODE [UNIQUE|DESC|NOCASE] CODE".
    // An index without those options has an empty type and case part but still names its sort:
    // "IX_MIXED [|ASC|] LINE CODE".
    std::string text =
        i->GetName() + " [" + i->IndexType + "|" + i->IndexSortOption + "|" + i->CaseOption + "]";
    for (const TVORNamedObject* c : i->Columns)
        text += " " + static_cast<const TVORIndexColumn*>(c)->GetName();
    return text;
}

Names ColumnsOf(const TVOREntity* table) {
    Names names;
    for (int i = 0; i < table->Attributes.Count(); ++i)
        names.push_back(Describe(table->GetAttribute(i)));
    return names;
}

Names IndexesOf(const TVOREntity* table) {
    Names names;
    for (int i = 0; i < table->Indexes.Count(); ++i)
        names.push_back(Describe(table->GetIndex(i)));
    return names;
}

} // namespace

TEST(DBIsam4Driver, TypeNamesOfFieldTypes) {
    const std::vector<std::pair<TFieldType, std::string>> cases = {
        {ftString, "VARCHAR"},
        {ftSmallint, "SMALLINT"},
        {ftInteger, "INTEGER"},
        {ftWord, "WORD"},
        {ftBoolean, "BOOLEAN"},
        {ftFloat, "FLOAT"},
        {ftCurrency, "MONEY"},
        {ftBCD, "DECIMAL"},
        {ftDate, "DATE"},
        {ftTime, "TIME"},
        {ftDateTime, "TIMESTAMP"},
        {ftBytes, "BYTES"},
        {ftAutoInc, "AUTOINC"},
        {ftBlob, "BLOB"},
        {ftMemo, "MEMO"},
        {ftGraphic, "GRAPHIC"},
        {ftFixedChar, "CHAR"},
        {ftLargeint, "LARGEINT"},
        {ftGuid, "GUID"},
        // types without a row of their own
        {ftWideString, "VARCHAR"},
        {ftVarBytes, "VARCHAR"},
        {ftUnknown, "VARCHAR"},
        {ftFMTBcd, "VARCHAR"},
    };
    for (const auto& [type, name] : cases)
        EXPECT_EQ(DBISAMTypeName(type), name) << int(type);
}

TEST(DBIsam4Driver, EmptyTextMarkerOfParametersAndFields) {
    const std::string folder = fwtest::MakeTempDir("marker");
    // N has no part in the marker; it gives the rows further down an order to be read back in.
    MakeTable(folder, "T", {Field("A", "VARCHAR", 20), Field("N", "INTEGER")}, {});
    Connection c(folder);
    EXPECT_EQ(c.conn.EmptyTextMarker, "`~~`");
    auto query = c.conn.CreateQuery();
    // A query takes the marker over from the connection that creates it, and it is the query that
    // translates values on their way in and out.
    EXPECT_EQ(query->EmptyTextMarker, "`~~`");
    query->SetSQLText("INSERT INTO \"T\" (A, N) VALUES (:A, :N)");
    TSQLiteParam* a = query->FindParam("A");
    ASSERT_NE(a, nullptr);

    // The empty text is stored as the marker and reads back as the empty text.
    query->SetParamValue(a, TVariant(""));
    EXPECT_EQ(a->Value(), TVariant("`~~`"));
    TVariant value = TVariant(1);
    // The value starts as 1, so the empty text found afterwards must have been written by
    // GetParamValue.
    query->GetParamValue(a, value);
    EXPECT_EQ(value, TVariant(""));

    // Every other value passes unchanged, both ways.
    for (const TVariant& v : {TVariant("x"), TVariant(" "), TVariant(42), TVariant(1.5), TVariant::Null()}) {
        // A single blank is among these values: only the text of length zero is replaced by the
        // marker, and NULL stays NULL instead of turning into an empty text.
        query->SetParamValue(a, v);
        EXPECT_EQ(a->Value(), v);
        TVariant back;
        query->GetParamValue(a, back);
        EXPECT_EQ(back, v);
    }
    // No parameter: nothing happens.
    query->SetParamValue(nullptr, TVariant(""));
    TVariant untouched = TVariant(7);
    query->GetParamValue(nullptr, untouched);
    EXPECT_EQ(untouched, TVariant(7));

    // Stored rows: the marker, a lone backquote and other texts as fields.
    for (const std::string& text :
         {std::string(""), std::string("`"), std::string("`x"), std::string("abc")}) {
        // The same statement is run once per text, so the values of the row before are cleared
        // first.
        query->ClearParamValues();
        query->SetParamValueByName("A", TVariant(text));
        // The lengths 0, 1, 2 and 3 are stored as N, so ORDER BY N returns the rows in the order
        // they were inserted.
        query->SetParamValueByName("N", TVariant(int(text.size())));
        query->ExecSQL();
        EXPECT_EQ(query->RowsAffected(), 1);
    }
    query->SetSQLText("SELECT A FROM \"T\" ORDER BY N");
    query->Open();
    Names read;
    for (; !query->Eof(); query->Next()) {
        TVariant v;
        // Fields have to be read through GetFieldValue, which turns the marker back into the empty
        // text; the field's own value would still show what is stored.
        query->GetFieldValue(query->FieldByName("A"), v);
        read.push_back(v.AsString());
    }
    // The first empty text was stored as the marker, the second as a lone backquote, which also
    // reads as empty. A backquote followed by other text is kept.
    EXPECT_EQ(read, (Names{"", "", "`x", "abc"}));
}

// The parameters of an INSERT take the field types of the table; a file is loaded as a binary
// BLOB whatever type is asked for. (Reading BLOBs back is part of the conformance suite.)
TEST(DBIsam4Driver, ParameterTypesFromTheTableAndBlobsAlwaysBinary) {
    const std::string folder = fwtest::MakeTempDir("blob");
    MakeTable(folder, "T", {Field("N", "INTEGER"), Field("B", "BLOB"), Field("S", "VARCHAR", 10)}, {});
    // The length of 5 is given because the content starts with a zero byte, which would otherwise
    // end the text at once. The literal is split after \xff because "ab" would be read as further
    // hex digits.
    fwtest::WriteFile(folder + "pic.bin", std::string("\x00\x01\xff"
                                                      "ab",
                                                      5));
    Connection c(folder);
    auto query = c.conn.CreateQuery();
    query->SetSQLText("INSERT INTO \"T\" (N, B, S) VALUES (:N, :B, :S)");
    // The types come from the columns of the table named in the INSERT, so the statement text must
    // be set before this call.
    query->PrepareParamTypes();
    EXPECT_EQ(query->FindParam("N")->DataType(), ftInteger);
    EXPECT_EQ(query->FindParam("B")->DataType(), ftBlob);
    EXPECT_EQ(query->FindParam("S")->DataType(), ftString);

    // A memo is asked for here, yet the parameter has to stay a BLOB, or the bytes of the file
    // could be treated as text.
    query->LoadParamFromFile(query->FindParam("B"), folder + "pic.bin", ftMemo);
    EXPECT_EQ(query->FindParam("B")->DataType(), ftBlob);
    query->SetParamValueByName("N", TVariant(1));
    query->ExecSQL();
    query->SetSQLText("SELECT * FROM \"T\"");
    query->Open();
    EXPECT_EQ(query->FieldByName("B")->DataType(), ftBlob);
    EXPECT_EQ(query->FieldByName("B")->Value().StringRef(), std::string("\x00\x01\xff"
                                                                        "ab",
                                                                        5));
    query->Close();

    // ClearParams removes the parameters themselves, while ClearParamValues empties their values
    // and keeps them for the next run.
    query->ClearParams();
    EXPECT_EQ(query->GetParams()->Count(), 0);
    // PrepareParamTypes of a text without INSERT target does nothing.
    EXPECT_NO_THROW(query->PrepareParamTypes());
}

TEST(DBIsam4Driver, TableNamesAndConnectionState) {
    const std::string folder = fwtest::MakeTempDir("names");
    {
        Connection c(folder);
        EXPECT_FALSE(c.conn.IsConnected()); // no table yet
        std::string caption;
        c.conn.GetConnectionCaption(caption);
        EXPECT_EQ(caption, folder);
    }
    MakeTable(folder, "A", {Field("X", "INTEGER")}, {});
    MakeTable(folder, "B", {Field("X", "INTEGER")}, {});
    // The extension is recognised in either case and is not part of the table name, so "B.DAT" is
    // listed as "B". The text file next to it is passed over.
    ASSERT_TRUE(RenameFile(folder + "B.dat", folder + "B.DAT"));
    fwtest::WriteFile(folder + "notes.txt", "x");

    Connection c(folder);
    // Connect switches large-file support on only while the engine is not active yet.
    const bool wasActive = Engine().Active();
    // The engine is shared by the whole process. While it is active, Connect leaves the switch at
    // false; once it is inactive, the same call turns the switch on.
    Engine().SetActive(true);
    Engine().SetLargeFileSupport(false);
    c.conn.Connect();
    EXPECT_FALSE(Engine().LargeFileSupport());
    Engine().SetActive(false);
    c.conn.Connect();
    EXPECT_TRUE(Engine().LargeFileSupport());
    // Puts the engine back into the state it was found in, since later tests use the same one.
    Engine().SetActive(wasActive);
    EXPECT_TRUE(c.conn.IsConnected());
    TStringList names;
    names.Add("kept");
    // The names are added after the entry that is already in the list, which is why "kept" comes
    // first.
    c.conn.GetTableNames(names, true);
    EXPECT_EQ(NamesOf(names), (Names{"kept", "A", "B"}));
    c.conn.Disconnect();
    // The answer depends on the tables in the folder and not on Connect or Disconnect: it was
    // false for the empty folder and stays true here.
    EXPECT_TRUE(c.conn.IsConnected());

    // A missing folder: no tables, not connected, nothing reverse engineered.
    Connection missing(folder + "missing/");
    TStringList none;
    missing.conn.GetTableNames(none, false);
    EXPECT_EQ(none.Count(), 0);
    EXPECT_FALSE(missing.conn.IsConnected());
    // A table "A" does exist one folder up, so an empty dictionary shows that the search did not
    // leave the missing folder.
    missing.conn.SelectedObjects.Add("A");
    TVORDataDictionary dict;
    missing.conn.ReverseEngineerTables(&dict);
    EXPECT_EQ(dict.Count(), 0);
}

TEST(DBIsam4Driver, ReverseEngineeringFromTableFiles) {
    const std::string folder = fwtest::MakeTempDir("re");
    // The primary index covers two columns, so both must come back as key columns. IX_CODE sets
    // three options at once, and IX_MIXED sets none, to show the defaults.
    MakeTable(folder, "ORDERS",
              {Field("ID", "INTEGER", 0, true), Field("LINE", "SMALLINT", 0, true),
               Field("CODE", "VARCHAR", 12), Field("NOTE", "MEMO")},
              {{"", "ID;LINE", ixPrimary | ixUnique},
               {"IX_CODE", "CODE", ixUnique | ixDescending | ixCaseInsensitive},
               {"IX_MIXED", "LINE;CODE", 0}},
              "Order lines");
    // IX_WHO names its column in lower case while the field is "WHO"; the index read back has to
    // be tied to that field and show its spelling.
    MakeTable(folder, "LOG", {Field("AT", "TIMESTAMP"), Field("WHO", "CHAR", 8)},
              {{"IX_AT", "AT", 0}, {"IX_WHO", "who", ixCaseInsensitive}});
    MakeTable(folder, "SKIPPED", {Field("X", "INTEGER")}, {});

    Connection c(folder);
    // The selection is compared without regard to case, so "orders" picks the table "ORDERS".
    // "SKIPPED" is not selected and must not be read.
    c.conn.SelectedObjects.Add("orders");
    c.conn.SelectedObjects.Add("LOG");
    Names reported;
    c.conn.OnObject = [&](TVORNamedObject* o) { reported.push_back(o->Name); };
    TVORDataDictionary dict;
    dict.SetDBID("dbisam4");
    c.conn.ReverseEngineerTables(&dict);

    // The tables are reported neither in the order of the selection nor in the order they were
    // created, which was ORDERS before LOG in both cases.
    EXPECT_EQ(reported, (Names{"LOG", "ORDERS"}));
    EXPECT_EQ(TableOf(dict, "SKIPPED"), nullptr);
    TVOREntity* orders = TableOf(dict, "ORDERS");
    ASSERT_NE(orders, nullptr);
    EXPECT_EQ(orders->Comment, "Order lines");
    // The primary index gives the key columns and is no index of its own.
    EXPECT_EQ(ColumnsOf(orders),
              (Names{"ID INTEGER(0) NN PK", "LINE SMALLINT(0) NN PK", "CODE VARCHAR(12)", "NOTE MEMO(0)"}));
    EXPECT_EQ(IndexesOf(orders), (Names{"IX_CODE [UNIQUE|DESC|NOCASE] CODE", "IX_MIXED [|ASC|] LINE CODE"}));

    // Without a primary index every index is read, and no column is a key.
    TVOREntity* log = TableOf(dict, "LOG");
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(ColumnsOf(log), (Names{"AT TIMESTAMP(0)", "WHO CHAR(8)"}));
    EXPECT_EQ(IndexesOf(log), (Names{"IX_AT [|ASC|] AT", "IX_WHO [|ASC|NOCASE] WHO"}));

    EXPECT_NE(fwtest::Lines(c.conn.Messages).find("Adding table \"ORDERS\"."), std::string::npos);
}

TEST(DBIsam4Driver, ReverseEngineeringLogsABrokenTableAndGoesOn) {
    const std::string folder = fwtest::MakeTempDir("broken");
    // The extension alone makes this file count as a table, so the failure comes when it is opened
    // and not while the folder is listed.
    fwtest::WriteFile(folder + "BAD.dat", "this is no table file");
    MakeTable(folder, "GOOD", {Field("X", "INTEGER")}, {});
    Connection c(folder);
    c.conn.SelectedObjects.Add("BAD");
    c.conn.SelectedObjects.Add("GOOD");
    TVORDataDictionary dict;
    dict.SetDBID("dbisam4");
    c.conn.ReverseEngineerTables(&dict);
    EXPECT_NE(TableOf(dict, "GOOD"), nullptr);
    // One failure is noted in three places: the error count, the messages and the list of reverse
    // engineering errors.
    EXPECT_EQ(c.conn.ErrorCount, 1);
    EXPECT_NE(fwtest::Lines(c.conn.Messages).find("Error while retrieving table \"BAD\"."),
              std::string::npos);
    ASSERT_EQ(c.conn.REErrors.Count(), 1);
    // With the start position 0, rfind compares just the beginning of the text, so whatever
    // follows the first sentence is left open.
    EXPECT_EQ(c.conn.REErrors[0].rfind("Error while retrieving table \"BAD\".", 0), 0u) << c.conn.REErrors[0];
}

TEST(DBIsam4Driver, RestructureRenamesAndRefusesAlterations) {
    const std::string folder = fwtest::MakeTempDir("rename");
    MakeTable(folder, "OLD_NAME", {Field("X", "INTEGER")}, {});
    Connection c(folder);
    TVORDataDictionary oldDict, newDict;
    oldDict.SetDBID("dbisam4");
    newDict.SetDBID("dbisam4");
    auto* oldTable = static_cast<TVOREntity*>(oldDict.AddObject(ClassOf<TVOREntity>(), true));
    oldTable->SetName("OLD_NAME");
    auto* newTable = static_cast<TVOREntity*>(newDict.AddObject(ClassOf<TVOREntity>(), true));
    // The shared ID is what pairs a table with its counterpart in the old dictionary. The new
    // table takes its old name from there, while the stranger has an ID without a counterpart.
    newTable->SetID(oldTable->ID);
    newTable->SetName("NEW_NAME");
    auto* stranger = static_cast<TVOREntity*>(newDict.AddObject(ClassOf<TVOREntity>(), true));
    stranger->SetName("STRANGER");
    // The column and the index are there as arguments for the refused alterations at the end of
    // the test.
    auto* column = static_cast<TVORAttribute*>(newTable->AddChild(ClassOf<TVORAttribute>(), true));
    auto* index = static_cast<TVORIndex*>(newTable->AddChild(ClassOf<TVORIndex>(), true));

    TDBRestructure& r = *c.conn.Restructure;
    ASSERT_NE(dynamic_cast<TDBISAM4Restructure*>(&r), nullptr);
    EXPECT_FALSE(r.RenameTable(newTable)); // no old dictionary yet
    r.OldDictionary = &oldDict;
    EXPECT_FALSE(r.RenameTable(stranger)); // no counterpart
    EXPECT_TRUE(r.RenameTable(newTable));
    // The name list is read from the folder, so it shows that the table itself was renamed and not
    // merely its entry in the dictionary.
    TStringList names;
    c.conn.GetTableNames(names, false);
    EXPECT_EQ(NamesOf(names), (Names{"NEW_NAME"}));

    // The counterpart's table is gone now: the failure is logged and answered false.
    EXPECT_FALSE(r.RenameTable(newTable));
    // The count is 1 although three renames have answered false: a missing old dictionary and a
    // missing counterpart are refused without being logged as errors.
    EXPECT_EQ(r.ErrorCount, 1);
    EXPECT_NE(fwtest::Lines(r.Messages).find("Error while renaming table from \"OLD_NAME\" to \"NEW_NAME\"."),
              std::string::npos);

    // Alterations of an existing table change nothing and say so.
    EXPECT_FALSE(r.AddColumn(column));
    EXPECT_FALSE(r.DropColumn(column));
    EXPECT_FALSE(r.RenameColumn(column));
    EXPECT_FALSE(r.DropIndex(index));
    EXPECT_FALSE(r.ModifyTableComment(newTable));
}

namespace {

// Without a length the length of the data type is left untouched.
TVORAttribute* AddColumn(TVOREntity* table, const std::string& name, const std::string& type,
                         const std::string& length = "") {
    auto* column = static_cast<TVORAttribute*>(table->AddChild(ClassOf<TVORAttribute>(), false));
    column->SetName(name);
    column->DataType->SetListName(type);
    if (!length.empty()) column->DataType->SetLength(length);
    return column;
}

TVOREntity* AddTable(TVORDataDictionary& dict, const std::string& name) {
    auto* table = static_cast<TVOREntity*>(dict.AddObject(ClassOf<TVOREntity>(), true));
    table->SetName(name);
    return table;
}

// The columns are added in the order given, which is the order of the index. The name is set
// through the template; one without placeholders comes back unchanged.
TVORIndex* AddIndex(TVOREntity* table, const std::string& name, const std::vector<TVORAttribute*>& columns,
                    const std::string& type, const std::string& sort, const std::string& caseOption) {
    auto* index = static_cast<TVORIndex*>(table->AddChild(ClassOf<TVORIndex>(), false));
    index->SetNameTemplate(name);
    index->IndexType = type;
    index->IndexSortOption = sort;
    index->CaseOption = caseOption;
    for (TVORAttribute* column : columns)
        index->AddColumn(column, "");
    return index;
}

} // namespace

// What the preview needs beyond the conformance suite: the engine's own field types of "select *",
// booleans, empty texts kept through the marker, and the case option of an index read back.
TEST(DBIsam4Driver, PreviewTablesKeepEngineTypesBooleansAndCaseOptions) {
    const std::string tables = fwtest::MakeTempDir("preview");
    TVORDataDictionary dict;
    dict.SetDBID("dbisam4");
    TVOREntity* items = AddTable(dict, "ITEMS");
    TVORAttribute* id = AddColumn(items, "ID", "INTEGER");
    id->SetNotNull(true);
    id->SetPrimaryKey(true);
    // The blank in the name makes sure that the created table, the INSERT and the index all quote
    // it.
    TVORAttribute* name = AddColumn(items, "ITEM NAME", "VARCHAR", "40");
    AddColumn(items, "NOTES", "MEMO");
    AddColumn(items, "CREATED", "TIMESTAMP");
    AddColumn(items, "ACTIVE", "BOOLEAN");
    AddIndex(items, "IX_ITEMS_NAME", {name}, "UNIQUE", "DESC", "NOCASE");

    Connection c(tables);
    c.conn.Connect();
    // Creates the table files in the folder from the dictionary. The test stops here on failure,
    // since the steps that follow need the table, and the messages then tell the reason.
    ASSERT_TRUE(c.conn.Restructure->CreateDatabase(&dict, false))
        << fwtest::Lines(c.conn.Restructure->Messages);

    auto query = c.conn.CreateQuery();
    std::string sql;
    // The INSERT is built from the columns of the table, with parameters named after them. The
    // text goes into the query first, then the types are taken from the table, and only then are
    // values bound.
    query->BuildInsertSQL(items, items->Attributes, sql);
    query->SetSQLText(sql);
    query->PrepareParamTypes();
    for (int row = 0; row < 3; ++row) {
        query->ClearParamValues();
        query->SetParamValueByName("ID", TVariant(row + 1));
        // Row 0 has an empty name and row 1 empty notes, so the marker is tried on a VARCHAR and
        // on a MEMO column. CREATED is given no value in any row.
        query->SetParamValueByName("ITEM NAME", TVariant(row == 0 ? std::string() : "Item " + IntToStr(row)));
        query->SetParamValueByName("NOTES", TVariant(row == 1 ? std::string() : std::string("x")));
        // The rows 0 and 2 are true and row 1 is false, which reads back as T, F, T.
        query->SetParamValueByName("ACTIVE", TVariant(row % 2 == 0));
        query->ExecSQL();
    }

    query->SetSQLText("select * from \"ITEMS\"");
    query->Open();
    ASSERT_EQ(query->GetFields()->FieldCount(), 5);
    const std::vector<std::pair<std::string, TFieldType>> types = {
        {"ID", ftInteger}, {"ITEM NAME", ftString}, {"NOTES", ftMemo}, {"CREATED", ftDateTime}, {"ACTIVE", ftBoolean}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(query->GetFields()->Fields(i).FieldName(), types[i].first);
        EXPECT_EQ(query->GetFields()->Fields(i).DataType(), types[i].second) << types[i].first;
    }
    Names read;
    for (; !query->Eof(); query->Next()) {
        TVariant nameValue, notes;
        query->GetFieldValue(query->FieldByName("ITEM NAME"), nameValue);
        query->GetFieldValue(query->FieldByName("NOTES"), notes);
        // The suffix " null" would betray an empty text that was stored as NULL. Row 0 has to read
        // "|x|T" without it, because its name is stored as the marker and is therefore not null.
        read.push_back(nameValue.AsString() + "|" + notes.AsString() + "|" +
                       (query->FieldByName("ACTIVE")->Value().AsBoolean() ? "T" : "F") +
                       (query->IsFieldNull(query->FieldByName("ITEM NAME")) ? " null" : ""));
    }
    EXPECT_EQ(read, (Names{"|x|T", "Item 1||F", "Item 2|x|T"}));
    query->Close();

    // A second connection with an empty dictionary reads the table back, so what it finds can only
    // come from the table files.
    Connection reader(tables);
    reader.conn.SelectedObjects.Add("ITEMS");
    TVORDataDictionary back;
    back.SetDBID("dbisam4");
    ASSERT_TRUE(reader.conn.ReverseEngineer(&back));
    EXPECT_EQ(ColumnsOf(TableOf(back, "ITEMS")),
              (Names{"ID INTEGER(0) NN PK", "ITEM NAME VARCHAR(40)", "NOTES MEMO(0)", "CREATED TIMESTAMP(0)",
                     "ACTIVE BOOLEAN(0)"}));
    EXPECT_EQ(IndexesOf(TableOf(back, "ITEMS")), (Names{"IX_ITEMS_NAME [UNIQUE|DESC|NOCASE] ITEM NAME"}));
}

// A table file whose field has a type the engine has no name for reads that field as "VARCHAR".
TEST(DBIsam4Driver, UnnamedFieldTypeReadsAsVarchar) {
    const std::string folder = fwtest::MakeTempDir("wide");
    {
        // A table file is an SQLite database, so it can be made here with a column type that the
        // table component would not produce. The block closes the file before the driver opens it.
        TSQLiteConnection file;
        file.Open(folder + "W.dat");
        file.ExecuteDirect("CREATE TABLE W (A NVARCHAR(10), B INTEGER)");
    }
    Connection c(folder);
    c.conn.SelectedObjects.Add("W");
    TVORDataDictionary dict;
    dict.SetDBID("dbisam4");
    c.conn.ReverseEngineerTables(&dict);
    ASSERT_NE(TableOf(dict, "W"), nullptr) << fwtest::Lines(c.conn.Messages);
    const Names columns = ColumnsOf(TableOf(dict, "W"));
    ASSERT_EQ(columns.size(), 2u);
    // Just the type name is compared; the length inside the brackets is left open.
    EXPECT_EQ(columns[0].rfind("A VARCHAR(", 0), 0u) << columns[0];
    EXPECT_EQ(columns[1], "B INTEGER(0)");
}

// A table name that would reach outside the folder stays a file of the folder.
TEST(DBIsam4Driver, RenamedTableStaysInTheFolder) {
    const std::string root = fwtest::MakeTempDir("safe");
    // The tables lie one level below the temporary root, so a name starting with "../" would end
    // up in the root, where the test can look for it.
    const std::string folder = root + "tables/";
    ASSERT_TRUE(ForceDirectories(folder));
    MakeTable(folder, "T", {Field("X", "INTEGER")}, {});
    Connection c(folder);
    TVORDataDictionary oldDict, newDict;
    auto* oldTable = static_cast<TVOREntity*>(oldDict.AddObject(ClassOf<TVOREntity>(), true));
    oldTable->SetName("T");
    auto* newTable = static_cast<TVOREntity*>(newDict.AddObject(ClassOf<TVOREntity>(), true));
    // RenameTable finds the table "T" in the old dictionary by this ID.
    newTable->SetID(oldTable->ID);
    newTable->SetName("../ESCAPED");
    c.conn.Restructure->OldDictionary = &oldDict;
    // The rename has to succeed rather than refuse the name; what changes is the name of the file.
    EXPECT_TRUE(c.conn.Restructure->RenameTable(newTable));
    EXPECT_FALSE(EntryExists(root + "ESCAPED.dat"));
    TStringList names;
    c.conn.GetTableNames(names, false);
    ASSERT_EQ(names.Count(), 1);
    // The name list is taken from the file names, so it shows the form that SafeFileName makes and
    // not the name in the dictionary.
    EXPECT_EQ(names[0], SafeFileName("../ESCAPED"));
    // The table keeps its own name inside the file: statements reach it by that name.
    c.conn.ExecuteSQL("INSERT INTO \"../ESCAPED\" (X) VALUES (1)");
    // The name is passed with its quotes, since GetRecordCount puts it into the statement as
    // given.
    EXPECT_EQ(c.conn.GetRecordCount("\"../ESCAPED\""), 1);
}
