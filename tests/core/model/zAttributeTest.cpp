/*
 * Exercises a table column inside a small dictionary: its three constraints, properties read and
 * written by name, domains, autonumbering by sequence or trigger, validation and the XML text.
 * Each test builds its own Schema, changes the dictionary's Settings where needed and watches the
 * column's answers change with them. The column refers to domains, sequences and triggers by ID,
 * so a stored ID can outlive its object, and several tests check what is then returned or saved.
 * The last test covers the ID lists through which constraints name their columns.
 */
#include "core/model/zAttribute.h"

#include "core/model/zAttributeIDs.h"
#include "core/model/zConstraint.h"
#include "core/model/zDatatype.h"
#include "core/model/zDomain.h"
#include "core/definitions/zERDTypes.h"
#include "core/model/zERDUtils.h"
#include "core/model/zEntity.h"
#include "core/model/zIndex.h"
#include "core/model/zRelationship.h"
#include "core/model/zSequence.h"
#include "core/model/zTrigger.h"
#include "platform/rtl/rtlStrings.h"
#include "support/fakeSchemaRoot.h"
#include "support/testDataTypes.h"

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

// A dictionary with the test types and a table ORDERS (ID 2) with columns ID and NAME.
struct Schema {
    // The pointers below were made through this dictionary and its table, and the fixture does not
    // delete them.
    FakeDictionary dict;
    TVOREntity* table;
    TVORAttribute* id;
    TVORAttribute* name;
    Schema() {
        // AddColumn sets a type by name, so the type list is filled before the first column is
        // made.
        fwtest::UseTestDataTypes(dict);
        table = dict.AddTable("ORDERS", 2);
        id = AddColumn(table, "ID", "INTEGER");
        name = AddColumn(table, "NAME", "VARCHAR");
    }
    // Creates the column through its table and then names it by hand. The type is set on DataType
    // itself, which bypasses the column's own "DataType" property and its "@domain" handling.
    static TVORAttribute* AddColumn(TVOREntity* table, const std::string& columnName,
                                    const std::string& type) {
        auto* column = static_cast<TVORAttribute*>(table->AddChild(ClassOf<TVORAttribute>(), false));
        column->Name = columnName;
        column->DataType->SetPropertyValue("DataType", type);
        return column;
    }
};

} // namespace

TEST(Attribute, CreationBindsTheColumnConstraints) {
    Schema s;
    EXPECT_EQ(s.id->ObjectKind, okAttribute);
    EXPECT_EQ(s.id->DomainID, -1);
    EXPECT_EQ(s.id->PackageItem, -1);
    // The constraints are numbered within the column in a fixed order: not null 1, default 2,
    // check 3.
    EXPECT_EQ(s.id->NotNullConstraint->ID, 1);
    EXPECT_EQ(s.id->DefaultConstraint->ID, 2);
    EXPECT_EQ(s.id->CheckConstraint->ID, 3);
    EXPECT_EQ(s.id->CheckConstraint->ConstraintType, ctCheck);
    EXPECT_EQ(s.id->NotNullConstraint->Level, clColumn);
    // The constraints name their column by ID text, so SetID has to rewrite the list in all three.
    // One left behind would refer to the old ID.
    s.id->SetID(7);
    for (TVORConstraint* c : {s.id->NotNullConstraint, s.id->DefaultConstraint, s.id->CheckConstraint})
        EXPECT_EQ(c->AttributeIDs.Items(), std::vector<std::string>{"7"});
    EXPECT_EQ(s.id->GetDisplayName(), "ORDERS.ID");
}

