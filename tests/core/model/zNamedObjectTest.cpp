#include "core/model/zNamedObject.h"

#include "core/model/zERDUtils.h"
#include "core/model/zRelationship.h"
#include "core/text/zXMLUtils.h"
#include "platform/rtl/rtlStrings.h"

#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace fw;
using fwtest::ErrorOf;

namespace {

// A list that owns its objects, as the data dictionary does.
class OwningList : public TVORNamedObjectsList {
public:
    ~OwningList() override { FreeAllObjects(); }
    TVORNamedObject* AddNamed(const std::string& name, int32_t id) {
        auto* obj = new TVORNamedObject(this);
        obj->Name = name;
        obj->ID = id;
        Add(obj);
        return obj;
    }
};

// An object with nested children written inside a wrapper element, to check own-level reading.
class TTestContainer : public TVORNamedObject {
public:
    explicit TTestContainer(TObject* owner) : TVORNamedObject(owner) {}
    ~TTestContainer() override { Children.FreeAllObjects(); }

    TVORNamedObjectsList Children;

    std::string SaveContent() const override {
        std::string inner;
        for (const TVORNamedObject* child : Children)
            inner += child->SaveElement("CHILD");
        return TVORNamedObject::SaveContent() + WrapElement("CHILDREN", inner);
    }
    bool LoadContent(const std::string& text) override {
        TVORNamedObject::LoadContent(text);
        Children.FreeAllObjects();
        const std::string wrapper = ReadOwnElementRaw("CHILDREN", text, "");
        int pos = 0;
        std::string element;
        while (ReadElementIfPresent("CHILD", pos, wrapper, element)) {
            auto* child = new TVORNamedObject(this);
            child->LoadContent(element);
            Children.Add(child);
        }
        return true;
    }
};

class TOtherObject : public TObject {};


} // namespace

TEST(NamedObject, Defaults) {
    TOtherObject owner;
    TVORNamedObject obj(&owner);
    EXPECT_EQ(obj.Owner, &owner);
    EXPECT_FALSE(obj.UseNameTemplate);
    EXPECT_EQ(obj.ID, 0);
    EXPECT_EQ(obj.PosNR, 0);
    EXPECT_EQ(obj.AliasObjectID, -1);
    EXPECT_EQ(obj.Data, nullptr);
    EXPECT_EQ(std::string(MessageLevelNames[0]) + MessageLevelNames[1] + MessageLevelNames[2] +
                  MessageLevelNames[3] + MessageLevelNames[4],
              "FoundHintWarningErrorInfo");
}

TEST(NamedObject, PropertiesByName) {
    TVORNamedObject obj(nullptr);
    struct Case {
        const char* name;
        const char* set;
        const char* get;
    } cases[] = {
        {"ObjectName", "  Orders ", "Orders"},
        {"objectname", "Customers", "Customers"},
        {"NameTemplate", " FK_%parent% ", "FK_%parent%"},
        {"PosNR", "12", "12"},
        {"ID", "-4", "-4"},
        {"ToDo", " check ", " check "},
        {"Labels", "[a],b,[c]", "a,b,c"},
        {"Labels", "x,", "x,"},
        {"Labels", "", ""},
        {"Marked", "yes", "Yes"},
        {"Marked", "Y", "No"},
        {"SELECTED", "YES", "Yes"},
        {"Selected", "true", "No"},
        {"ep_RowsToGenerate", "100", "100"},
        {"Unknown", "v", ""},
    };
    for (const auto& c : cases) {
        obj.SetPropertyValue(c.name, c.set);
        EXPECT_EQ(obj.GetPropertyValue(c.name), c.get) << c.name << "=" << c.set;
        EXPECT_EQ(obj.GetPropertyAccess(c.name), paEditable) << c.name;
    }
    EXPECT_EQ(obj.Labels.Count(), 0);
    obj.SetPropertyValue("Labels", "[a],b,[c]");
    ASSERT_EQ(obj.Labels.Count(), 3);
    EXPECT_EQ(obj.Labels[0], "a");
    EXPECT_EQ(obj.Labels[2], "c");

    // The extended-property prefix is case-sensitive; the rest of the name is not.
    EXPECT_EQ(obj.GetPropertyValue("EP_RowsToGenerate"), "");
    EXPECT_EQ(obj.GetPropertyValue("ep_ROWSTOGENERATE"), "100");
    obj.SetPropertyValue("EP_Other", "x");
    EXPECT_EQ(obj.ExtendedProperties.Count(), 1);

    EXPECT_EQ(ErrorOf([&] { obj.SetPropertyValue("PosNR", "x"); }), "'x' is not a valid integer value");
    EXPECT_EQ(ErrorOf([&] { obj.SetPropertyValue("ID", "1.5"); }), "'1.5' is not a valid integer value");
}

