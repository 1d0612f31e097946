#include "gui/controls/zControlLayout.h"
#include "gui/controls/zFilteredList.h"

#include <gtest/gtest.h>

using namespace fw;

TEST(BoundLabel, PlacedBesideAboveOrBelowTheControl) {
    const QRect edit(120, 50, 150, 21);
    const QSize label(40, 15); // D = 6
    struct Case {
        TLabelPosition Pos;
        int CaptionWidth;
        QPoint Expected;
    } cases[] = {
        {lpLeft, -1, {120 - 40 - 3, 53}},
        {lpLeft, 100, {20, 53}},   // whatever the label's width
        {lpAbove, 100, {120, 32}}, // the caption width has no effect; bottom 3 pixels above
        {lpBelow, -1, {120, 74}},
        {lpRight, -1, {273, 53}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlaceBoundLabel(edit, label, 3, c.Pos, c.CaptionWidth), c.Expected) << c.Pos;
    // a label taller than its control: the offset truncates toward zero
    EXPECT_EQ(PlaceBoundLabel(QRect(0, 10, 10, 20), QSize(5, 25), 3, lpRight, -1), QPoint(13, 8));
}

TEST(GroupBoxRows, TopsWidthsAndBoxSize) {
    std::vector<TArrangedControl> c(4);
    c[0].Kind = TArrangedControl::Labeled;
    c[0].Geometry = QRect(0, 0, 50, 21);
    c[1].Kind = TArrangedControl::LabeledButtonEdit;
    c[1].ButtonWidth = 20;
    c[1].Geometry = QRect(0, 0, 50, 21);
    c[2].Kind = TArrangedControl::Other;
    c[2].Geometry = QRect(30, 0, 77, 17);
    c[3].Kind = TArrangedControl::CheckBox;
    c[3].Geometry = QRect(30, 0, 90, 17);
    const QSize box = ArrangeRows(c, 400, 100, 24);
    EXPECT_EQ(c[0].Geometry, QRect(108, 18, 282, 21));
    EXPECT_EQ(c[0].CaptionWidth, 100);
    EXPECT_EQ(c[1].Geometry, QRect(108, 42, 260, 21));
    EXPECT_EQ(c[2].Geometry, QRect(8, 66, 77, 17));
    EXPECT_EQ(c[3].Geometry, QRect(8, 92, 90, 17));
    EXPECT_EQ(box, QSize(400, 124));
    c.resize(3);
    EXPECT_EQ(ArrangeRows(c, 400, 100, 24).height(), 100);
}

TEST(OrderBox, MovesTheSelection) {
    struct Case {
        std::vector<QString> Items;
        std::vector<bool> Selected;
        bool Up;
        std::vector<QString> Items2;
        std::vector<bool> Selected2;
    } cases[] = {
        {{"A", "B", "C"}, {false, false, true}, true, {"A", "C", "B"}, {false, true, false}},
        {{"A", "B", "C", "D"}, {true, false, true, false}, true, {"A", "C", "B", "D"}, {true, true, false, false}},
        {{"A", "B", "C"}, {true, false, false}, false, {"B", "A", "C"}, {false, true, false}},
        {{"A", "B", "C", "D"}, {false, true, false, true}, false, {"A", "C", "B", "D"}, {false, false, true, true}},
        {{}, {}, false, {}, {}},
    };
    for (Case& c : cases) {
        if (c.Up)
            MoveSelectionUp(c.Items, c.Selected);
        else
            MoveSelectionDown(c.Items, c.Selected);
        EXPECT_EQ(c.Items, c.Items2);
        EXPECT_EQ(c.Selected, c.Selected2);
    }
    const TOrderBoxLayout l = OrderBoxLayout(QSize(200, 100), QSize(24, 24));
    EXPECT_EQ(l.List, QRect(0, 0, 172, 100));
    EXPECT_EQ(l.Up, QRect(176, 22, 24, 24));
    EXPECT_EQ(l.Down, QRect(176, 50, 24, 24));
}

TEST(URLLabelAddress, PrefixByType) {
    EXPECT_EQ(URLOfCaption("www.example.org", utHttp, true), "http://www.example.org");
    EXPECT_EQ(URLOfCaption("www.example.org", utHttp, false), "www.example.org");
    EXPECT_EQ(URLOfCaption("a@b.c", utMailto, true), "mailto:a@b.c");
    EXPECT_EQ(URLPrefix(utWais), "wais:");
    EXPECT_EQ(URLPrefix(utFile), "file://");
    QPoint t, s;
    ShadowOffsets(spLeftTop, 2, t, s);
    EXPECT_EQ(t, QPoint(2, 2));
    EXPECT_EQ(s, QPoint(0, 0));
    ShadowOffsets(spRightTop, 1, t, s);
    EXPECT_EQ(t, QPoint(0, 1));
    EXPECT_EQ(s, QPoint(1, 0));
}

TEST(InfoLabelSize, TextAndPicture) {
    EXPECT_EQ(InfoLabelHeight(15, 32), 56); // one line beside a 32 x 32 picture
    EXPECT_EQ(InfoLabelHeight(45, 32), 69);
    EXPECT_EQ(InfoLabelHeight(15, 0), 39);
    EXPECT_EQ(InfoLabelTextWidth(300, 32), 244);
    EXPECT_EQ(InfoLabelTextWidth(300, 0), 284);
}

TEST(FilteredList, FilterShowsCheckedNamesAndCounts) {
    TFilteredList l;
    l.Master = {"ORDERS", "ORDER_LINES", "CUSTOMERS"};
    l.FilterText = "ORDER*";
    l.ApplyFilter();
    EXPECT_EQ(l.Shown(), (QStringList{"ORDERS", "ORDER_LINES"}));
    EXPECT_EQ(l.CheckedItems(), l.Shown());
    EXPECT_EQ(TFilteredList::SelectionText(l.SelectedCount(), 3), "2 of 3 items selected.");
    EXPECT_EQ(TFilteredList::FilterInfoText(l.ExcludedCount(), 3), "1 of 3 items excluded by filter.");
    l.FilterText.clear();
    l.ApplyFilter();
    EXPECT_EQ(l.Shown(), (QStringList{"CUSTOMERS", "ORDERS", "ORDER_LINES"}));
    EXPECT_EQ(TFilteredList::FilterInfoText(l.ExcludedCount(), 3), "No items excluded by filter.");
    l.FilterText = "*;-ORDER_*";
    l.ApplyFilter();
    EXPECT_EQ(l.Shown(), (QStringList{"CUSTOMERS", "ORDERS"}));
}

TEST(FilteredList, FilterChangesKeepEveryCheckState) {
    TFilteredList l;
    l.Master = {"ORDERS", "ORDER_LINES", "CUSTOMERS"};
    l.ApplyFilter();
    l.SetChecked("ORDERS", false); // the user unticks one
    l.FilterText = "CUST*";
    l.ApplyFilter();
    l.FilterText = "ORDER*";
    l.ApplyFilter();
    EXPECT_FALSE(l.IsChecked("ORDERS"));
    EXPECT_EQ(l.CheckedItems(), QStringList{"ORDER_LINES"});
    EXPECT_EQ(l.SelectedCount(), 1);
}

TEST(FilteredList, LockedNamesAndSetCheckedItems) {
    TFilteredList l;
    l.Master = {"A", "B", "C", "D"};
    l.Locked = {"C", "D"};
    l.LockedChecked = {"D"};
    l.ApplyFilter();
    EXPECT_FALSE(l.IsChecked("C"));
    EXPECT_TRUE(l.IsChecked("D"));
    EXPECT_EQ(l.CheckedItems(), (QStringList{"A", "B"})); // locked names never enter
    EXPECT_EQ(l.SelectedCount(), 3);
    QStringList wanted{"B", "C", "X"};
    l.SetCheckedItems(wanted);
    EXPECT_EQ(wanted, QStringList{"B"});
    EXPECT_FALSE(l.IsChecked("A"));
    l.CheckAll(true);
    EXPECT_EQ(l.SelectedCount(), 4);
    l.CheckAll(false);
    EXPECT_EQ(l.SelectedCount(), 0);
}

TEST(FilterHistory, AtMostEightNewestFirst) {
    QStringList items = FilterHistoryItems("A*|B*");
    EXPECT_EQ(items, (QStringList{"[do not use a filter]", "A*", "B*"}));
    EXPECT_EQ(FilterHistoryItems(""), QStringList{"[do not use a filter]"});
    EXPECT_EQ(FilterHistoryItems("1|2|3|4|5|6|7|8|9").size(), 8);

    EXPECT_EQ(ChooseFilterInHistory(items, "  C* "), "C*");
    EXPECT_EQ(items.first(), "C*");
    EXPECT_EQ(ChooseFilterInHistory(items, "A*"), "A*"); // known: not added again
    EXPECT_EQ(items.size(), 4);
    EXPECT_EQ(ChooseFilterInHistory(items, "[do not use a filter]"), "");
    QStringList full = FilterHistoryItems("1|2|3|4|5|6|7");
    ChooseFilterInHistory(full, "new");
    EXPECT_EQ(full.size(), 8);
    EXPECT_EQ(full.first(), "new");
    EXPECT_EQ(full.last(), "6"); // the oldest entry dropped
}
