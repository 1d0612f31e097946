#include "core/text/zMiscUtils.h"

#include "platform/rtl/rtlFiles.h"

#include "support/testSupport.h"

#include <gtest/gtest.h>

using namespace fw;
using fwtest::Lines;

TEST(ZMiscUtils, AddListItemsSkipsPresentItemsUnlessAllowed) {
    TStringList dest(std::vector<std::string>{"Alpha", "beta"});
    TStringList source(std::vector<std::string>{"ALPHA", "gamma", "Gamma", "beta"});
    AddListItems(dest, source, false);
    EXPECT_EQ(Lines(dest), "Alpha|beta|gamma|");
    AddListItems(dest, source, true);
    EXPECT_EQ(Lines(dest), "Alpha|beta|gamma|ALPHA|gamma|Gamma|beta|");
}

TEST(ZMiscUtils, FreeListObjectsFreesFromTheLastAndEmptiesTheList) {
    struct Tracked {
        std::vector<int>* freed;
        int id;
        ~Tracked() { freed->push_back(id); }
    };
    std::vector<int> freed;
    std::vector<Tracked*> list{new Tracked{&freed, 1}, new Tracked{&freed, 2}, new Tracked{&freed, 3}};
    FreeListObjects(list);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(freed, (std::vector<int>{3, 2, 1}));
}

TEST(ZMiscUtils, Dequote) {
    struct Case {
        const char *in, *want;
    } cases[] = {
        {"\"C:/My Files/a.fwp\"", "C:/My Files/a.fwp"},
        {"\"say \"\"hi\"\"\" rest", "say \"hi\""},
        {"'it''s'", "it's"},
        {"\"unterminated", "unterminated"},
        {"\"\"", "\"\""}, // gives nothing: unchanged
        {"''", "''"},
        {"\"", "\""},
        {"plain \"x\"", "plain \"x\""},
        {"", ""},
        {"'mixed\"'", "mixed\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Dequote(c.in), c.want) << c.in;
}

TEST(ZMiscUtils, IntMinMaxAndAppFolder) {
    EXPECT_EQ(IntMax(-3, 2), 2);
    EXPECT_EQ(IntMin(-3, 2), -3);
    EXPECT_EQ(IntMax(INT32_MIN, INT32_MAX), INT32_MAX);
    EXPECT_EQ(GetAppFolder(), GetExeFolder());
    EXPECT_EQ(GetAppFolder().back(), '/');
    DisableWindowsGhosting();
}

TEST(MiscUtils, NullAndBlankVariants) {
    TVariant cleared(5);
    cleared.Clear();
    struct Case {
        TVariant v;
        bool null, blank;
    } cases[] = {{TVariant::Null(), true, true}, {TVariant(), false, true}, {cleared, false, true},
                 {TVariant(""), false, false},   {TVariant(0), false, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(IsNullVariant(c.v), c.null);
        EXPECT_EQ(IsBlankVariant(c.v), c.blank);
    }
}