TEST(NamedObject, NameAndTemplateEvents) {
    TVORNamedObject obj(nullptr);
    std::vector<std::string> events;
    obj.OnNameChange = [&](TVORNamedObject* s) { events.push_back("name:" + s->Name); };
    obj.OnChange = [&](TVORNamedObject* s) { events.push_back("change:" + s->Name); };
    obj.SetName(" A ");
    obj.SetName("A"); // equal to the stored (trimmed) name: no event
    obj.SetNameTemplate("T");
    obj.SetNameTemplate("T");
    EXPECT_EQ(events, (std::vector<std::string>{"name:A", "change:A", "name:A", "change:A"}));
    EXPECT_EQ(obj.GetName(), "A");
    obj.UseNameTemplate = true;
    EXPECT_EQ(obj.GetName(), "T");
    EXPECT_EQ(obj.GetDisplayName(), "T");
}

TEST(NamedObject, AddMessage) {
    TVORNamedObject obj(nullptr);
    std::vector<std::string> got;
    TVORMessageEvent cb = [&](TVORNamedObject* sender, uint8_t level, const std::string& text,
                              TVORNamedObject* o) {
        EXPECT_EQ(sender, &obj);
        EXPECT_EQ(o, &obj);
        got.push_back(IntToStr(level) + ":" + text);
    };
    obj.AddMessage(mlError, "bad", cb);
    obj.AddMessage(mlWarning, "hmm", cb);
    EXPECT_EQ(got, (std::vector<std::string>{"3:bad", "2:hmm"}));
    // Without a callback only errors surface, as exceptions.
    EXPECT_EQ(ErrorOf([&] { obj.AddMessage(mlError, "Broken.", nullptr); }), "Broken.");
    for (uint8_t level : {mlFound, mlHint, mlWarning, mlInfo})
        EXPECT_NO_THROW(obj.AddMessage(level, "x", nullptr));
}

TEST(NamedObjectXML, ContentLayout) {
    TVORNamedObject obj(nullptr);
    obj.Name = "Orders";
    obj.ID = 7;
    obj.PosNR = 2;
    EXPECT_EQ(obj.SaveContent(), "\r\n<NAME>Orders</NAME>\r\n<ID>7</ID>\r\n<POSNR>2</POSNR>");
    EXPECT_EQ(obj.SaveElement("OBJ"),
              "\r\n<OBJ>\r\n<NAME>Orders</NAME>\r\n<ID>7</ID>\r\n<POSNR>2</POSNR>\r\n</OBJ>");

    obj.UseNameTemplate = true;
    obj.NameTemplate = "O_<x>";
    obj.ToDo = "a&b";
    obj.AliasObjectID = 3;
    obj.ExtendedProperties.SetValue("ep_Rows", "10");
    obj.Labels.Add("l1");
    obj.Labels.Add("l2");
    EXPECT_EQ(obj.SaveContent(),
              "\r\n<NAME>O_&lt;x&gt;</NAME>\r\n<NAMETEMPLATE>O_&lt;x&gt;</NAMETEMPLATE>"
              "\r\n<ID>7</ID>\r\n<TODO>a&amp;b</TODO>\r\n<AOID>3</AOID>\r\n<POSNR>2</POSNR>"
              "\r\n<EXTRAPROPS>\r\n<EP_ROWS>10</EP_ROWS>\r\n</EXTRAPROPS>"
              "\r\n<LABELS>l1\r\nl2\r\n</LABELS>");
}

