#include "core/text/zSettingsList.h"

#include "core/text/zXMLUtils.h"

#include <gtest/gtest.h>
#include <stdexcept>

using namespace fw;

namespace {

// The pairs as "name=value" items, in order, for comparisons.
std::vector<std::string> Pairs(const TVORSettingsList& list) {
    std::vector<std::string> out;
    for (int i = 0; i < list.Count(); ++i)
        out.push_back(list.GetName(i) + "=" + list.GetValue(list.GetName(i)));
    return out;
}

using Items = std::vector<std::string>;

} // namespace

TEST(SettingsList, LookupIgnoresCaseAndKeepsFirstNameCase) {
    TVORSettingsList list;
    EXPECT_EQ(list.GetValue("absent"), "");
    EXPECT_EQ(list.IndexOf("absent"), -1);

    list.SetValue("Name", "a");
    list.SetValue("NAME", "b");
    list.SetValue("Other", "");
    EXPECT_EQ(Pairs(list), (Items{"Name=b", "Other="}));
    EXPECT_EQ(list.IndexOf("nAmE"), 0);
    EXPECT_EQ(list.GetValue("other"), "");
    // The locale fold applies to names beyond a-z.
    list.SetValue("\xe9t\xe9", "1");
    list.SetValue("\xc9T\xc9", "2");
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.GetName(2), "\xe9t\xe9");
    EXPECT_EQ(list.GetValue("\xc9t\xe9"), "2");

    EXPECT_EQ(list.GetName(3), "");
    EXPECT_EQ(list.GetName(100), "");
    EXPECT_THROW(list.GetName(-1), EListError);

    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

TEST(SettingsList, OnChangeFiresOnAdditionAndRealChangeOnly) {
    TVORSettingsList list;
    int fired = 0;
    TVORSettingsList* sender = nullptr;
    list.OnChange = [&](TVORSettingsList* s) {
        ++fired;
        sender = s;
    };
    list.SetValue("a", "1");
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(sender, &list);
    list.SetValue("A", "1"); // same value: nothing
    EXPECT_EQ(fired, 1);
    list.SetValue("a", "X");
    list.SetValue("a", "x"); // values compare case-sensitively
    EXPECT_EQ(fired, 3);

    TVORSettingsList other;
    other.SetValue("b", "2");
    list.Assign(other); // copies without events
    list.Clear();
    EXPECT_EQ(fired, 3);
    EXPECT_EQ(list.Count(), 0);
}

TEST(SettingsList, TextForm) {
    TVORSettingsList list;
    EXPECT_EQ(list.AsText(), "");
    list.SetValue("a", "1");
    list.SetValue("b", "");
    EXPECT_EQ(list.AsText(), "a=1;b=");

    struct Case {
        const char* text;
        Items want;
    } cases[] = {
        {"a=1;b=2;", {"a=1", "b=2", "="}},
        {"a=x=y", {"a=x=y"}},
        {"", {}},
        {"x;a=1;A=2", {"=", "a=1"}}, // a repeated name sets the first line's value again
        {"k=", {"k="}},
    };
    for (const auto& c : cases) {
        TVORSettingsList l;
        l.AddFromText(c.text);
        EXPECT_EQ(Pairs(l), c.want) << c.text;
    }

    // AddFromText does not clear first; AsText round-trips plain pairs.
    TVORSettingsList l;
    l.SetValue("keep", "1");
    l.AddFromText("p=q;keep=2");
    EXPECT_EQ(l.AsText(), "keep=2;p=q");
}

TEST(SettingsList, XMLForm) {
    TVORSettingsList list;
    list.SetValue("Mode", "a<b");
    const std::string xml = list.SaveToXML("SETTINGS");
    EXPECT_EQ(xml, "\r\n<SETTINGS>\r\n<MODE>a&lt;b</MODE>\r\n</SETTINGS>");
    EXPECT_EQ(TVORSettingsList().SaveToXML("Settings"), "\r\n<Settings>\r\n</Settings>");

    int pos = 0;
    const std::string inner = ReadElementRaw("SETTINGS", pos, xml, "");
    TVORSettingsList loaded;
    loaded.LoadFromXML(inner);
    EXPECT_EQ(Pairs(loaded), (Items{"MODE=a<b"}));

    // Loading into a filled list merges and keeps the name of the first setting.
    TVORSettingsList filled;
    filled.SetValue("Mode", "old");
    filled.SetValue("Keep", "k");
    filled.LoadFromXML(inner);
    EXPECT_EQ(Pairs(filled), (Items{"Mode=a<b", "Keep=k"}));
}

