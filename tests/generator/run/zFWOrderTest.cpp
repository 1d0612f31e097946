// The order of the tables and of validation's messages on the fixture projects, as the system has
// always given them: the tables by ID, the run's order, the order shown, and every message of the
// validation for a run into a SQL file with its level and object.
#include "core/model/zDataDictionary.h"
#include "core/model/zEntity.h"
#include "core/text/zGlobals.h"
#include "core/text/zMiscUtils.h"
#include "db/support/oracleEmulation.h"
#include "generator/project/zFWProject.h"
#include "generator/run/zFWRowFiller.h"
#include "generator/zFWGlobals.h"
#include "platform/rtl/rtlFiles.h"
#include "platform/rtl/rtlStrings.h"
#include "runTestSupport.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace fw;

namespace {

std::string Names(const TVORNamedObjectsList& list) {
    std::string text;
    for (TVORNamedObject* obj : list)
        text += obj->GetName() + "|";
    return text;
}

// The orders of the project and the messages of its validation, one item a line.
std::string Orders(TFWProject& project) {
    std::string text;
    TVORNamedObjectsList list;
    project.DataDictionary->GetEntities(list);
    text += "tables: " + Names(list) + "\n";
    TVORNamedObjectsList run;
    project.GetGenerationOrder(run);
    text += "run: " + Names(run) + "\n";
    list.Clear();
    project.GetVisibleTablesInProcessingOrder(list);
    text += "shown: " + Names(list) + "\n";
    // (a message naming the program's own folders depends on what the build put there: left out)
    project.OnLog = [&text](TFWProject*, uint8_t level, const std::string& message, TVORNamedObject* obj) {
        if (message.find(GetAppFolder()) != std::string::npos) return;
        text += IntToStr(level) + ":" + (obj ? obj->GetName() : std::string("-")) + ":" +
                StringReplace(message, fwtest::Fixture(""), "<fixtures>/", rfReplaceAll) + "\n";
    };
    try {
        project.ValidateTables(run, RunModeSQLFile);
    } catch (const std::exception& e) {
        text += std::string("raised: ") + e.what() + "\n";
    }
    project.OnLog = nullptr;
    return text;
}

// A project made in code whose names and links give the orders something to decide: tables whose
// names differ in case only, a table before its parent in ID order, a diamond, a cycle, a table not
// filled, sources named by name and by qualified name, and one that is missing.
void Tangle(fwtest::RunProject& p) {
    using fwtest::RunProject;
    TVOREntity* child = p.Table("Child", 3);
    TVOREntity* upper = p.Table("PARENT", 2);
    TVOREntity* lower = p.Table("parent", 2);
    TVOREntity* left = p.Table("LEFT", 1);
    TVOREntity* right = p.Table("RIGHT", 1);
    TVOREntity* top = p.Table("TOP", 1);
    TVOREntity* cycleA = p.Table("CYCLE_A", 1);
    TVOREntity* cycleB = p.Table("CYCLE_B", 1);
    TVOREntity* idle = p.Table("IDLE", 1);
    idle->ExtendedProperties.SetValue("ep_GenerateTestData", "No");
    lower->SchemaName = "S";
    const auto key = [&p](TVOREntity* t) {
        TVORAttribute* id = p.Column(t, "ID", "NUMBER", "10");
        id->SetPrimaryKey(true);
        return id;
    };
    TVORAttribute* childID = key(child);
    TVORAttribute* upperID = key(upper);
    TVORAttribute* lowerID = key(lower);
    TVORAttribute* leftID = key(left);
    TVORAttribute* rightID = key(right);
    TVORAttribute* topID = key(top);
    TVORAttribute* aID = key(cycleA);
    TVORAttribute* bID = key(cycleB);
    key(idle);
    TVORAttribute* childUpper = p.Column(child, "UPPER_ID", "NUMBER", "10");
    TVORAttribute* childLower = p.Column(child, "LOWER_ID", "NUMBER", "10");
    TVORAttribute* childText = p.Column(child, "TEXT", "VARCHAR2", "20");
    TVORAttribute* childMissing = p.Column(child, "MISSING", "VARCHAR2", "20");
    TVORAttribute* leftTop = p.Column(left, "TOP_ID", "NUMBER", "10");
    TVORAttribute* rightTop = p.Column(right, "TOP_ID", "NUMBER", "10");
    TVORAttribute* upperLeft = p.Column(upper, "LEFT_ID", "NUMBER", "10");
    TVORAttribute* upperRight = p.Column(upper, "RIGHT_ID", "NUMBER", "10");
    TVORAttribute* aB = p.Column(cycleA, "B_ID", "NUMBER", "10");
    TVORAttribute* bA = p.Column(cycleB, "A_ID", "NUMBER", "10");
    p.ForeignKey(upperID, childUpper);
    p.ForeignKey(lowerID, childLower);
    p.ForeignKey(topID, leftTop);
    p.ForeignKey(topID, rightTop);
    p.ForeignKey(leftID, upperLeft);
    p.ForeignKey(rightID, upperRight);
    p.ForeignKey(bID, aB);
    p.ForeignKey(aID, bA);
    p.Link();
    for (TVORAttribute* id : {childID, upperID, lowerID, leftID, rightID, topID, aID, bID})
        RunProject::Sequence(id, 1);
    RunProject::Parent(childUpper, "PARENT.ID");
    RunProject::Parent(childLower, "S.parent.ID");
    RunProject::Parent(leftTop, "TOP.ID");
    RunProject::Parent(rightTop, "top.ID");
    RunProject::Parent(upperLeft, "LEFT.ID");
    RunProject::Parent(upperRight, "RIGHT.ID");
    RunProject::Parent(aB, "CYCLE_B.ID");
    RunProject::Parent(bA, "CYCLE_A.ID");
    auto* text = RunProject::Gen(childText);
    text->FillType = fillValueFromTable;
    text->DBTable = "parent";
    text->DBTableColumn = "ID";
    auto* missing = RunProject::Gen(childMissing);
    missing->FillType = fillValueFromTable;
    missing->DBTable = "NOSUCH";
    missing->DBTableColumn = "ID";
}

} // namespace

