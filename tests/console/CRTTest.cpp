#include "console/CRT.h"

#include "platform/console/consoleTerminal.h"
#include "platform/console/consoleVirtualScreen.h"
#include "support/terminalScreen.h"

#include <gtest/gtest.h>

using namespace fw;

namespace {

// Every test writes on a virtual screen of its own and puts the previous console back at the end.
class Crt : public ::testing::Test {
protected:
    void SetUp() override { Use(std::make_shared<TVirtualScreen>()); }
    void TearDown() override { InstallConsoleDevice(previous_); }

    void Use(std::shared_ptr<TConsoleDevice> device) {
        auto before = InstallConsoleDevice(device);
        if (!previous_) previous_ = before;
        screen_ = std::dynamic_pointer_cast<TVirtualScreen>(device);
    }
    TVirtualScreen& Screen() { return *screen_; }

    std::shared_ptr<TVirtualScreen> screen_;

private:
    std::shared_ptr<TConsoleDevice> previous_;
};

// A text of distinct-looking characters, so that a lost or doubled character shows.
std::string Pattern(size_t length) {
    std::string s;
    for (size_t i = 0; i < length; ++i)
        s += char('A' + i % 26);
    return s;
}

// The progress line of the console program: the fixed part, then each progress text written in
// place, padded to cover the text before it.
void ProgressLine(const std::string& fixed, const std::vector<std::string>& updates, bool throughDevice) {
    ConsoleWrite(fixed);
    const int x = WhereX(), y = WhereY();
    std::string last;
    for (std::string text : updates) {
        if (text.size() < last.size()) text.resize(last.size(), ' ');
        last = text;
        if (throughDevice)
            ConsoleDevice().SetCursorPosition({x, y - 1}); // the remembered column used as 0-based
        else
            GotoXY(x, y);
        ConsoleWrite(text);
    }
}

} // namespace

TEST_F(Crt, StartUpSetsModesAndTheTextWindow) {
    auto screen = std::make_shared<TVirtualScreen>();
    screen->SetInputMode(0x80);
    screen->SetOutputMode(0x04);
    Use(screen);
    EXPECT_EQ(Screen().GetInputMode(), 0x99u);
    EXPECT_EQ(Screen().GetOutputMode(), 0x07u);
    EXPECT_EQ(TextWindow(), (TConsoleRect{0, 0, 79, 299}));
    EXPECT_EQ(WhereX(), 1);
    EXPECT_EQ(WhereY(), 1);
    GotoXY(7, 12);
    EXPECT_EQ(Screen().Cursor(), (TConsoleCoord{6, 11}));
    EXPECT_EQ(WhereX(), 7);
    EXPECT_EQ(WhereY(), 12);
}

TEST_F(Crt, ProgressLineIsRewrittenInPlace) {
    ConsoleWriteLn("Start data generation for database:");
    ProgressLine("Filling \"orders\" (2 of 5) ",
                 {"0% (Failures: 0)", "37% (Failures: 12)", "100%. Finished."}, false);
    EXPECT_EQ(Screen().RowText(1), "Filling \"orders\" (2 of 5) 100%. Finished.");
    EXPECT_EQ(WhereY(), 2);
    ConsoleWriteLn(" ");
    ProgressLine("Filling \"items\" (3 of 5) ", {"5% (Failures: 0)", "100%. Finished."}, true);
    EXPECT_EQ(Screen().RowText(1), "Filling \"orders\" (2 of 5) 100%. Finished.");
    EXPECT_EQ(Screen().RowText(2), "Filling \"items\" (3 of 5)  100%. Finished.");
    EXPECT_EQ(Screen().RowText(3), "");
}