TEST(Attribute, KeysAndProperties) {
    Schema s;
    TVOREntity* lines = s.dict.AddTable("LINES", 3);
    TVORAttribute* orderID = Schema::AddColumn(lines, "ORDER_ID", "INTEGER");
    TVORAttribute* lineNo = Schema::AddColumn(lines, "LINE_NO", "INTEGER");
    TVORRelationship* rel = s.dict.AddRelationship(2, 3, 4);
    // The pair links ORDERS.ID to LINES.ORDER_ID. Nothing is set on ORDER_ID itself, yet it
    // answers as a foreign key from here on.
    rel->AddPair(s.id->ID, orderID->ID);

    // "PK" is a second name for "PrimaryKey", and the value is accepted in any case; reading it
    // back gives "Yes".
    s.id->SetPropertyValue("PK", "yes");
    orderID->SetPropertyValue("PrimaryKey", "Yes");
    lineNo->SetPrimaryKey(true);
    EXPECT_EQ(s.id->GetPropertyValue("PrimaryKey"), "Yes");
    EXPECT_EQ(s.id->GetPropertyValue("Key"), "(PK)");
    // The key text combines both roles. ORDER_ID shows "(PK,FK)", then "(FK)" once the primary key
    // flag is removed, because the relationship remains.
    EXPECT_EQ(orderID->GetPropertyValue("Key"), "(PK,FK)");
    orderID->SetPrimaryKey(false);
    EXPECT_EQ(orderID->GetPropertyValue("key"), "(FK)");
    EXPECT_EQ(s.name->GetPropertyValue("Key"), "");
    EXPECT_TRUE(orderID->IsForeignKey());
    EXPECT_FALSE(lineNo->IsForeignKey());
    EXPECT_EQ(orderID->GetPropertyValue("RefersTo"), "ORDERS.ID");

    s.name->SetPropertyValue("NotNull", "YES");
    EXPECT_TRUE(s.name->IsNotNull());
    // The flag is kept as the text "1" in the constraint's Value, not as a boolean on the column.
    EXPECT_EQ(s.name->NotNullConstraint->Value, "1");
    s.name->SetPropertyValue("DefaultValue", "'x'");
    s.name->SetPropertyValue("CheckConstraint", "VALUE <> ''");
    s.name->SetPropertyValue("Collate", "latin1");
    s.name->SetPropertyValue("AttributeOptions", "opt");
    // Property names are matched without regard to case, and this one ends up in the check
    // constraint's Options.
    s.name->SetPropertyValue("checkconstraintoptions", "NOVALIDATE");
    s.name->SetPropertyValue("DefaultConstraintNameTemplate", "DF_%column%");
    EXPECT_EQ(s.name->GetDefaultValue(), "'x'");
    EXPECT_EQ(s.name->GetPropertyValue("CheckConstraint"), "VALUE <> ''");
    EXPECT_EQ(s.name->GetPropertyValue("Collate"), "latin1");
    EXPECT_EQ(s.name->GetPropertyValue("AttributeOptions"), "opt");
    EXPECT_EQ(s.name->CheckConstraint->Options, "NOVALIDATE");
    EXPECT_EQ(s.name->GetPropertyValue("DefaultConstraintNameTemplate"), "DF_%column%");

    // Type properties go to the data type.
    s.name->SetPropertyValue("Length", "80");
    EXPECT_EQ(s.name->GetPropertyValue("Length"), "80");
    // The physical name is the type plus its length, VARCHAR and 80, while "DataType" stays the
    // bare type name.
    EXPECT_EQ(s.name->GetPropertyValue("PhysName"), "VARCHAR(80)");
    EXPECT_EQ(s.name->GetPropertyValue("GetScriptDataType"), "VARCHAR(80)");
    EXPECT_EQ(s.name->GetPropertyValue("DataType"), "VARCHAR");
    s.id->SetPropertyValue("Increment", "3");
    EXPECT_EQ(s.id->GetPropertyValue("Increment"), "3"); // answered by the data type
    EXPECT_EQ(s.id->GetPropertyValue("ObjectName"), "ID");
}

