// The checks of expressions and formulas over a table's columns and their generators.
#include "generator/project/generatorSchema.h"
#include "generator/project/zFWGeneratorSettings.h"
#include "generator/values/zFWExpressions.h"
#include "generator/values/zFWFormulas.h"
#include "support/fixedRandom.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace fw;

namespace {

struct Columns {
    fwtest::GeneratorSchema schema;
    TVOREntity* table = schema.Table("ORDERS");
    std::vector<std::unique_ptr<TFWAttributeGenerator>> generators;

    TFWAttributeGenerator* Add(const std::string& name, const std::string& length, TFillType fillType) {
        TVORAttribute* column = fwtest::GeneratorSchema::Column(table, name, "VARCHAR", length);
        generators.push_back(std::make_unique<TFWAttributeGenerator>(nullptr));
        generators.back()->FillType = fillType;
        column->Data = generators.back().get();
        return generators.back().get();
    }
};

} // namespace

TEST(ExpressionColumns, CheckUsesTheColumnLengthAndTheTableRows) {
    Columns c;
    c.Add("CODE", "3", fillExpression)->Expression = "A(4)";
    c.Add("SERIAL", "4", fillExpression)->Expression = "I(0,1000)";
    c.Add("NOTE", "2", fillRandomText)->Expression = "A(9)"; // not an expression column
    c.table->ExtendedProperties.SetValue("ep_RowsToGenerate", "3");
    auto random = fwtest::LowestRandom();
    TFWExpressions expander(random);
    std::vector<std::string> messages;
    auto report = [&](const std::string& m) { messages.push_back(m); };
    auto column = [&](int i) { return static_cast<TVORAttribute*>(c.table->Attributes[i]); };
    EXPECT_FALSE(CheckColumnExpression(column(0), expander, report));
    EXPECT_TRUE(CheckColumnExpression(column(1), expander, report)); // 3000 fits four characters
    EXPECT_TRUE(CheckColumnExpression(column(2), expander, report));
    EXPECT_EQ((std::vector<std::string>{
                  "When testing expression \"A(4)\" 100 times none of the values generated fit in the field."}),
              messages);
    c.table->ExtendedProperties.SetValue("ep_RowsToGenerate", "200");
    EXPECT_FALSE(CheckColumnExpression(column(1), expander, report)); // rows 200 down to 101: 200000 to 101000
}

TEST(ExpressionColumns, FormulasOfTheTableColumns) {
    Columns c;
    c.Add("PRICE", "0", fillRandomNumber)->Formula = "7"; // not a formula column
    c.Add("QTY", "0", fillRandomInteger);
    c.Add("TOTAL", "0", fillFormula)->Formula = "\"price\"*\"qty\"";
    std::vector<std::string> names, formulas;
    CollectTableFormulas(c.table, names, formulas);
    EXPECT_EQ((std::vector<std::string>{"PRICE", "QTY", "TOTAL"}), names);
    EXPECT_EQ((std::vector<std::string>{"", "", "\"price\"*\"qty\""}), formulas);
    EXPECT_TRUE(CheckFormulas(names, formulas, [](int, const std::string&) {}));
}
