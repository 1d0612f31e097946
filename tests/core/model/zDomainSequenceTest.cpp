#include "core/model/zDomain.h"

#include "core/model/zAttribute.h"
#include "core/model/zConstraint.h"
#include "core/model/zDatatype.h"
#include "core/definitions/zERDTypes.h"
#include "core/model/zERDUtils.h"
#include "core/model/zEntity.h"
#include "core/model/zSequence.h"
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

TVORAttribute* AddColumn(TVOREntity* table, const std::string& name) {
    auto* column = static_cast<TVORAttribute*>(table->AddChild(ClassOf<TVORAttribute>(), false));
    column->Name = name;
    column->DataType->SetPropertyValue("DataType", "INTEGER");
    return column;
}

} // namespace

TEST(Domain, PropertiesAndAccess) {
    FakeDictionary dict;
    fwtest::UseTestDataTypes(dict);
    TVORDomain* d = dict.AddDomain("MONEY", 5);
    EXPECT_EQ(d->ObjectKind, okDomain);
    EXPECT_EQ(d->DataType->ListName, "VARCHAR"); // the default type
    EXPECT_EQ(d->CheckConstraint->ConstraintType, ctCheck);
    EXPECT_EQ(d->DefaultConstraint->ConstraintType, ctDefault);
    EXPECT_EQ(d->DefaultConstraint->Level, clColumn);

    d->SetPropertyValue("DataType", "DECIMAL");
    d->SetPropertyValue("Precision", "4");
    d->SetPropertyValue("CheckConstraint", "VALUE > 0");
    d->SetPropertyValue("DefaultValue", "1");
    d->SetPropertyValue("Collate", "bin");
    d->SetPropertyValue("Comment", "c");
    EXPECT_EQ(d->GetPropertyValue("DataType"), "DECIMAL");
    EXPECT_EQ(d->GetPropertyValue("Precision"), "4");
    EXPECT_EQ(d->GetPropertyValue("CheckConstraint"), "VALUE > 0");
    EXPECT_EQ(d->GetPropertyValue("DefaultValue"), "1");
    EXPECT_EQ(d->GetPropertyValue("Collate"), "bin");
    EXPECT_EQ(d->GetPropertyValue("ObjectName"), "MONEY");
    EXPECT_EQ(d->GetCheckConstraint(), "VALUE > 0");

    EXPECT_EQ(d->GetPropertyAccess("Comment"), paHidden);
    EXPECT_EQ(d->GetPropertyAccess("Collate"), paHidden);
    dict.Settings.EnableColumnCollate = true;
    EXPECT_EQ(d->GetPropertyAccess("Collate"), paEditable);
    EXPECT_EQ(d->GetPropertyAccess("Unsigned"), paReadOnly); // the data type decides
    EXPECT_EQ(d->GetPropertyAccess("SchemaName"), paHidden); // the base answer first
    EXPECT_EQ(d->GetPropertyAccess("DefaultValue"), paEditable);
    EXPECT_FALSE(d->IsCreateAsType());
    d->DataType->SetListName("ENUM");
    EXPECT_TRUE(d->IsCreateAsType());

    dict.AddSequence("SEQ", 6);
    dict.Settings.MaxDomainNameLength = 4;
    EXPECT_EQ(ErrorOf([&] { d->CheckPropertyValue("ObjectName", "seq"); }),
              "Domain name \"seq\" is not unique.");
    EXPECT_EQ(ErrorOf([&] { d->CheckPropertyValue("ObjectName", "DOLLAR"); }),
              "Domain name \"DOLLAR\" is too long. Max length is 4.");
    EXPECT_EQ(ErrorOf([&] { d->CheckPropertyValue("ObjectName", ""); }), "Domain name may not be empty.");
}

