#include "generator/project/zFillColumns.h"

#include "generator/project/generatorSchema.h"
#include "platform/rtl/rtlFiles.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace fw;
using fwtest::GeneratorSchema;

TEST(FillColumns, NamesByIndexAndIndexesByName) {
    for (int i = 0; i < FillTypeCount; ++i)
        EXPECT_EQ(FillTypeIndex(FillTypeNames[i]), i) << FillTypeNames[i];
    EXPECT_STREQ(FillTypeNames[4], "Random integer");
    EXPECT_STREQ(FillTypeNames[28], "Value from file");
    EXPECT_EQ(FillTypeIndex("random DATE"), fillRandomDate);
    EXPECT_EQ(FillTypeIndex("Random dates"), fillNone);
    EXPECT_EQ(FillTypeIndex(""), fillNone);
    EXPECT_EQ(FillTypeName(29), "");

    for (int i = 0; i < IntervalUnitCount; ++i)
        EXPECT_EQ(IntervalUnitIndex(IntervalUnitNames[i]), i) << IntervalUnitNames[i];
    EXPECT_EQ(IntervalUnitIndex("minute(S)"), iuMinutes);
    EXPECT_EQ(IntervalUnitIndex(""), iuDays);
    EXPECT_EQ(IntervalUnitIndex("Fortnight(s)"), iuDays);
    EXPECT_EQ(IntervalUnitName(7), "");

    EXPECT_EQ(FillTypeSetText(NamedGeneratorFillTypes), "1,2,3,4,5,7,9,20,24,26,27,28");
    EXPECT_EQ(FillTypeSetText(ValueSourceFillTypes), "5,8,10,21,22,23,28");
    EXPECT_EQ(FillTypeSetText(DatabaseSourceFillTypes), "8,10,21,22");
}

namespace {

struct AllowedCase {
    const char* DBID;
    bool Views;
    const char* Type;
    const char* Length;
    bool AutoNumber;
    bool ForeignKey;
    const char* Expected;
    int Scale = 0;
};

const AllowedCase kAllowedCases[] = {
    // the groups, without a DBMS special case
    {"fwtest", true, "VARCHAR", "40", false, false, "0,2,5,7,10,21,22,28"},
    {"fwtest", false, "VARCHAR", "40", false, false, "0,2,5,7,10,22,28"},
    {"fwtest", true, "INTEGER", "0", false, false, "0,2,4,5,9,10,21,22,25,28"},
    {"fwtest", true, "INTEGER", "0", true, false, "0,2,5,9,10,21,22,25,28"},
    // exact numbers with digits after the point (a scale above 0, or a currency) also take numbers
    {"fwtest", true, "DECIMAL", "10", false, false, "0,2,4,5,9,10,21,22,25,28", 0},
    {"fwtest", true, "DECIMAL", "10", false, false, "0,2,3,4,5,9,10,21,22,25,26,28", 2},
    {"fwtest", true, "DECIMAL", "10", true, false, "0,2,5,9,10,21,22,25,28", 2},
    {"fwtest", true, "CURRENCY", "0", false, false, "0,2,3,4,5,9,10,21,22,25,26,28"},
    {"fwtest", true, "FLOAT", "0", false, false, "0,2,3,5,10,21,22,25,26"},
    {"fwtest", true, "FLOAT", "0", true, false, "0,2,5,10,21,22,25"},
    {"fwtest", true, "DATE", "0", false, false, "0,1,2,10,21,22,24"},
    {"fwtest", true, "BLOB", "0", false, false, "0,10,21,22,23"},
    {"fwtest", true, "COUNTER", "0", true, false, "0"},
    {"fwtest", true, "ENUM", "0", false, false, "0,5"},
    {"fwtest", true, "BOOLEAN", "0", false, false, "0,6,10,21,22"},
    {"fwtest", true, "GEO", "0", false, false, "0"},
    {"fwtest", true, "COMPUTEDFIELD", "0", false, false, "0"},
    // foreign keys may take their parent's values, whatever the group
    {"fwtest", true, "INTEGER", "0", false, true, "0,2,4,5,8,9,10,21,22,25,28"},
    {"fwtest", true, "GEO", "0", false, true, "0,8"},
    // Oracle row ids (the DBMS id is compared with case)
    {"oracle9", true, "VARCHAR", "40", false, false, "0,2,5,7,10,21,22,28"},
    {"oracle9", true, "ROWID", "0", false, false, "0,2,5,7,10,11,21,22,28"},
    {"Oracle9", true, "ROWID", "0", false, false, "0,2,5,7,10,21,22,28"},
    {"fwtest", true, "ROWID", "0", false, false, "0,2,5,7,10,21,22,28"},
    // SQL Server: time stamps and computed fields are never filled; special string types
    {"mssqlserver2005", true, "TIMESTAMP", "0", false, false, "0"},
    {"mssqlserver2005", true, "COMPUTEDFIELD", "0", false, false, "0"},
    {"fwtest", true, "TIMESTAMP", "0", false, false, "0,1,2,10,21,22,24"},
    {"mssqlserver2005", true, "UNIQUEIDENTIFIER", "0", false, false, "0,2,5,10,12,21,22,28"},
    {"mssqlserver2005", true, "GEOMETRY", "0", false, false, "0,2,5,10,13,21,22,28"},
    {"mssqlserver2005", true, "GEOGRAPHY", "0", false, false, "0,2,5,10,14,21,22,28"},
    {"mssqlserver2005", true, "HIERARCHYID", "0", false, false, "0,2,5,10,15,21,22,28"},
    {"mssqlserver2005", true, "VARCHAR", "10", false, false, "0,2,5,7,10,21,22,28"},
    // PostgreSQL
    {"postgresql8", true, "UUID", "0", false, false, "0,2,5,7,10,12,21,22,28"},
    {"postgresql8", true, "BIT VARYING", "0", false, false, "0,2,5,10,16,21,22,28"},
    {"postgresql8", true, "BIT", "8", false, false, "0,2,5,10,16,21,22,28"},
    {"postgresql8", true, "POINT", "0", false, false, "0,2,5,10,13,21,22,28"},
    {"postgresql8", true, "INET", "0", false, false, "0,2,5,10,17,21,22,28"},
    {"postgresql8", true, "MACADDR", "0", false, false, "0,2,5,10,18,21,22,28"},
    {"postgresql8", true, "INTERVAL", "0", false, false, "0,2,5,10,19,21,22,28"},
    {"postgresql8", true, "INTERVAL_LC", "0", false, false, "0,2,5,7,10,21,22,28"},
    {"postgresql8", true, "MONEY", "0", false, false, "0,2,5,10,20,21,22,27,28"},
    {"postgresql8", true, "MONEY_LC", "0", false, false, "0,2,5,7,10,21,22,28"},
    {"fwtest", true, "UUID", "0", false, false, "0,2,5,7,10,21,22,28"},
    // MySQL geometry, with case
    {"mysql5", true, "GEOMETRY", "0", false, false, "0,2,5,10,13,21,22,28"},
    {"mysql5", true, "GEOMETRY_LC", "0", false, false, "0,2,5,7,10,21,22,28"},
};

} // namespace