TEST(NamedObjectXML, RoundTrip) {
    TVORNamedObject obj(nullptr);
    obj.UseNameTemplate = true;
    obj.NameTemplate = "T \"1\"";
    obj.ID = 12;
    obj.ToDo = "to <do>";
    obj.AliasObjectID = 4;
    obj.PosNR = -3;
    obj.ExtendedProperties.SetValue("ep_VisibleInProject", "Yes");
    obj.Labels.Add("a");
    obj.Labels.Add("b c");

    TVORNamedObject copy(nullptr);
    copy.UseNameTemplate = true;
    std::vector<std::string> events;
    copy.OnNameChange = [&](TVORNamedObject*) { events.push_back("name"); };
    EXPECT_TRUE(copy.LoadContent(obj.SaveContent()));
    EXPECT_EQ(copy.NameTemplate, "T \"1\"");
    EXPECT_EQ(copy.Name, "T \"1\""); // the stored name is the expanded one
    EXPECT_EQ(copy.ID, 12);
    EXPECT_EQ(copy.ToDo, "to <do>");
    EXPECT_EQ(copy.AliasObjectID, 4);
    EXPECT_EQ(copy.PosNR, -3);
    EXPECT_EQ(copy.ExtendedProperties.GetValue("ep_VisibleInProject"), "Yes");
    EXPECT_EQ(copy.Labels.Text(), "a\r\nb c\r\n");
    EXPECT_EQ(copy.SaveContent(), obj.SaveContent());
    EXPECT_EQ(events.size(), 1u); // NAME goes through SetName
}

TEST(NamedObjectXML, LoadDefaultsAndErrors) {
    TVORNamedObject obj(nullptr);
    obj.ToDo = "old";
    obj.LoadContent("\r\n<NAME>N</NAME>\r\n<ID>x</ID>\r\n<AOID>y</AOID>");
    EXPECT_EQ(obj.ID, 1);
    EXPECT_EQ(obj.AliasObjectID, -1);
    EXPECT_EQ(obj.PosNR, 0);
    EXPECT_EQ(obj.ToDo, "");

    obj.LoadContent("");
    EXPECT_EQ(obj.ID, 1);
    EXPECT_EQ(obj.Name, "");

    EXPECT_EQ(ErrorOf([&] { obj.LoadContent("<POSNR>2a</POSNR>"); }), "'2a' is not a valid integer value");

    // Extended properties add to what is there.
    obj.ExtendedProperties.SetValue("ep_A", "1");
    obj.LoadContent("<EXTRAPROPS><EP_B>2</EP_B></EXTRAPROPS>");
    EXPECT_EQ(obj.ExtendedProperties.AsText(), "ep_A=1;EP_B=2");
}

TEST(NamedObjectXML, OwnLevelOnly) {
    // A container without a to-do text whose first child has one loads with an empty to-do text.
    TTestContainer table(nullptr);
    table.Name = "Orders";
    table.ID = 2;
    auto* column = new TVORNamedObject(&table);
    column->Name = "ID";
    column->ID = 5;
    column->ToDo = "check";
    column->AliasObjectID = 9;
    column->Labels.Add("key");
    table.Children.Add(column);
    const std::string text = table.SaveContent();

    TTestContainer loaded(nullptr);
    loaded.ToDo = "stale";
    loaded.LoadContent(text);
    EXPECT_EQ(loaded.Name, "Orders");
    EXPECT_EQ(loaded.ID, 2);
    EXPECT_EQ(loaded.ToDo, "");
    EXPECT_EQ(loaded.AliasObjectID, -1);
    EXPECT_EQ(loaded.Labels.Count(), 0);
    ASSERT_EQ(loaded.Children.Count(), 1);
    EXPECT_EQ(loaded.Children[0]->ToDo, "check");
    EXPECT_EQ(loaded.Children[0]->ID, 5);
    EXPECT_EQ(loaded.SaveContent(), text);
}

