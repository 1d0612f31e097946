/*
 * Checks how name templates become object names by replacing the macros between percent signs with
 * values taken from the object and its table. One small schema is built first. Its objects then go
 * straight through ExpandNameTemplate, and later constraints and an index get a NameTemplate that
 * GetName expands. The later checks reuse the same table and column, so the order in which
 * children are added decides the numbers expected.
 */
#include "core/model/zVariable.h"

#include "core/model/zAttribute.h"
#include "core/model/zConstraint.h"
#include "core/model/zDomain.h"
#include "core/model/zEntity.h"
#include "core/model/zIndex.h"
#include "core/model/zSequence.h"
#include "core/model/zTrigger.h"
#include "core/model/zView.h"
#include "support/fakeSchemaRoot.h"

#include <gtest/gtest.h>

#include <string>

using namespace fw;
using fwtest::FakeDictionary;

TEST(NameTemplate, MacrosOfEachKind) {
    FakeDictionary dict;
    TVOREntity* table = dict.AddTable("Orders", 2);
    table->SchemaName = "SALES";
    table->Abbreviation = "ORD";
    // ID goes in first so that Total is the second column; that position is the 2 which %counter%
    // gives for Total below.
    auto* first = static_cast<TVORAttribute*>(table->AddChild(ClassOf<TVORAttribute>(), false));
    first->Name = "ID";
    auto* column = static_cast<TVORAttribute*>(table->AddChild(ClassOf<TVORAttribute>(), false));
    column->Name = "Total";
    TVORDomain* domain = dict.AddDomain("MONEY", 5);
    TVORSequence* sequence = dict.AddSequence("SEQ_ORDERS", 6);
    auto* view = new TVORView(&dict);
    view->Name = "V_ORDERS";
    view->ID = 7;
    dict.Add(view);
    auto* trigger = static_cast<TVORTrigger*>(table->AddChild(ClassOf<TVORTrigger>(), false));
    trigger->Name = "TRG_ORD";

    // Macro names match in any letter case. A macro that does not fit the kind of object stays in
    // the result as written, such as %columnname% for a table or %table% for a domain.
    struct Case {
        const TVORDatabaseObject* object;
        const char* templ;
        const char* expected;
    } cases[] = {
        {table, "", ""},
        {table, "Keep As Is", "Keep As Is"},
        {table, "%QuotedQualifiedTableName%|%nonquotedqualifiedtablename%|%TABLE%|%tableabb%|%columnname%",
         "\"SALES\".\"Orders\"|SALES.Orders|Orders|ORD|%columnname%"},
        {column, "%table%.%column%_%counter%|%quotedsimpletablename%|%tableabbreviation%",
         "Orders.Total_2|\"Orders\"|ORD"},
        {domain, "%domainname%/%quotedsimpledomainname%/%table%", "MONEY/\"MONEY\"/%table%"},
        {sequence, "%seqname%|%quotedqualifiedseqname%", "SEQ_ORDERS|\"SEQ_ORDERS\""},
        {view, "%view%|%viewname%|%nonquotedsimpleviewname%", "V_ORDERS|V_ORDERS|V_ORDERS"},
        {trigger, "%trigger%|%quotedsimpletriggername%|%tablename%", "TRG_ORD|TRG_ORD|Orders"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExpandNameTemplate(c.object, c.templ), c.expected) << c.templ;

    // A column constraint with its one column takes the column macros.
    column->NotNullConstraint->NameTemplate = "NN_%table%_%column%";
    EXPECT_EQ(column->NotNullConstraint->GetName(), "NN_Orders_Total");
    // A table's constraints count within the table constraints; the key is not among them.
    TVORConstraint* check = table->AddConstraint(ctCheck, clTable);
    check->NameTemplate = "CK_%tableabb%_%counter%";
    EXPECT_EQ(check->GetName(), "CK_ORD_1");
    // Being outside the counted constraints, the key gets 0 here, although the table already holds
    // a check constraint numbered 1.
    table->PrimaryKey->NameTemplate = "PK_%counter%";
    EXPECT_EQ(table->PrimaryKey->GetName(), "PK_0");
    // An index names its first column.
    auto* index = static_cast<TVORIndex*>(table->AddChild(ClassOf<TVORIndex>(), false));
    index->NameTemplate = "IX_%column%";
    // With no column yet the macro gives empty text. The name follows the index's columns, so the
    // same template gives another name after AddColumn.
    EXPECT_EQ(index->GetName(), "IX_");
    index->AddColumn(column, "");
    EXPECT_EQ(index->GetName(), "IX_Total");
}
