/*
 * Exercises schema objects and their lists through name validation, name spellings, string-keyed
 * properties, XML text, copying and list-wide searches. Checks that report findings are handed a
 * Collector callback, which records the messages so a test can compare level, wording and order.
 * With a null callback the same checks raise the first finding instead, and ErrorOf captures its
 * text. Many results depend on the owner: a FakeDictionary supplies settings, reserved words and
 * the list that uniqueness and position refer to, while objects built with a null owner show the
 * behaviour without one.
 */
#include "core/model/zDatabaseObject.h"

#include "core/definitions/zERDTypes.h"
#include "platform/rtl/rtlStrings.h"
#include "support/fakeSchemaRoot.h"

#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace fw;
using fwtest::ErrorOf;
using fwtest::FakeDictionary;

namespace {

struct Message {
    TVORNamedObject* obj;
    uint8_t level;
    std::string text;
};

struct Collector {
    std::vector<Message> messages;
    // The lambda holds a pointer to this Collector, so the Collector must stay in place and
    // outlive every use of the callback. The callback's first object argument is dropped; only the
    // last one is stored.
    TVORMessageEvent Callback() {
        return [this](TVORNamedObject*, uint8_t level, const std::string& text, TVORNamedObject* obj) {
            messages.push_back({obj, level, text});
        };
    }
    // Puts the level in front of the text, as in "3 Entity name may not be empty.", so one vector
    // comparison checks severity, wording, count and order together.
    std::vector<std::string> Texts() const {
        std::vector<std::string> r;
        for (const auto& m : messages)
            r.push_back(IntToStr(m.level) + " " + m.text);
        return r;
    }
};

// A schema object with only the database-object behaviour, of the table kind (tag "ENT").
class PlainObject : public TVORDatabaseObject {
public:
    explicit PlainObject(TObject* owner) : TVORDatabaseObject(owner) { ObjectKind = okEntity; }
};

// Passing the dictionary as owner does not replace the Add call, which puts the object in the
// list. The order of these calls sets the index that "Pos" later reads.
PlainObject* AddPlain(FakeDictionary& dict, const std::string& name, int32_t id) {
    auto* obj = new PlainObject(&dict);
    obj->Name = name;
    obj->ID = id;
    dict.Add(obj);
    return obj;
}

} // namespace

