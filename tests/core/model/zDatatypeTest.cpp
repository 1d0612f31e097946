#include "core/model/zDatatype.h"

#include "core/model/zAttribute.h"
#include "core/definitions/zERDTypes.h"
#include "core/model/zEntity.h"
#include "platform/rtl/rtlStrings.h"
#include "support/fakeSchemaRoot.h"
#include "support/testDataTypes.h"

#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace fw;
using fwtest::ErrorOf;
using fwtest::FakeDictionary;

namespace {

struct Collector {
    std::vector<std::string> texts;
    std::vector<TVORNamedObject*> senders;
    std::vector<TVORNamedObject*> objects;
    TVORMessageEvent Callback() {
        return [this](TVORNamedObject* sender, uint8_t level, const std::string& text, TVORNamedObject* obj) {
            texts.push_back(IntToStr(level) + " " + text);
            senders.push_back(sender);
            objects.push_back(obj);
        };
    }
};


// A dictionary with the test types and one table with one column.
struct Schema {
    FakeDictionary dict;
    TVOREntity* table;
    TVORAttribute* column;
    Schema() {
        fwtest::UseTestDataTypes(dict);
        table = dict.AddTable("T", 2);
        column = new TVORAttribute(table);
        column->Name = "C";
        column->SetID(2);
        table->Attributes.Add(column);
    }
    TVORDataType* Type() { return column->DataType; }
};

} // namespace

TEST(DataType, NewTypeTakesTheDefaultType) {
    Schema s;
    TVORDataType* t = s.Type();
    EXPECT_EQ(t->ListName, "VARCHAR");
    EXPECT_EQ(t->Length, "50");
    EXPECT_EQ(t->Seed, 1);
    EXPECT_EQ(t->Increment, 1);
    EXPECT_EQ(t->PhysName, "VARCHAR(50)");
    EXPECT_EQ(t->GetTypeGroup(), tgString);

    // Without a dictionary: nothing from a list, DoChange changes nothing, group 0.
    TVORDataType loose(nullptr);
    EXPECT_EQ(loose.ListName, "");
    EXPECT_EQ(loose.Length, "0");
    loose.ListName = "VARCHAR";
    loose.PhysName = "kept";
    loose.DoChange();
    EXPECT_EQ(loose.PhysName, "kept");
    EXPECT_EQ(loose.GetTypeGroup(), 0);
    EXPECT_EQ(loose.GetPhysicalText(), "");
}

TEST(DataType, SettersAndTypeTexts) {
    Schema s;
    TVORDataType* t = s.Type();
    t->SetListName("int"); // a synonym gives the list name
    EXPECT_EQ(t->ListName, "INTEGER");
    t->SetListName("Mystery"); // unknown names stay as given
    EXPECT_EQ(t->ListName, "Mystery");
    EXPECT_EQ(t->PhysName, ""); // unlisted: the caches are emptied
    t->SetListName("DECIMAL");
    t->SetLength("12");
    t->SetPrecision(3);
    EXPECT_EQ(t->PhysName, "DECIMAL(12,3)");
    EXPECT_EQ(t->GetPhysicalText(), "DECIMAL(12,3)");
    EXPECT_EQ(t->GetPhysicalName(), "DECIMAL(12,3)");

    t->SetListName("INTEGER");
    t->SetUnsigned(true);
    t->SetAutoNumber(true);
    t->SetSeed(5);
    t->SetIncrement(2);
    EXPECT_EQ(t->GetPhysicalText(), "INTEGER UNSIGNED AUTO_INCREMENT(5,2)");
    EXPECT_EQ(t->GetAutoNumberText(), " AUTO_INCREMENT(5,2)");
    EXPECT_EQ(t->PhysAutoNumber, " AUTO_INCREMENT(5,2)");
    EXPECT_TRUE(t->IsLengthRequired() == false);

    t->SetListName("VARCHAR");
    EXPECT_TRUE(t->IsLengthRequired());
    t->ApplyTypeDefaults();
    EXPECT_EQ(t->Length, "50");
    EXPECT_FALSE(t->Unsigned);
    EXPECT_FALSE(t->AutoNumber);
    EXPECT_EQ(t->Seed, 1);
}

