/*
 * Checks how TDBQuery turns column names into parameter names, builds INSERT, UPDATE and DELETE
 * texts, and runs queries with parameters and fields. The encoded name ties these together: the
 * builders write it after the colon, and the by-name setters encode the column name they get to
 * find the same parameter again. The first tests need just the static functions. The later ones go
 * through OrdersSchema, whose columns were picked to need escaping, and bind values after
 * SetSQLText, which creates the parameters.
 */
#include "db/zDBQuery.h"

#include "db/dbQueryTestSupport.h"
#include "platform/rtl/rtlFiles.h"
#include "platform/rtl/rtlStrings.h"

#include <gtest/gtest.h>
#include <vector>

using namespace fw;
using namespace fwtest;

namespace {

// Each pair is checked in both directions, so the encoded text has to be exactly what
// EncodeParamName gives, down to upper-case hex digits.
struct NameCase {
    const char* name;
    const char* encoded;
};

// ORDERS with the columns ID, "Unit Price", "ORDER-ID (X+1)", "Qty%" and "Name's".
struct OrdersSchema : QueryFixture {
    TVOREntity* table;
    TVORAttribute* id;
    TVORAttribute* price;
    TVORAttribute* orderId;
    TVORAttribute* qty;
    TVORAttribute* nameQ;
    OrdersSchema() {
        table = dict.AddTable("ORDERS", 2);
        // The order of these calls is the table's column order. BuildDeleteSQL follows it in its
        // WHERE clause, so swapping two columns changes the expected DELETE texts.
        id = AddColumn(table, "ID", "INTEGER");
        price = AddColumn(table, "Unit Price", "DECIMAL");
        orderId = AddColumn(table, "ORDER-ID (X+1)", "VARCHAR");
        qty = AddColumn(table, "Qty%", "INTEGER");
        nameQ = AddColumn(table, "Name's", "VARCHAR");
    }
    // Changes the dictionary's settings in place, so the next text built by the same query uses
    // the new pair. Tests that don't call this get [ and ].
    void Delimit(const std::string& begin, const std::string& end) {
        dict.Settings.DelimiterDMLBegin = begin;
        dict.Settings.DelimiterDMLEnd = end;
    }
};

// A list of columns, passed where a column list is expected.
struct ListOf {
    TVORNamedObjectsList list;
    // Takes base class pointers, so columns convert on the way in. They keep the order given,
    // which the INSERT, SET and UPDATE key texts follow.
    ListOf(std::initializer_list<TVORNamedObject*> items) {
        for (TVORNamedObject* item : items)
            list.Add(item);
    }
    // Refers to the list inside this object. A temporary ListOf passed as an argument lives until
    // the end of the full expression, so the reference holds during the call but not after it.
    operator const TVORNamedObjectsList&() const { return list; }
};

} // namespace

// Common characters get letter markers and the others _DX, two hex digits and _. Every marker
// brings both its underscores, so "ID (" becomes ID_DS__DHO_. An underscore is escaped as _DU_
// just where a D or d follows it, which is why A__B stays as it is. The small d counts too,
// because decoding ignores case.
TEST(ParamNames, EncodeEveryCharacterOutsideThePlainSet) {
    const NameCase cases[] = {
        {"ORDER-ID (X+1)", "ORDER_DM_ID_DS__DHO_X_DP_1_DHC_"},
        {"Unit Price", "Unit_DS_Price"},
        {"PLAIN_name_42", "PLAIN_name_42"},
        {"", ""},
        // The name's own "_D" is escaped, so it never reads as a marker.
        {"A_DS_B", "A_DU_DS_B"},
        {"a_d", "a_DU_d"},
        {"A__B", "A__B"},
        {"_D", "_DU_D"},
        {"x.y", "x_DX2E_y"},
        {"a:b", "a_DX3A_b"},
        {"Qty%", "Qty_DX25_"},
        {"Name's \"q\"", "Name_DX27_s_DS__DX22_q_DX22_"},
        {"caf\xe9", "caf_DXE9_"},
        {"tab\there", "tab_DX09_here"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TDBQuery::EncodeParamName(c.name), c.encoded);
        EXPECT_EQ(TDBQuery::DecodeParamName(c.encoded), c.name);
    }
}

