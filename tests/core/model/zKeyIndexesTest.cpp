#include "core/model/zAttribute.h"
#include "core/model/zERDUtils.h"
#include "core/model/zEntity.h"
#include "core/model/zIndex.h"
#include "core/model/zRelationship.h"
#include "support/fakeSchemaRoot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace fw;
using fwtest::FakeDictionary;

namespace {

// ORDERS (ID, CUST, CODE, NAME; key ID) is the child of CUSTOMERS (ID; key ID) through CUST.
struct Schema {
    FakeDictionary dict;
    TVOREntity* customers = dict.AddTable("CUSTOMERS", 2);
    TVOREntity* orders = dict.AddTable("ORDERS", 3);
    TVORAttribute* custID = Column(customers, "ID");
    TVORAttribute* id = Column(orders, "ID");
    TVORAttribute* cust = Column(orders, "CUST");
    TVORAttribute* code = Column(orders, "CODE");
    TVORAttribute* name = Column(orders, "NAME");

    Schema() {
        customers->AddToPrimaryKey(custID);
        orders->AddToPrimaryKey(id);
        TVORRelationship* rel = dict.AddRelationship(2, 3, 4);
        rel->AddPair(custID->ID, cust->ID);
    }

    static TVORAttribute* Column(TVOREntity* table, const std::string& name) {
        auto* column = static_cast<TVORAttribute*>(table->AddChild(ClassOf<TVORAttribute>(), false));
        column->Name = name;
        return column;
    }

    TVORIndex* Index(const std::string& name, const std::string& type, std::vector<TVORAttribute*> columns,
                     uint8_t autoKind = aikNone) {
        auto* index = static_cast<TVORIndex*>(orders->AddChild(ClassOf<TVORIndex>(), false));
        index->NameTemplate = name;
        index->IndexType = type;
        index->AutoIndexKind = autoKind;
        for (TVORAttribute* column : columns)
            index->AddColumn(column, "");
        return index;
    }

    std::vector<std::string> IndexNames() const {
        std::vector<std::string> names;
        for (TVORNamedObject* obj : orders->Indexes)
            names.push_back(obj->GetName());
        return names;
    }
};

} // namespace

TEST(KeyIndexes, PrimaryKey) {
    Schema s;
    s.Index("PK_UNIQUE", "UNIQUE", {s.id});
    s.Index("PK_PLAIN", "", {s.id});
    s.Index("PK_LOWER", "unique", {s.id});
    s.Index("PK_WIDER", "UNIQUE", {s.id, s.code});
    s.Index("AUTO_PK", "", {s.name}, aikPrimaryKey);
    TVORIndex* expr = s.Index("PK_EXPR", "UNIQUE", {});
    expr->AddColumn(nullptr, "ID");
    EXPECT_EQ(RemovePrimaryKeyIndexes(s.orders), 2);
    EXPECT_EQ(s.IndexNames(), (std::vector<std::string>{"PK_PLAIN", "PK_LOWER", "PK_WIDER", "PK_EXPR"}));

    // Without a primary key only the automatic indexes go.
    s.orders->RemoveFromPrimaryKey(s.id);
    s.Index("PK_AGAIN", "UNIQUE", {s.id});
    EXPECT_EQ(RemovePrimaryKeyIndexes(s.orders), 0);
}

TEST(KeyIndexes, ForeignKeys) {
    Schema s;
    s.Index("FK_CUST", "", {s.cust});
    s.Index("FK_CUST_UNIQUE", "UNIQUE", {s.cust});
    s.Index("FK_CUST_CODE", "", {s.cust, s.code});
    s.Index("AUTO_FK", "", {s.name}, aikForeignKey);
    s.Index("FK_CUST_AGAIN", "", {s.cust});
    EXPECT_EQ(RemoveForeignKeyIndexes(s.orders), 3);
    EXPECT_EQ(s.IndexNames(), (std::vector<std::string>{"FK_CUST_UNIQUE", "FK_CUST_CODE"}));

    // An index on the primary key is no foreign-key index even when a foreign key has the same columns.
    TVORRelationship* onKey = s.dict.AddRelationship(2, 3, 5);
    onKey->AddPair(s.custID->ID, s.id->ID);
    s.Index("ON_KEY", "", {s.id});
    EXPECT_EQ(RemoveForeignKeyIndexes(s.orders), 0);
}

TEST(KeyIndexes, AlternateKeys) {
    Schema s;
    s.Index("ON_KEY", "UNIQUE", {s.id});
    s.Index("AK_CODE", "UNIQUE", {s.code});
    s.Index("PLAIN", "", {s.code});
    s.Index("AUTO_AK", "", {s.name}, aikAlternateKey);
    EXPECT_EQ(RemoveAlternateKeyIndexes(s.orders), 2);
    EXPECT_EQ(s.IndexNames(), (std::vector<std::string>{"ON_KEY", "PLAIN"}));

    // Without a primary key every unique index goes.
    s.orders->RemoveFromPrimaryKey(s.id);
    EXPECT_EQ(RemoveAlternateKeyIndexes(s.orders), 1);
    EXPECT_EQ(s.IndexNames(), (std::vector<std::string>{"PLAIN"}));
    EXPECT_EQ(RemoveAlternateKeyIndexes(nullptr), 0);
}