TEST(Orders, OfTheFixtureProjectsAreKept) {
    InitProductGlobals();
    fwtest::EmulatedOracle db{{{"SAMPLE", "sample"}}};
    const std::string samples = fwtest::Fixture("../../samples/");
    const struct {
        const char* file;
        const char* definitions;
        const char* expected;
    } cases[] = {
        {"sample-shop.fwp", "",
         "tables: CUSTOMERS|ORDERS|ORDER_LINES|PRODUCTS|\n"
         "run: CUSTOMERS|PRODUCTS|ORDERS|ORDER_LINES|\n"
         "shown: CUSTOMERS|PRODUCTS|ORDERS|ORDER_LINES|\n"
         "3:LAST_NAME:External file \"<fixtures>/../../samples/lastnames.txt\" does not exist.\n"},
        {"project/everyfilltype.fwp", "project/definitions/",
         "tables: OWNERS|ITEMS|\n"
         "run: ITEMS|OWNERS|\n"
         "shown: ITEMS|OWNERS|\n"
         "raised: Invalid database driver. Database driver \"dbisam\" not found.\n"},
    };
    for (const auto& c : cases) {
        SetDefinitionsFolder(*c.definitions ? fwtest::Fixture(c.definitions) : std::string());
        TFWProject project;
        project.LoadFromFile(*c.definitions ? fwtest::Fixture(c.file) : samples + c.file);
        fwtest::EmulatedOracle::LogOnParams(*project.DBParams, "sample", "sample");
        EXPECT_EQ(c.expected, Orders(project)) << c.file;
    }
    SetDefinitionsFolder(std::string());
}

TEST(Orders, OfAProjectOfAmbiguousNamesAndLinksAreKept) {
    fwtest::EmulatedOracle db{{{"SCOTT", "tiger"}}};
    fwtest::RunProject p;
    Tangle(p);
    fwtest::EmulatedOracle::LogOnParams(*p.project->DBParams, "scott", "tiger");
    p.project->OutputFileName = fwtest::MakeTempDir("orders") + "out.sql";
    EXPECT_EQ("tables: Child|PARENT|parent|LEFT|RIGHT|TOP|CYCLE_A|CYCLE_B|IDLE|\n"
              "run: parent|TOP|LEFT|RIGHT|PARENT|Child|CYCLE_A|CYCLE_B|\n"
              "shown: parent|TOP|IDLE|LEFT|RIGHT|PARENT|Child|CYCLE_A|CYCLE_B|\n"
              "3:TEXT:Data type of source (NUMBER) and target (VARCHAR2) column do not match.\n"
              "3:MISSING:Invalid table \"NOSUCH\". Table not found.\n",
              Orders(*p.project));
}