TEST(ParamNames, DecodeIgnoresTheCaseOfMarkersAndKeepsUnknownOnes) {
    EXPECT_EQ(TDBQuery::DecodeParamName("unit_ds_price"), "unit price");
    EXPECT_EQ(TDBQuery::DecodeParamName("A_dhO_1_dhc_"), "A(1)");
    EXPECT_EQ(TDBQuery::DecodeParamName("a_dx2e_b"), "a.b");
    // Texts that are no markers stay as they are.
    EXPECT_EQ(TDBQuery::DecodeParamName("_DZ_ _DXZZ_ _D _DX4"), "_DZ_ _DXZZ_ _D _DX4");
}

// The names are picked to collide under a weaker scheme: "A B" gives A_DS_B, so the column really
// called A_DS_B has to give something else, here A_DU_DS_B. The entry with \xe9 is written as two
// literals because B is a hex digit and would be read as part of the escape.
TEST(ParamNames, TwoColumnNamesNeverShareAParameterName) {
    const std::vector<std::string> names = {
        "A B",
        "A_DS_B",
        "A_B",
        "A-B",
        "A_DM_B",
        "A.B",
        "A_DX2E_B",
        "A__B",
        "A_ B",
        "A _B",
        "A_DU_B",
        "A_D B",
        "A_DU_DS_B",
        "A(B)",
        "A+B",
        "A_DHO_B_DHC_",
        "A\xe9"
        "B",
        "AB",
    };
    std::vector<std::string> encoded;
    for (const auto& name : names) {
        const std::string e = TDBQuery::EncodeParamName(name);
        // The cast is needed where char is signed: isalnum is undefined for negative values.
        for (char c : e)
            EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || c == '_') << name;
        // Compared without regard to case, because FindParam ignores case too. Both vectors grow
        // in step, so names[k] is the source of encoded[k].
        for (size_t k = 0; k < encoded.size(); ++k)
            EXPECT_FALSE(AnsiSameText(encoded[k], e)) << name << " and " << names[k] << " both give " << e;
        encoded.push_back(e);
    }
}

// A pair is dropped before encoding if it encloses the whole name. A lone [ has no partner and is
// encoded as a character of the name.
TEST(ParamNames, ColumnParamNameDropsOnlyASurroundingDelimiterPair) {
    EXPECT_EQ(TDBQuery::ParamNameOfColumn("[Unit Price]"), "Unit_DS_Price");
    EXPECT_EQ(TDBQuery::ParamNameOfColumn("\"Unit Price\""), "Unit_DS_Price");
    EXPECT_EQ(TDBQuery::ParamNameOfColumn("`X`"), "X");
    // Delimiter characters inside a name are part of it: A[1] and A1 stay apart.
    EXPECT_EQ(TDBQuery::ParamNameOfColumn("A[1]"), "A_DX5B_1_DX5D_");
    EXPECT_EQ(TDBQuery::ParamNameOfColumn("A1"), "A1");
    EXPECT_EQ(TDBQuery::ParamNameOfColumn("["), "_DX5B_");
}

TEST(Query, InsertUpdateAndDeleteTexts) {
    OrdersSchema s;
    const ListOf all({s.id, s.price, s.orderId, s.qty, s.nameQ});
    const ListOf set({s.price, s.qty});
    const ListOf keys({s.orderId, s.id}); // the DELETE takes the table's column order
    // A key listed here is tested with IS NULL and gets no parameter, since a comparison with NULL
    // by = is not true in SQL.
    const ListOf nullKeys({s.orderId});
    struct {
        const char* begin;
        const char* end;
        const char* insert;
        const char* update;
        const char* del;
    } const cases[] = {
        {"[", "]",
         "INSERT INTO [ORDERS] ([ID],[Unit Price],[ORDER-ID (X+1)],[Qty%],[Name's]) VALUES "
         "(:ID,:Unit_DS_Price,:ORDER_DM_ID_DS__DHO_X_DP_1_DHC_,:Qty_DX25_,:Name_DX27_s)",
         "UPDATE [ORDERS] SET [Unit Price] = :Unit_DS_Price,[Qty%] = :Qty_DX25_ WHERE "
         "[ORDER-ID (X+1)] IS NULL AND [ID] = :ID",
         "DELETE FROM [ORDERS] WHERE [ID] = :ID AND [ORDER-ID (X+1)] IS NULL"},
        {"\"", "\"",
         "INSERT INTO \"ORDERS\" (\"ID\",\"Unit Price\",\"ORDER-ID (X+1)\",\"Qty%\",\"Name's\") VALUES "
         "(:ID,:Unit_DS_Price,:ORDER_DM_ID_DS__DHO_X_DP_1_DHC_,:Qty_DX25_,:Name_DX27_s)",
         "UPDATE \"ORDERS\" SET \"Unit Price\" = :Unit_DS_Price,\"Qty%\" = :Qty_DX25_ WHERE "
         "\"ORDER-ID (X+1)\" IS NULL AND \"ID\" = :ID",
         "DELETE FROM \"ORDERS\" WHERE \"ID\" = :ID AND \"ORDER-ID (X+1)\" IS NULL"},
        {"", "",
         "INSERT INTO ORDERS (ID,Unit Price,ORDER-ID (X+1),Qty%,Name's) VALUES "
         "(:ID,:Unit_DS_Price,:ORDER_DM_ID_DS__DHO_X_DP_1_DHC_,:Qty_DX25_,:Name_DX27_s)",
         "UPDATE ORDERS SET Unit Price = :Unit_DS_Price,Qty% = :Qty_DX25_ WHERE "
         "ORDER-ID (X+1) IS NULL AND ID = :ID",
         "DELETE FROM ORDERS WHERE ID = :ID AND ORDER-ID (X+1) IS NULL"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.begin);
        s.Delimit(c.begin, c.end);
        std::string sql;
        s.query->BuildInsertSQL(s.table, all, sql);
        EXPECT_EQ(sql, c.insert);
        // The same string goes through all three builders without being emptied, so each must
        // replace its content and not append.
        s.query->BuildUpdateSQL(s.table, set, keys, nullKeys, sql);
        EXPECT_EQ(sql, c.update);
        s.query->BuildDeleteSQL(s.table, keys, nullKeys, sql);
        EXPECT_EQ(sql, c.del);
    }
}

