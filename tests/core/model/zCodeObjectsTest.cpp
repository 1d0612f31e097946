/*
 * Covers views, procedures, rules and triggers: their kinds and XML tags, name checks, comment
 * access and the rule type. Names are tested along two paths: CheckPropertyValue throws for a
 * proposed value, while Validate reports on the stored one through a callback. The two do not
 * apply the same rules, so a duplicate view name is refused by the first and passes the second.
 */
#include "core/definitions/zERDTypes.h"
#include "core/model/zEntity.h"
#include "core/model/zProcedure.h"
#include "core/model/zTrigger.h"
#include "core/model/zView.h"
#include "platform/rtl/rtlStrings.h"
#include "support/fakeSchemaRoot.h"

#include "support/messageCollector.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace fw;
using fwtest::ErrorOf;
using fwtest::Collector;
using fwtest::FakeDictionary;

namespace {

// Sets name and ID by hand before the object joins the dictionary. No name check runs, which lets
// the tests create duplicate or empty names; the caller must choose an ID that is still free.
template <class T>
T* AddObject(FakeDictionary& dict, const std::string& name, int32_t id) {
    auto* obj = new T(&dict);
    obj->Name = name;
    obj->ID = id;
    dict.Add(obj);
    return obj;
}

} // namespace

TEST(CodeObjects, KindsAndTags) {
    FakeDictionary dict;
    struct Case {
        TVORDatabaseObject* obj;
        uint8_t kind;
        const char* tag;
    } cases[] = {
        {AddObject<TVORView>(dict, "V", 2), okView, "\r\n<VIEW>"},
        {AddObject<TVORProcedure>(dict, "P", 3), okProcedure, "\r\n<PROCEDURE>"},
        {AddObject<TVORRule>(dict, "R", 4), okRule, "\r\n<RULE>"},
        {new TVORTrigger(dict.AddTable("T", 5)), okTrigger, "\r\n<TRIGGER>"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.obj->ObjectKind, c.kind);
        EXPECT_EQ(c.obj->SaveElement("").substr(0, std::string(c.tag).size()), c.tag);
    }
    // The trigger was given its table as owner but was never added to it, so the test deletes it.
    // The other three were handed to the dictionary.
    delete cases[3].obj;
}

TEST(CodeObjects, NameChecks) {
    FakeDictionary dict;
    dict.Settings.MaxViewNameLength = 6;
    TVORView* v1 = AddObject<TVORView>(dict, "SAME", 2);
    AddObject<TVORView>(dict, "SAME", 3);
    dict.AddTable("ORDERS", 4);
    Collector views;
    v1->Validate(0, views.Callback());
    EXPECT_TRUE(views.texts.empty()); // no uniqueness in validation
    // Views share their names with tables, and case is ignored, so "orders" collides with ORDERS.
    EXPECT_EQ(ErrorOf([&] { v1->CheckPropertyValue("ObjectName", "orders"); }),
              "View name \"orders\" is not unique.");
    EXPECT_EQ(ErrorOf([&] { v1->CheckPropertyValue("ObjectName", "LONGNAME"); }),
              "View name \"LONGNAME\" is too long. Max length is 6.");
    // The qualified name SCHEMA1.SAME has 12 characters, but only the 4 of SAME count against the
    // limit of 6.
    v1->SchemaName = "SCHEMA1";
    Collector qualified;
    v1->Validate(0, qualified.Callback());
    EXPECT_TRUE(qualified.texts.empty()); // the limit applies to the name after the qualifier

    TVORProcedure* p1 = AddObject<TVORProcedure>(dict, "P", 5);
    AddObject<TVORProcedure>(dict, "P", 6);
    // Procedures may share a name, unlike views. A name of one space still counts as empty.
    EXPECT_EQ(ErrorOf([&] { p1->CheckPropertyValue("ObjectName", "P"); }), "(no error)");
    EXPECT_EQ(ErrorOf([&] { p1->CheckPropertyValue("ObjectName", " "); }),
              "Procedure name may not be empty.");
    TVORRule* rule = AddObject<TVORRule>(dict, "", 7);
    Collector rules;
    rule->Validate(0, rules.Callback());
    EXPECT_EQ(rules.texts, std::vector<std::string>{"3 Rule name may not be empty."});

    TVOREntity* table = dict.AddTable("T", 8);
    auto* t1 = static_cast<TVORTrigger*>(table->AddChild(ClassOf<TVORTrigger>(), true));
    auto* t2 = static_cast<TVORTrigger*>(table->AddChild(ClassOf<TVORTrigger>(), true));
    // The generated name of the first trigger is Trg_T1, and the comparison ignores case.
    EXPECT_EQ(ErrorOf([&] { t2->CheckPropertyValue("ObjectName", "trg_t1"); }),
              "Trigger name \"trg_t1\" is not unique.");
    // Direct assignment skips the check above, so the duplicate reaches Validate.
    t2->Name = t1->Name;
    // Code made up only of spaces, tabs and line breaks counts as no code.
    t2->Code = " \r\n\t";
    Collector triggers;
    t2->Validate(0, triggers.Callback());
    EXPECT_EQ(triggers.texts, (std::vector<std::string>{"3 Trigger name \"Trg_T1\" is not unique.",
                                                        "3 Trigger contains no code."}));
    TStringList row;
    row.Add("old");
    t1->FillListRow(row);
    // The row is cleared before it is filled, so "old" is gone.
    EXPECT_EQ(row.Items(), std::vector<std::string>{"Trg_T1"});
}