TEST(Attribute, FollowingAndLeavingADomain) {
    Schema s;
    TVORDomain* money = s.dict.AddDomain("MONEY", 5);
    // The domain differs from the column's VARCHAR in type, length, check and default, so each
    // value that arrives on the column shows that it was copied.
    money->DataType->SetPropertyValue("DataType", "DECIMAL");
    money->DataType->SetLength("12");
    money->SetCheckConstraint("VALUE >= 0");
    money->SetDefaultValue("0");
    TVORAttribute* price = Schema::AddColumn(s.table, "PRICE", "VARCHAR");

    // A leading "@" selects a domain instead of a type. The name is found regardless of case, so
    // "@money" stores ID 5 and reads back with the domain's own spelling, "@MONEY".
    price->SetPropertyValue("DataType", "@money");
    EXPECT_EQ(price->DomainID, 5);
    EXPECT_EQ(price->DataType->ListName, "DECIMAL");
    EXPECT_EQ(price->DataType->Length, "12");
    EXPECT_EQ(price->GetCheckConstraint(), "VALUE >= 0");
    EXPECT_EQ(price->GetDefaultValue(), "0");
    EXPECT_EQ(price->GetPropertyValue("DataType"), "@MONEY");
    EXPECT_EQ(price->GetPropertyValue("DomainName"), "MONEY");
    // The type text names the domain without the "@" and not the DECIMAL behind it.
    EXPECT_EQ(price->GetDataTypeText(), "MONEY");
    EXPECT_EQ(price->GetPropertyAccess("Length"), paReadOnly);
    EXPECT_EQ(price->GetPropertyAccess("CheckConstraint"), paReadOnly);
    EXPECT_EQ(price->GetPropertyAccess("DefaultValue"), paReadOnly);
    // With a domain only autonumber, seed and increment reach the data type.
    price->SetPropertyValue("Length", "3");
    EXPECT_EQ(price->DataType->Length, "12");
    EXPECT_TRUE(s.dict.FindByID(5) == money);

    // Leaving the domain keeps the copied values.
    price->SetPropertyValue("DataType", "DECIMAL");
    EXPECT_EQ(price->DomainID, -1);
    EXPECT_EQ(price->DataType->Length, "12");
    EXPECT_EQ(price->GetCheckConstraint(), "VALUE >= 0");

    // An unknown domain leaves the column without one and keeps its type.
    price->SetPropertyValue("DataType", "@NOPE");
    EXPECT_EQ(price->DomainID, -1);
    EXPECT_EQ(price->DataType->ListName, "DECIMAL");

    // A column's autonumber survives a domain without one while the type allows it.
    TVORDomain* plain = s.dict.AddDomain("PLAININT", 6);
    // This domain has the same numeric type but no autonumber, so the column's own numbering is
    // what must remain after SetDomainByName.
    plain->DataType->SetPropertyValue("DataType", "INTEGER");
    s.id->DataType->AutoNumber = true;
    s.id->DataType->Seed = 100;
    s.id->SetDomainByName("PLAININT");
    EXPECT_TRUE(s.id->DataType->AutoNumber);
    EXPECT_EQ(s.id->DataType->Seed, 100);
    // The domain name is followed by the seed 100 set above and an increment of 1, which this test
    // never sets.
    EXPECT_EQ(s.id->GetDataTypeText(), "PLAININT AUTO_INCREMENT(100,1)");
}

TEST(Attribute, SequenceNumberingByDefaultValue) {
    Schema s;
    // In mode 3 a column takes its number through a default value built from a sequence, so the
    // default properties are offered and the trigger property is hidden.
    s.dict.Settings.SimulateAutoNumber = 3;
    // The bars separate the placeholders so that each expansion can be checked on its own. Their
    // mixed case shows that placeholders are matched without regard to case.
    s.dict.Settings.AutoNumberDefaultTemplate = "%QuotedQualifiedSeqName%|%nonquotedqualifiedseqname%|%"
                                                "quotedsimpleseqname%|%nonquotedsimpleseqname%|%seqname%";
    TVORSequence* seq = s.dict.AddSequence("S", 9);
    seq->SchemaName = "X";

    // Assigning a sequence by name also switches AutoNumberDefault on; the test does not set that
    // flag itself.
    s.id->SetPropertyValue("AttributeSequence", "s");
    EXPECT_EQ(s.id->SequenceID, 9);
    EXPECT_EQ(s.id->GetSequenceID(), 9);
    EXPECT_TRUE(s.id->AutoNumberDefault);
    // The default is built from the template. With schema X and name S the last four parts are
    // X.S, "S" in quotes, S and S.
    EXPECT_EQ(s.id->GetDefaultValue(), seq->GetQuotedQualifiedName() + "|X.S|\"S\"|S|S");
    EXPECT_EQ(s.id->GetPropertyValue("AttributeSequence"), "S");
    EXPECT_EQ(s.id->GetPropertyAccess("AttributeSequence"), paEditable);
    EXPECT_EQ(s.name->GetPropertyAccess("AttributeSequence"), paReadOnly); // not numeric
    EXPECT_EQ(s.name->GetSequenceID(), -1);
    EXPECT_EQ(s.id->GetPropertyAccess("AutoNumberDefault"), paEditable);
    EXPECT_EQ(s.id->GetPropertyAccess("AutoNumberTrigger"), paHidden);

    TVORNamedObjectsList columns;
    // The search starts from the sequence ID and finds the columns that use it, here only ID.
    GetColumnsOfSequence(9, s.dict, columns);
    EXPECT_EQ(columns.Count(), 1);

    // "none" clears both the sequence ID and the flag, so no generated default remains.
    s.id->SetPropertyValue("AttributeSequence", "none");
    EXPECT_EQ(s.id->SequenceID, -1);
    EXPECT_FALSE(s.id->AutoNumberDefault);
    EXPECT_EQ(s.id->GetDefaultValue(), "");

    // Outside modes 2 and 3 the sequence is not used.
    s.id->SequenceID = 9;
    s.dict.Settings.SimulateAutoNumber = 1;
    // The field still holds 9; the getter applies the mode and answers -1. Code that needs the
    // sequence in use should call the getter.
    EXPECT_EQ(s.id->GetSequenceID(), -1);
    EXPECT_EQ(s.id->GetPropertyAccess("AttributeSequence"), paHidden);
}

