// Proposals of named generators for the columns of the sample project (samples/sample-shop.fwp) with
// the shipped library (data/*.gen), and applying the ticked ones.
#include "generator/project/zFWNamedGeneratorAssociations.h"

#include "core/definitions/zDatabaseSettings.h"
#include "core/model/zAttribute.h"
#include "core/model/zDataDictionary.h"
#include "core/model/zEntity.h"
#include "core/text/zGlobals.h"
#include "generator/project/zFWGeneratorSettings.h"
#include "generator/project/zFWProject.h"
#include "generator/zFWGlobals.h"
#include "platform/rtl/rtlFiles.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace fw;

namespace {

class SampleAssociations : public ::testing::Test {
protected:
    void SetUp() override {
        InitProductGlobals();
        SetDefinitionsFolder(fwtest::Fixture("../../definitions/"));
        const std::string data = IncludeTrailingPathDelimiter(ExpandFileName(fwtest::Fixture("../../data")));
        for (const DirEntry& entry : ListDirectory(data, "*.gen"))
            library_.Add(LoadNamedGeneratorFile(data + entry.name).release());
        // A generator that fits the customer numbers, and so the orders' foreign key to them too.
        auto numbers = std::make_unique<TFWNamedGenerator>(nullptr);
        numbers->SetName("Customer numbers");
        numbers->Category = "Numbers";
        numbers->FillType = fillRandomInteger;
        numbers->IntRangeFrom = 1;
        numbers->IntRangeTo = 999;
        numbers->FieldMatches.SetText("$CUSTOMER_ID(90)");
        library_.Add(numbers.release());
        project_.NamedGenerators = &library_;
        project_.LoadFromFile(fwtest::Fixture("../../samples/sample-shop.fwp"));
    }
    void TearDown() override {
        proposals_.FreeAllObjects();
        project_.NamedGenerators = nullptr;
        library_.FreeAllObjects();
        SetDefinitionsFolder(std::string());
    }
    TFWAttributeGenerator& Gen(const std::string& table, const std::string& column) {
        TVOREntity* entity = project_.DataDictionary->FindEntity("SAMPLE." + table);
        EXPECT_NE(nullptr, entity) << table;
        auto* c = dynamic_cast<TVORAttribute*>(entity->Attributes.FindByName(column));
        EXPECT_NE(nullptr, c) << column;
        return *dynamic_cast<TFWAttributeGenerator*>(c->Data);
    }
    // "display name | old | new | action" of each proposal.
    std::vector<std::string> Rows() {
        std::vector<std::string> rows;
        for (TVORNamedObject* p : proposals_)
            rows.push_back(p->GetPropertyValue("DisplayName") + " | " + p->GetPropertyValue("OldGenerator") + " | " +
                           p->GetPropertyValue("NewGenerator") + " | " + p->GetPropertyValue("Action"));
        return rows;
    }
    TVORNamedObject* Proposal(const std::string& displayName) {
        for (TVORNamedObject* p : proposals_)
            if (p->GetPropertyValue("DisplayName") == displayName) return p;
        return nullptr;
    }

    TVORNamedObjectsList library_;
    TFWProject project_;
    TVORNamedObjectsList proposals_;
};

} // namespace

TEST_F(SampleAssociations, ProposalsSkipForeignKeysAndColumnsOnTheirBestGenerator) {
    project_.SetFillMethodByName(&Gen("CUSTOMERS", "FIRST_NAME"), "First names"); // its best already
    project_.SetFillMethodByName(&Gen("CUSTOMERS", "COUNTRY"), "Country codes");  // Countries scores higher
    project_.SetFillMethodByName(&Gen("PRODUCTS", "CATEGORY"), "Colours");        // nothing fits CATEGORY
    const std::vector<std::string> expected = {
        "CUSTOMERS.CUSTOMER_ID | Sequential integer | Customer numbers * | Associate named generator",
        "CUSTOMERS.LAST_NAME | Value from file | Last names * | Associate named generator",
        "CUSTOMERS.EMAIL | Random value using expression | E-mail addresses * | Associate named generator",
        "CUSTOMERS.CITY | Value from list | Cities * | Associate named generator",
        "CUSTOMERS.COUNTRY | Country codes * | Countries * | Change named generator",
        "PRODUCTS.NAME | Random text | Product names * | Associate named generator",
        "PRODUCTS.CATEGORY | Colours * | Value from file | Dissociate named generator",
    };
    EXPECT_EQ(7, CollectNamedGeneratorAssociations(proposals_, project_));
    EXPECT_EQ(expected, Rows());
    // ORDERS.CUSTOMER_ID fits "Customer numbers" as well as CUSTOMERS.CUSTOMER_ID does, but it is a
    // foreign key; the generator does apply to it.
    auto* library = dynamic_cast<TFWNamedGenerator*>(library_.FindByName("Customer numbers"));
    EXPECT_EQ(90, library->MatchScore(Gen("ORDERS", "CUSTOMER_ID").Column));
    // Every proposal starts unticked and names its column and named generator.
    for (TVORNamedObject* p : proposals_) {
        EXPECT_EQ("No", p->GetPropertyValue("Selected"));
        auto* a = static_cast<TVORNamedGeneratorAssociation*>(p);
        EXPECT_EQ(a->DisplayName, a->Column->GetDisplayName());
        EXPECT_EQ(a->ActionCode == naDissociate, a->NamedGenerator.empty());
    }
    // Collecting appends to the list.
    EXPECT_EQ(7, CollectNamedGeneratorAssociations(proposals_, project_));
    EXPECT_EQ(14, proposals_.Count());
}