TEST(DataType, PropertiesByName) {
    Schema s;
    TVORDataType* t = s.Type();
    t->SetPropertyValue("DataType", "numeric"); // a synonym: list name and that type's defaults
    EXPECT_EQ(t->ListName, "DECIMAL");
    EXPECT_EQ(t->Length, "10");
    EXPECT_EQ(t->Precision, 2);
    EXPECT_EQ(t->GetPropertyValue("DataType"), "DECIMAL");
    EXPECT_EQ(t->GetPropertyValue("Precision"), "2");
    EXPECT_EQ(t->GetPropertyValue("PhysName"), "DECIMAL(10,2)");
    EXPECT_EQ(t->GetPropertyValue("Name"), ""); // only its own names answer
    EXPECT_EQ(t->GetPropertyValue("ObjectName"), "");

    t->SetPropertyValue("Length", "x7");
    EXPECT_EQ(t->Length, "x7"); // stored unchanged
    t->SetPropertyValue("Seed", "4");
    t->SetPropertyValue("AutoNumber", "yes");
    t->SetPropertyValue("Unsigned", "No");
    t->SetPropertyValue("Items", "a,b");
    t->SetPropertyValue("CharacterSet", "UTF8");
    EXPECT_EQ(t->Seed, 4);
    EXPECT_TRUE(t->AutoNumber);
    EXPECT_EQ(t->GetPropertyValue("AutoNumber"), "Yes");
    EXPECT_EQ(t->GetPropertyValue("Unsigned"), "No");
    EXPECT_EQ(t->GetPropertyValue("items"), "a,b");
    EXPECT_EQ(t->GetPropertyValue("CharacterSet"), "UTF8");

    // Access: hidden when no type has the capability, read only when this type lacks it.
    t->SetListName("VARCHAR");
    struct Case {
        const char* name;
        uint8_t access;
    } cases[] = {
        {"Length", paEditable},     {"Precision", paReadOnly}, {"Unsigned", paReadOnly},
        {"AutoNumber", paReadOnly}, {"Items", paReadOnly},     {"ZeroFill", paHidden},
        {"Collation", paHidden},    {"Seed", paReadOnly},      {"DataType", paEditable},
    };
    for (const Case& c : cases)
        EXPECT_EQ(t->GetPropertyAccess(c.name), c.access) << c.name;
    t->SetListName("INTEGER");
    EXPECT_EQ(t->GetPropertyAccess("Unsigned"), paEditable);
    EXPECT_EQ(t->GetPropertyAccess("Increment"), paEditable);
    EXPECT_EQ(t->GetPropertyAccess("Length"), paReadOnly);
}

TEST(DataType, PropertyChecksRaiseWithExactMessages) {
    Schema s;
    TVORDataType* t = s.Type(); // VARCHAR, max length 255, length required
    struct Case {
        const char* type;
        const char* property;
        const char* value;
        const char* error;
    } cases[] = {
        {"VARCHAR", "Length", "256", "Length for data type \"VARCHAR\" exceeds max length."},
        {"VARCHAR", "Length", "0", "Length is required for data type \"VARCHAR\"."},
        {"VARCHAR", "Length", "255", "(no error)"},
        {"VARCHAR", "Length", "-3", "(no error)"}, // not a run of digits: unchecked
        {"VARCHAR", "Length", "99999999999999999999", "Length for data type \"VARCHAR\" exceeds max length."},
        {"DECIMAL", "Precision", "-1", "Precision may not be less than zero."},
        {"DECIMAL", "Precision", "0", "Precision is required for data type \"DECIMAL\"."},
        {"DECIMAL", "Precision", "2", "(no error)"},
        {"ENUM", "Items", "  ", "At least one item is required for data type \"ENUM\"."},
        {"ENUM", "Items", "a", "(no error)"},
        {"INTEGER", "Increment", "0", "Increment can not be zero for data type \"INTEGER\"."},
        {"VARCHAR", "Increment", "0", "(no error)"},
        {"VARCHAR", "DataType", "TEXT", "Data type \"TEXT\" does not exist in list of data types."},
        {"VARCHAR", "DataType", "decimal", "(no error)"},
    };
    for (const Case& c : cases) {
        t->SetListName(c.type);
        EXPECT_EQ(ErrorOf([&] { t->CheckPropertyValue(c.property, c.value); }), c.error)
            << c.type << " " << c.property << " " << c.value;
    }
}

