#include "platform/rtl/rtlStringList.h"

#include "support/testSupport.h"

#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <stdexcept>
#include <vector>

using namespace fw;

TEST(RtlStringList, AddDeleteClearAndBounds) {
    TStringList list;
    EXPECT_TRUE(list.Empty());
    EXPECT_EQ(list.Add("a"), 0);
    EXPECT_EQ(list.Add("b"), 1);
    EXPECT_EQ(list.Add("c"), 2);
    list.Delete(1);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list[0], "a");
    EXPECT_EQ(list.Strings(1), "c");
    list.Insert(2, "d");
    list.Insert(0, "z");
    list.Exchange(0, 3);
    list.SetStrings(1, "A");
    EXPECT_EQ(list.Items(), (std::vector<std::string>{"d", "A", "c", "z"}));

    // A bad index is a runtime failure with the runtime's text.
    for (int bad : {-1, 4}) {
        try {
            list.Strings(bad);
            ADD_FAILURE() << bad;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), "List index out of bounds (" + std::to_string(bad) + ")");
        }
    }
    EXPECT_THROW(list.Delete(4), std::runtime_error);
    EXPECT_THROW(list.Insert(5, "x"), std::runtime_error);
    EXPECT_THROW(list.Exchange(0, -1), std::runtime_error);
    EXPECT_THROW(list.SetStrings(9, "x"), std::runtime_error);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_THROW(list.Delete(0), std::runtime_error);
}

TEST(RtlStringList, FindIgnoresCaseByWindows1252) {
    TStringList list({"Alpha", "\xc9t\xe9", "\x8a-ka", "alpha"});
    EXPECT_EQ(list.IndexOf("ALPHA"), 0);
    EXPECT_EQ(list.IndexOf("\xe9T\xc9"), 1);
    EXPECT_EQ(list.IndexOf("\x9a-KA"), 2);
    EXPECT_EQ(list.IndexOf("Alph"), -1);
    EXPECT_EQ(list.IndexOf(""), -1);
    list.CaseSensitive = true;
    EXPECT_EQ(list.IndexOf("alpha"), 3);
    EXPECT_EQ(list.IndexOf("\xe9T\xc9"), -1);
}

TEST(RtlStringList, NamesAndValuesUseTheFirstEqualsAndTheFirstMatch) {
    TStringList list({"Key=one=1", "noequals", "key=two", "=empty name", "Other="});
    EXPECT_EQ(list.Names(0), "Key");
    EXPECT_EQ(list.ValueFromIndex(0), "one=1");
    EXPECT_EQ(list.Names(1), "");
    EXPECT_EQ(list.ValueFromIndex(1), "");
    EXPECT_EQ(list.Names(3), "");
    EXPECT_EQ(list.ValueFromIndex(3), "empty name");
    EXPECT_EQ(list.IndexOfName("KEY"), 0);
    EXPECT_EQ(list.Values("key"), "one=1");
    EXPECT_EQ(list.IndexOfName("noequals"), -1);
    EXPECT_EQ(list.IndexOfName("Ke"), -1);
    EXPECT_EQ(list.IndexOfName("other"), 4);
    EXPECT_EQ(list.Values("other"), "");
    EXPECT_EQ(list.Values("missing"), "");
    EXPECT_THROW(list.Names(5), std::runtime_error);

    list.SetValue("KEY", "three");
    EXPECT_EQ(list[0], "KEY=three");
    EXPECT_EQ(list[2], "key=two");
    list.SetValue("new", "v");
    EXPECT_EQ(list[list.Count() - 1], "new=v");
    list.SetValue("key", "");
    EXPECT_EQ(list.Values("key"), "two");
    list.SetValue("absent", "");
    EXPECT_EQ(list.Count(), 5);

    EXPECT_EQ(list.Items(),
              (std::vector<std::string>{"noequals", "key=two", "=empty name", "Other=", "new=v"}));

    list.CaseSensitive = true;
    EXPECT_EQ(list.IndexOfName("KEY"), -1);
    EXPECT_EQ(list.IndexOfName("key"), 1);
}

TEST(RtlStringList, TextSplitsAtEveryLineEnd) {
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    } cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\n", {"a"}},
        {"a\n", {"a"}},
        {"a\r", {"a"}},
        {"\r\n", {""}},
        {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
        {"a\n\nb\n\n", {"a", "", "b", ""}},
        {"a\n\r", {"a", ""}},
        {"a\r\r\nb", {"a", "", "b"}},
        {" x \tb", {" x \tb"}},
    };
    for (const auto& c : cases) {
        TStringList list({"old"});
        list.SetText(c.text);
        EXPECT_EQ(list.Items(), c.lines) << testing::PrintToString(c.text);
    }
    TStringList list({"a", "", "b"});
    EXPECT_EQ(list.Text(), "a\r\n\r\nb\r\n");
    EXPECT_EQ(TStringList().Text(), "");
}