TEST(DatabaseObject, NameChecks) {
    FakeDictionary dict;
    dict.Settings.ReservedWords.Add("order");
    PlainObject* table = AddPlain(dict, "ORDER", 2);
    AddPlain(dict, "Dup", 3);

    // Each row changes one condition. Blanks alone count as empty, and a reserved word is found
    // inside a longer name and in either case. The length limit applies to the part after the dot:
    // CUSTOMER has 8 characters and passes a limit of 8, CUSTOMERS has 9 and fails. A limit of -1
    // turns the check off, but 0 is a real limit that even "X" exceeds.
    struct Case {
        const char* name;
        bool skipUniqueness;
        bool allowEmpty;
        int maxLength;
        std::vector<std::string> want;
    } cases[] = {
        {"ORDER", true, false, 30, {"3 Entity name \"ORDER\" contains a reserved word."}},
        {"", true, true, 30, {}},
        {"ORDER LINES", true, false, 30, {"3 Entity name \"ORDER LINES\" contains a reserved word."}},
        {"  ", true, false, 30, {"3 Entity name may not be empty."}},
        {"", true, false, 30, {"3 Entity name may not be empty."}},
        {"dup", false, false, 30, {"3 Entity name \"dup\" is not unique."}},
        {"dup", true, false, 30, {}},
        {"SALES.CUSTOMER", true, false, 8, {}},
        {"SALES.CUSTOMERS",
         true,
         false,
         8,
         {"3 Entity name \"SALES.CUSTOMERS\" is too long. Max length is 8."}},
        {"LONGNAME", true, false, -1, {}},
        {"X", true, false, 0, {"3 Entity name \"X\" is too long. Max length is 0."}},
    };
    for (const auto& c : cases) {
        Collector got;
        // The name checked is the argument, not the table's own name; the table only serves as the
        // object that the messages point to.
        table->ValidateObjectName(c.name, "Entity name", c.skipUniqueness, c.allowEmpty, got.Callback(),
                                  c.maxLength, &dict);
        EXPECT_EQ(got.Texts(), c.want) << c.name;
        for (const auto& m : got.messages)
            EXPECT_EQ(m.obj, table);
    }

    // Without a callback the first finding raises.
    EXPECT_EQ(ErrorOf([&] { table->ValidateObjectName("", "Index name", true, false, nullptr, 5, nullptr); }),
              "Index name may not be empty.");

    // Validate adds the warning on the object's own name.
    Collector got;
    // A reserved word in the object's own name has level 2 and leaves the result true, whereas
    // ValidateObjectName reports the same word with level 3.
    EXPECT_TRUE(table->Validate(0, got.Callback()));
    EXPECT_EQ(got.Texts(), (std::vector<std::string>{"2 Name \"ORDER\" contains a reserved word."}));

    // Outside a dictionary the reserved-word checks are skipped.
    PlainObject loose(nullptr);
    loose.Name = "ORDER";
    Collector none;
    // Uniqueness is requested here, but with a null list there is nothing to compare the name
    // with, so no message comes.
    loose.ValidateObjectName("ORDER", "Entity name", false, false, none.Callback(), 30, nullptr);
    loose.Validate(0, none.Callback());
    EXPECT_TRUE(none.messages.empty());
}

TEST(DatabaseObject, QualifiedNameChecks) {
    FakeDictionary dict;
    TVOREntity* a = dict.AddTable("ORDERS", 2);
    a->SchemaName = "SALES";
    TVOREntity* b = dict.AddTable("orders", 3);
    b->SchemaName = "sales";
    TVOREntity* c = dict.AddTable("ORDERS", 4);

    Collector got;
    // Schema and name are compared together without regard to case, so "sales.orders" collides
    // with a's "SALES.ORDERS" but not with c, which has no schema. The message keeps the spelling
    // that was passed in.
    b->ValidateQualifiedObjectName(b->GetNonQuotedQualifiedName(), "Entity name", false, false,
                                   got.Callback(), 30, &dict);
    EXPECT_EQ(got.Texts(), (std::vector<std::string>{"3 Entity name \"sales.orders\" is not unique."}));
    // The second argument is the object left out of the search. Leaving out c finds no other plain
    // ORDERS; passing null lets c itself count as a match.
    EXPECT_TRUE(dict.IsQualifiedNameUnique("ORDERS", c)); // only c has the plain name
    EXPECT_FALSE(dict.IsQualifiedNameUnique("ORDERS", nullptr));
    EXPECT_EQ(dict.FindByQualifiedName("\"SALES\".\"ORDERS\""), a);
    // Brackets and quotes are ignored in the search. A name without a schema matches only an
    // object without one, so the result is c although a comes first in the list.
    EXPECT_EQ(dict.FindByQualifiedName("[orders]"), c);
    EXPECT_EQ(dict.FindByQualifiedName("x.ORDERS"), nullptr);
}