TEST(Query, SingleColumnsSchemasAndAllKeysNotNull) {
    OrdersSchema s;
    s.table->SchemaName = "SALES";
    std::string sql;
    s.query->BuildInsertSQL(s.table, ListOf({s.price}), sql);
    EXPECT_EQ(sql, "INSERT INTO [SALES].[ORDERS] ([Unit Price]) VALUES (:Unit_DS_Price)");
    const ListOf keys({s.id, s.qty});
    // With an empty list of null keys, each key column is compared with its parameter. The DELETE
    // below passes the same list twice and so has no parameter left.
    s.query->BuildUpdateSQL(s.table, ListOf({s.nameQ}), keys, TVORNamedObjectsList(), sql);
    EXPECT_EQ(sql,
              "UPDATE [SALES].[ORDERS] SET [Name's] = :Name_DX27_s WHERE [ID] = :ID AND [Qty%] = :Qty_DX25_");
    s.query->BuildDeleteSQL(s.table, keys, keys, sql);
    EXPECT_EQ(sql, "DELETE FROM [SALES].[ORDERS] WHERE [ID] IS NULL AND [Qty%] IS NULL");
}

TEST(Query, BuiltInsertRunsOnTheDatabaseAndReadsBack) {
    OrdersSchema s;
    // Has to come before BuildInsertSQL and match the quotes of the hand-written CREATE TABLE
    // below.
    s.Delimit("\"", "\"");
    s.database.ExecuteDirect(
        "CREATE TABLE \"ORDERS\" (\"ID\" INTEGER, \"Unit Price\" DECIMAL, \"ORDER-ID (X+1)\" VARCHAR(20), "
        "\"Qty%\" INTEGER, \"Name's\" VARCHAR(20))");
    std::string sql;
    s.query->BuildInsertSQL(s.table, ListOf({s.id, s.price, s.orderId, s.qty, s.nameQ}), sql);
    s.query->SetSQLText(sql);
    s.query->PrepareParamTypes();
    for (int row = 1; row <= 2; ++row) {
        // Without this, row 2 would still carry the name bound for row 1 and the NULL check at the
        // end would fail.
        s.query->ClearParamValues();
        s.query->SetParamValueByName("ID", row);
        s.query->SetParamValueByName("Unit Price", 2.5 * row);
        s.query->SetParamValueByName("ORDER-ID (X+1)", "O-" + IntToStr(row));
        s.query->SetParamValueByName("Qty%", 10 * row);
        // Name's is left NULL in row 2.
        if (row == 1) s.query->SetParamValueByName("Name's", "it's");
        s.query->ExecSQL();
        EXPECT_EQ(s.query->RowsAffected(), 1);
    }
    s.query->Close();
    s.query->SetSQLText("SELECT \"ID\" AS re_id, \"Unit Price\" AS re_price, \"ORDER-ID (X+1)\" AS re_order, "
                        "\"Qty%\" AS re_qty, \"Name's\" AS re_name FROM \"ORDERS\" ORDER BY 1");
    s.query->Open();
    // Each field text is followed by a bar, so the NULL name of row 2 shows as an empty piece:
    // 2|5|O-2|20||. The aliases are asked for in upper case although the SELECT has them in lower
    // case.
    std::string rows;
    for (s.query->First(); !s.query->Eof(); s.query->Next())
        for (const char* alias : {"RE_ID", "RE_PRICE", "RE_ORDER", "RE_QTY", "RE_NAME"})
            rows += s.query->GetFieldTextByName(alias) + "|";
    EXPECT_EQ(rows, "1|2.5|O-1|10|it's|2|5|O-2|20||");
    // No field at all does not count as a NULL field, so a caller who must tell the two apart has
    // to check the pointer.
    EXPECT_TRUE(s.query->IsFieldNull(nullptr) == false);
}