TEST(NamedObject, AssignFrom) {
    TOtherObject owner;
    TVORNamedObject src(&owner);
    src.Name = "S";
    src.NameTemplate = "ST";
    src.UseNameTemplate = true;
    src.PosNR = 5;
    src.Deleting = true;
    src.ID = 8;
    src.ToDo = "t";
    src.Marked = true;
    src.Selected = true;
    src.ExtendedProperties.SetValue("ep_x", "1");
    src.Labels.Add("L");
    src.AliasObjectID = 3;
    src.AutoDeleteAsParent = true;
    src.AutoDeleteAsChild = true;
    src.Data = &owner;

    TVORNamedObject dst(nullptr);
    dst.ExtendedProperties.SetValue("ep_old", "1");
    int events = 0;
    dst.OnChange = [&](TVORNamedObject*) { ++events; };
    dst.AssignFrom(&src);
    EXPECT_EQ(dst.Name, "S");
    EXPECT_EQ(dst.NameTemplate, "ST");
    EXPECT_FALSE(dst.UseNameTemplate);
    EXPECT_EQ(dst.Owner, nullptr);
    EXPECT_EQ(dst.Data, nullptr);
    EXPECT_EQ(dst.PosNR, 5);
    EXPECT_TRUE(dst.Deleting);
    EXPECT_EQ(dst.ID, 8);
    EXPECT_EQ(dst.ToDo, "t");
    EXPECT_TRUE(dst.Marked && dst.Selected && dst.AutoDeleteAsParent && dst.AutoDeleteAsChild);
    EXPECT_EQ(dst.ExtendedProperties.AsText(), "ep_x=1");
    EXPECT_EQ(dst.Labels.Text(), "L\r\n");
    EXPECT_EQ(dst.AliasObjectID, 3);
    EXPECT_EQ(events, 0);

    TOtherObject other;
    EXPECT_EQ(ErrorOf([&] { dst.AssignFrom(&other); }), "Cannot assign a TOtherObject to a TVORNamedObject");
}

TEST(NamedObjectsList, IDs) {
    OwningList list;
    EXPECT_EQ(list.LastID, 1);
    EXPECT_EQ(list.GetNextID(), 2);
    EXPECT_EQ(list.GetNextID(), 3);
    list.RecalcLastID();
    EXPECT_EQ(list.LastID, 1);

    list.AddNamed("a", 9);
    list.AddNamed("b", 6);
    list.AddNamed("c", 4);
    list.CheckLastID();
    EXPECT_EQ(list.LastID, 9);
    list.LastID = 20;
    list.CheckLastID();
    EXPECT_EQ(list.LastID, 20);
    list.RecalcLastID();
    EXPECT_EQ(list.LastID, 9);

    // Not ordered by ID: the binary search misses, the linear one finds.
    EXPECT_EQ(list.FindByIDBinary(4), nullptr);
    EXPECT_EQ(list.FindByID(4)->Name, "c");
    EXPECT_EQ(list.FindByID(5), nullptr);
    EXPECT_TRUE(list.IDExists(6));
    EXPECT_FALSE(list.IsIDUnique(6, nullptr));
    EXPECT_TRUE(list.IsIDUnique(6, list.FindByID(6)));
    list.SortByID();
    EXPECT_EQ(list.FindByIDBinary(4)->Name, "c");
}