TEST(Domain, UseValidationAndDeletion) {
    FakeDictionary dict;
    fwtest::UseTestDataTypes(dict);
    TVORDomain* d = dict.AddDomain("BYTES", 5);
    d->DataType->SetListName("BLOB");
    d->DataType->Length = "0";
    d->SetDefaultValue(" ");
    Collector unused;
    EXPECT_TRUE(d->Validate(0, unused.Callback()));
    EXPECT_EQ(unused.texts,
              (std::vector<std::string>{"3 Binary data type \"BLOB\" does not allow a default value.",
                                        "2 Domain declared but never used."}));
    d->SetDefaultValue("");

    TVOREntity* table = dict.AddTable("T", 2);
    TVORAttribute* column = AddColumn(table, "C");
    AddColumn(table, "D");
    column->SetDomainID(5);
    EXPECT_TRUE(IsDomainUsed(5, dict));
    EXPECT_FALSE(IsDomainUsed(6, dict));
    TVORNamedObjectsList columns;
    columns.Add(table);
    GetColumnsOfDomain(5, dict, columns);
    EXPECT_EQ(columns.Objects(), std::vector<TVORNamedObject*>{column});
    Collector used;
    d->Validate(0, used.Callback());
    EXPECT_TRUE(used.texts.empty());
    EXPECT_EQ(ErrorOf([&] { d->CanDelete(); }),
              "Unable to delete domain \"BYTES\" because one or more attributes use this domain.");
    column->SetPropertyValue("DataType", "INTEGER");
    EXPECT_TRUE(d->CanDelete());

    dict.Settings.ReservedWords.Add("BYTES");
    Collector reserved;
    d->Validate(0, reserved.Callback());
    EXPECT_EQ(reserved.texts[0], "3 Domain name \"BYTES\" contains a reserved word.");
    dict.Settings.EnableDomains = false;
    Collector off;
    d->Validate(0, off.Callback());
    EXPECT_EQ(off.texts, std::vector<std::string>{"2 Domain declared but never used."});
}

TEST(DomainXML, RoundTripAndBlankConstraints) {
    FakeDictionary dict;
    fwtest::UseTestDataTypes(dict);
    TVORDomain* d = dict.AddDomain("D", 5);
    d->SetCheckConstraint("   ");
    d->SetDefaultValue("'a'");
    d->Collate = "x";
    const std::string text = d->SaveContent();
    EXPECT_NE(
        text.find("\r\n<NOTE></NOTE>\r\n<DT>\r\n<DTLISTNAME>VARCHAR</DTLISTNAME>\r\n<LE>50</LE>\r\n<SD>1</SD>"
                  "\r\n<INC>1</INC>\r\n</DT>\r\n<COLLATE>x</COLLATE>\r\n<DEFCON>"),
        std::string::npos);
    EXPECT_EQ(text.find("<CCON>"), std::string::npos);

    TVORDomain* back = dict.AddDomain("", 0);
    back->SetCheckConstraint("old");
    EXPECT_TRUE(back->LoadContent(text));
    EXPECT_EQ(back->GetCheckConstraint(), "");
    EXPECT_EQ(back->CheckConstraint->ConstraintType, ctCheck);
    EXPECT_EQ(back->CheckConstraint->Level, clUnknown); // an absent element loads empty content
    EXPECT_EQ(back->DefaultConstraint->ConstraintType, ctDefault);
    EXPECT_EQ(back->GetDefaultValue(), "'a'");
    EXPECT_EQ(back->SaveContent(), text);

    TVORDomain copy(&dict);
    copy.AssignFrom(d);
    EXPECT_EQ(copy.SaveContent(), text);
}

TEST(Sequence, PropertiesAccessAndChecks) {
    FakeDictionary dict;
    TVORSequence* s = dict.AddSequence("S", 3);
    EXPECT_EQ(s->ObjectKind, okSequence);
    EXPECT_EQ(s->Increment, 1);
    EXPECT_EQ(s->Seed, 0);
    s->SetPropertyValue("Seed", "abc");
    EXPECT_EQ(s->Seed, 0);
    s->SetPropertyValue("Seed", "7");
    EXPECT_EQ(s->GetPropertyValue("Seed"), "7");
    EXPECT_EQ(ErrorOf([&] { s->SetPropertyValue("Increment", "abc"); }),
              "'abc' is not a valid integer value");
    s->SetPropertyValue("Increment", "-2");
    EXPECT_EQ(s->GetPropertyValue("increment"), "-2");
    for (const char* name : {"Max", "Min", "Cycle", "Cache", "CacheCode", "Order", "IntegerType"}) {
        s->SetPropertyValue(name, std::string("v") + name);
        EXPECT_EQ(s->GetPropertyValue(name), std::string("v") + name);
    }

    dict.Settings.EnableSeqIncrement = false;
    dict.Settings.EnableSeqCache = false;
    dict.Settings.SeqCycleCodes.Clear();
    dict.Settings.SeqOrderCodes.Clear();
    dict.Settings.SeqOrderCodes.Add("ORDER");
    dict.Settings.SeqIntegerTypes.Clear();
    EXPECT_EQ(s->GetPropertyAccess("Increment"), paHidden);
    EXPECT_EQ(s->GetPropertyAccess("Max"), paEditable);
    EXPECT_EQ(s->GetPropertyAccess("CacheCode"), paHidden);
    EXPECT_EQ(s->GetPropertyAccess("Cycle"), paHidden);
    EXPECT_EQ(s->GetPropertyAccess("Order"), paEditable);
    EXPECT_EQ(s->GetPropertyAccess("IntegerType"), paHidden);
    EXPECT_EQ(s->GetPropertyAccess("Comment"), paEditable);
    dict.Settings.EnableSequenceComments = true;
    EXPECT_EQ(s->GetPropertyAccess("Comment"), paEditable);

    dict.AddTable("T", 4);
    EXPECT_EQ(ErrorOf([&] { s->CheckPropertyValue("ObjectName", "t"); }),
              "Sequence name \"t\" is not unique.");
    EXPECT_EQ(ErrorOf([&] { s->CheckPropertyValue("ObjectName", "S2"); }), "(no error)");
}

