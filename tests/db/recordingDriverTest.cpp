#include "db/support/recordingDriver.h"

#include <gtest/gtest.h>

namespace fwtest {
namespace {

// The recording driver answers canned rows by SQL and records statements with their parameters.
TEST(RecordingDriver, AnswersCannedRowsAndRecordsStatements) {
    RecordingConnection connection;
    connection.AddRows("SELECT A, B FROM T", {"A", "B"}, {{"x", 1}, {fw::TVariant::Null(), 2}});
    auto query = connection.CreateQuery();
    query->SetSQLText("  SELECT A, B FROM T\r\n");
    query->Open();
    std::string seen;
    for (query->First(); !query->Eof(); query->Next())
        seen += query->GetFieldTextByName("A") + "/" + query->GetFieldTextByName("b") + ";";
    EXPECT_EQ(seen, "x/1;/2;");
    query->Close();

    query->SetSQLText("INSERT INTO T (A) VALUES (:A)");
    query->GetParams()->ParamByName("A").SetValue(fw::TVariant("v"));
    query->ExecSQL();
    ASSERT_EQ(connection.Statements.size(), 2u);
    EXPECT_TRUE(connection.Statements[0].Opened);
    EXPECT_EQ(connection.Statements[1].SQL, "INSERT INTO T (A) VALUES (:A)");
    EXPECT_EQ(connection.Statements[1].Param("a").AsString(), "v");
}

} // namespace
} // namespace fwtest