TEST(NamedObjectsList, NamesAndUniqueNames) {
    OwningList list;
    list.AddNamed("Orders", 2);
    list.AddNamed("orders1", 3);
    list.AddNamed("Custom", 4);
    EXPECT_EQ(list.FindByName("ORDERS")->ID, 2);
    EXPECT_EQ(list.IndexOfName("Custom"), 2);
    EXPECT_EQ(list.IndexOfName("none"), -1);
    EXPECT_TRUE(list.NameExists("custom"));
    EXPECT_FALSE(list.IsNameUnique("ORDERS1", nullptr));
    EXPECT_TRUE(list.IsNameUnique("ORDERS1", list[1]));

    EXPECT_EQ(list.MakeUniqueName("Orders", false, nullptr), "Orders2");
    EXPECT_EQ(list.MakeUniqueName("Orders", true, nullptr), "Orders2");
    EXPECT_EQ(list.MakeUniqueName("Items", false, nullptr), "Items");
    EXPECT_EQ(list.MakeUniqueName("Items", true, nullptr), "Items1");
    EXPECT_EQ(list.MakeUniqueName("Orders", false, list[0]), "Orders");

    EXPECT_EQ(list.MakeUniqueNameMaxLen("Customer", 6, false, nullptr), "Custo");
    EXPECT_EQ(list.MakeUniqueNameMaxLen("Customer", 0, false, nullptr), "Customer");
    EXPECT_EQ(list.MakeUniqueNameMaxLen("Attribute_", 11, true, nullptr), "Attribute_1");

    // When no shortened base gives a name that fits, the search ends at the empty base and raises.
    OwningList full;
    full.AddNamed("A", 2);
    full.AddNamed("AB", 3);
    EXPECT_EQ(full.MakeUniqueNameMaxLen("AB", 2, false, nullptr), "A1");
    EXPECT_EQ(ErrorOf([&] { full.MakeUniqueNameMaxLen("AB", 1, false, nullptr); }),
              "Cannot make a unique name from \"AB\" within 1 characters.");
    EXPECT_EQ(full.MakeUniqueNameMaxLen("AB", 2, true, nullptr), "A1");
    for (int i = 1; i <= 9; ++i)
        full.AddNamed("A" + IntToStr(i), 3 + i);
    EXPECT_EQ(ErrorOf([&] { full.MakeUniqueNameMaxLen("AB", 2, true, nullptr); }),
              "Cannot make a unique name from \"AB\" within 2 characters.");

    TStringList names;
    list.GetNames(names);
    EXPECT_EQ(names.Text(), "Orders\r\norders1\r\nCustom\r\n");
}

TEST(NamedObjectsList, ListOperations) {
    OwningList list;
    auto* a = list.AddNamed("a", 2);
    auto* b = list.AddNamed("b", 3);
    auto* c = list.AddNamed("c", 4);
    list.Move(0, 2);
    EXPECT_EQ(list[2], a);
    list.Exchange(0, 1);
    EXPECT_EQ(list[0], c);
    EXPECT_EQ(list.Remove(b), 1);
    EXPECT_EQ(list.Remove(b), -1);
    delete b;
    EXPECT_EQ(ErrorOf([&] { list.Items(5); }), "List index out of bounds (5)");
    EXPECT_EQ(ErrorOf([&] { list.Items(-1); }), "List index out of bounds (-1)");
}

TEST(NamedObjectsList, Sorting) {
    OwningList list;
    auto* a = list.AddNamed("b", 5);
    auto* b = list.AddNamed("A", 3);
    auto* c = list.AddNamed("a", 5);
    auto* d = list.AddNamed("c", 1);
    a->PosNR = 2;
    b->PosNR = 1;
    c->PosNR = 2;
    d->PosNR = 0;

    // Selection sort by exchanges: of equal values the first one found is taken, which need not keep
    // the input order.
    list.SortByPosition();
    EXPECT_EQ(std::vector<TVORNamedObject*>(list.begin(), list.end()),
              (std::vector<TVORNamedObject*>{d, b, c, a}));
    list.SortByID();
    EXPECT_EQ(std::vector<TVORNamedObject*>(list.begin(), list.end()),
              (std::vector<TVORNamedObject*>{d, b, c, a}));
    // Of equal names the last one found is taken.
    list.SortByName();
    EXPECT_EQ(list[0], c);
    EXPECT_EQ(list[1], b);
    EXPECT_EQ(list[2], a);
    EXPECT_EQ(list[3], d);
}