TEST(FillColumns, AllowedFillTypesByGroupDBMSAndKey) {
    for (const AllowedCase& c : kAllowedCases) {
        GeneratorSchema s(c.DBID, c.Views);
        fw::TVOREntity* parent = s.Table("PARENT");
        fw::TVORAttribute* key = GeneratorSchema::Column(parent, "ID", c.Type, c.Length);
        fw::TVOREntity* child = s.Table("CHILD");
        fw::TVORAttribute* column = GeneratorSchema::Column(child, "COL", c.Type, c.Length, c.Scale);
        column->DataType->SetAutoNumber(c.AutoNumber);
        if (c.ForeignKey) s.ForeignKey(key, column);
        EXPECT_EQ(FillTypeSetText(GetAllowedFillTypes(column)), c.Expected)
            << c.DBID << " " << c.Type << "," << c.Scale << (c.AutoNumber ? " autonumber" : "") << (c.ForeignKey ? " FK" : "")
            << (c.Views ? "" : " no views");
    }
}

TEST(FillColumns, ValueFilesAndTheirFields) {
    const std::string folder = fwtest::MakeTempDir("values");
    TStringList list;
    list.Add("stale");
    ListValueFiles(folder + "missing/", list);
    EXPECT_EQ(list.Count(), 0);

    for (const char* name : {"b.csv", "z.txt", "a.TXT", "c.dat", "a.csv"})
        fwtest::WriteFile(folder + name, "x\r\n");
    ASSERT_TRUE(ForceDirectories(folder + "dir.txt"));
    ListValueFiles(folder, list);
    EXPECT_EQ(fwtest::Lines(list), "a.TXT|z.txt|a.csv|b.csv|");

    fwtest::WriteFile(folder + "q.csv", "a,\"b,c\",d\r\n1,2,3,4,5\r\n");
    ListValueFileFields(folder + "q.csv", list);
    EXPECT_EQ(fwtest::Lines(list), "Field 1|Field 2|Field 3|");
    fwtest::WriteFile(folder + "one.txt", "single value");
    ListValueFileFields(folder + "one.txt", list);
    EXPECT_EQ(fwtest::Lines(list), "Field 1|");
    fwtest::WriteFile(folder + "empty.txt", "");
    ListValueFileFields(folder + "empty.txt", list);
    EXPECT_EQ(list.Count(), 0);
    ListValueFileFields(folder + "none.txt", list);
    EXPECT_EQ(list.Count(), 0);
}

TEST(FillColumns, ColumnReferenceSplitsAtTheFirstColon) {
    EXPECT_EQ(TextBeforeColon("BORN:yyyy-mm-dd hh:nn"), "BORN");
    EXPECT_EQ(TextAfterColon("BORN:yyyy-mm-dd hh:nn"), "yyyy-mm-dd hh:nn");
    EXPECT_EQ(TextBeforeColon("BORN"), "BORN");
    EXPECT_EQ(TextAfterColon("BORN"), "");
    EXPECT_EQ(TextBeforeColon(":x"), "");
    EXPECT_EQ(TextAfterColon("x:"), "");
}
