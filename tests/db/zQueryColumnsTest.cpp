// Which texts the column picker takes as a query, and the texts it reads columns with.
#include "db/zQueryColumns.h"

#include "core/definitions/zDatabaseSettings.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <ostream>

#include <stdexcept>
#include <string>

using namespace fw;

namespace {

struct QueryCase {
    const char* Text;
    const char* Query; // nullptr: refused
};

void PrintTo(const QueryCase& c, std::ostream* os) {
    *os << c.Text;
}

class QueryText : public ::testing::TestWithParam<QueryCase> {};

} // namespace

TEST_P(QueryText, OneSelectStatementOnly) {
    const QueryCase& c = GetParam();
    if (c.Query) {
        EXPECT_EQ(CheckedQueryText(c.Text), c.Query);
    } else {
        try {
            CheckedQueryText(c.Text);
            ADD_FAILURE() << "taken: " << c.Text;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), NotAQueryMessage);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, QueryText,
    ::testing::Values(
        QueryCase{"SELECT ID, NAME FROM CUSTOMERS", "SELECT ID, NAME FROM CUSTOMERS"},
        QueryCase{"  select * from t;  \r\n", "  select * from t"},
        QueryCase{"SELECT 1 FROM DUAL; -- the end", "SELECT 1 FROM DUAL"},
        QueryCase{"-- names\r\n/* all */ (SELECT NAME FROM T)", "-- names\r\n/* all */ (SELECT NAME FROM T)"},
        QueryCase{"SELECT 'a;DELETE FROM T' AS X FROM DUAL", "SELECT 'a;DELETE FROM T' AS X FROM DUAL"},
        QueryCase{"SELECT \"a;b\" FROM T -- ; DELETE", "SELECT \"a;b\" FROM T"},
        QueryCase{"WITH A (X) AS (SELECT 1 FROM DUAL), B AS ((SELECT X FROM A)) SELECT * FROM B",
                  "WITH A (X) AS (SELECT 1 FROM DUAL), B AS ((SELECT X FROM A)) SELECT * FROM B"},
        QueryCase{"DELETE FROM T", nullptr},
        QueryCase{"  -- comment\r\n delete from t", nullptr},
        QueryCase{"/* SELECT */ UPDATE T SET A = 1", nullptr},
        QueryCase{"INSERT INTO T SELECT * FROM U", nullptr},
        QueryCase{"SELECT * FROM T; DELETE FROM T", nullptr},
        QueryCase{"SELECT * FROM T;;DROP TABLE T", nullptr},
        QueryCase{"WITH A AS (SELECT ID FROM T) DELETE FROM T WHERE ID IN (SELECT ID FROM A)", nullptr},
        QueryCase{"BEGIN DELETE FROM T; END;", nullptr},
        QueryCase{"(DELETE FROM T)", nullptr},
        QueryCase{"", nullptr},
        QueryCase{" -- nothing but a comment", nullptr}));

TEST(QueryColumnsSQL, WrapperAndQuotedViewNames) {
    // A line comment at the end of the query cannot swallow the closing bracket.
    EXPECT_EQ(NoRowsQuery("SELECT A FROM T -- last"), "SELECT * FROM (\r\nSELECT A FROM T -- last\r\n) WHERE 1=0");
    SetDefinitionsFolder(fwtest::Fixture("../../definitions/"));
    TVORDatabaseSettings oracle;
    oracle.DBID = "oracle9";
    oracle.LoadDefinition();
    TVORDatabaseSettings access;
    access.DBID = "msaccess2000";
    access.LoadDefinition();
    SetDefinitionsFolder(std::string());
    const struct {
        const TVORDatabaseSettings& Settings;
        const char* View;
        const char* SQL;
    } cases[] = {
        {oracle, "V_NAMES", "SELECT * FROM \"V_NAMES\" WHERE 1=0"},
        {oracle, "SCOTT.V_NAMES", "SELECT * FROM \"SCOTT\".\"V_NAMES\" WHERE 1=0"},
        {oracle, "O'BRIEN V", "SELECT * FROM \"O'BRIEN V\" WHERE 1=0"},
        {oracle, "V; DROP TABLE T", "SELECT * FROM \"V; DROP TABLE T\" WHERE 1=0"},
        {access, "Order Totals", "SELECT * FROM [Order Totals] WHERE 1=0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ViewColumnsSQL(c.Settings, c.View), c.SQL) << c.View;
}