TEST(Attribute, AutonumberTriggerCreatesAndDeletesTheTrigger) {
    Schema s;
    // Mode 1 numbers through a trigger, which the column creates when its "AutoNumberTrigger"
    // property is switched on.
    s.dict.Settings.SimulateAutoNumber = 1;
    s.dict.Settings.AutoNumberTriggerTemplate = "CREATE TRIGGER %triggername%\r\nBEGIN END";
    s.id->SetPropertyValue("AutoNumberTrigger", "Yes");
    ASSERT_EQ(s.table->Triggers.Count(), 1);
    auto* trigger = static_cast<TVORTrigger*>(s.table->Triggers[0]);
    EXPECT_EQ(trigger->Name, "Trg_ORDERS1");
    // The template is stored as it stands: %triggername% is not replaced in Code, although the
    // trigger already has its name.
    EXPECT_EQ(trigger->Code, "CREATE TRIGGER %triggername%\r\nBEGIN END");
    EXPECT_EQ(s.id->TriggerID, trigger->ID);
    EXPECT_EQ(s.id->GetTriggerID(), trigger->ID);
    EXPECT_TRUE(s.id->IsAutoNumberTrigger());
    // The link can be followed both ways: the column holds the trigger's ID, and the trigger can
    // name its column.
    EXPECT_EQ(trigger->GetAttribute(), s.id);
    // A trigger in use refuses deletion by throwing, so it has to be removed through the column as
    // below. ErrorOf turns the exception into its message, or "(no error)" if nothing is thrown.
    EXPECT_EQ(
        ErrorOf([&] { trigger->CanDelete(); }),
        "Unable to delete trigger \"Trg_ORDERS1\" because one or more attributes are associated with this "
        "trigger.");
    EXPECT_EQ(s.id->GetPropertyAccess("AutoNumberTrigger"), paEditable);

    // The ID is copied first because the next call deletes the trigger, after which the pointer
    // must not be read.
    const int32_t triggerID = trigger->ID;
    s.id->SetAutoNumberTrigger(false);
    EXPECT_EQ(s.table->Triggers.Count(), 0);
    EXPECT_EQ(s.id->GetTriggerID(), -1);
    EXPECT_FALSE(s.id->IsAutoNumberTrigger());
    // Switching off deletes the trigger but keeps the stored ID, which is saved as -1 like the ID
    // of any trigger that no longer exists.
    EXPECT_EQ(s.id->TriggerID, triggerID);
    EXPECT_NE(s.id->SaveContent().find("\r\n<TRIGID>-1</TRIGID>"), std::string::npos);
}