TEST(DatabaseObject, NameForms) {
    FakeDictionary dict;
    TVOREntity* t = dict.AddTable("Order Lines", 2);
    t->SchemaName = "SALES";
    EXPECT_EQ(t->GetQualifiedName(), "SALES.Order Lines");
    // Schema and name are quoted separately, so the dot stays outside the quotes. The DML form
    // does the same with brackets.
    EXPECT_EQ(t->GetQuotedQualifiedName(), "\"SALES\".\"Order Lines\"");
    EXPECT_EQ(t->GetQuotedSimpleName(), "\"Order Lines\"");
    EXPECT_EQ(t->GetDMLQuotedQualifiedName(), "[SALES].[Order Lines]");
    // The quotes are now part of the stored name, and the non-quoted forms have to strip them.
    t->Name = "\"Order Lines\"";
    EXPECT_EQ(t->GetNonQuotedSimpleName(), "Order Lines");
    EXPECT_EQ(t->GetNonQuotedQualifiedName(), "SALES.Order Lines");
    EXPECT_EQ(t->GetDMLNonQuotedQualifiedName(), "SALES.Order Lines");

    // Without a dictionary the quoted forms are the plain names.
    TVOREntity loose(nullptr);
    loose.Name = "T";
    EXPECT_EQ(loose.GetQuotedQualifiedName(), "T");
    EXPECT_EQ(loose.GetDatabaseSettings(), nullptr);
    EXPECT_EQ(loose.GetDataTypeList(), nullptr);
    EXPECT_EQ(loose.GetSchemaRoot(), nullptr);
    EXPECT_EQ(t->GetSchemaRoot(), static_cast<TVORSchemaRoot*>(&dict));
}

TEST(DatabaseObject, Properties) {
    FakeDictionary dict;
    for (int i = 0; i < 5; ++i)
        AddPlain(dict, "T" + IntToStr(i), 2 + i);
    TVORDatabaseObject* t = static_cast<TVORDatabaseObject*>(dict[2]);

    EXPECT_EQ(t->GetPropertyValue("Pos"), "2");
    // Setting "Pos" moves the object within its list and clamps the target: with five objects 99
    // becomes index 4, and -3 becomes index 0. The property name is matched in any case.
    t->SetPropertyValue("Pos", "99");
    EXPECT_EQ(dict.IndexOf(t), 4);
    t->SetPropertyValue("pos", "-3");
    EXPECT_EQ(dict.IndexOf(t), 0);
    t->SetPropertyValue("Pos", "1");
    EXPECT_EQ(dict.IndexOf(t), 1);

    EXPECT_EQ(t->GetPropertyValue("PhysObjectDesc"), "table");
    EXPECT_EQ(t->GetPropertyValue("OwnerName"), ""); // the dictionary is no schema object
    t->SetPropertyValue("SchemaName", "S");
    t->SetPropertyValue("Comment", "c");
    t->SetPropertyValue("Note", "n");
    EXPECT_EQ(t->GetPropertyValue("SCHEMANAME"), "S");
    EXPECT_EQ(t->GetPropertyValue("Comment"), "c");
    EXPECT_EQ(t->GetPropertyValue("Note"), "n");
    // The name of a getter also works as a property name, here joining the schema "S" set above
    // with the name "T2".
    EXPECT_EQ(t->GetPropertyValue("GetNonQuotedQualifiedName"), "S.T2");
    EXPECT_EQ(t->GetPropertyValue("ObjectName"), "T2"); // the base names still answer

    // Access follows the dictionary's current settings, so the same property turns from hidden to
    // editable once schemas are enabled.
    EXPECT_EQ(t->GetPropertyAccess("SchemaName"), paHidden);
    dict.Settings.EnableSchemas = true;
    EXPECT_EQ(t->GetPropertyAccess("SchemaName"), paEditable);
    EXPECT_EQ(t->GetPropertyAccess("Comment"), paEditable);

    // A child object names its owner; outside a list its position is "0".
    TVORDatabaseObject child(t);
    EXPECT_EQ(child.GetPropertyValue("OwnerName"), "T2");
    EXPECT_EQ(child.GetPropertyValue("Pos"), "0");
    // No ObjectKind was set on the child, so its description is the first entry of the name table.
    EXPECT_EQ(child.GetPropertyValue("PhysObjectDesc"), ObjectKindLowerNames[0]);

    TVORCodeObject code(&dict);
    code.SetPropertyValue("Code", "SELECT 1");
    EXPECT_EQ(code.GetPropertyValue("code"), "SELECT 1");
    EXPECT_EQ(code.GetPropertyAccess("Comment"), paHidden);
    EXPECT_EQ(code.GetPropertyAccess("Code"), paEditable);
}

