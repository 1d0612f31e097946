#include "platform/rtl/rtlStrings.h"
#include "platform/rtl/rtlVariant.h"

#include <gtest/gtest.h>

using namespace fw;

TEST(RtlVariant, KindsAndConversions) {
    EXPECT_TRUE(TVariant().IsEmpty());
    EXPECT_TRUE(TVariant::Null().IsNull());
    EXPECT_EQ(TVariant(42).AsString(), "42");
    EXPECT_EQ(TVariant(2.5).AsString(), "2.5");
    EXPECT_EQ(TVariant("17").AsInteger(), 17);
    EXPECT_DOUBLE_EQ(TVariant("1.25").AsFloat(), 1.25);
    EXPECT_THROW(TVariant("x").AsInteger(), EConvertError);
    EXPECT_EQ(TVariant(true).AsString(), "True");
    EXPECT_TRUE(TVariant("true").AsBoolean());
    EXPECT_EQ(TVariant::FromDateTime(EncodeDateTime(2007, 3, 5, 9, 4, 3, 0)).AsString(), "2007-03-05 09:04:03");
    EXPECT_EQ(TVariant::FromBytes(std::string("a\0b", 3)).AsString().size(), 3u);
    EXPECT_EQ(TVariant::Null().AsString(), "");
    EXPECT_FALSE(TVariant(1) == TVariant(1.0));
}

TEST(RtlVariant, StringRefGivesTheHeldTextWithoutCopy) {
    const TVariant text(std::string("abc"));
    EXPECT_EQ(text.Type(), TVarType::String);
    EXPECT_EQ(&text.StringRef(), &text.StringRef());
    EXPECT_EQ(text.StringRef(), "abc");
    EXPECT_EQ(TVariant::FromBytes(std::string("\0x", 2)).StringRef(), std::string("\0x", 2));
    EXPECT_EQ(TVariant(5).StringRef(), "");
    EXPECT_EQ(TVariant::Null().StringRef(), "");
}
