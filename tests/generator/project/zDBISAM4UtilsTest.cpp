// Preview tables made for a project's tables in a DBISAM 4 folder, filled through the DBISAM driver
// with values copied from a source data set, and their files deleted again per window.
#include "generator/project/zDBISAM4Utils.h"

#include "core/model/zAttribute.h"
#include "core/model/zDataDictionary.h"
#include "core/model/zDatatype.h"
#include "core/model/zEntity.h"
#include "db/drivers/dbisam4/zDBIsam4Driver.h"
#include "generator/project/generatorSchema.h"
#include "generator/project/zFWUtils.h"
#include "platform/rtl/rtlDateTime.h"
#include "platform/rtl/rtlFiles.h"
#include "platform/rtl/rtlStrings.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace fw;

namespace {

using Names = std::vector<std::string>;

TVOREntity* AddTable(TVORDataDictionary& dict, const std::string& name, const std::string& schema = "") {
    auto* table = static_cast<TVOREntity*>(dict.AddObject(ClassOf<TVOREntity>(), true));
    table->SetName(name);
    table->SchemaName = schema;
    return table;
}

TVORAttribute* AddColumn(TVOREntity* table, const std::string& name, const std::string& type,
                         const std::string& length = "") {
    auto* column = static_cast<TVORAttribute*>(table->AddChild(ClassOf<TVORAttribute>(), false));
    column->SetName(name);
    column->DataType->SetListName(type);
    if (!length.empty()) column->DataType->SetLength(length);
    return column;
}

// A DBISAM 4 connection on the folder.
std::unique_ptr<TDBISAM4Connection> Connect(const std::string& folder) {
    auto connection = std::make_unique<TDBISAM4Connection>();
    connection->Params.SetValue("DATABASEDIRECTORY", folder);
    connection->SetDBID("dbisam4");
    connection->Connect();
    return connection;
}

std::string TypeOf(const TVORAttribute* column) {
    return column->DataType->ListName + "(" + column->DataType->Length + "," +
           IntToStr(column->DataType->Precision) + ")";
}

Names FileNames(const std::string& folder) {
    Names names;
    for (const DirEntry& entry : ListDirectory(folder))
        names.push_back(entry.name);
    return names;
}

} // namespace

TEST(PreviewTables, TypeOfAPreviewColumn) {
    struct Case {
        uint8_t Group;
        const char* Length;
        const char* Expected;
    };
    const Case cases[] = {
        {1, "10", "VARCHAR(60,2)"},   {6, "0", "VARCHAR(60,2)"},  {2, "12", "FLOAT(0,0)"},
        {3, "2", "VARCHAR(4,2)"},     {3, "-3", "VARCHAR(4,2)"},  {3, "4", "VARCHAR(4,2)"},
        {3, "512", "VARCHAR(512,2)"}, {3, "513", "MEMO(7,2)"},    {3, "4000", "MEMO(7,2)"},
        {3, "MAX", "MEMO(7,2)"},      {3, "0", "MEMO(7,2)"},      {4, "0", "TIMESTAMP(7,2)"},
        {5, "0", "BLOB(7,2)"},        {8, "0", "BOOLEAN(7,2)"},   {0, "0", "VARCHAR(150,2)"},
        {7, "0", "VARCHAR(150,2)"},   {9, "0", "VARCHAR(150,2)"}, {10, "0", "VARCHAR(150,2)"},
    };
    TVORDataDictionary preview;
    preview.SetDBID("dbisam4");
    TVOREntity* table = AddTable(preview, "T");
    for (const Case& c : cases) {
        TVORAttribute* column = AddColumn(table, "C", "DECIMAL", "7");
        column->DataType->SetPrecision(2);
        MapToPreviewType(column, c.Group, c.Length);
        EXPECT_EQ(TypeOf(column), c.Expected) << int(c.Group) << " " << c.Length;
    }
}

TEST(PreviewTables, NamesCarryProcessAndWindow) {
    TVORDataDictionary dict;
    TVOREntity* orders = AddTable(dict, "ORDERS", "SALES");
    TVOREntity* lines = AddTable(dict, "ORDER.LINES");
    EXPECT_EQ(GetPreviewTableName(orders, "P"), "PSALES_ORDERS");
    EXPECT_EQ(GetPreviewTableName(lines, "P"), "PORDER_LINES");
    EXPECT_EQ(PreviewTablePrefix(3, 4711), "vfw_4711_3_");
    EXPECT_EQ(PreviewTablePrefix(0), PreviewTablePrefix(0, static_cast<long>(::getpid())));
    EXPECT_NE(PreviewTablePrefix(1, 4711), PreviewTablePrefix(1, 4712));
}

