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

// A variant keeps the storage of a text it held while it holds another kind: the old text never
// shows through (StringRef, AsString, comparison, copies), and a text set again reuses it.
TEST(RtlVariant, AKeptTextNeverShowsThroughAnotherKind) {
    const std::string longText(100, 'x');
    struct Case {
        const char* name;
        void (*set)(TVariant&);
        TVariant expected;
    } cases[] = {
        {"null", [](TVariant& v) { v.SetNull(); }, TVariant::Null()},
        {"integer", [](TVariant& v) { v.SetInteger(7); }, TVariant(7)},
        {"float", [](TVariant& v) { v.SetFloat(2.5); }, TVariant(2.5)},
        {"date", [](TVariant& v) { v.SetDateTime(45000.5); }, TVariant::FromDateTime(45000.5)},
        {"boolean", [](TVariant& v) { v.SetBoolean(false); }, TVariant(false)},
        {"cleared", [](TVariant& v) { v.Clear(); }, TVariant()},
        {"assigned", [](TVariant& v) { v = TVariant(int64_t(-3)); }, TVariant(int64_t(-3))},
    };
    for (const Case& c : cases) {
        TVariant v(longText);
        const char* storage = v.StringRef().data();
        c.set(v);
        EXPECT_EQ(v.Type(), c.expected.Type()) << c.name;
        EXPECT_EQ(v.StringRef(), "") << c.name;
        EXPECT_EQ(v.AsString(), c.expected.AsString()) << c.name;
        EXPECT_TRUE(v == c.expected) << c.name;
        EXPECT_FALSE(v == TVariant(longText)) << c.name;
        TVariant copy(v), assigned("other");
        assigned = v;
        EXPECT_TRUE(copy == c.expected && assigned == c.expected) << c.name;
        EXPECT_EQ(assigned.StringRef(), "") << c.name;
        const std::string other(90, 'y');
        v.SetText(other);
        EXPECT_EQ(v.StringRef(), other) << c.name;
        EXPECT_EQ(v.StringRef().data(), storage) << c.name << ": the text storage is reused";
    }
    // Two NULLs, or two unassigned, are equal whatever texts they held before.
    TVariant a("first"), b("second");
    a.SetNull();
    b.SetNull();
    EXPECT_TRUE(a == b);
    TVariant bytes = TVariant::FromBytes(std::string("\0z", 2));
    bytes.SetInteger(1);
    EXPECT_EQ(bytes.AsInteger(), 1);
    EXPECT_EQ(bytes.StringRef(), "");
}