TEST(SettingsList, XMLRoundTripOfSeveralPairs) {
    TVORSettingsList list;
    list.SetValue("Empty", "");
    list.SetValue("Quote", "say \"hi\" & go");
    list.SetValue("Lines", "\r\nx\r\n");
    list.SetValue("Path", "C:\\a;b");
    TVORSettingsList loaded;
    int pos = 0;
    loaded.LoadFromXML(ReadElementRaw("S", pos, list.SaveToXML("S"), ""));
    // Names come back upper-cased; line breaks at the ends of a value are dropped.
    EXPECT_EQ(Pairs(loaded), (Items{"EMPTY=", "QUOTE=say \"hi\" & go", "LINES=x", "PATH=C:\\a;b"}));

    // Each name is read from the start: a repeated tag gives the first element's value twice.
    TVORSettingsList twice;
    twice.LoadFromXML("<A>1</A><a>2</a><B>3</B>");
    EXPECT_EQ(Pairs(twice), (Items{"A=1", "B=3"}));
}

TEST(SettingsList, AssignAddStringsMerge) {
    TStringList lines;
    lines.Add("x");
    TVORSettingsList list;
    list.SetValue("gone", "1");
    list.Assign(lines);
    EXPECT_EQ(Pairs(list), (Items{"="}));

    TStringList more(std::vector<std::string>{"a=1", "B=2", "A=3", "c"});
    list.AddStrings(more);
    EXPECT_EQ(Pairs(list), (Items{"=", "a=1", "B=2"}));

    TVORSettingsList other;
    other.SetValue("b", "22");
    other.SetValue("d", "4");
    list.Merge(other);
    EXPECT_EQ(Pairs(list), (Items{"=", "a=1", "B=22", "d=4"}));

    TVORSettingsList copy;
    copy.SetValue("z", "9");
    copy.Assign(list);
    EXPECT_EQ(Pairs(copy), Pairs(list));

    // Assigning a list to itself keeps its pairs.
    copy.Assign(copy);
    EXPECT_EQ(Pairs(copy), Pairs(list));

    TStringList names;
    names.Add("first");
    copy.GetNames(names);
    EXPECT_EQ(names.Items(), (Items{"first", "", "a", "B", "d"}));
}

TEST(SettingsList, ListsStoredAsElementsTakeTagNamesOnly) {
    // Each name becomes a tag: one that cannot be a tag would cut the element around it short.
    const std::vector<std::string> refused{"", "a b", "a<b", "x>", "/a", "?xml", "!x", "9a", std::string("a\0b", 3)};
    TVORSettingsList stored;
    stored.TagNames = true;
    for (const std::string& name : refused)
        EXPECT_THROW(stored.SetValue(name, "v"), std::runtime_error) << name;
    EXPECT_EQ(stored.Count(), 0);
    stored.SetValue("ep_RowsToGenerate", "5");
    stored.SetValue("EP_ROWSTOGENERATE", "6");
    EXPECT_EQ(Pairs(stored), (Items{"ep_RowsToGenerate=6"}));

    // Lists never stored as elements (the console's parameters) take any name.
    TVORSettingsList console;
    for (const std::string& name : refused)
        console.SetValue(name, "v");
    EXPECT_EQ(console.Count(), static_cast<int>(refused.size()));
    // Such names are never written as tags, and tags that are no names are never read as pairs.
    stored.Assign(console);
    stored.SetValue("Kept", "k");
    EXPECT_EQ(stored.SaveToXML("S"), "\r\n<S>\r\n<KEPT>k</KEPT>\r\n</S>");
    TVORSettingsList loaded;
    loaded.LoadFromXML("<?xml version=\"1.0\"?><E a=\"1\">x</E a=\"1\"><A>1</A><!x>2</!x>");
    EXPECT_EQ(Pairs(loaded), (Items{"A=1"}));
}

TEST(SettingsList, NamesOfTheElementAroundTheListRoundTrip) {
    for (const char* wrapper : {"SETTINGS", "DBPARAMS", "EXTRAPROPS"}) {
        TVORSettingsList list;
        list.SetValue("First", "1");
        list.SetValue(wrapper, "inner");
        list.SetValue("Password", "secret");
        const std::string xml = list.SaveToXML(wrapper) + WriteElement("NEXT", "n");
        int pos = 0;
        TVORSettingsList loaded;
        loaded.LoadFromXML(ReadElementRaw(wrapper, pos, xml, ""));
        EXPECT_EQ(Pairs(loaded), (Items{"FIRST=1", std::string(wrapper) + "=inner", "PASSWORD=secret"})) << wrapper;
    }
}
