#include "generator/project/zFWUtils.h"

#include "core/model/zAttribute.h"
#include "core/model/zDataDictionary.h"
#include "core/model/zDatatype.h"
#include "core/model/zEntity.h"
#include "db/drivers/dbisam4/zDBIsam4Driver.h"
#include "generator/project/generatorSchema.h"
#include "generator/project/zDBISAM4Utils.h"
#include "platform/rtl/rtlFiles.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>

using namespace fw;
using fwtest::GeneratorSchema;

namespace {

// A DBISAM folder with a table SRC of one text and one BLOB field holding one row (the text and three
// bytes, or two NULLs), and a table DST of the same fields, with a query reading SRC and an INSERT
// into DST.
struct CopyFixture {
    explicit CopyFixture(const std::optional<std::string>& text) {
        folder = fwtest::MakeTempDir("copy");
        TVORDataDictionary dict;
        dict.SetDBID("dbisam4");
        for (const char* name : {"SRC", "DST"}) {
            auto* table = static_cast<TVOREntity*>(dict.AddObject(ClassOf<TVOREntity>(), true));
            table->SetName(name);
            for (const auto& [column, type] :
                 std::vector<std::pair<const char*, const char*>>{{"TXT", "MEMO"}, {"BIN", "BLOB"}}) {
                auto* c = static_cast<TVORAttribute*>(table->AddChild(ClassOf<TVORAttribute>(), false));
                c->SetName(column);
                c->DataType->SetListName(type);
            }
        }
        CreatePreviewTables(folder, dict);
        connection = std::make_unique<TDBISAM4Connection>();
        connection->Params.SetValue("DATABASEDIRECTORY", folder);
        connection->SetDBID("dbisam4");
        auto fill = connection->CreateQuery();
        fill->SetSQLText("insert into \"SRC\" (\"TXT\", \"BIN\") values (:TXT, :BIN)");
        fill->SetParamValueByName("TXT", text ? TVariant(*text) : TVariant::Null());
        fill->SetParamValueByName("BIN", TVariant::Null());
        fwtest::WriteFile(folder + "bytes.bin", std::string("\x01\x00\x02", 3));
        if (text) fill->LoadParamFromFile(fill->FindParam("BIN"), folder + "bytes.bin", ftUnknown);
        fill->ExecSQL();
        source = connection->CreateQuery();
        source->SetSQLText("select * from \"SRC\"");
        source->Open();
        insert = connection->CreateQuery();
        insert->SetSQLText("insert into \"DST\" (\"TXT\", \"BIN\") values (:TXT, :BIN)");
    }
    TVariant Param(const std::string& name) {
        TVariant value;
        insert->GetParamValue(insert->FindParam(name), value);
        return value;
    }

    std::string folder;
    std::unique_ptr<TDBISAM4Connection> connection;
    std::unique_ptr<TDBQuery> source, insert;
};

} // namespace

TEST(SourceValueCopy, EmptyTextMarkerAndPlainValues) {
    struct Case {
        const char* Stored;
        const char* Copied;
    };
    const Case cases[] = {
        {"`~~`3", "   "},
        {"`~~`", ""},
        {"`~~`x", ""},
        {"`~~`-2", ""},
        {"`~~`99999999", "`~~`99999999"},
        {"plain", "plain"},
        {"a`~~`3", "a`~~`3"},
    };
    for (const Case& c : cases) {
        CopyFixture f(c.Stored);
        GeneratorSchema s;
        TVOREntity* table = s.Table("DST");
        TVORAttribute* txt = GeneratorSchema::Column(table, "TXT", "VARCHAR", "40");
        CopySourceFieldToParam(txt, 0, table, f.folder + "blob", *f.insert, *f.source);
        EXPECT_EQ(f.Param("TXT").AsString(), c.Copied) << c.Stored;
    }
}

// Only the marker alone or with a count of blanks stands for an empty text (or blanks); a text that
// merely begins with the marker is a text of its own.
TEST(SourceValueCopy, WhatTheMarkerStandsFor) {
    const std::pair<const char*, bool> cases[] = {
        {"`~~`", true},   {"`~~`3", true},    {"`~~`0", true},  {"`~~`99999999", false},
        {"`~~`x", false}, {"`~~`abc", false}, {"a`~~`", false}, {"`~~", false},
        {"", false},      {"NULL", false},
    };
    for (const auto& [text, marker] : cases)
        EXPECT_EQ(IsEmptyTextMarker(text), marker) << text;
}

TEST(SourceValueCopy, NullsAndBinaryValues) {
    CopyFixture f("<a>x</a>");
    GeneratorSchema s;
    TVOREntity* table = s.Table("a/b");
    TVORAttribute* bin = GeneratorSchema::Column(table, "BIN", "BLOB");
    TVORAttribute* xml = GeneratorSchema::Column(table, "TXT", "XML");

    // Binary values travel through a file whose name the column and the table make, kept in the folder
    // whatever the names hold.
    CopySourceFieldToParam(bin, 1, table, f.folder + "blob", *f.insert, *f.source);
    EXPECT_EQ(f.Param("BIN").StringRef(), std::string("\x01\x00\x02", 3));
    EXPECT_EQ(fwtest::ReadFile(f.folder + "blobBIN_a_b"), std::string("\x01\x00\x02", 3));
    // An XML column takes the field's text.
    CopySourceFieldToParam(xml, 0, table, f.folder + "blob", *f.insert, *f.source);
    EXPECT_EQ(f.Param("TXT").AsString(), "<a>x</a>");
    f.insert->ExecSQL();

    CopyFixture nulls(std::nullopt);
    nulls.insert->SetParamValueByName("TXT", TVariant(std::string("before")));
    CopySourceFieldToParam(xml, 0, table, nulls.folder + "blob", *nulls.insert, *nulls.source);
    CopySourceFieldToParam(bin, 1, table, nulls.folder + "blob", *nulls.insert, *nulls.source);
    EXPECT_TRUE(nulls.Param("TXT").IsNull());
    EXPECT_TRUE(nulls.Param("BIN").IsNull());
}

TEST(SourceValueCopy, BlobFilesOfWindowsAndProgramsDiffer) {
    const std::string prefix = BlobTempFilePrefix("/tmp/x", 1);
    EXPECT_EQ(prefix, "/tmp/x/vfwtempfileforblobs" + std::to_string(::getpid()) + "_1_");
    EXPECT_NE(BlobTempFilePrefix("/tmp/x/", 2), prefix);
    EXPECT_EQ(BlobTempFilePrefix("/tmp/x/", 1), prefix);
}
