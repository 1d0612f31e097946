// The checks of the named-generator editor's OK and of making a named generator from a column.
#include "generator/project/zFWGeneratorSettings.h"

#include "core/model/zAttribute.h"
#include "generator/project/generatorSchema.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace fw;
using fwtest::ErrorOf;
using fwtest::GeneratorSchema;

namespace {

// A generator the editor accepts.
std::unique_ptr<TFWNamedGenerator> Accepted(const std::string& name) {
    auto g = std::make_unique<TFWNamedGenerator>(nullptr);
    g->SetName(name);
    g->FillType = fillValueFromFile;
    g->Category = "Places";
    g->DTMinLength = 10;
    g->DTMaxLength = 0;
    g->DataTypes.SetText("CHAR\r\nTEXT");
    g->FieldMatches.SetText("CITY(100)\r\n\r\n^TOWN(60)\r\nCUSTOMERS.*PLACE(50)");
    return g;
}

} // namespace

TEST(NamedGeneratorLibraryCheck, FirstRefusalAndTheGeneratorConcerned) {
    using Edit = std::function<void(TFWNamedGenerator& first, TFWNamedGenerator& second)>;
    const struct {
        const char* what;
        Edit edit;
        std::string message; // "(no error)": accepted
        int failing;         // 0 the first, 1 the second, -1 none
    } cases[] = {
        {"both accepted", [](auto&, auto&) {}, "(no error)", -1},
        {"names alike but for letter case",
         [](auto&, auto& b) { b.Name = "CITIES"; }, "Duplicate names for generators not allowed.", 1},
        {"duplicates come before any other check",
         [](auto& a, auto& b) { a.Category = ""; b.Name = "cities"; }, "Duplicate names for generators not allowed.", 1},
        {"two blank names are no duplicates", [](auto& a, auto& b) { a.Name = " "; b.Name = ""; },
         "Name for generator is required.", 0},
        {"name with a slash", [](auto&, auto& b) { b.Name = "Towns/Cities"; },
         "Name for generator \"Towns/Cities\" may not contain \"/\", \"\\\", \"..\" or control characters, nor start "
         "with \".\".",
         1},
        {"name with a backslash", [](auto&, auto& b) { b.Name = "Towns\\Cities"; },
         "Name for generator \"Towns\\Cities\" may not contain \"/\", \"\\\", \"..\" or control characters, nor start "
         "with \".\".",
         1},
        {"no fill type", [](auto&, auto& b) { b.FillType = fillNone; }, "Fill type for generator \"Towns\" is required.", 1},
        {"blank category", [](auto&, auto& b) { b.Category = "  "; },
         "Category name for generator \"Towns\" is required.", 1},
        {"negative minimum", [](auto&, auto& b) { b.DTMinLength = -1; },
         "Min. length for generator \"Towns\" may not be less than zero.", 1},
        {"negative maximum", [](auto&, auto& b) { b.DTMaxLength = -1; },
         "Max. length for generator \"Towns\" may not be less than zero.", 1},
        {"minimum over maximum", [](auto&, auto& b) { b.DTMaxLength = 5; },
         "Min. length may not be greater than max. length for generator \"Towns\".", 1},
        {"minimum with no maximum", [](auto&, auto& b) { b.DTMinLength = 50; }, "(no error)", -1},
        {"a type with its length", [](auto&, auto& b) { b.DataTypes.Add("VARCHAR(20)"); },
         "Invalid character \"(\" in list of data types for generator \"Towns\".", 1},
        {"a field match without a score", [](auto&, auto& b) { b.FieldMatches.Add("^NAME"); },
         "Missing score \"MyFieldName(score)\" for matching fields for generator \"Towns\".", 1},
        {"a score that is no number", [](auto&, auto& b) { b.FieldMatches.Add("^NAME(high)"); },
         "Missing score \"MyFieldName(score)\" for matching fields for generator \"Towns\".", 1},
        {"a score of 0", [](auto&, auto& b) { b.FieldMatches.Add("NAME(0)"); },
         "Missing score \"MyFieldName(score)\" for matching fields for generator \"Towns\".", 1},
        {"the list's order before the checks' order",
         [](auto& a, auto& b) { a.FieldMatches.Add("=CITY"); b.Name = ""; },
         "Missing score \"MyFieldName(score)\" for matching fields for generator \"Cities\".", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TVORNamedObjectsList list;
        auto first = Accepted("Cities");
        auto second = Accepted("Towns");
        list.Add(first.get());
        list.Add(second.get());
        c.edit(*first, *second);
        TFWNamedGenerator* failing = first.get();
        const std::string message = CheckNamedGeneratorLibrary(list, &failing);
        EXPECT_EQ(c.message, message.empty() ? "(no error)" : message);
        const TFWNamedGenerator* expected = c.failing == 0 ? first.get() : c.failing == 1 ? second.get() : nullptr;
        EXPECT_EQ(expected, failing);
    }
}

// A name reaches the generator's file name, and the library takes the name back from its file.
TEST(NamedGeneratorLibraryCheck, NamesThatCannotNameTheirFileAreRefused) {
    const struct {
        std::string name;
        bool refused;
    } cases[] = {
        {"Cities", false},        {"Country codes (3 letters)", false}, {"E-mail addresses", false},
        {"a.b", false},           {"Stra\xdf" "e", false},               {"Towns/Cities", true},
        {"Towns\\Cities", true},  {"..", true},                         {"Up..Down", true},
        {".hidden", true},        {"Tab\there", true},                   {std::string("Nul\0x", 5), true},
        {"Bell\x07x", true},      {"Del\x7f", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string refusal = NamedGeneratorNameRefusal(c.name);
        EXPECT_EQ(c.refused, !refusal.empty()) << refusal;
        // The editor's cell check says the same.
        TFWNamedGenerator g(nullptr);
        EXPECT_EQ(c.refused, ErrorOf([&] { g.CheckPropertyValue("ObjectName", c.name); }) != "(no error)");
    }
    // Other properties are not names.
    TFWNamedGenerator g(nullptr);
    EXPECT_EQ("(no error)", ErrorOf([&] { g.CheckPropertyValue("Category", "a/b"); }));
}

TEST(MakeNamedGenerator, RefusalsInTheirOrder) {
    GeneratorSchema s;
    TVOREntity* customers = s.Table("CUSTOMERS");
    TVORAttribute* id = GeneratorSchema::Column(customers, "ID", "INTEGER");
    TVORAttribute* city = GeneratorSchema::Column(customers, "CITY", "VARCHAR", "30");
    TVOREntity* orders = s.Table("ORDERS");
    TVORAttribute* customer = GeneratorSchema::Column(orders, "CUSTOMER_ID", "INTEGER");
    s.ForeignKey(id, customer);
    std::vector<std::unique_ptr<TFWAttributeGenerator>> generators;
    for (TVORAttribute* column : {id, city, customer}) {
        generators.push_back(std::make_unique<TFWAttributeGenerator>(nullptr));
        generators.back()->Column = column;
        column->Data = generators.back().get();
    }
    TFWAttributeGenerator unlinked(nullptr);

    const std::string noField = "No field has been selected in the main window.";
    const std::string named = "Selected generator is already a \"named generator\".";
    const std::string fillType = "Fill type of selected generator can't be used for named generators.";
    const std::string foreignKey = "Unable to create a named generator when the field is a foreign key.";
    const struct {
        const char* what;
        TVORNamedObject* selected;
        TFillType fillType;
        std::string namedGenerator;
        std::string message;
    } cases[] = {
        {"nothing selected", nullptr, fillRandomText, "", noField},
        {"a table selected", customers, fillRandomText, "", noField},
        {"a generator of no column", &unlinked, fillRandomText, "", noField},
        {"the column's generator", generators[1].get(), fillRandomText, "", ""},
        {"the column itself", city, fillRandomText, "", ""},
        {"already named", city, fillRandomText, "Cities", named},
        {"named before the fill type", city, fillFormula, "Cities", named},
        {"formula", id, fillFormula, "", fillType},
        {"value from table", city, fillValueFromTable, "", fillType},
        {"parent field", customer, fillParentField, "", fillType},
        {"no fill type", id, fillNone, "", fillType},
        {"foreign key", customer, fillRandomInteger, "", foreignKey},
        {"sequential money", id, fillSequentialMoney, "", ""},
        {"value from file", city, fillValueFromFile, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (auto& g : generators) {
            g->FillType = c.fillType;
            g->NamedGeneratorName = c.namedGenerator;
        }
        unlinked.FillType = c.fillType;
        EXPECT_EQ(c.message, MakeNamedGeneratorRefusal(c.selected));
    }
}