TEST(Attribute, PropertyAccess) {
    Schema s;
    EXPECT_EQ(s.id->GetPropertyAccess("Key"), paReadOnly);
    // Collation and comments are hidden until the matching setting is on. The same column answers
    // differently right after the change, so access is not fixed when the column is created.
    EXPECT_EQ(s.id->GetPropertyAccess("Collate"), paHidden);
    EXPECT_EQ(s.id->GetPropertyAccess("Comment"), paHidden);
    s.dict.Settings.EnableColumnCollate = true;
    s.dict.Settings.EnableColumnComments = true;
    EXPECT_EQ(s.id->GetPropertyAccess("Collate"), paEditable);
    EXPECT_EQ(s.id->GetPropertyAccess("Comment"), paEditable);
    s.dict.Settings.EnableNotNullConstraintNames = false;
    // The not null setting hides only that constraint's name template; the check constraint's name
    // stays editable.
    EXPECT_EQ(s.id->GetPropertyAccess("NotNullConstraintNameTemplate"), paHidden);
    EXPECT_EQ(s.id->GetPropertyAccess("CheckConstraintName"), paEditable);
    EXPECT_EQ(s.id->GetPropertyAccess("Length"), paReadOnly);   // INTEGER has no length
    EXPECT_EQ(s.id->GetPropertyAccess("SchemaName"), paHidden); // the base answer

    // With "pkalwaysnotnull" a key column is made NOT NULL and the flag is read only.
    s.dict.Settings.PKAlwaysNotNull = true;
    s.id->SetPrimaryKey(true);
    EXPECT_TRUE(s.id->IsNotNull());
    // Keep this order. After the clear and the access query the column is not null again, while in
    // ValidateMessages the same clear without an access query is reported as missing.
    s.id->SetNotNull(false);
    EXPECT_EQ(s.id->GetPropertyAccess("NotNull"), paReadOnly);
    EXPECT_TRUE(s.id->IsNotNull());
    EXPECT_EQ(s.name->GetPropertyAccess("NotNull"), paEditable);

    // A column made from a package item -1 is editable throughout.
    s.name->PackageName = "pkg";
    // "Key" is read only for an ordinary column, as the first check in this test shows, so this
    // answer comes from the package name.
    EXPECT_EQ(s.name->GetPropertyAccess("Key"), paEditable);
}

TEST(Attribute, PropertyChecks) {
    Schema s;
    s.dict.Settings.MaxColumnNameLength = 5;
    // The name is compared with the other columns of the table without regard to case, so "id"
    // collides with ID.
    EXPECT_EQ(ErrorOf([&] { s.name->CheckPropertyValue("ObjectName", "id"); }),
              "Attribute name \"id\" is not unique.");
    // TOOLONG has 7 characters against the limit of 5 set above.
    EXPECT_EQ(ErrorOf([&] { s.name->CheckPropertyValue("ObjectName", "TOOLONG"); }),
              "Attribute name \"TOOLONG\" is too long. Max length is 5.");
    EXPECT_EQ(ErrorOf([&] { s.name->CheckPropertyValue("ObjectName", "OK"); }), "(no error)");
    EXPECT_EQ(ErrorOf([&] { s.name->CheckPropertyValue("Length", "300"); }),
              "Length for data type \"VARCHAR\" exceeds max length.");
    // With the "@" the text is not looked up in the type list, so it passes even though no domain
    // ANY exists. Without it the same word is refused as an unknown type.
    EXPECT_EQ(ErrorOf([&] { s.name->CheckPropertyValue("DataType", "@ANY"); }), "(no error)");
    EXPECT_EQ(ErrorOf([&] { s.name->CheckPropertyValue("DataType", "ANY"); }),
              "Data type \"ANY\" does not exist in list of data types.");
}

TEST(Attribute, ValidateMessages) {
    Schema s;
    s.dict.Settings.PKAlwaysNotNull = true;
    s.dict.Settings.AutoNumberAlwaysNotNull = true;
    s.dict.Settings.AutoNumberAlwaysIndexed = true;
    TVORAttribute* data = Schema::AddColumn(s.table, "DATA", "BLOB");
    data->SetDefaultValue("0");
    s.id->SetPrimaryKey(true);
    // This has to follow SetPrimaryKey, which makes the column not null under PKAlwaysNotNull and
    // would undo the clear.
    s.id->SetNotNull(false);
    s.name->DataType->SetAutoNumber(true); // not allowed for VARCHAR
    // NAME joins a unique constraint while it still allows nulls, which leads to the first of its
    // four messages below.
    TVORConstraint* unique = s.table->AddConstraint(ctUnique, clTable);
    unique->AttributeIDs.AddAttribute(s.name);

    Collector got;
    s.id->Validate(0, got.Callback());
    // The whole list is compared, so an extra message fails the test as surely as a missing one.
    EXPECT_EQ(got.texts, std::vector<std::string>{"3 Primary key attribute must be not null (required)."});

    Collector blob;
    data->Validate(0, blob.Callback());
    EXPECT_EQ(blob.texts,
              std::vector<std::string>{"3 Binary data type \"BLOB\" does not allow a default value."});

    Collector name;
    s.name->Validate(0, name.Callback());
    // The messages come in a fixed order. The last one also reports a change: Validate has turned
    // the autonumber off, which is why it is set again before the next run.
    EXPECT_EQ(
        name.texts,
        (std::vector<std::string>{
            "3 Attribute is part of one or more unique constraint(s) but is not defined as not null.",
            "3 Autonumber/AUTO_INCREMENT attribute must be required.",
            "3 Autonumber/AUTO_INCREMENT attribute must be indexed (Primary key or user defined index).",
            "3 Identity not allowed for data type \"VARCHAR\". Identity set to false.",
        }));

    // An index on the column alone satisfies the index rule; a lost domain is dropped.
    s.name->DataType->AutoNumber = true;
    // Not null settles the first two messages and the index below settles the third, leaving only
    // the type message.
    s.name->SetNotNull(true);
    auto* index = static_cast<TVORIndex*>(s.table->AddChild(ClassOf<TVORIndex>(), false));
    index->AddColumn(s.name, "");
    // No object has ID 77. Validate resets the field to -1 without adding a message, so it can
    // change the column it checks.
    s.name->DomainID = 77;
    Collector indexed;
    s.name->Validate(0, indexed.Callback());
    EXPECT_EQ(indexed.texts, std::vector<std::string>{
                                 "3 Identity not allowed for data type \"VARCHAR\". Identity set to false."});
    EXPECT_EQ(s.name->DomainID, -1);
}

