#include "core/text/zFilterUtils.h"

#include "support/testSupport.h"

#include <gtest/gtest.h>

using namespace fw;
using fwtest::Lines;

namespace {


TStringList Tables() {
    return TStringList(
        std::vector<std::string>{"CUSTOMER", "cust", "Cust_Old", "ORDERS", "old", "customer_old"});
}

} // namespace

TEST(ZFilterUtils, MatchesMasks) {
    struct Case {
        const char *text, *masks;
        int want;
    } cases[] = {
        {"Customer", "cust*", 1},   {"Customer", "ORD*;CUST*", 1}, {"Customer", "ord*;inv*", -1},
        {"Customer", "", 0},        {"Customer", "  ", 0},         {"Customer", ";;cust*;", 1},
        {"Customer", " ; ", -1},    // not a blank list, though all its masks are blank: nothing matches
        {"Customer", " cust*", -1}, // a mask is used as written, blanks included
        {"C1", "c[0-9]", 1},        {"CX", "c[0-9]", -1},          {"cust", "cust", 1},
        {"customer", "cust", -1}, // masks match the whole text
    };
    for (const auto& c : cases)
        EXPECT_EQ(MatchesMasks(c.text, c.masks), c.want) << c.text << " / " << c.masks;
}

TEST(ZFilterUtils, FilterByMasksIncludesOrExcludes) {
    TStringList list = Tables();
    FilterByMasks(list, "cust*", false);
    EXPECT_EQ(Lines(list), "CUSTOMER|cust|Cust_Old|customer_old|");
    FilterByMasks(list, "*old", true);
    EXPECT_EQ(Lines(list), "CUSTOMER|cust|");
    FilterByMasks(list, "  ", false);
    FilterByMasks(list, "", true);
    EXPECT_EQ(Lines(list), "CUSTOMER|cust|");
}

TEST(ZFilterUtils, ApplyFilterTextCombinesIncludeAndExcludeParts) {
    struct Case {
        const char *filter, *want;
    } cases[] = {
        {"cust;-old", "cust|"},
        {"cust*;-*old*", "CUSTOMER|cust|"},
        {" *old* ; -cust* ", "old|"},
        {"-*_*", "CUSTOMER|cust|ORDERS|old|"},
        {"", "CUSTOMER|cust|Cust_Old|ORDERS|old|customer_old|"},
        {";-;  ;", "CUSTOMER|cust|Cust_Old|ORDERS|old|customer_old|"},
        {"nothing*", ""},
    };
    for (const auto& c : cases) {
        TStringList list = Tables();
        ApplyFilterText(list, c.filter);
        EXPECT_EQ(Lines(list), c.want) << c.filter;
    }
}