// A window deletes only its own preview files: not those of a window whose number begins with its
// own, nor those of the same window number in another program.
TEST(PreviewTables, AWindowDeletesOnlyItsOwnFiles) {
    const std::string folder = fwtest::MakeTempDir("preview");
    const std::string mine = PreviewTablePrefix(1, 100);
    const Names others = {PreviewTablePrefix(12, 100) + "ORDERS.dat",
                          PreviewTablePrefix(1, 1000) + "ORDERS.dat",
                          PreviewTablePrefix(1, 200) + "ORDERS.dat"};
    for (const std::string& name : others)
        fwtest::WriteFile(folder + name, "x");
    fwtest::WriteFile(folder + mine + "ORDERS.dat", "x");
    fwtest::WriteFile(folder + mine + "SALES_LINES.dat", "x");
    fwtest::WriteFile(folder + mine + "NOEXTENSION", "x");
    DeletePreviewFiles(folder, mine);
    Names expected = others;
    expected.push_back(mine + "NOEXTENSION");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FileNames(folder), expected);
}

// A table name is a file name, never a file mask, and never reaches beyond the folder.
TEST(PreviewTables, TableFilesAreFoundByTheirNameOnly) {
    const std::string root = fwtest::MakeTempDir("preview");
    const std::string folder = root + "tables/";
    ASSERT_TRUE(ForceDirectories(folder));
    fwtest::WriteFile(root + "x.dat", "outside");
    for (const char* name : {"ORDERS.dat", "orders.IDX", "ORDERS2.dat", "ORDERSX", "[O]RDERS.dat", "_x.dat"})
        fwtest::WriteFile(folder + name, "x");
    DeleteTableFiles(folder, "*");
    DeleteTableFiles(folder, "?RDERS");
    DeleteTableFiles(folder, "../x");
    EXPECT_TRUE(FileExists(root + "x.dat"));
    EXPECT_EQ(FileNames(folder),
              (Names{"ORDERS.dat", "ORDERS2.dat", "ORDERSX", "[O]RDERS.dat", "_x.dat", "orders.IDX"}));
    DeleteTableFiles(folder, "ORDERS");
    DeleteTableFiles(folder, "[O]RDERS");
    EXPECT_EQ(FileNames(folder), (Names{"ORDERS2.dat", "ORDERSX", "_x.dat"}));
}

TEST(PreviewTables, ColumnWidths) {
    TVORDataDictionary preview;
    preview.SetDBID("dbisam4");
    TVOREntity* table = AddTable(preview, "T");
    const auto width = [](const std::string& text) { return 7 * static_cast<int>(text.size()); };
    struct Case {
        const char* Name;
        const char* Type;
        const char* Length;
        int Width;
    };
    const Case cases[] = {
        {"ID", "INTEGER", "", 49},    {"A_LONG_COLUMN_NAME_HERE", "INTEGER", "", 125},
        {"P", "FLOAT", "", 70},       {"D", "TIMESTAMP", "", 105},
        {"B", "BLOB", "", 91},        {"F", "BOOLEAN", "", 28},
        {"NM", "VARCHAR", "8", 100},  {"NM", "VARCHAR", "80", 140 > 125 ? 125 : 140},
        {"NM", "VARCHAR", "60", 105}, {"M", "MEMO", "0", 125},
        {"G", "GUID", "", 125},       {"NEG", "VARCHAR", "-8", 100},
    };
    for (const Case& c : cases) {
        TVORAttribute* column = AddColumn(table, c.Name, c.Type, c.Length);
        EXPECT_EQ(GetPreviewColumnWidth(column, width), c.Width)
            << c.Name << " " << c.Type << " " << c.Length;
    }
}