TEST_F(Crt, LongLinesContinueOnTheNextRowOfTheWindow) {
    struct Case {
        int startColumn;
        size_t length;
        int endX, endY;
    } cases[] = {
        {1, 80, 81, 1},   // exactly one row: the cursor rests past it
        {1, 81, 2, 2},    // one character more goes to the next row
        {1, 250, 11, 4},  // three full rows and a bit
        {50, 100, 70, 2}, // starts in the middle: the first row takes the room that is left
        {80, 3, 3, 2},
    };
    for (const auto& c : cases) {
        Use(std::make_shared<TVirtualScreen>());
        GotoXY(c.startColumn, 1);
        const std::string text = Pattern(c.length);
        ConsoleWrite(text);
        std::string shown = Screen().Row(0).substr(size_t(c.startColumn - 1));
        for (int y = 1; y < 5; ++y)
            shown += Screen().Row(y);
        shown.erase(shown.find_last_not_of(' ') + 1);
        EXPECT_EQ(shown, text) << "from column " << c.startColumn << ", " << c.length << " characters";
        EXPECT_EQ(WhereX(), c.endX) << c.length;
        EXPECT_EQ(WhereY(), c.endY) << c.length;
    }

    // A row filled exactly and then a line break: no empty row between.
    Use(std::make_shared<TVirtualScreen>());
    ConsoleWrite(Pattern(80));
    ConsoleWriteLn();
    ConsoleWriteLn("next");
    EXPECT_EQ(Screen().RowText(1), "next");
    ConsoleWriteLn(Pattern(80));
    ConsoleWrite("after");
    EXPECT_EQ(Screen().RowText(2), Pattern(80));
    EXPECT_EQ(Screen().RowText(3), "after");
}

TEST_F(Crt, TextAtRow300ScrollsTheWindow) {
    auto screen = std::make_shared<TVirtualScreen>(80, 300, 0x1E);
    Use(screen);
    Screen().SetAttributes(0x4F); // scrolled lines are blanked in the attribute of the start
    for (int i = 1; i <= 300; ++i)
        ConsoleWriteLn("L" + std::to_string(i));
    EXPECT_EQ(WhereX(), 1);
    EXPECT_EQ(WhereY(), 300);
    EXPECT_EQ(Screen().RowText(0), "L2");
    EXPECT_EQ(Screen().RowText(298), "L300");
    EXPECT_EQ(Screen().RowText(299), "");
    EXPECT_EQ(Screen().CellAttribute(0, 299), 0x1E);
    ConsoleWrite("L301 " + Pattern(80));
    EXPECT_EQ(Screen().RowText(0), "L3");
    EXPECT_EQ(Screen().RowText(297), "L300");
    EXPECT_EQ(Screen().RowText(298), ("L301 " + Pattern(80)).substr(0, 80));
    EXPECT_EQ(Screen().RowText(299), Pattern(80).substr(75));
    EXPECT_EQ(WhereY(), 300);
}

TEST_F(Crt, LineBreaksAtTheStartAndInside) {
    struct Case {
        std::string text;
        std::vector<std::string> rows;
        int endX, endY;
    } cases[] = {
        {"\r\n\r\nabc", {"", "", "abc"}, 4, 3},
        {"\n\nabc", {"", "", "abc"}, 4, 3},
        {"\r\n\nabc", {"", "", "abc"}, 4, 3},
        {"\n\r\nabc", {"", "", "abc"}, 4, 3},
        {"\r\n", {"", ""}, 1, 2},
        {"ab\r\ncd\nef\r\n", {"ab", "cd", "ef", ""}, 1, 4},
        {"abc\rX", {"Xbc"}, 2, 1},
        {"\rabc", {"abc"}, 4, 1},
    };
    for (const auto& c : cases) {
        Use(std::make_shared<TVirtualScreen>());
        ConsoleWrite(c.text);
        for (size_t y = 0; y < c.rows.size(); ++y)
            EXPECT_EQ(Screen().RowText(int(y)), c.rows[y]) << y;
        EXPECT_EQ(WhereX(), c.endX);
        EXPECT_EQ(WhereY(), c.endY);
        for (int y = 0; y < 5; ++y)
            EXPECT_EQ(Screen().Row(y).find_first_of("\r\n"), std::string::npos) << "a line break was shown";
    }
}