TEST(DataType, ValidateReportsWithTheOwnerAndRepairs) {
    Schema s;
    TVORDataType* t = s.Type();
    t->SetListName("VARCHAR");
    t->Unsigned = true;
    t->ZeroFill = true;
    t->AutoNumber = true;
    t->Precision = 3;
    t->Items = "x";
    t->Length = "300";
    Collector got;
    EXPECT_TRUE(t->Validate(0, got.Callback()));
    EXPECT_EQ(got.texts, (std::vector<std::string>{
                             "3 Length for data type \"VARCHAR\" exceeds max length.",
                             "3 Unsigned not allowed for data type \"VARCHAR\". Unsigned set to false.",
                             "3 Zerofill not allowed for data type \"VARCHAR\". Zerofill set to false.",
                             "3 Identity not allowed for data type \"VARCHAR\". Identity set to false.",
                             "3 No precision allowed for data type \"VARCHAR\". Precision set to zero.",
                             "3 No items allowed for data type \"VARCHAR\". Items deleted.",
                         }));
    for (size_t i = 0; i < got.texts.size(); ++i) {
        EXPECT_EQ(got.senders[i], s.column);
        EXPECT_EQ(got.objects[i], s.column);
    }
    // The repairs hold: a second run reports only the length.
    Collector again;
    t->Validate(0, again.Callback());
    EXPECT_EQ(again.texts.size(), 1u);

    struct Case {
        const char* type;
        const char* length;
        int precision;
        const char* items;
        bool autoNumber;
        int increment;
        std::vector<std::string> want;
    } cases[] = {
        {"VARCHAR", "0", 0, "", false, 1, {"3 Length is required for data type \"VARCHAR\"."}},
        {"FLOAT", "0", 0, "", false, 1, {}}, // optional length
        {"VARCHAR", "-1", 0, "", false, 1, {"3 Length may not be less than zero."}},
        {"DECIMAL", "5", -1, "", false, 1, {"3 Precision may not be less than zero."}},
        {"ENUM", "0", 0, " ", false, 1, {"3 At least one item is required for data type \"ENUM\"."}},
        {"INTEGER", "0", 0, "", true, 0, {"3 Increment can not be zero for data type \"INTEGER\"."}},
        {"BLOB", "8", 0, "", false, 1, {"3 No length allowed for data type \"BLOB\". Length set to zero."}},
    };
    for (const Case& c : cases) {
        t->ListName = c.type;
        t->Length = c.length;
        t->Precision = c.precision;
        t->Items = c.items;
        t->AutoNumber = c.autoNumber;
        t->Increment = c.increment;
        Collector one;
        t->Validate(0, one.Callback());
        EXPECT_EQ(one.texts, c.want) << c.type;
    }

    // An unlisted name is resolved, with the resolver's message as a warning.
    t->ListName = "CHARACTER VARYING";
    t->Length = "20";
    Collector resolved;
    t->Validate(0, resolved.Callback());
    EXPECT_EQ(t->ListName, "VARCHAR");

    // Without a callback an error raises.
    t->Length = "0";
    EXPECT_EQ(ErrorOf([&] { t->Validate(0, nullptr); }), "Length is required for data type \"VARCHAR\".");

    // An empty list cannot validate.
    s.dict.DataTypes.Clear();
    s.dict.DataTypes.RebuildIndexes();
    EXPECT_EQ(ErrorOf([&] { t->Validate(0, nullptr); }),
              "Cannot validate datatype(s). Please ensure that the database type file(*.typ) located in the "
              "definitions folder of your installation folder is valid.");
}