TEST(Query, MissingParametersRaiseInsteadOfLeavingTheColumnNull) {
    OrdersSchema s;
    s.query->SetSQLText("INSERT INTO T (A) VALUES (:A)");
    EXPECT_EQ(ErrorOf([&] { s.query->SetParamValueByName("B", 1); }), "Parameter 'B' not found");
    // The parameter is looked up before the file matters: the error names the parameter, not the
    // path.
    EXPECT_EQ(ErrorOf([&] { s.query->LoadParamFromFileByName("Unit Price", "/nonexistent", ftBlob); }),
              "Parameter 'Unit Price' not found");
    // A column named like the marker of another is a different column.
    s.query->SetSQLText("INSERT INTO T (A) VALUES (:A_DS_B)");
    // A_DS_B is encoded to A_DU_DS_B, which the statement lacks, while "A B" gives exactly A_DS_B.
    EXPECT_EQ(ErrorOf([&] { s.query->SetParamValueByName("A_DS_B", 1); }), "Parameter 'A_DS_B' not found");
    EXPECT_EQ(ErrorOf([&] { s.query->SetParamValueByName("A B", 1); }), "(no error)");
    // The base query has no parameters at all.
    TDBQuery base(&s.connection);
    EXPECT_EQ(ErrorOf([&] { base.SetParamValueByName("A", 1); }), "Parameter 'A' not found");
    EXPECT_EQ(base.ParamCount(), 0);
    EXPECT_TRUE(base.Eof());
    EXPECT_EQ(base.GetSQLText(), "");
}

TEST(Query, FindParamAcceptsQuotedAndBareNamesInAnyCase) {
    OrdersSchema s;
    s.query->SetSQLText(
        "UPDATE T SET A = :\"Unit_DS_Price\", B = :order_dm_id_ds__dho_x_dp_1_dhc_ WHERE C = :ID");
    ASSERT_EQ(s.query->ParamCount(), 3);
    for (const char* column : {"Unit Price", "UNIT PRICE", "[Unit Price]", "ORDER-ID (X+1)", "id"})
        EXPECT_NE(s.query->FindParam(column), nullptr) << column;
    // Two spaces give two markers, Unit_DS__DS_Price, so spacing is significant.
    EXPECT_EQ(s.query->FindParam("Unit  Price"), nullptr);
    std::string name;
    s.query->GetParamName(0, name);
    EXPECT_EQ(name, "Unit_DS_Price");
    s.query->SetParamValueByName("unit price", 4);
    TVariant value;
    s.query->GetParamValueByIndex(0, value);
    EXPECT_EQ(value, TVariant(4));
    // Empties the values and keeps the parameters; ClearParams below removes the parameters
    // themselves.
    s.query->ClearParamValues();
    s.query->GetParamValueByIndex(0, value);
    EXPECT_TRUE(value.IsNull());
    s.query->ClearParams();
    EXPECT_EQ(s.query->ParamCount(), 0);
}

TEST(Query, FieldByNameUsesTheAliasQuotedOrBare) {
    OrdersSchema s;
    s.query->SetSQLText("SELECT 'T1' AS re_tablename, NULL AS re_schemaname, 5 AS \"[X]\"");
    s.query->Open();
    EXPECT_EQ(s.query->GetFieldTextByName("RE_TABLENAME"), "T1");
    EXPECT_EQ(s.query->GetFieldTextByName("RE_SCHEMANAME"), "");
    EXPECT_EQ(s.query->FieldByName("RE_VIEWNAME"), nullptr);
    // A missing field and a NULL field both read as empty text; FieldByName tells them apart.
    EXPECT_EQ(s.query->GetFieldTextByName("RE_VIEWNAME"), "");
    // With "[" "]" as DML delimiters the quoted alias [X] is tried first.
    EXPECT_EQ(s.query->GetFieldTextByName("X"), "5");
    EXPECT_TRUE(s.query->IsFieldNull(s.query->FieldByName("re_schemaname")));
    EXPECT_EQ(ErrorOf([&] { s.query->SetFieldValue(s.query->FieldByName("RE_TABLENAME"), 1); }),
              "Cannot modify a read-only dataset");
}

