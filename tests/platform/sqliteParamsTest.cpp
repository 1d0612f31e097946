#include "platform/sqlite/sqliteParams.h"
#include "platform/sqlite/sqliteFieldTypes.h"

#include "support/testSupport.h"

#include <gtest/gtest.h>

using namespace fw;

namespace {

std::string Joined(const std::vector<std::string>& names) {
    std::string s;
    for (const auto& n : names)
        s += n + "|";
    return s;
}

} // namespace

TEST(SqliteParams, ParsesNamesAndRewritesThemAsNumbers) {
    struct Case {
        const char* sql;
        const char* text;
        const char* names;
    };
    const Case cases[] = {
        {"SELECT * FROM T WHERE A = :A AND B=:b_2", "SELECT * FROM T WHERE A = ?1 AND B=?2", "A|b_2|"},
        {"INSERT INTO T VALUES (:\"Unit Price\",:\"say \"\"hi\"\"\")", "INSERT INTO T VALUES (?1,?2)",
         "Unit Price|say \"hi\"|"},
        {"UPDATE t SET a = :A WHERE b = :a OR c = :B", "UPDATE t SET a = ?1 WHERE b = ?1 OR c = ?2", "A|B|"},
        {"SELECT a::text, x FROM t WHERE x=:x", "SELECT a:text, x FROM t WHERE x=?1", "x|"},
        {"SELECT '12:30', 'it''s :not' || :p", "SELECT '12:30', 'it''s :not' || ?1", "p|"},
        {"SELECT 1 -- :no\n, /* :nope\n */ :yes", "SELECT 1 -- :no\n, /* :nope\n */ ?1", "yes|"},
        {"SELECT \"a:b\", [c:d], `e:f` FROM t WHERE :k=1", "SELECT \"a:b\", [c:d], `e:f` FROM t WHERE ?1=1",
         "k|"},
        {"BEGIN x := 1; y : 2; END :", "BEGIN x := 1; y : 2; END :", ""},
        {"SELECT :\"\" , ':a", "SELECT :\"\" , ':a", ""},
        {"SELECT :\"open", "SELECT :\"open", ""},
        {"SELECT :\"A\"1", "SELECT ?1 1", "A|"},
        {"SELECT :ORDER_DM_ID_DS__DHO_X_DP_1_DHC_", "SELECT ?1", "ORDER_DM_ID_DS__DHO_X_DP_1_DHC_|"},
        // Windows-1252 texts become UTF-8; names stay in Windows-1252 and fold by it.
        {"SELECT 'caf\xE9' WHERE n = :Gr\xF6\xDF"
         "e OR m = :GR\xD6\xDF"
         "E",
         "SELECT 'caf\xC3\xA9' WHERE n = ?1 OR m = ?1",
         "Gr\xF6\xDF"
         "e|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        const TParsedSQL p = ParseSQLParams(c.sql);
        EXPECT_EQ(p.text, c.text);
        EXPECT_EQ(Joined(p.names), c.names);
        ASSERT_EQ(p.sourcePos.size(), p.text.size() + 1);
        EXPECT_EQ(p.sourcePos.back(), std::string(c.sql).size());
    }
}

TEST(SqliteParams, MapsEveryTextByteBackToItsSource) {
    const std::string sql = "SELECT '\xE9', :p";
    const TParsedSQL p = ParseSQLParams(sql);
    ASSERT_EQ(p.text, "SELECT '\xC3\xA9', ?1");
    const std::vector<uint32_t> expected = {0, 1, 2, 3, 4, 5, 6, 7, 8, 8, 9, 10, 11, 12, 12, 14};
    EXPECT_EQ(p.sourcePos, expected);
}

TEST(SqliteParams, WithoutParamCheckOnlyConverts) {
    const TParsedSQL p =
        ParseSQLParams("CREATE TRIGGER t BEFORE INSERT ON x BEGIN SELECT :new.a, '\x80'; END", false);
    EXPECT_EQ(p.text, "CREATE TRIGGER t BEFORE INSERT ON x BEGIN SELECT :new.a, '\xE2\x82\xAC'; END");
    EXPECT_TRUE(p.names.empty());
}

TEST(SqliteParams, LoadsFilesAsBlobsOrTexts) {
    const std::string dir = fwtest::MakeTempDir("params");
    const std::string bytes("\x00\x01\x80\xFF", 4);
    fwtest::WriteFile(dir + "f.bin", bytes);

    TSQLiteParam blob("B");
    blob.LoadFromFile(dir + "f.bin", ftUnknown);
    EXPECT_EQ(blob.DataType(), ftBlob);
    EXPECT_EQ(blob.Value().Type(), TVarType::Bytes);
    EXPECT_EQ(blob.Value().StringRef(), bytes);

    TSQLiteParam memo("M");
    memo.SetDataType(ftString);
    memo.LoadFromFile(dir + "f.bin", ftMemo);
    EXPECT_EQ(memo.DataType(), ftMemo);
    EXPECT_EQ(memo.Value().Type(), TVarType::String);
    memo.LoadFromFile(dir + "f.bin", ftUnknown); // keeps the type it has
    EXPECT_EQ(memo.DataType(), ftMemo);

    try {
        blob.LoadFromFile(dir + "missing.bin", ftBlob);
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot open file \"" + dir + "missing.bin\"");
    }
}