TEST_F(Crt, KeyPressedLooksForAKeyDown) {
    EXPECT_FALSE(KeyPressed());

    Screen().PushMouse(10, 4, 1);
    Screen().PushKey('a', false); // a key-up is no pressed key
    Screen().PushMouse(12, 5, 2);
    Screen().PushKey('b');
    Screen().PushKey('c');
    EXPECT_TRUE(KeyPressed());
    EXPECT_EQ(MouseState().Position, (TConsoleCoord{12, 5}));
    EXPECT_EQ(MouseState().Buttons, 2u);
    EXPECT_EQ(Screen().PendingInput(), 2u) << "the key-down stays in the input";
    EXPECT_TRUE(KeyPressed());
    TConsoleInputEvent e;
    ASSERT_TRUE(Screen().ReadInput(e));
    EXPECT_EQ(e.Char, 'b');

    Use(std::make_shared<TVirtualScreen>());
    Screen().PushMouse(3, 7, 4);
    Screen().PushInput(TConsoleInputEvent{});
    EXPECT_FALSE(KeyPressed());
    EXPECT_EQ(Screen().PendingInput(), 0u);
    EXPECT_EQ(MouseState().Position, (TConsoleCoord{3, 7}));
    EXPECT_EQ(MouseState().Buttons, 4u);
}

TEST_F(Crt, ABufferSmallerThanTheWindowKeepsTheLatestLines) {
    // The window's lower rows lie outside the buffer: the console refuses the position, and the
    // window scrolls with the text staying on the buffer's last row.
    Use(std::make_shared<TVirtualScreen>(80, 5));
    for (int i = 1; i <= 8; ++i)
        ConsoleWriteLn("L" + std::to_string(i));
    const char* want[] = {"L5", "L6", "L7", "L8", ""};
    for (int y = 0; y < 5; ++y)
        EXPECT_EQ(Screen().RowText(y), want[y]) << y;
    EXPECT_EQ(WhereY(), 5);
}

TEST_F(Crt, WritesStayInsideASmallerTextWindow) {
    ConsoleWrite("outside");
    GotoXY(1, 4);
    ConsoleWrite("#");
    SetTextWindow(11, 3, 30, 6);
    EXPECT_EQ(TextWindow(), (TConsoleRect{10, 2, 29, 5}));
    GotoXY(1, 1);
    EXPECT_EQ(Screen().Cursor(), (TConsoleCoord{10, 2}));
    ConsoleWrite(Pattern(50));
    EXPECT_EQ(Screen().Row(2).substr(10, 20), Pattern(20));
    EXPECT_EQ(Screen().Row(3).substr(10, 20), Pattern(40).substr(20));
    EXPECT_EQ(Screen().RowText(4).substr(10), Pattern(50).substr(40));
    EXPECT_EQ(WhereX(), 11);
    EXPECT_EQ(WhereY(), 3);

    GotoXY(1, 1);
    for (int i = 1; i <= 5; ++i)
        ConsoleWriteLn("w" + std::to_string(i));
    EXPECT_EQ(Screen().RowText(0), "outside");
    // Lines are not cleared: "w3" was written over the end of the pattern, then scrolled up twice.
    EXPECT_EQ(Screen().Row(2).substr(10, 20), "w3" + Pattern(50).substr(42) + std::string(10, ' '));
    EXPECT_EQ(Screen().Row(3), "#" + std::string(9, ' ') + "w4" + std::string(68, ' '));
    EXPECT_EQ(Screen().Row(4).substr(10, 20), "w5" + std::string(18, ' '));
    EXPECT_EQ(Screen().Row(5).substr(10, 20), std::string(20, ' '));
    EXPECT_EQ(WhereY(), 4);
}