TEST(Query, BlobFieldTypeByTypeName) {
    OrdersSchema s;
    struct {
        const char* listName;
        TFieldType type;
    } const cases[] = {
        {"image", ftBlob}, {"BLOB", ftBlob},    {"LongBlob", ftBlob},   {"bytea", ftBlob},
        {"XML", ftBlob},   {"OID", ftBlob},     {"VARBINARY", ftBlob},  {"CLOB", ftMemo},
        {"nclob", ftMemo}, {"text", ftUnknown}, {"VARCHAR", ftUnknown}, {"LONG RAW", ftUnknown},
    };
    for (const auto& c : cases) {
        // One column serves all cases and just its type name changes, so the answer can depend on
        // nothing else.
        s.nameQ->DataType->ListName = c.listName;
        EXPECT_EQ(s.query->GetBlobFieldType(s.nameQ), c.type) << c.listName;
    }
    EXPECT_EQ(s.query->GetBlobFieldType(nullptr), ftUnknown);
}

TEST(Query, SaveFieldToFileWritesExactlyTheValue) {
    OrdersSchema s;
    const std::string dir = MakeTempDir("save");
    s.database.ExecuteDirect("CREATE TABLE B (T VARCHAR(10), D BLOB)");
    s.query->SetSQLText("INSERT INTO B VALUES (:T, :D)");
    // The length is explicit because the second byte is zero and would end a plain literal after
    // "a". The line break and 0xFF would reveal a text conversion on the way.
    const std::string bytes("a\0b\r\n\xff", 6);
    WriteFile(dir + "/in.bin", bytes);
    s.query->SetParamValueByName("T", "short");
    s.query->LoadParamFromFileByName("D", dir + "/in.bin", ftBlob);
    s.query->ExecSQL();
    s.query->SetSQLText("SELECT T, D FROM B");
    s.query->Open();
    // The file starts out longer than the value, so leftovers would show if saving overwrote it
    // without truncating.
    WriteFile(dir + "/text.txt", "a much longer text than the field's");
    s.query->SaveFieldToFileByIndex(0, dir + "/text.txt");
    EXPECT_EQ(ReadFile(dir + "/text.txt"), "short");
    s.query->SaveFieldToFile(s.query->FieldByName("D"), dir + "/out.bin");
    EXPECT_EQ(ReadFile(dir + "/out.bin"), bytes);
    s.query->SaveFieldToFile(nullptr, dir + "/none");
    EXPECT_FALSE(FileExists(dir + "/none"));
}

TEST(Query, LoadParamFromFileSetsTheDataType) {
    OrdersSchema s;
    const std::string file = MakeTempDir("load") + "/doc.txt";
    WriteFile(file, "memo text");
    // Never executed; the text is there to create the parameter DOC.
    s.query->SetSQLText("SELECT :DOC");
    TSQLiteParam* param = s.query->FindParam("DOC");
    ASSERT_NE(param, nullptr);
    param->SetDataType(ftString);
    s.query->LoadParamFromFile(param, file, ftMemo);
    EXPECT_EQ(param->DataType(), ftMemo);
    EXPECT_EQ(param->Value().StringRef(), "memo text");
    // Type 0 does not keep an earlier type: the file loads as a BLOB.
    s.query->LoadParamFromFile(param, file, ftUnknown);
    EXPECT_EQ(param->DataType(), ftBlob);
    s.query->LoadParamFromFile(nullptr, file, ftMemo); // nothing for no parameter
}

TEST(Query, DefaultsOfANewQuery) {
    OrdersSchema s;
    EXPECT_EQ(s.query->EmptyTextMarker, "`~~`");
    EXPECT_EQ(s.query->GetDatabaseSettings(), &s.dict.Settings);
    // Without a connection there are no settings, rows or fields, and asking for them must not
    // fail. The parameter expression still works, as it needs just the column's name.
    TDBQuery orphan(nullptr);
    EXPECT_EQ(orphan.GetDatabaseSettings(), nullptr);
    EXPECT_EQ(orphan.RowsAffected(), 0);
    EXPECT_EQ(orphan.FieldByName("X"), nullptr);
    std::string expression;
    orphan.GetParamExpression(s.price, expression);
    EXPECT_EQ(expression, ":Unit_DS_Price");
}
