// The predefined expressions shipped in data/: every line is an expression that the column check
// accepts and whose every element makes something.
#include "generator/values/zFWExpressions.h"

#include "core/text/zStringUtils.h"
#include "platform/rtl/rtlFiles.h"
#include "platform/rtl/rtlStringList.h"
#include "platform/rtl/rtlStrings.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace fw;

TEST(ShippedPredefinedExpressions, EveryLineIsAnExpressionWhoseElementsAllMakeSomething) {
    const std::string fileName = ExpandFileName(fwtest::Fixture("../../data/predefinedexpressions.txt"));
    const std::string bytes = fwtest::ReadFile(fileName);
    ASSERT_FALSE(bytes.empty());
    // Plain ASCII with CR LF, as every shipped data file.
    for (size_t i = 0; i < bytes.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c == '\n') {
            EXPECT_TRUE(i > 0 && bytes[i - 1] == '\r') << i;
        }
        if (c == '\r') {
            EXPECT_TRUE(i + 1 < bytes.size() && bytes[i + 1] == '\n') << i;
        }
        EXPECT_TRUE(c == '\r' || c == '\n' || (c >= ' ' && c <= '~')) << i;
    }
    TStringList lines;
    lines.SetText(bytes);
    std::set<std::string> distinct;
    TFWExpressions expander(RandomSource());
    for (const std::string& line : lines) {
        SCOPED_TRACE(line);
        EXPECT_TRUE(distinct.insert(Trim(RemoveTaggedSections("/*", "*/", line))).second) << "twice";
        std::string messages;
        EXPECT_TRUE(CheckExpression(line, 0, 1000, expander, [&](const std::string& m) { messages += m; }));
        EXPECT_EQ("", messages);
        // An element that fits no rule (a blank between two elements, a class letter that is none)
        // would silently make nothing.
        const TFWParsedExpression parsed(line);
        const std::vector<TFWExpressionElement>& elements = parsed.Elements();
        ASSERT_FALSE(elements.empty());
        for (size_t k = 0; k < elements.size(); ++k) {
            const bool trailing = k + 1 == elements.size();
            if (trailing && elements[k].kind == TFWExpressionElement::Kind::Nothing) continue;
            EXPECT_NE(TFWExpressionElement::Kind::Nothing, elements[k].kind) << "element " << k;
            EXPECT_NE(TFWExpressionElement::Kind::Fail, elements[k].kind) << "element " << k;
            EXPECT_NE(TFWExpressionElement::Kind::Named, elements[k].kind) << "element " << k;
        }
        for (int64_t row = 0; row < 20; ++row)
            EXPECT_FALSE(expander.Expand(line, row).empty());
    }
}