TEST_F(SampleAssociations, OnlyTheTickedProposalsAreApplied) {
    project_.SetFillMethodByName(&Gen("CUSTOMERS", "FIRST_NAME"), "First names");
    project_.SetFillMethodByName(&Gen("CUSTOMERS", "COUNTRY"), "Country codes");
    project_.SetFillMethodByName(&Gen("PRODUCTS", "CATEGORY"), "Colours");
    Gen("PRODUCTS", "CATEGORY").FillType = fillValueFromList; // dissociating keeps the settings
    ASSERT_EQ(7, CollectNamedGeneratorAssociations(proposals_, project_));
    const std::string sampleSettings = Gen("CUSTOMERS", "EMAIL").SaveContent();
    EXPECT_EQ(0, ApplyNamedGeneratorAssociations(proposals_, project_));
    EXPECT_EQ(sampleSettings, Gen("CUSTOMERS", "EMAIL").SaveContent());

    for (const char* column : {"CUSTOMERS.CITY", "CUSTOMERS.COUNTRY", "PRODUCTS.CATEGORY"})
        Proposal(column)->SetPropertyValue("Selected", "Yes");
    EXPECT_EQ(3, ApplyNamedGeneratorAssociations(proposals_, project_));

    TFWAttributeGenerator& city = Gen("CUSTOMERS", "CITY");
    EXPECT_EQ("Cities", city.NamedGeneratorName);
    EXPECT_EQ("Address - Cities", city.GetPropertyValue("FillMethodEx"));
    EXPECT_EQ(fillValueFromFile, city.FillType);
    EXPECT_EQ("cities.txt", city.ExternalFile);
    EXPECT_EQ("Countries", Gen("CUSTOMERS", "COUNTRY").NamedGeneratorName);
    EXPECT_EQ("countries.csv", Gen("CUSTOMERS", "COUNTRY").ExternalFile);
    TFWAttributeGenerator& category = Gen("PRODUCTS", "CATEGORY");
    EXPECT_EQ("", category.NamedGeneratorName);
    EXPECT_EQ("", category.NamedGeneratorCategory);
    EXPECT_EQ(fillValueFromList, category.FillType);
    // the unticked ones are as they were
    EXPECT_EQ(sampleSettings, Gen("CUSTOMERS", "EMAIL").SaveContent());
    EXPECT_EQ("", Gen("CUSTOMERS", "LAST_NAME").NamedGeneratorName);

    // Collected again, only the proposals not applied come back.
    proposals_.FreeAllObjects();
    const std::vector<std::string> rest = {
        "CUSTOMERS.CUSTOMER_ID | Sequential integer | Customer numbers * | Associate named generator",
        "CUSTOMERS.LAST_NAME | Value from file | Last names * | Associate named generator",
        "CUSTOMERS.EMAIL | Random value using expression | E-mail addresses * | Associate named generator",
        "PRODUCTS.NAME | Random text | Product names * | Associate named generator",
    };
    EXPECT_EQ(4, CollectNamedGeneratorAssociations(proposals_, project_));
    EXPECT_EQ(rest, Rows());
}

// A proposal whose named generator left the library meanwhile changes nothing and is not counted.
TEST_F(SampleAssociations, AProposalOfAGeneratorNoLongerInTheLibraryChangesNothing) {
    ASSERT_GT(CollectNamedGeneratorAssociations(proposals_, project_), 0);
    TVORNamedObject* city = Proposal("CUSTOMERS.CITY");
    city->SetPropertyValue("Selected", "Yes");
    TVORNamedObject* cities = library_.FindByName("Cities");
    library_.Remove(cities);
    delete cities;
    const std::string before = Gen("CUSTOMERS", "CITY").SaveContent();
    EXPECT_EQ(0, ApplyNamedGeneratorAssociations(proposals_, project_));
    EXPECT_EQ(before, Gen("CUSTOMERS", "CITY").SaveContent());
}