TEST(DatabaseObjectXML, Layout) {
    PlainObject t(nullptr);
    t.Name = "Orders";
    t.ID = 2;
    // An empty tag argument selects the tag of the object's kind; a given one replaces it. Every
    // element starts with a line break and none follows the last. Empty schema, comment and note
    // are still written, but an empty DateModified leaves its element out.
    EXPECT_EQ(t.SaveElement(""), "\r\n<ENT>\r\n<NAME>Orders</NAME>\r\n<ID>2</ID>\r\n<POSNR>0</POSNR>"
                                 "\r\n<SCHEMA></SCHEMA>\r\n<DESC></DESC>\r\n<NOTE></NOTE>\r\n</ENT>");
    EXPECT_EQ(t.SaveElement("X").substr(0, 5), "\r\n<X>");

    t.SchemaName = "S&P";
    t.Comment = "c";
    t.Note = "n";
    t.DateModified = "2024-01-31 10:00:00";
    const std::string text = t.SaveContent();
    EXPECT_NE(text.find("\r\n<SCHEMA>S&amp;P</SCHEMA>\r\n<DESC>c</DESC>\r\n<NOTE>n</NOTE>"
                        "\r\n<DATEMOD>2024-01-31 10:00:00</DATEMOD>"),
              std::string::npos);

    PlainObject u(nullptr);
    // The old value proves that loading overwrites the field, and further down that a missing
    // element clears it rather than keeping what was there.
    u.DateModified = "old";
    EXPECT_TRUE(u.LoadContent(text));
    EXPECT_EQ(u.SchemaName, "S&P");
    EXPECT_EQ(u.Comment, "c");
    EXPECT_EQ(u.Note, "n");
    EXPECT_EQ(u.DateModified, "2024-01-31 10:00:00");
    EXPECT_EQ(u.SaveContent(), text);
    u.LoadContent("<NAME>x</NAME>");
    EXPECT_EQ(u.DateModified, "");
    EXPECT_EQ(u.SchemaName, "");
}

TEST(DatabaseObjectXML, CodeObject) {
    TVORCodeObject v(nullptr);
    v.ObjectKind = okView;
    v.Name = "V";
    v.Code = "CREATE VIEW v AS\r\nSELECT a < b";
    const std::string text = v.SaveContent();
    // The expected ending is exactly 48 characters long, with "<" escaped as four, so this also
    // proves that CODE is the last element.
    EXPECT_EQ(text.substr(text.size() - 48), "\r\n<CODE>CREATE VIEW v AS\r\nSELECT a &lt; b</CODE>");

    TVORCodeObject w(nullptr);
    // A lone LF, a lone CR and a CRLF pair each become one CRLF; the pair must not be doubled.
    w.LoadContent("<NAME>W</NAME><CODE>a\nb\rc\r\nd</CODE>");
    EXPECT_EQ(w.Code, "a\r\nb\r\nc\r\nd");
    w.LoadContent("<NAME>W</NAME>");
    EXPECT_EQ(w.Code, "");
}