// The sorts give the order of the selection sort by exchanges that they replace, also among equal
// keys: the former sort is the reference, on lists of many equal keys.
TEST(NamedObjectsList, SortsKeepTheOrderOfTheSelectionSort) {
    // The former sort: for each position, the best remaining item (of equal keys the first found,
    // or with lastOfEqual the last found) exchanged into it.
    const auto reference = [](std::vector<TVORNamedObject*> items, auto less, bool lastOfEqual) {
        for (size_t i = 0; i < items.size(); ++i) {
            size_t best = i;
            for (size_t j = i + 1; j < items.size(); ++j)
                if (less(items[j], items[best]) || (lastOfEqual && !less(items[best], items[j]))) best = j;
            std::swap(items[i], items[best]);
        }
        return items;
    };
    const auto byID = [](const TVORNamedObject* a, const TVORNamedObject* b) { return a->ID < b->ID; };
    const auto byPosition = [](const TVORNamedObject* a, const TVORNamedObject* b) { return a->PosNR < b->PosNR; };
    const auto byName = [](const TVORNamedObject* a, const TVORNamedObject* b) {
        return AnsiCompareText(a->Name, b->Name) < 0;
    };
    const char* const names[] = {"a", "B", "b", "A", "c", "\xe9", "\xc9", "ab"};
    uint32_t seed = 12345;
    const auto next = [&seed](uint32_t range) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % range;
    };
    for (int round = 0; round < 60; ++round) {
        OwningList list;
        const int count = static_cast<int>(next(40));
        const uint32_t spread = 1 + next(8);
        for (int i = 0; i < count; ++i) {
            TVORNamedObject* obj = list.AddNamed(names[next(8)], static_cast<int32_t>(next(spread)));
            obj->PosNR = static_cast<int32_t>(next(spread));
        }
        const std::vector<TVORNamedObject*> before(list.begin(), list.end());
        const auto order = [&list] { return std::vector<TVORNamedObject*>(list.begin(), list.end()); };

        list.SortByID();
        EXPECT_EQ(order(), reference(before, byID, false)) << "SortByID, round " << round;
        list.SortByPosition();
        EXPECT_EQ(order(), reference(reference(before, byID, false), byPosition, false)) << "SortByPosition";
        const std::vector<TVORNamedObject*> sorted = order();
        list.SortByName();
        EXPECT_EQ(order(), reference(sorted, byName, true)) << "SortByName, round " << round;
        TVORNamedObjectsList byEntityID;
        for (TVORNamedObject* obj : before)
            byEntityID.Add(obj);
        SortEntitiesByID(byEntityID);
        EXPECT_EQ(std::vector<TVORNamedObject*>(byEntityID.begin(), byEntityID.end()), reference(before, byID, true))
            << "SortEntitiesByID, round " << round;
    }
}

