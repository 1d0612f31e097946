#include "core/text/zIntegersList.h"

#include "platform/rtl/rtlStringList.h"
#include <climits>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace fw;

namespace {

std::vector<int32_t> Of(std::initializer_list<int32_t> v) {
    return v;
}

} // namespace

TEST(IntegersList, AddIndexOfSort) {
    TIntegersList list;
    EXPECT_EQ(list.Add(3), 0);
    EXPECT_EQ(list.Add(-1), 1);
    EXPECT_EQ(list.Add(2), 2);
    EXPECT_EQ(list.Add(-1), 3);
    EXPECT_EQ(list.IndexOf(-1), 1);
    EXPECT_EQ(list.IndexOf(7), -1);
    list.Sort();
    EXPECT_EQ(list.Items(), Of({-1, -1, 2, 3}));

    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    list.Add(INT32_MAX);
    list.Add(INT32_MIN);
    list.Add(0);
    list.Sort();
    EXPECT_EQ(list.Items(), Of({INT32_MIN, 0, INT32_MAX}));
}

TEST(IntegersList, CompareIsSigned) {
    EXPECT_EQ(CompareIntegers(5, 5), 0);
    EXPECT_EQ(CompareIntegers(-1, 2), -1);
    EXPECT_EQ(CompareIntegers(2, -1), 1);
    EXPECT_EQ(CompareIntegers(INT32_MIN, INT32_MAX), -1);
    EXPECT_EQ(CompareIntegers(INT32_MAX, INT32_MIN), 1);
}

TEST(IntegersList, ItemsAndBounds) {
    TIntegersList list;
    list.Add(10);
    list.SetItem(0, 11);
    EXPECT_EQ(list.GetItem(0), 11);
    EXPECT_EQ(list[0], 11);
    for (int bad : {-1, 1}) {
        try {
            list.GetItem(bad);
            FAIL() << bad;
        } catch (const EListError& e) {
            EXPECT_EQ(std::string(e.what()), "List index out of bounds (" + std::to_string(bad) + ")");
        }
        EXPECT_THROW(list.SetItem(bad, 0), EListError);
    }
}

TEST(IntegersList, AddFromTextSkipsWhatDoesNotConvert) {
    TIntegersList list;
    list.Add(9);
    list.AddFromText("1,x,3,");
    EXPECT_EQ(list.Items(), Of({9, 1, 3}));
    list.AddFromText(",-4,,2147483648,$10,2.5");
    EXPECT_EQ(list.Items(), Of({9, 1, 3, -4, 16}));
    list.AddFromText("");
    EXPECT_EQ(list.Count(), 5);
}
