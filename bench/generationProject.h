// The reference project of the generation benchmarks: CUSTOMERS (ID, NAME, EMAIL, BIRTH_DATE,
// ACTIVE, SCORE NUMBER(10,2)), ORDERS (ID, CUSTOMER_ID from the parent, ORDERED_AT, AMOUNT, STATUS
// from a list) and ORDER_LINES (ORDER_ID from the parent, LINE_NO, PRODUCT, QUANTITY, PRICE),
// 1 : 3 : 10, in a user of the emulated Oracle server made afresh in a folder.
#pragma once

#include "core/definitions/zDatabaseSettings.h"
#include "core/model/zAttribute.h"
#include "core/model/zDataDictionary.h"
#include "core/model/zDatatype.h"
#include "core/model/zEntity.h"
#include "core/model/zRelationship.h"
#include "db/zCreateDBConnection.h"
#include "generator/project/zFWGeneratorSettings.h"
#include "generator/project/zFWProject.h"
#include "platform/oracle/oraCatalog.h"
#include "platform/oracle/oraServer.h"
#include "platform/rtl/rtlRandom.h"
#include "platform/sqlite/sqliteConnection.h"

#include <memory>
#include <string>

namespace fwbench {

inline const char* const Schema =
    "CREATE TABLE CUSTOMERS (ID NUMBER(10) PRIMARY KEY, NAME VARCHAR2(40), EMAIL VARCHAR2(60), "
    "BIRTH_DATE DATE, ACTIVE NUMBER(1), SCORE NUMBER(10,2))";
inline const char* const Schema2 =
    "CREATE TABLE ORDERS (ID NUMBER(10) PRIMARY KEY, CUSTOMER_ID NUMBER(10) REFERENCES CUSTOMERS (ID), "
    "ORDERED_AT DATE, AMOUNT NUMBER(10,2), STATUS VARCHAR2(10))";
inline const char* const Schema3 =
    "CREATE TABLE ORDER_LINES (ORDER_ID NUMBER(10) REFERENCES ORDERS (ID), LINE_NO NUMBER(10), "
    "PRODUCT VARCHAR2(40), QUANTITY NUMBER(5), PRICE NUMBER(10,2))";

// The rows of each table for a total of about rows.
struct Counts {
    int customers, orders, lines;
    explicit Counts(int rows) : customers(rows / 14), orders(rows / 14 * 3), lines(rows / 14 * 10) {}
    int Total() const { return customers + orders + lines; }
};

// A new emulated database in the folder (with a trailing "/"), made the server's, with the user
// BENCH (password "bench").
inline void PrepareServer(const std::string& folder) {
    fw::OraSettings().Folder = folder;
    fw::OraSettings().DatabaseFile = folder + "emulated.db";
    fw::OraCreateDatabase(fw::OraSettings().DatabaseFile, "EMU", true);
    {
        fw::TSQLiteConnection db;
        db.Open(fw::OraSettings().DatabaseFile, false);
        fw::OraAddUser(db, "BENCH", "bench", false);
    }
}

inline fw::TVORAttribute* Column(fw::TVOREntity* table, const std::string& name, const std::string& type,
                          const std::string& length = "0", int precision = 0) {
    auto* column = static_cast<fw::TVORAttribute*>(table->AddChild(fw::ClassOf<fw::TVORAttribute>(), false));
    column->SetName(name);
    column->DataType->SetListName(type);
    column->DataType->SetLength(length);
    column->DataType->SetPrecision(precision);
    return column;
}

inline fw::TFWAttributeGenerator* Gen(fw::TVORAttribute* column, fw::TFillType type) {
    auto* g = dynamic_cast<fw::TFWAttributeGenerator*>(column->Data);
    g->FillType = type;
    g->NullFillFactor = 0;
    g->UseSameValueFrom = 1;
    g->UseSameValueTo = 1;
    g->UniqueValuesOnly = false;
    g->SingleUnique = false;
    return g;
}

// The project on the user BENCH, 10,000 rows a transaction, no NULL values.
inline std::unique_ptr<fw::TFWProject> MakeProject(const Counts& counts) {
    auto project = std::make_unique<fw::TFWProject>();
    project->DataDictionary->SetDBID("oracle9");
    auto table = [&](const std::string& name, int rows) {
        auto* t = static_cast<fw::TVOREntity*>(project->DataDictionary->AddObject(fw::ClassOf<fw::TVOREntity>(), true));
        t->SetName(name);
        t->ExtendedProperties.SetValue("ep_GenerateTestData", "Yes");
        t->ExtendedProperties.SetValue("ep_VisibleInProject", "1");
        t->ExtendedProperties.SetValue("ep_EmptyTable", "No");
        t->ExtendedProperties.SetValue("ep_RowsToGenerate", std::to_string(rows));
        return t;
    };
    fw::TVOREntity* customers = table("CUSTOMERS", counts.customers);
    fw::TVOREntity* orders = table("ORDERS", counts.orders);
    fw::TVOREntity* lines = table("ORDER_LINES", counts.lines);
    fw::TVORAttribute* cid = Column(customers, "ID", "NUMBER", "10");
    cid->SetPrimaryKey(true);
    fw::TVORAttribute* name = Column(customers, "NAME", "VARCHAR2", "40");
    fw::TVORAttribute* email = Column(customers, "EMAIL", "VARCHAR2", "60");
    fw::TVORAttribute* born = Column(customers, "BIRTH_DATE", "DATE");
    fw::TVORAttribute* active = Column(customers, "ACTIVE", "NUMBER", "1");
    fw::TVORAttribute* score = Column(customers, "SCORE", "NUMBER", "10", 2);
    fw::TVORAttribute* oid = Column(orders, "ID", "NUMBER", "10");
    oid->SetPrimaryKey(true);
    fw::TVORAttribute* ocust = Column(orders, "CUSTOMER_ID", "NUMBER", "10");
    fw::TVORAttribute* at = Column(orders, "ORDERED_AT", "DATE");
    fw::TVORAttribute* amount = Column(orders, "AMOUNT", "NUMBER", "10", 2);
    fw::TVORAttribute* status = Column(orders, "STATUS", "VARCHAR2", "10");
    fw::TVORAttribute* lorder = Column(lines, "ORDER_ID", "NUMBER", "10");
    fw::TVORAttribute* lno = Column(lines, "LINE_NO", "NUMBER", "10");
    fw::TVORAttribute* product = Column(lines, "PRODUCT", "VARCHAR2", "40");
    fw::TVORAttribute* qty = Column(lines, "QUANTITY", "NUMBER", "5");
    fw::TVORAttribute* price = Column(lines, "PRICE", "NUMBER", "10", 2);
    auto relate = [&](fw::TVORAttribute* parent, fw::TVORAttribute* child) {
        auto* r = static_cast<fw::TVORRelationship*>(project->DataDictionary->AddObject(fw::ClassOf<fw::TVORRelationship>(), true));
        r->ParentID = parent->GetTable()->ID;
        r->ChildID = child->GetTable()->ID;
        r->AddPair(parent->ID, child->ID);
    };
    relate(cid, ocust);
    relate(oid, lorder);
    project->LinkGenerators();

    auto seq = [](fw::TVORAttribute* c) {
        auto* g = Gen(c, fw::fillSequentialInteger);
        g->IntSeed = 1;
        g->IntIncrementBy = 1;
    };
    auto list = [](fw::TVORAttribute* c, const std::string& items) {
        auto* g = Gen(c, fw::fillValueFromList);
        g->PickListItems = items;
        g->ListSelectMode = fw::ListSelectModeRandom;
    };
    auto number = [](fw::TVORAttribute* c, double from, double to) {
        auto* g = Gen(c, fw::fillRandomNumber);
        g->FloatRangeFrom = from;
        g->FloatRangeTo = to;
    };
    auto parent = [](fw::TVORAttribute* c, const std::string& source, int run) {
        auto* g = Gen(c, fw::fillParentField);
        g->ParentColumn = source;
        g->ListSelectMode = fw::ListSelectModeSequential;
        g->UseSameValueFrom = run;
        g->UseSameValueTo = run;
    };
    seq(cid);
    list(name, "Ann Lee\nBob Stone\nCarla Diaz\nDan Brown\nEve Adams");
    list(email, "ann@example.com\nbob@example.com\ncarla@example.com\ndan@example.com");
    auto* g = Gen(born, fw::fillRandomDate);
    g->DateRangeFrom = "1950-01-01";
    g->DateRangeTo = "2000-12-31";
    g = Gen(active, fw::fillRandomInteger);
    g->IntRangeFrom = 0;
    g->IntRangeTo = 1;
    number(score, 0, 1000);
    seq(oid);
    parent(ocust, "CUSTOMERS.ID", 3);
    g = Gen(at, fw::fillSequentialDate);
    g->DateTimeSequenceSeed = "2024-01-01 08:00:00";
    g->DateTimeSequenceInterval = 1;
    g->DateTimeSequenceIntervalType = fw::iuMinutes;
    number(amount, 1, 5000);
    list(status, "new\nshipped\npaid");
    parent(lorder, "ORDERS.ID", 10);
    seq(lno);
    list(product, "Widget\nGadget\nGizmo\nDoohickey");
    g = Gen(qty, fw::fillRandomInteger);
    g->IntRangeFrom = 1;
    g->IntRangeTo = 20;
    number(price, 1, 500);

    project->Settings->SetValue("RECORDSPERTRANSACTION", "10000");
    project->Settings->SetValue("NULLFILLFACTOR", "0");
    fw::TVORSettingsList& p = *project->DBParams;
    p.SetValue("CONNECTIONTYPE", "Direct");
    p.SetValue("HOST", "localhost");
    p.SetValue("PORT", "1521");
    p.SetValue("DATABASENAME", "EMU");
    p.SetValue("USERNAME", "bench");
    p.SetValue("PASSWORD", "bench");
    return project;
}

// The three tables in the project's database.
inline void CreateTables(fw::TFWProject& project) {
    auto conn = fw::CreateDBConnection("oracle");
    conn->SetDBID("oracle9");
    conn->Params.Assign(*project.DBParams);
    conn->Connect();
    conn->ExecuteSQL(Schema);
    conn->ExecuteSQL(Schema2);
    conn->ExecuteSQL(Schema3);
    conn->Disconnect();
}

// A random source with a fixed seed that Randomize keeps, so that runs can be compared byte for byte.
class SeededRandom : public fw::TRandomSource {
public:
    int64_t Below(int64_t n) override { return random_.Below(n); }

private:
    fw::TDefaultRandom random_{7};
};

} // namespace fwbench