// The preview of a project's table: preview tables made for the project's tables in the window's
// folder, filled through the DBISAM driver with the values of a source data set, as a preview copies
// values from a parent table, table, view or query.
TEST(PreviewTables, CreatedForAProjectAndFilledThroughTheDriver) {
    const std::string folder = fwtest::MakeTempDir("preview");
    const std::string sourceFolder = fwtest::MakeTempDir("source");

    // The project's tables.
    TVORDataDictionary project;
    project.SetDBID("oracle9");
    TVOREntity* customers = AddTable(project, "CUSTOMERS", "SALES");
    TVORAttribute* id = AddColumn(customers, "ID", "NUMBER", "10");
    id->SetPrimaryKey(true);
    id->SetNotNull(true);
    TVORAttribute* name = AddColumn(customers, "NAME", "VARCHAR2", "2");
    name->SetDefaultValue("'x'");
    AddColumn(customers, "NOTES", "VARCHAR2", "4000");
    AddColumn(customers, "PRICE", "FLOAT");
    AddColumn(customers, "BORN", "DATE"); // the length of the type the column was made with stays
    AddColumn(customers, "PHOTO", "BLOB");
    AddColumn(customers, "CODE", "CHAR", "8");
    AddColumn(customers, "RID", "ROWID");
    TVOREntity* notes = AddTable(project, "NOTES");
    AddColumn(notes, "BODY", "CLOB");

    // The source data set: a table whose fields hold what a preview copies, the empty-text marker
    // with and without a count of blanks among them.
    TVORDataDictionary sourceDict;
    sourceDict.SetDBID("dbisam4");
    TVOREntity* src = AddTable(sourceDict, "SRC");
    for (const auto& [column, type] : std::vector<std::pair<const char*, const char*>>{{"ID", "INTEGER"},
                                                                                       {"NAME", "VARCHAR"},
                                                                                       {"NOTES", "MEMO"},
                                                                                       {"PRICE", "FLOAT"},
                                                                                       {"BORN", "TIMESTAMP"},
                                                                                       {"PHOTO", "BLOB"},
                                                                                       {"CODE", "VARCHAR"}})
        AddColumn(src, column, type, std::string(type) == "VARCHAR" ? "20" : "");
    CreatePreviewTables(sourceFolder, sourceDict);
    const std::string picture(std::string("\x89PNG\r\n\x1a\n\x00\x01", 10) + std::string(200, '\xfe'));
    fwtest::WriteFile(sourceFolder + "picture.bin", picture);
    const TDateTime born = EncodeDateTime(1990, 7, 14, 8, 30, 0, 0);
    {
        auto source = Connect(sourceFolder);
        auto insert = source->CreateQuery();
        std::string sql;
        insert->BuildInsertSQL(src, src->Attributes, sql);
        insert->SetSQLText(sql);
        insert->PrepareParamTypes();
        insert->ClearParamValues();
        insert->SetParamValueByName("ID", TVariant(1));
        insert->SetParamValueByName("NAME", TVariant(std::string("Ann")));
        insert->SetParamValueByName("NOTES", TVariant(std::string("`~~`3")));
        insert->SetParamValueByName("PRICE", TVariant(2.5));
        insert->SetParamValueByName("BORN", TVariant::FromDateTime(born));
        insert->LoadParamFromFile(insert->FindParam("PHOTO"), sourceFolder + "picture.bin", ftUnknown);
        insert->SetParamValueByName("CODE", TVariant(std::string("`~~`")));
        insert->ExecSQL();
        insert->ClearParamValues();
        insert->SetParamValueByName("ID", TVariant(2));
        for (const char* column : {"NAME", "PRICE", "BORN", "PHOTO"})
            insert->SetParamValueByName(column, TVariant::Null());
        insert->SetParamValueByName("NOTES", TVariant(std::string("`~~`x")));
        insert->SetParamValueByName("CODE", TVariant(std::string("`~~`0")));
        insert->ExecSQL();
    }

    // The preview tables of window 1.
    const std::string prefix = PreviewTablePrefix(1);
    TVORDataDictionary preview;
    preview.SetDBID("dbisam4");
    TVOREntity* customersPreview = CreatePreviewTable(customers, preview, prefix);
    TVOREntity* notesPreview = CreatePreviewTable(notes, preview, prefix);
    EXPECT_EQ(customersPreview->GetName(), prefix + "SALES_CUSTOMERS");
    EXPECT_EQ(notesPreview->GetName(), prefix + "NOTES");
    Names types;
    for (TVORNamedObject* obj : customersPreview->Attributes) {
        auto* column = static_cast<TVORAttribute*>(obj);
        types.push_back(column->GetName() + " " + TypeOf(column) + (column->IsNotNull() ? " NN" : "") +
                        (column->IsPrimaryKey() ? " PK" : "") +
                        (column->GetDefaultValue().empty() ? "" : " DEF"));
    }
    EXPECT_EQ(types,
              (Names{"ID VARCHAR(60,0)", "NAME VARCHAR(4,0)", "NOTES MEMO(4000,0)", "PRICE FLOAT(0,0)",
                     "BORN TIMESTAMP(50,0)", "PHOTO BLOB(50,0)", "CODE VARCHAR(8,0)", "RID VARCHAR(150,0)"}));
    EXPECT_EQ(static_cast<TVORAttribute*>(customersPreview->Attributes[0])->ID, id->ID);

    fwtest::WriteFile(folder + prefix + "SALES_CUSTOMERS.dat", "stale file of an earlier preview");
    CreatePreviewTables(folder, preview);
    auto connection = Connect(folder);
    TStringList tables;
    connection->GetTableNames(tables, false);
    EXPECT_EQ(fwtest::Lines(tables), prefix + "NOTES|" + prefix + "SALES_CUSTOMERS|");

    // Fill the preview table row by row from the source, as the preview's row filling does.
    auto source = Connect(sourceFolder);
    auto read = source->CreateQuery();
    read->SetSQLText("select * from \"SRC\" order by \"ID\"");
    read->Open();
    auto insert = connection->CreateQuery();
    TVORNamedObjectsList filled;
    for (int i = 0; i < 7; ++i)
        filled.Add(customersPreview->Attributes[i]);
    std::string sql;
    insert->BuildInsertSQL(customersPreview, filled, sql);
    insert->SetSQLText(sql);
    insert->PrepareParamTypes();
    const std::string blobPrefix = BlobTempFilePrefix(folder, 1);
    for (; !read->Eof(); read->Next()) {
        insert->ClearParamValues();
        for (int i = 0; i < 7; ++i)
            CopySourceFieldToParam(static_cast<TVORAttribute*>(customers->Attributes[i]), i, customers,
                                   blobPrefix, *insert, *read);
        insert->ExecSQL();
        ASSERT_EQ(insert->RowsAffected(), 1);
    }
    read->Close();

    auto back = connection->CreateQuery();
    back->SetSQLText("select * from \"" + prefix + "SALES_CUSTOMERS\" order by \"ID\"");
    back->Open();
    ASSERT_FALSE(back->Eof());
    EXPECT_EQ(back->GetFieldTextByName("ID"), "1");
    EXPECT_EQ(back->GetFieldTextByName("NAME"), "Ann");
    EXPECT_EQ(back->GetFieldTextByName("NOTES"), "   ");
    EXPECT_DOUBLE_EQ(back->FieldByName("PRICE")->Value().AsFloat(), 2.5);
    EXPECT_DOUBLE_EQ(back->FieldByName("BORN")->Value().AsDateTime(), born);
    EXPECT_EQ(back->FieldByName("PHOTO")->Value().StringRef(), picture);
    EXPECT_FALSE(back->IsFieldNull(back->FieldByName("CODE")));
    EXPECT_EQ(back->GetFieldTextByName("CODE"), "");
    EXPECT_TRUE(back->IsFieldNull(back->FieldByName("RID")));
    back->Next();
    ASSERT_FALSE(back->Eof());
    EXPECT_EQ(back->GetFieldTextByName("ID"), "2");
    for (const char* column : {"NAME", "PRICE", "BORN", "PHOTO"})
        EXPECT_TRUE(back->IsFieldNull(back->FieldByName(column))) << column;
    EXPECT_EQ(back->GetFieldTextByName("NOTES"), "");
    EXPECT_FALSE(back->IsFieldNull(back->FieldByName("NOTES")));
    EXPECT_EQ(back->GetFieldTextByName("CODE"), "");
    back->Next();
    EXPECT_TRUE(back->Eof());
    back->Close();

    // The window's preview files go; another window's stay.
    const std::string other = PreviewTablePrefix(11);
    fwtest::WriteFile(folder + other + "SALES_CUSTOMERS.dat", "x");
    DeletePreviewFiles(folder, prefix);
    for (const std::string& file : FileNames(folder))
        EXPECT_NE(file.rfind(prefix, 0), 0u) << file;
    EXPECT_TRUE(FileExists(folder + other + "SALES_CUSTOMERS.dat"));
}

TEST(PreviewTables, CreationFailureNamesTheCause) {
    const std::string folder = fwtest::MakeTempDir("preview");
    TVORDataDictionary preview;
    preview.SetDBID("dbisam4");
    AddColumn(AddTable(preview, "FIRST"), "A", "VARCHAR", "10");
    AddColumn(AddTable(preview, "SECOND"), "B", "VARCHAR", "10");
    AddColumn(AddTable(preview, "second"), "C", "VARCHAR", "10");
    const std::string error = fwtest::ErrorOf([&] { CreatePreviewTables(folder, preview); });
    ASSERT_EQ(error.rfind("Error while creating temporary tables.\r\n\r\n", 0), 0u) << error;
    EXPECT_GT(error.size(), 42u);
    EXPECT_EQ(UpperCase(error).find("DBISAM"), std::string::npos) << error;
    EXPECT_TRUE(FileExists(folder + "FIRST.dat"));
}