TEST(DatabaseObject, AssignFrom) {
    TVORCodeObject src(nullptr);
    src.Name = "P";
    src.ObjectKind = okProcedure;
    src.SchemaName = "S";
    src.Comment = "c";
    src.CommentState = 1;
    src.Note = "n";
    src.RestructureState = 2;
    src.DateModified = "d";
    src.Code = "code";
    src.CompareFlag1 = src.CompareFlag2 = src.CompareFlag3 = 1; // a comparison's marks are not copied
    TVORCodeObject dst(nullptr);
    dst.AssignFrom(&src);
    EXPECT_EQ(dst.Name, "P");
    EXPECT_EQ(dst.ObjectKind, okProcedure);
    EXPECT_EQ(dst.SchemaName, "S");
    EXPECT_EQ(dst.Comment, "c");
    EXPECT_EQ(dst.CommentState, 1);
    EXPECT_EQ(dst.Note, "n");
    EXPECT_EQ(dst.RestructureState, 2);
    EXPECT_EQ(dst.DateModified, "d");
    EXPECT_EQ(dst.Code, "code");
    EXPECT_EQ(dst.CompareFlag1 + dst.CompareFlag2 + dst.CompareFlag3, 0);

    // From a plain named object only the named-object part is copied.
    TVORNamedObject plain(nullptr);
    plain.Name = "N";
    // The schema from the earlier copy stays, because a source without that field leaves it alone
    // instead of clearing it.
    dst.AssignFrom(&plain);
    EXPECT_EQ(dst.Name, "N");
    EXPECT_EQ(dst.SchemaName, "S");
}

TEST(DatabaseObjectsList, DuplicateQualifiedNames) {
    FakeDictionary dict;
    TVOREntity* a = dict.AddTable("ID", 2);
    // The blank name gets no message; only the two spellings of "id" do.
    dict.AddTable("  ", 3);
    TVOREntity* b = dict.AddTable("id", 4);
    dict.AddTable("other", 5);
    Collector got;
    dict.ReportDuplicateQualifiedNames("Attribute name", got.Callback());
    ASSERT_EQ(got.messages.size(), 2u);
    EXPECT_EQ(got.messages[0].obj, a);
    EXPECT_EQ(got.messages[1].obj, b);
    for (const auto& m : got.messages) {
        EXPECT_EQ(m.level, mlError);
        // Both messages show the later spelling "id", even the one that points to a, whose name is
        // "ID".
        EXPECT_EQ(m.text, "Attribute name \"id\" is not unique.");
    }

    // Three of one name: one message each.
    TVOREntity* c = dict.AddTable("Id", 6);
    Collector three;
    dict.ReportDuplicateQualifiedNames("Attribute name", three.Callback());
    ASSERT_EQ(three.messages.size(), 3u);
    EXPECT_EQ(three.messages[2].obj, c);
    EXPECT_EQ(three.messages[2].text, "Attribute name \"Id\" is not unique.");

    EXPECT_EQ(ErrorOf([&] { dict.ReportDuplicateQualifiedNames("Attribute name", nullptr); }),
              "Attribute name \"id\" is not unique.");
}

TEST(DatabaseObjectsList, OrderAndMatching) {
    FakeDictionary dict;
    dict.AddTable("b", 2)->SchemaName = "Z";
    dict.AddTable("C", 3);
    dict.AddTable("a", 4)->SchemaName = "Z";
    // The relationship is sorted along with the tables and takes index 0, which is why the checks
    // below start at 1.
    TVORRelationship* rel = dict.AddRelationship(2, 3, 5);
    dict.SortByQualifiedName();
    TStringList names;
    dict.GetQualifiedNames(names);
    EXPECT_EQ(names[1], "C");
    EXPECT_EQ(names[2], "Z.a");
    EXPECT_EQ(names[3], "Z.b");

    FakeDictionary other;
    TVOREntity* table3 = other.AddTable("C", 3);
    other.AddRelationship(2, 3, 2);
    // Matching needs the same ID and the same class. The other dictionary does hold a
    // relationship, but with ID 2, so it is no match for rel with ID 5.
    EXPECT_EQ(dict.FindMatchingObject(table3)->GetName(), "C");
    EXPECT_EQ(other.FindMatchingObject(rel), nullptr); // ID 5 is not there
    TVORRelationship same(nullptr);
    same.ID = 3; // the same ID as the table, another class
    EXPECT_EQ(dict.FindMatchingObject(&same), nullptr);
    EXPECT_EQ(dict.FindMatchingObject(nullptr), nullptr);
}
