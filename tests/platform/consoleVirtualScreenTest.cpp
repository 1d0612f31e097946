#include "platform/console/consoleVirtualScreen.h"

#include <gtest/gtest.h>

using namespace fw;

TEST(VirtualScreen, WritesCellsAndWrapsOnlyWhenTheNextCharacterComes) {
    TVirtualScreen screen(10, 3);
    screen.WriteChars("0123456789");
    EXPECT_EQ(screen.Row(0), "0123456789");
    EXPECT_EQ(screen.Cursor(), (TConsoleCoord{10, 0})) << "the cursor rests past the last column";
    screen.WriteChars("ab");
    EXPECT_EQ(screen.RowText(1), "ab");
    EXPECT_EQ(screen.Cursor(), (TConsoleCoord{2, 1}));

    // Passing the last row scrolls the whole buffer.
    ASSERT_TRUE(screen.SetCursorPosition({8, 2}));
    screen.WriteChars("xyz");
    EXPECT_EQ(screen.RowText(0), "ab");
    EXPECT_EQ(screen.RowText(1), "        xy");
    EXPECT_EQ(screen.RowText(2), "z");
    EXPECT_EQ(screen.Cursor(), (TConsoleCoord{1, 2}));

    // CR and LF are cells like any other byte: line breaks belong to the caller.
    screen.WriteChars("\r\n");
    EXPECT_EQ(screen.Cell(1, 2), '\r');
    EXPECT_EQ(screen.Cell(2, 2), '\n');
}

TEST(VirtualScreen, RefusesPositionsOutsideTheBuffer) {
    TVirtualScreen screen(80, 300);
    struct Case {
        TConsoleCoord pos;
        bool ok;
    } cases[] = {{{0, 0}, true},    {{79, 299}, true}, {{80, 10}, true}, {{81, 10}, false},
                 {{0, 300}, false}, {{-1, 0}, false},  {{0, -1}, false}};
    for (const auto& c : cases) {
        ASSERT_TRUE(screen.SetCursorPosition({5, 5}));
        EXPECT_EQ(screen.SetCursorPosition(c.pos), c.ok) << c.pos.X << "," << c.pos.Y;
        EXPECT_EQ(screen.Cursor(), (c.ok ? c.pos : TConsoleCoord{5, 5}));
    }
    const TConsoleScreenBufferInfo info = screen.GetScreenBufferInfo();
    EXPECT_EQ(info.Size, (TConsoleCoord{80, 300}));
    EXPECT_EQ(info.Window, (TConsoleRect{0, 0, 79, 299}));
}

TEST(VirtualScreen, ScrollsOnlyTheRectangleAndBlanksItsBottomRow) {
    TVirtualScreen screen(6, 4, 0x07);
    for (int y = 0; y < 4; ++y) {
        screen.SetCursorPosition({0, y});
        screen.WriteChars(std::string(6, char('a' + y)));
    }
    screen.ScrollUp({1, 1, 3, 9}, 0x1F); // reaches below the buffer: clipped
    EXPECT_EQ(screen.Row(0), "aaaaaa");
    EXPECT_EQ(screen.Row(1), "bcccbb");
    EXPECT_EQ(screen.Row(2), "cdddcc");
    EXPECT_EQ(screen.Row(3), "d   dd");
    EXPECT_EQ(screen.CellAttribute(2, 3), 0x1F);
    EXPECT_EQ(screen.CellAttribute(0, 3), 0x07);
    EXPECT_EQ(screen.Cursor(), (TConsoleCoord{6, 3})) << "scrolling does not move the cursor";
}

TEST(VirtualScreen, InputQueueIsPeekedAndReadInOrder) {
    TVirtualScreen screen;
    TConsoleInputEvent e;
    EXPECT_FALSE(screen.PeekInput(e));
    EXPECT_FALSE(screen.ReadInput(e));
    screen.PushMouse(3, 4, 1);
    screen.PushKey('q');
    ASSERT_TRUE(screen.PeekInput(e));
    EXPECT_EQ(e.Kind, TConsoleEventKind::Mouse);
    EXPECT_EQ(screen.PendingInput(), 2u);
    ASSERT_TRUE(screen.ReadInput(e));
    EXPECT_EQ(e.MousePosition, (TConsoleCoord{3, 4}));
    EXPECT_EQ(e.ButtonState, 1u);
    ASSERT_TRUE(screen.ReadInput(e));
    EXPECT_EQ(e.Kind, TConsoleEventKind::Key);
    EXPECT_TRUE(e.KeyDown);
    EXPECT_EQ(e.Char, 'q');
    EXPECT_EQ(screen.PendingInput(), 0u);
}
