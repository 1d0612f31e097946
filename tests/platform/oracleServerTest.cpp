#include "oracleTestSupport.h"

#include "platform/oracle/oraErrors.h"
#include "platform/rtl/rtlStrings.h"

using namespace fw;
using fwtest::ErrorOf;

namespace {

class OracleServer : public fwtest::OracleTest {};

TEST_F(OracleServer, Smoke) {
    auto c = Connect();
    Exec(*c, {"CREATE TABLE T (ID NUMBER(10) PRIMARY KEY, NAME VARCHAR2(20) NOT NULL, PRICE NUMBER(10,2))",
              "INSERT INTO T (ID, NAME, PRICE) VALUES (1, 'a', 1.5)"});
    EXPECT_EQ("1|a|1.5\n", Rows(*c, "SELECT * FROM t"));
    EXPECT_EQ("T|ID|NUMBER|10|0|N\nT|NAME|VARCHAR2|~|~|N\nT|PRICE|NUMBER|10|2|Y\n",
              Rows(*c, "SELECT table_name, column_name, data_type, data_precision, data_scale, nullable FROM all_tab_columns "
                       "WHERE owner = 'SCOTT' ORDER BY column_id"));
}

} // namespace