TEST(RtlStringList, LoadsAndSavesFiles) {
    TStringList list;
    list.LoadFromFile(fwtest::Fixture("rtl/mixed-line-ends.txt"));
    EXPECT_EQ(list.Items(), (std::vector<std::string>{"first", "second", "third", "", "N\xe9=caf\xe9=1"}));
    EXPECT_EQ(list.Values("n\xc9"), "caf\xe9=1");

    const std::string dir = fwtest::MakeTempDir("list");
    list.SaveToFile(dir + "out.txt");
    EXPECT_EQ(fwtest::ReadFile(dir + "out.txt"), "first\r\nsecond\r\nthird\r\n\r\nN\xe9=caf\xe9=1\r\n");
    TStringList again({"stale"});
    again.LoadFromFile(dir + "out.txt");
    EXPECT_EQ(again.Items(), list.Items());

    for (const std::string& bad : {dir + "missing.txt", dir}) {
        try {
            again.LoadFromFile(bad);
            ADD_FAILURE() << bad;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), "Cannot open file \"" + bad + "\"");
        }
    }
}

TEST(RtlStringList, SortedListsIgnoreCase) {
    TStringList list;
    list.Sorted = true;
    EXPECT_EQ(list.Add("beta"), 0);
    EXPECT_EQ(list.Add("Alpha"), 0);
    EXPECT_EQ(list.Add("\xc9te"), 2); // after every ASCII letter
    EXPECT_EQ(list.Add("ALPHA"), 1);  // equal texts keep their order of arrival
    EXPECT_EQ(list.Items(), (std::vector<std::string>{"Alpha", "ALPHA", "beta", "\xc9te"}));

    TStringList plain({"b", "C", "a", "\xe9", "E"});
    plain.Sort();
    EXPECT_EQ(plain.Items(), (std::vector<std::string>{"a", "b", "C", "E", "\xe9"}));
    plain.CaseSensitive = true;
    plain.Sort();
    EXPECT_EQ(plain.Items(), (std::vector<std::string>{"C", "E", "a", "b", "\xe9"}));

    TStringList joined({"x"});
    joined.Append(plain);
    EXPECT_EQ(joined.Count(), 6);
    EXPECT_EQ(joined[1], "C");
}

// Every change of the lines gives the list a stamp no content had before; a copy carries its
// lines and their stamp, so a kept stamp stands for exactly the lines kept with it.
TEST(RtlStringList, EveryChangeOfTheLinesChangesTheStamp) {
    const std::function<void(TStringList&)> changes[] = {
        [](TStringList& l) { l.Add("d"); },
        [](TStringList& l) { l.Clear(); },
        [](TStringList& l) { l.SetStrings(0, "x"); },
        [](TStringList& l) { l.Insert(1, "x"); },
        [](TStringList& l) { l.Delete(0); },
        [](TStringList& l) { l.Exchange(0, 2); },
        [](TStringList& l) { l.Append(TStringList({"x"})); },
        [](TStringList& l) { l.SetValue("a", "1"); },
        [](TStringList& l) { l.SetValue("b", "2"); },
        [](TStringList& l) { l.SetText("a\r\nb\r\nc"); },
        [](TStringList& l) { l.Sort(); },
        [](TStringList& l) {
            l.Sorted = true;
            l.Add("bb");
        },
    };
    std::set<uint64_t> seen;
    for (const auto& change : changes) {
        TStringList list({"c", "b=1", "a"});
        EXPECT_TRUE(seen.insert(list.ChangeStamp()).second);
        uint64_t kept = list.ChangeStamp();
        const std::vector<std::string> lines = list.Items();
        change(list);
        EXPECT_NE(kept, list.ChangeStamp());
        EXPECT_TRUE(seen.insert(list.ChangeStamp()).second);
        // Lines that came back to what was kept are found equal, and the kept stamp renewed.
        EXPECT_EQ(list.Items() == lines, list.SameLines(lines, kept));
    }
    TStringList a({"x"});
    TStringList b = a;
    EXPECT_EQ(a.ChangeStamp(), b.ChangeStamp());
    b.Add("y");
    a = b;
    EXPECT_EQ(b.ChangeStamp(), a.ChangeStamp());
    EXPECT_EQ(b.Items(), a.Items());
}
