// A project's tables read again from the emulated Oracle server.
#include "generator/project/zFWProject.h"

#include "core/model/zAttribute.h"
#include "core/model/zEntity.h"
#include "core/model/zTrigger.h"
#include "db/support/oracleEmulation.h"
#include "db/zDBScript.h"
#include "generator/project/zFWGeneratorSettings.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

using namespace fw;
using namespace fwtest;

namespace {

struct RefreshedProject {
    EmulatedOracle db{{{"SCOTT", "tiger"}}};
    std::unique_ptr<TDBConnection> sql = EmulatedOracle::Connect("scott", "tiger");
    TFWProject project;
    std::vector<std::string> progress;

    RefreshedProject() {
        EmulatedOracle::LogOnParams(*project.DBParams, "scott", "tiger");
        project.DBParams->SetValue("DBID", "oracle9");
        project.DataDictionary->SetDBID("oracle9");
        project.OnObjectProgress = [this](TVORBaseProject* sender, const std::string& name) {
            EXPECT_EQ(sender, &project);
            progress.push_back(name);
        };
    }
    void Run(const std::string& script) { RunSQLScript(sql.get(), script); }
    TVOREntity* Table(const std::string& name) {
        TVORNamedObjectsList tables;
        project.DataDictionary->GetEntities(tables);
        for (TVORNamedObject* t : tables)
            if (t->GetName() == name) return static_cast<TVOREntity*>(t);
        return nullptr;
    }
    TFWAttributeGenerator* Gen(const std::string& table, const std::string& column) {
        TVOREntity* t = Table(table);
        TVORAttribute* c = t ? static_cast<TVORAttribute*>(t->Attributes.FindByName(column)) : nullptr;
        return c ? dynamic_cast<TFWAttributeGenerator*>(c->Data) : nullptr;
    }
    bool HasGeneratorFor(const std::string& column) const {
        for (TVORNamedObject* g : project.AttributeGenerators)
            if (static_cast<TFWAttributeGenerator*>(g)->AttributeName == column) return true;
        return false;
    }
};

} // namespace

// The second refresh after the database changed: tables kept keep their project settings and the
// generators of columns that remain; vanished tables and columns leave with their generators; new
// tables arrive hidden, new columns with defaults (a foreign key from its parent); the filters apply.
TEST(ProjectRefresh, FollowsTheDatabaseAndKeepsWhatThePersonChose) {
    RefreshedProject r;
    r.Run("CREATE TABLE CUSTOMERS (ID NUMBER(10) PRIMARY KEY, NAME VARCHAR2(20), OLDCOL NUMBER(5));\r\n"
          "CREATE TABLE GONE (X NUMBER(5));\r\n");
    r.project.RefreshFromDatabase();
    ASSERT_NE(r.Table("CUSTOMERS"), nullptr);
    ASSERT_NE(r.Table("GONE"), nullptr);
    EXPECT_FALSE(TFWProject::IsVisible(r.Table("CUSTOMERS")));
    TVORNamedObjectsList all;
    r.project.DataDictionary->GetEntities(all);
    r.project.IncludeTables(all);
    r.Table("CUSTOMERS")->ExtendedProperties.SetValue("ep_RowsToGenerate", "7");
    r.project.SetFillMethodByName(r.Gen("CUSTOMERS", "NAME"), "Value from list");
    r.Gen("CUSTOMERS", "NAME")->PickListItems = "ann\r\nbob";
    ASSERT_TRUE(r.HasGeneratorFor("OLDCOL"));

    r.Run("DROP TABLE GONE;\r\n"
          "DROP TABLE CUSTOMERS;\r\n"
          "CREATE TABLE CUSTOMERS (ID NUMBER(10) PRIMARY KEY, NAME VARCHAR2(20), EMAIL VARCHAR2(40));\r\n"
          "CREATE TABLE ORDERS (ID NUMBER(10) NOT NULL, CUSTOMER_ID NUMBER(10) REFERENCES CUSTOMERS (ID), "
          "CONSTRAINT ORDERS_PK PRIMARY KEY (ID, CUSTOMER_ID));\r\n"
          "CREATE TABLE TEMP_LOAD (X NUMBER(5));\r\n"
          "CREATE OR REPLACE TRIGGER ORD_TRG\r\nBEFORE INSERT ON ORDERS FOR EACH ROW\r\nBEGIN\r\n"
          "  NULL;\r\nEND;\r\n/\r\n");
    r.project.DBParams->SetValue("EXCLUDEFILTER", "SCOTT.TEMP*");
    r.progress.clear();
    r.project.RefreshFromDatabase();

    EXPECT_EQ(r.Table("GONE"), nullptr);
    EXPECT_EQ(r.Table("TEMP_LOAD"), nullptr);
    TVOREntity* customers = r.Table("CUSTOMERS");
    TVOREntity* orders = r.Table("ORDERS");
    ASSERT_NE(customers, nullptr);
    ASSERT_NE(orders, nullptr);
    EXPECT_TRUE(TFWProject::IsVisible(customers));
    EXPECT_TRUE(TFWProject::IsGenerated(customers));
    EXPECT_EQ(customers->ExtendedProperties.GetValue("ep_RowsToGenerate"), "7");
    EXPECT_FALSE(TFWProject::IsVisible(orders));
    EXPECT_EQ(orders->ExtendedProperties.GetValue("ep_RowsToGenerate"), "");
    EXPECT_NE(std::find(r.progress.begin(), r.progress.end(), "ORDERS"), r.progress.end());
    EXPECT_NE(std::find(r.progress.begin(), r.progress.end(), "CUSTOMERS"), r.progress.end());

    EXPECT_EQ(r.Gen("CUSTOMERS", "NAME")->FillType, fillValueFromList);
    EXPECT_EQ(r.Gen("CUSTOMERS", "NAME")->PickListItems, "ann\r\nbob");
    EXPECT_FALSE(r.HasGeneratorFor("OLDCOL"));
    EXPECT_FALSE(r.HasGeneratorFor("X"));
    ASSERT_NE(r.Gen("CUSTOMERS", "EMAIL"), nullptr);
    EXPECT_EQ(r.Gen("CUSTOMERS", "EMAIL")->FillType, fillRandomText);
    EXPECT_TRUE(r.Gen("CUSTOMERS", "ID")->SingleUnique);
    // A foreign key inside the primary key repeats each parent value once; read with its
    // relationship and trigger.
    TFWAttributeGenerator* parent = r.Gen("ORDERS", "CUSTOMER_ID");
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(parent->FillType, fillParentField);
    EXPECT_EQ(parent->ParentColumn, "SCOTT.CUSTOMERS.ID");
    EXPECT_EQ(parent->UseSameValueFrom, 1);
    EXPECT_EQ(parent->UseSameValueTo, 1);
    EXPECT_FALSE(r.Gen("ORDERS", "ID")->SingleUnique);
    EXPECT_NE(orders->Triggers.FindByName("ORD_TRG"), nullptr);
}

