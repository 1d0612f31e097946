#include "platform/rtl/rtlObject.h"

#include <gtest/gtest.h>

using namespace fw;

namespace {
class TSampleThing : public TPersistent {};
class TOtherThing : public TObject {};
} // namespace

TEST(RtlObject, ClassNameAndAssignError) {
    TSampleThing a;
    TOtherThing b;
    EXPECT_EQ(a.ClassName(), "TSampleThing");
    EXPECT_EQ(ClassNameOf(&b), "TOtherThing");
    EXPECT_EQ(ClassNameOf(nullptr), "nil");
    try {
        a.Assign(&b);
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Cannot assign a TOtherThing to a TSampleThing");
    }
    EXPECT_THROW(a.Assign(nullptr), std::runtime_error);
}