TEST(DataTypeXML, LayoutAndRoundTrip) {
    Schema s;
    TVORDataType* t = s.Type();
    t->SetListName("DECIMAL");
    t->Length = "0";
    t->Precision = 0;
    EXPECT_EQ(t->SaveElement(""),
              "\r\n<DT>\r\n<DTLISTNAME>DECIMAL</DTLISTNAME>\r\n<SD>1</SD>\r\n<INC>1</INC>\r\n</DT>");

    t->SetListName("ENUM");
    t->Length = "8";
    t->Precision = 2;
    t->Seed = 3;
    t->Increment = 4;
    t->Unsigned = t->ZeroFill = t->AllowZeroLength = t->AutoNumber = true;
    t->Items = "'a&b',\"c\"";
    t->Expression = "e";
    t->CharacterSet = "cs";
    t->Collation = "co";
    t->SubType = "st";
    t->SegmentSize = "80";
    t->DTOptions = "dt";
    t->ArrayOptions = "[1:2]";
    const std::string element = t->SaveElement("");
    EXPECT_EQ(element, "\r\n<DT>\r\n<DTLISTNAME>ENUM</DTLISTNAME>\r\n<LE>8</LE>\r\n<PR>2</PR>\r\n<SD>3</SD>"
                       "\r\n<INC>4</INC>\r\n<UNS>1</UNS>\r\n<ZF>1</ZF>\r\n<AZL>1</AZL>"
                       "\r\n<ITMS>'a&amp;b',&quot;c&quot;</ITMS>\r\n<AN>1</AN>\r\n<EXPR>e</EXPR>"
                       "\r\n<CHARSET>cs</CHARSET>\r\n<COLLATION>co</COLLATION>\r\n<SUBTYPE>st</SUBTYPE>"
                       "\r\n<SGSIZE>80</SGSIZE>\r\n<DTOPT>dt</DTOPT>\r\n<AROPT>[1:2]</AROPT>\r\n</DT>");

    TVORDataType* u = new TVORDataType(s.column);
    EXPECT_TRUE(u->LoadContent(t->SaveContent()));
    EXPECT_EQ(u->SaveElement(""), element);
    EXPECT_EQ(u->Items, "'a&b',\"c\"");
    EXPECT_EQ(u->PhysName, "ENUM('a&b',\"c\")"); // the caches are refreshed after reading
    delete u;

    // Absent elements and values that are no integer.
    TVORDataType v(s.column);
    v.LoadContent(
        "\r\n<DTLISTNAME>VARCHAR</DTLISTNAME>\r\n<PR>x</PR>\r\n<SD>y</SD>\r\n<UNS>yes</UNS>\r\n<ZF>0</ZF>");
    EXPECT_EQ(v.Length, "0");
    EXPECT_EQ(v.Precision, 0);
    EXPECT_EQ(v.Seed, 0);
    EXPECT_EQ(v.Increment, 1);
    EXPECT_TRUE(v.Unsigned);
    EXPECT_FALSE(v.ZeroFill);
    EXPECT_FALSE(v.AutoNumber);

    // AssignFrom copies every field and the caches.
    TVORDataType w(nullptr);
    w.AssignFrom(t);
    EXPECT_EQ(w.SaveContent(), t->SaveContent());
    EXPECT_EQ(w.PhysName, t->PhysName);
}

TEST(DataTypeXML, EveryTextComesBackAsItWasAfterRepeatedSaves) {
    Schema s;
    TVORDataType* t = s.Type();
    t->SetListName("VARCHAR");
    for (const std::string length : {"30&", "a<b>\"c\"", "&amp;", "5"}) {
        t->Length = length;
        t->Items = length;
        t->Expression = length;
        std::string saved = t->SaveContent();
        for (int round = 0; round < 3; ++round) {
            TVORDataType u(s.column);
            u.LoadContent(saved);
            EXPECT_EQ(u.Length, length) << round;
            EXPECT_EQ(u.Items, length) << round;
            EXPECT_EQ(u.Expression, length) << round;
            EXPECT_EQ(u.SaveContent(), saved) << round;
            saved = u.SaveContent();
        }
    }
}