TEST(ProjectRefresh, AFailedReadLeavesTheProjectAsItWas) {
    RefreshedProject r;
    r.Run("CREATE TABLE CUSTOMERS (ID NUMBER(10) PRIMARY KEY, NAME VARCHAR2(20));\r\n");
    r.project.RefreshFromDatabase();
    const std::string before = r.project.DataDictionary->SaveElement();
    const int generators = r.project.AttributeGenerators.Count();
    r.Run("CREATE TABLE ORDERS (ID NUMBER(10));\r\n");
    r.project.DBParams->SetValue("PASSWORD", "wrong");
    EXPECT_THROW(r.project.RefreshFromDatabase(), std::exception);
    EXPECT_EQ(r.project.DataDictionary->SaveElement(), before);
    EXPECT_EQ(r.project.AttributeGenerators.Count(), generators);
    EXPECT_NE(r.Gen("CUSTOMERS", "NAME"), nullptr);
}

// A project read from the database and saved loads again as it was saved: its relationships already
// match the keys of their tables, so loading changes nothing and the project is not modified.
TEST(ProjectRefresh, ASavedProjectLoadsAsItWasSaved) {
    RefreshedProject r;
    r.Run("CREATE TABLE ORDERS (ORDER_ID NUMBER(10) PRIMARY KEY, NOTE VARCHAR2(20));\r\n"
          "CREATE TABLE LINES (ORDER_ID NUMBER(10) NOT NULL REFERENCES ORDERS (ORDER_ID), "
          "LINE_NO NUMBER(5) NOT NULL, PRIMARY KEY (ORDER_ID, LINE_NO));\r\n"
          "CREATE TABLE NOTES (ID NUMBER(10) PRIMARY KEY, ORDER_ID NUMBER(10) REFERENCES ORDERS (ORDER_ID));\r\n"
          "CREATE TABLE TAGS (ID NUMBER(10) PRIMARY KEY, ORDER_ID NUMBER(10) NOT NULL REFERENCES ORDERS (ORDER_ID));\r\n");
    r.project.RefreshFromDatabase();
    TVORNamedObjectsList all;
    r.project.DataDictionary->GetEntities(all);
    r.project.IncludeTables(all);
    const std::string file = fwtest::MakeTempDir("saved") + "saved.fwp";
    r.project.SetFileName(file);
    ASSERT_TRUE(r.project.SaveToFile()) << r.project.SaveError;
    const std::string saved = r.project.BuildFileText();

    TFWProject loaded;
    loaded.LoadFromFile(file);
    EXPECT_TRUE(loaded.LoadAdjustments.empty()) << loaded.LoadAdjustments.front();
    EXPECT_FALSE(loaded.IsModified());
    EXPECT_EQ(loaded.BuildFileText(), saved);
}