// The console program's output when the standard output is a pipe or a file.
TEST_F(Crt, PipedOutputPrintsTheFinalTextOfAnInPlaceLineOnce) {
    std::string out;
    auto con = std::make_shared<TTerminalConsole>([&out](const std::string& b) { out += b; }, false);
    Use(con);
    ConsoleWriteLn(" ");
    ConsoleWriteLn("Start data generation for database:");
    ConsoleWriteLn("Data will be inserted in the database directly.");
    ConsoleWriteLn(" ");
    ProgressLine("Filling \"orders\" (1 of 2) ",
                 {"0% (Failures: 0)", "1% (Failures: 0)", "50% (Failures: 3)", "100%. Finished."}, true);
    const std::string before = out;
    ConsoleWriteLn(" ");
    ProgressLine("Filling \"items\" (2 of 2) ", {"0% (Failures: 0)", "100%. Finished."}, true);
    EXPECT_EQ(before,
              " \nStart data generation for database:\nData will be inserted in the database directly.\n \n");
    InstallConsoleDevice(std::make_shared<TVirtualScreen>()); // the program ends
    con->Finish();
    EXPECT_EQ(out, before + "Filling \"orders\" (1 of 2)  100%. Finished.   \n"
                            "Filling \"items\" (2 of 2)  100%. Finished. \n");
}

// On the program's standard output no line is cut at the text window's edge: a pipe or a file gets
// every line whole, and a terminal wraps it at its own width.
TEST_F(Crt, LongLinesGoWholeToTheStandardOutput) {
    const std::string message = "Value \"XML\" not allowed for parameter \"ot\". The following values are "
                                "allowed: DB,SQL.";
    struct Case {
        bool terminal;
        int width;
    } cases[] = {{false, 0}, {true, 0}, {true, 40}, {true, 200}};
    for (const Case& c : cases) {
        std::string out;
        Use(std::make_shared<TTerminalConsole>([&out](const std::string& b) { out += b; }, c.terminal, -1,
                                               c.width));
        ConsoleWriteLn(" ");
        ConsoleWriteLn(message);
        ConsoleWrite(Pattern(170));
        ConsoleWrite("|");
        const int x = WhereX(), y = WhereY();
        ConsoleWriteLn();
        ConsoleWrite("end");
        ConsoleDevice().Finish();
        EXPECT_EQ(x, 172) << "the cursor stands after the whole line";
        EXPECT_EQ(y, 3);
        const std::string lineBreak = c.terminal ? "\r\n" : "\n";
        EXPECT_EQ(out,
                  " " + lineBreak + message + lineBreak + Pattern(170) + "|" + lineBreak + "end" + lineBreak)
            << (c.terminal ? "terminal " : "pipe ") << c.width;
    }
}

// On a terminal the output shows what the virtual screen shows.
TEST_F(Crt, TerminalOutputShowsTheSameScreen) {
    auto script = [] {
        ConsoleWriteLn(" ");
        ConsoleWriteLn("\r\nLeading line breaks");
        ConsoleWriteLn(Pattern(170));
        ConsoleWrite("x");
        ConsoleWriteLn(Pattern(95));
        ProgressLine("Filling \"orders\" (1 of 2) ",
                     {"0% (Failures: 0)", "64% (Failures: 7)", "100%. Finished."}, true);
        ConsoleWriteLn(" ");
        ProgressLine("Progress ", {"10%", "20%", "100%"}, false);
        ConsoleWrite("\rP");
        ConsoleWriteLn();
        ConsoleWrite("end");
    };
    script();
    std::vector<std::string> want;
    for (int y = 0; y < 12; ++y)
        want.push_back(Screen().RowText(y));

    std::string out;
    Use(std::make_shared<TTerminalConsole>([&out](const std::string& b) { out += b; }, true));
    script();
    ConsoleDevice().Finish();
    fwtest::TerminalScreen term(80);
    term.Feed(out);
    for (int y = 0; y < 12; ++y)
        EXPECT_EQ(term.Row(y), want[size_t(y)]) << y;
    EXPECT_EQ(want[9], "Progress 100%");
    EXPECT_EQ(want[10], "end");
}