TEST(CodeObjects, CommentAccessAndRuleType) {
    FakeDictionary dict;
    dict.Settings.RuleTypes.Clear();
    dict.Settings.RuleTypes.Add("");
    dict.Settings.RuleTypes.Add("INSERT");
    TVORView* view = AddObject<TVORView>(dict, "V", 2);
    TVORProcedure* proc = AddObject<TVORProcedure>(dict, "P", 3);
    TVORRule* rule = AddObject<TVORRule>(dict, "R", 4);
    // A new rule takes the first entry of RuleTypes, here the empty one. Once that entry is
    // deleted below, the next rule starts as INSERT.
    EXPECT_EQ(rule->RuleType, "");
    EXPECT_EQ(view->GetPropertyAccess("Comment"), paHidden);
    EXPECT_EQ(proc->GetPropertyAccess("Comment"), paHidden);
    EXPECT_EQ(rule->GetPropertyAccess("Comment"), paEditable);
    dict.Settings.EnableViewComments = true;
    dict.Settings.EnableProcedureComments = true;
    EXPECT_EQ(view->GetPropertyAccess("Comment"), paEditable);
    EXPECT_EQ(proc->GetPropertyAccess("Comment"), paEditable);

    dict.Settings.RuleTypes.Delete(0);
    TVORRule typed(&dict);
    EXPECT_EQ(typed.RuleType, "INSERT");
    // The type is free text and need not be in RuleTypes; the ampersand also checks escaping.
    typed.SetPropertyValue("RuleType", "UPDATE & more");
    typed.Code = "DO INSTEAD";
    EXPECT_EQ(typed.GetPropertyValue("ruletype"), "UPDATE & more");
    const std::string text = typed.SaveContent();
    EXPECT_NE(text.find("\r\n<CODE>DO INSTEAD</CODE>\r\n<RULETYPE>UPDATE &amp; more</RULETYPE>"),
              std::string::npos);
    TVORRule back(nullptr);
    back.LoadContent(text);
    EXPECT_EQ(back.RuleType, "UPDATE & more");
    back.LoadContent("\r\n<NAME>X</NAME>");
    // A missing RULETYPE element empties the field; the value from the earlier load does not
    // survive.
    EXPECT_EQ(back.RuleType, "");
    TVORRule copy(nullptr);
    copy.AssignFrom(&typed);
    EXPECT_EQ(copy.SaveContent(), text);
}