TEST(NamedObjectsList, ClassesAndFactories) {
    OwningList list;
    list.AddNamed("plain", 2);
    auto* conn = CreateNamedObject(ClassOf<TVORSubCategoryConnection>(), &list);
    ASSERT_NE(dynamic_cast<TVORSubCategoryConnection*>(conn), nullptr);
    EXPECT_EQ(conn->Owner, &list);
    conn->Name = "plain";
    conn->ID = 3;
    list.Add(conn);

    EXPECT_EQ(list.FindByNameOfClass(ClassOf<TVORConnection>(), "PLAIN"), conn);
    EXPECT_EQ(list.FindByNameOfClass(ClassOf<TVORNamedObject>(), "PLAIN"), list[0]);
    EXPECT_EQ(list.FindByNameOfClass(ClassOf<TVORRelationship>(), "plain"), nullptr);
    EXPECT_EQ(list.CountOfClass(ClassOf<TVORNamedObject>()), 2);
    EXPECT_EQ(list.CountOfClass(ClassOf<TVORConnection>()), 1);
    EXPECT_EQ(FindFirstOfClass(list, ClassOf<TVORConnection>()), conn);
    EXPECT_EQ(FindNextOfClass(list, 2, ClassOf<TVORConnection>()), nullptr);
    EXPECT_TRUE(ClassOf<TVORConnection>()->IsInstance(conn));
    EXPECT_FALSE(ClassOf<TVORConnection>()->IsExactly(conn));
    EXPECT_EQ(ClassOf<TVORSubCategoryConnection>()->ClassName(), "TVORSubCategoryConnection");

    TVORNamedObjectsList found;
    list.GetObjectsOfClass(ClassOf<TVORConnection>(), found);
    ASSERT_EQ(found.Count(), 1);

    // Wrapped in the tag, each object under its kind's tag.
    EXPECT_EQ(list.SaveObjectsToXML(ClassOf<TVORConnection>(), "SUBCATEGORYCONNECTIONS"),
              "\r\n<SUBCATEGORYCONNECTIONS>" + conn->SaveElement("") + "\r\n</SUBCATEGORYCONNECTIONS>");
    EXPECT_EQ(conn->SaveElement("").substr(0, 27), "\r\n<SUBCATEGORYCONNECTION>\r\n");
}

TEST(NamedObjectsList, ChangeNameCase) {
    OwningList list;
    auto* a = list.AddNamed("order_id", 2);
    a->NameTemplate = "fk_%x%";
    list.ChangeNameCase(0);
    EXPECT_EQ(a->Name, "order_id");
    list.ChangeNameCase(1);
    EXPECT_EQ(a->Name, "ORDER_ID");
    EXPECT_EQ(a->NameTemplate, "FK_%X%");
}

TEST(NamedObjectsList, DeleteObjectCascade) {
    // T and U are tables, R1..R4 connections, A stands for T, O is deleted once it is parent of nothing.
    auto list = std::make_unique<OwningList>();
    std::vector<std::string> deleted;
    list->OnObjectDeleted = [&](TObject* sender, TVORNamedObject* obj) {
        EXPECT_EQ(sender, list.get());
        deleted.push_back(obj->Name);
    };
    auto connect = [&](const std::string& name, int32_t id, int32_t parent, int32_t child) {
        auto* c = new TVORConnection(list.get());
        c->Name = name;
        c->ID = id;
        c->ParentID = parent;
        c->ChildID = child;
        list->Add(c);
    };
    auto* t = list->AddNamed("T", 2);
    list->AddNamed("U", 3);
    connect("R1", 4, 2, 3);
    connect("R2", 5, 3, 2);
    connect("R3", 6, 3, 3);
    list->AddNamed("A", 7)->AliasObjectID = 2;
    list->AddNamed("O", 8)->AutoDeleteAsParent = true;
    connect("R4", 9, 8, 2);
    list->AddNamed("K", 10)->AutoDeleteAsChild = true;
    connect("R5", 11, 3, 10); // keeps K alive

    // Each connection goes through its own cascade: deleting R4 leaves O parent of nothing, so O goes
    // with R4, before T itself.
    list->DeleteObject(t);
    EXPECT_EQ(deleted, (std::vector<std::string>{"R1", "R2", "R4", "O", "T", "A"}));
    TStringList names;
    list->GetNames(names);
    EXPECT_EQ(names.Text(), "U\r\nR3\r\nK\r\nR5\r\n");

    // A self-connected object deletes its connection once.
    deleted.clear();
    list->DeleteObject(list->FindByName("U"));
    EXPECT_EQ(deleted, (std::vector<std::string>{"R3", "R5", "K", "U"}));
    EXPECT_EQ(list->Count(), 0);
}

TEST(NamedObjectsList, FreeAllObjects) {
    OwningList list;
    list.AddNamed("a", 2);
    list.AddNamed("b", 3);
    list.FreeAllObjects();
    EXPECT_EQ(list.Count(), 0);
}