TEST(Sequence, ValidateClearsWhatTheDBMSLacks) {
    FakeDictionary dict;
    dict.Settings.EnableSeqCache = false;
    dict.Settings.SeqCycleCodes.Clear();
    dict.Settings.SeqOrderCodes.Clear();
    dict.Settings.SeqIntegerTypes.Clear();
    dict.Settings.SeqLabel = "Generator";
    TVORSequence* s = dict.AddSequence("S", 3);
    s->SchemaName = "X";
    TVORSequence* twin = dict.AddSequence("S", 4);
    twin->SchemaName = "x";
    s->Cycle = "CYCLE";
    s->Cache = "20";
    s->CacheCode = "NOCACHE";
    s->Order = "ORDER";
    s->IntegerType = "BIGINT";
    Collector got;
    EXPECT_TRUE(s->Validate(0, got.Callback()));
    EXPECT_EQ(got.texts, (std::vector<std::string>{
                             "3 Generator name \"X.S\" is not unique.",
                             "2 Cycle code not supported by target DBMS. Cycle code deleted.",
                             "2 Cache code not supported by target DBMS. Cache code deleted.",
                             "2 Order code not supported by target DBMS. Order code deleted.",
                             "2 Integer type not supported by target DBMS. integer type deleted.",
                         }));
    EXPECT_EQ(s->Cycle + s->Cache + s->CacheCode + s->Order + s->IntegerType, "");
}

TEST(Sequence, DeletionWhileColumnsUseIt) {
    FakeDictionary dict;
    fwtest::UseTestDataTypes(dict);
    dict.Settings.SimulateAutoNumber = 2;
    dict.Settings.EnableSequences = true;
    TVORSequence* s = dict.AddSequence("SEQ", 3);
    TVOREntity* table = dict.AddTable("T", 4);
    AddColumn(table, "A")->SequenceID = 3;
    AddColumn(table, "B")->SequenceID = 3;
    AddColumn(table, "C");
    EXPECT_EQ(ErrorOf([&] { s->CanDelete(); }),
              "Unable to delete sequence \"SEQ\" because 2 attributes are associated with this sequence.");
    dict.Settings.EnableSequences = false;
    EXPECT_TRUE(s->CanDelete());
}

TEST(SequenceXML, LayoutAndDefaults) {
    FakeDictionary dict;
    TVORSequence* s = dict.AddSequence("S", 3);
    s->Max = "9<9";
    s->Order = "ORDER";
    const std::string text = s->SaveContent();
    EXPECT_NE(text.find("\r\n<NOTE></NOTE>\r\n<INCREMENT>1</INCREMENT>\r\n<SEED>0</SEED>\r\n<MAX>9&lt;9</MAX>"
                        "\r\n<MIN></MIN>\r\n<CACHE></CACHE>\r\n<CACHECODE></CACHECODE>\r\n<CYCLE></CYCLE>"
                        "\r\n<ORDER>ORDER</ORDER>\r\n<INTEGERTYPE></INTEGERTYPE>"),
              std::string::npos);
    TVORSequence back(&dict);
    back.LoadContent(text);
    EXPECT_EQ(back.SaveContent(), text);
    TVORSequence copy(&dict);
    copy.AssignFrom(s);
    EXPECT_EQ(copy.SaveContent(), text);

    TVORSequence bare(&dict);
    bare.LoadContent("\r\n<NAME>B</NAME>");
    EXPECT_EQ(bare.Increment, 1);
    EXPECT_EQ(bare.Seed, 1);
    EXPECT_EQ(ErrorOf([&] { bare.LoadContent("\r\n<SEED>x</SEED>"); }), "'x' is not a valid integer value");
}