TEST(SqliteParams, ClearSetNullAndIsNull) {
    TSQLiteParam p("A");
    EXPECT_TRUE(p.IsNull());
    p.SetValue(TVariant(""));
    EXPECT_FALSE(p.IsNull());
    p.SetNull();
    EXPECT_TRUE(p.Value().IsNull());
    p.SetValue(TVariant(1));
    // NULL hides the value before it, whatever comes next.
    p.SetValue(TVariant(std::string(40, 'x')));
    p.SetNull();
    EXPECT_TRUE(p.IsNull());
    EXPECT_EQ(p.Value(), TVariant::Null());
    EXPECT_EQ(p.Value().StringRef(), "");
    p.SetValue(TVariant("short"));
    EXPECT_EQ(p.Value(), TVariant("short"));
    p.SetNull();
    p.SetValue(TVariant::FromBytes("ab"));
    EXPECT_EQ(p.Value(), TVariant::FromBytes("ab"));
    p.SetNull();
    p.Clear();
    EXPECT_TRUE(p.Value().IsEmpty());
    p.SetValue(TVariant(1));
    p.Clear();
    EXPECT_TRUE(p.Value().IsEmpty());
    EXPECT_TRUE(p.IsNull());
}

TEST(SqliteFieldTypes, FromDeclaredTypes) {
    struct Case {
        const char* decl;
        TFieldType type;
    };
    const Case cases[] = {
        {"VARCHAR(40)", ftString},
        {"varchar2 (10 char)", ftString},
        {"TEXT(50)", ftString},
        {"TEXT", ftMemo},
        {"clob", ftMemo},
        {"MEMO", ftMemo},
        {"CHAR(3)", ftFixedChar},
        {"INTEGER", ftInteger},
        {"smallint", ftSmallint},
        {"BIGINT", ftLargeint},
        {"COUNTER", ftAutoInc},
        {"AUTOINC", ftAutoInc},
        {"BOOLEAN", ftBoolean},
        {"bit", ftBoolean},
        {"DOUBLE  PRECISION", ftFloat},
        {"FLOAT", ftFloat},
        {"MONEY", ftCurrency},
        {"NUMBER(10,2)", ftBCD},
        {"DECIMAL(5)", ftBCD},
        {"DATE", ftDate},
        {"TIME", ftTime},
        {"TIMESTAMP", ftDateTime},
        {"timestamp with time zone", ftDateTime},
        {"DATETIME", ftDateTime},
        {"BLOB", ftBlob},
        {"LONG RAW", ftBlob},
        {"IMAGE", ftBlob},
        {"RAW(16)", ftVarBytes},
        {"BINARY(8)", ftBytes},
        {"GRAPHIC", ftGraphic},
        {"UNIQUEIDENTIFIER", ftGuid},
        {"UNSIGNED BIG INT", ftLargeint},
        {"MYINTEGRAL", ftLargeint},
        {"SHORTCHARS", ftString},
        {"GEOBLOB", ftBlob},
        {"FLOATING", ftFloat},
        {"XML", ftUnknown},
        {"", ftUnknown},
        {"  ", ftUnknown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.decl);
        EXPECT_EQ(FieldTypeFromDeclType(c.decl), c.type);
    }
    EXPECT_TRUE(IsBlobFieldType(ftMemo));
    EXPECT_TRUE(IsBlobFieldType(ftBlob));
    EXPECT_FALSE(IsBlobFieldType(ftString));
    EXPECT_FALSE(IsBinaryFieldType(ftMemo));
    EXPECT_TRUE(IsBinaryFieldType(ftVarBytes));
}