TEST(AttributeXML, RoundTripAndLoadTimeChanges) {
    Schema s;
    // Mode 3 keeps the sequence in use, so SetSequenceID also turns on the flag that is saved as
    // AUTONUMBERDEFAULT 1.
    s.dict.Settings.SimulateAutoNumber = 3;
    TVORSequence* seq = s.dict.AddSequence("S", 9);
    (void)seq;
    s.id->SetSequenceID(9);
    s.id->SetNotNull(true);
    s.id->SetDefaultValue("  ");
    s.id->CheckConstraint->Value = "VALUE > 0";
    // The ampersand checks escaping: it must be saved as &amp; and load back as a single
    // character.
    s.id->Collate = "C&D";
    s.id->AttributeOptions = "o";
    s.id->PackageName = "P";
    s.id->PackageItem = 2;
    s.id->AutoNum = true;
    s.id->Name = "ID";
    const std::string text = s.id->SaveContent();
    // Searching for a run of neighbouring elements fixes their order as well as their values.
    EXPECT_NE(text.find("\r\n<POSNR>0</POSNR>\r\n<SCHEMA></SCHEMA>\r\n<DESC></DESC>\r\n<NOTE></NOTE>"
                        "\r\n<DOMAINID>-1</DOMAINID>\r\n<DT>\r\n<DTLISTNAME>INTEGER</DTLISTNAME>"),
              std::string::npos);
    EXPECT_NE(text.find("</DT>\r\n<AUTONUM>1</AUTONUM>\r\n<AUTONUMBERDEFAULT>1</AUTONUMBERDEFAULT>"
                        "\r\n<SEQID>9</SEQID>\r\n<PKGNAME>P</PKGNAME>\r\n<PKGITEM>2</PKGITEM>"
                        "\r\n<COLLATE>C&amp;D</COLLATE>\r\n<ATTROPT>o</ATTROPT>\r\n<NNCON>"),
              std::string::npos);
    EXPECT_NE(text.find("</NNCON>\r\n<CCON>"), std::string::npos);
    EXPECT_EQ(text.find("<DEFCON>"), std::string::npos); // a blank default is not written
    // A column that never had a trigger writes no TRIGID, unlike one whose trigger was deleted,
    // which writes -1.
    EXPECT_EQ(text.find("<TRIGID>"), std::string::npos);

    TVORAttribute* copy = Schema::AddColumn(s.table, "X", "VARCHAR");
    // Loading replaces the name, type and ID given at creation, so equal saved text shows that
    // nothing of X or VARCHAR is left.
    copy->LoadContent(text);
    EXPECT_EQ(copy->SaveContent(), text);
    EXPECT_EQ(copy->ID, s.id->ID);
    // The loaded constraints are tied to the loaded ID, not to the one the column had when it was
    // added.
    EXPECT_EQ(copy->CheckConstraint->AttributeIDs.Items(), std::vector<std::string>{IntToStr(s.id->ID)});
    EXPECT_EQ(copy->CheckConstraint->ConstraintType, ctCheck);
    EXPECT_EQ(copy->NotNullConstraint->ConstraintType, ctNotNull);

    // A sequence that has gone is written as -1.
    s.dict.DeleteObject(s.dict.FindByID(9));
    EXPECT_NE(s.id->SaveContent().find("<SEQID>-1</SEQID>"), std::string::npos);

    // Loading stores trigger and sequence IDs without creating objects; a domain ID of a non-domain
    // is dropped; a number that is no integer ends the load.
    TVORAttribute* loaded = Schema::AddColumn(s.table, "Y", "VARCHAR");
    // ID 2 is the table ORDERS, so it exists but is no domain, and DOMAINID falls back to -1.
    loaded->LoadContent("\r\n<NAME>Y</NAME>\r\n<ID>12</ID>\r\n<DOMAINID>2</DOMAINID>"
                        "\r\n<AUTONUMBERTRIGGER>yes</AUTONUMBERTRIGGER>\r\n<TRIGID>4</TRIGID>");
    EXPECT_EQ(loaded->DomainID, -1);
    EXPECT_TRUE(loaded->AutoNumberTrigger);
    EXPECT_EQ(loaded->TriggerID, 4);
    EXPECT_EQ(s.table->Triggers.Count(), 0);
    // The stored ID 4 is kept, but the getter answers -1 because no such trigger exists.
    EXPECT_EQ(loaded->GetTriggerID(), -1);
    EXPECT_FALSE(loaded->IsNotNull());
    EXPECT_EQ(ErrorOf([&] { loaded->LoadContent("\r\n<SEQID>x</SEQID>"); }),
              "'x' is not a valid integer value");

    // AssignFrom copies the type, the constraints and the fields.
    TVORAttribute other(s.table);
    // The target is built on the stack with the table as its owner and is not added through
    // AddChild. AssignFrom copies the ID too, since the saved texts match in full.
    other.AssignFrom(copy);
    EXPECT_EQ(other.SaveContent(), copy->SaveContent());
}

TEST(AttributeIDs, Lists) {
    Schema s;
    TVORAttributeIDs ids;
    // The list stores only ID texts; the table is what turns them into columns.
    ids.Table = s.table;
    TVORAttributeIDs empty;
    // An empty list is not the same as any list, not even itself, so two lists without columns
    // never count as a match.
    EXPECT_FALSE(empty.SameAs(empty));
    ids.AddAttribute(s.name);
    ids.AddAttribute(s.id);
    ids.Add("99");
    EXPECT_TRUE(ids.ContainsAttribute(s.id));
    EXPECT_EQ(ids.GetAttribute(0), s.name);
    // Index 2 holds 99, which is no column of the table, and index 3 is past the end. Both give
    // null, so callers must check the result.
    EXPECT_EQ(ids.GetAttribute(2), nullptr);
    EXPECT_EQ(ids.GetAttribute(3), nullptr);
    TVORNamedObjectsList columns;
    ids.GetAttributes(columns);
    // The unresolved entry stays as a null, which keeps positions in line with the IDs. The name
    // text below leaves it out instead.
    EXPECT_EQ(columns.Count(), 3);
    EXPECT_EQ(columns[2], nullptr);
    EXPECT_EQ(ids.GetAttributeNamesText(), "NAME, ID");
    s.name->Name = "[NAME]";
    // A name that already has the delimiters is not wrapped again: [NAME] stays as it is and ID
    // becomes [ID].
    EXPECT_EQ(ids.GetDelimitedAttributeNamesText("[", "]"), "[NAME], [ID]");
    ids.RemoveAttribute(s.name);
    EXPECT_EQ(ids.Items(), (std::vector<std::string>{IntToStr(s.id->ID), "99"}));

    const std::string xml = ids.SaveToXML();
    EXPECT_EQ(xml, "\r\n<ATTRIBUTEIDS>\r\n<ATTRIBUTEID>" + IntToStr(s.id->ID) +
                       "</ATTRIBUTEID>\r\n<ATTRIBUTEID>99</ATTRIBUTEID>\r\n</ATTRIBUTEIDS>");
    TVORAttributeIDs back;
    back.LoadFromXML(xml);
    // The loaded list has no table, so the comparison works on the IDs alone.
    EXPECT_TRUE(back.SameAs(ids));
    // Loading replaces the old entries and stops at the first empty element, so 1 is kept and 3 is
    // never reached.
    back.LoadFromXML("<ATTRIBUTEID>1</ATTRIBUTEID><ATTRIBUTEID></ATTRIBUTEID><ATTRIBUTEID>3</ATTRIBUTEID>");
    EXPECT_EQ(back.Items(), std::vector<std::string>{"1"});
}
