#include "platform/console/consoleTerminal.h"

#include "support/terminalScreen.h"

#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace fw;

namespace {

struct Captured {
    std::string out;
    TTerminalConsole::TSink Sink() {
        return [this](const std::string& bytes) { out += bytes; };
    }
};

// Writes a progress line the way the console program does: a fixed part, then each progress text
// in place one column right of the cursor after it, padded to cover the text before.
void ProgressLine(TConsoleDevice& d, const std::string& fixed, const std::vector<std::string>& updates) {
    d.WriteChars(fixed);
    const TConsoleCoord after = d.GetScreenBufferInfo().CursorPosition;
    std::string last;
    for (std::string text : updates) {
        if (text.size() < last.size()) text.resize(last.size(), ' ');
        last = text;
        ASSERT_TRUE(d.SetCursorPosition({after.X + 1, after.Y}));
        d.WriteChars(text);
    }
}

void LineBreak(TConsoleDevice& d) {
    const TConsoleCoord c = d.GetScreenBufferInfo().CursorPosition;
    ASSERT_TRUE(d.SetCursorPosition({0, c.Y + 1}));
}

} // namespace

TEST(TerminalConsolePlain, PrintsAnInPlaceLineOnceWithItsFinalText) {
    Captured cap;
    TTerminalConsole con(cap.Sink(), false);
    EXPECT_FALSE(con.IsTerminal());
    con.WriteChars("Start");
    LineBreak(con);
    EXPECT_EQ(cap.out, "Start\n") << "a finished line is printed as soon as the next one begins";

    ProgressLine(con, "Filling \"orders\" (2 of 5) ",
                 {"0% (Failures: 0)", "50% (Failures: 12)", "99% (Failures: 12)", "100%. Finished."});
    EXPECT_EQ(cap.out, "Start\n") << "nothing of the line is printed before its line break";
    LineBreak(con);
    EXPECT_EQ(cap.out, "Start\nFilling \"orders\" (2 of 5)  100%. Finished.   \n");
    EXPECT_EQ(cap.out.find("50%"), std::string::npos);
    EXPECT_EQ(cap.out.find('\x1b'), std::string::npos) << "nothing is repositioned";
}

TEST(TerminalConsolePlain, FollowsRowsAndScrollingAndConvertsText) {
    Captured cap;
    {
        TTerminalConsole con(cap.Sink(), false);
        con.WriteChars("caf\xe9 \x80 tab\there\x1b[2J");
        ASSERT_TRUE(con.SetCursorPosition({2, 3})); // two empty rows between
        con.WriteChars("x");
        // The console's window scrolls with the cursor on its bottom row: the row stays and the
        // next line break still gives one line.
        ASSERT_TRUE(con.SetCursorPosition({0, 0}));
        con.ScrollUp({0, 0, 79, 299}, 7);
        ASSERT_TRUE(con.SetCursorPosition({0, 3}));
        con.WriteChars("y");
        // An earlier row cannot be changed any more: the text goes on a line of its own.
        ASSERT_TRUE(con.SetCursorPosition({4, 1}));
        con.WriteChars("up");
        con.WriteChars("!"); // held at the end, printed without a line break
        EXPECT_EQ(cap.out, "caf\xc3\xa9 \xe2\x82\xac tab here?[2J\n\n\n  x\ny\n");
        EXPECT_FALSE(con.SetCursorPosition({0, TTerminalConsole::ScreenHeight}));
        EXPECT_TRUE(con.SetCursorPosition({500, 1})) << "columns are not bounded";
        ASSERT_TRUE(con.SetCursorPosition({5, 1}));
    }
    EXPECT_EQ(cap.out, "caf\xc3\xa9 \xe2\x82\xac tab here?[2J\n\n\n  x\ny\n    up!\n")
        << "the output ends with a line break";
}

// A text the core keeps in the system's bytes (a path in an alphabet Windows-1252 lacks) is shown as
// the system gave it, and a line of any length goes out whole.
TEST(TerminalConsolePlain, ShowsKeptUtf8TextAndLongLinesWhole) {
    const std::string cyrillic = "/tmp/\xd0\xbf\xd1\x80\xd0\xbe\xd0\xb5\xd0\xba\xd1\x82/x.fwp";
    const std::string greek = "\xce\xb1\xce\xb2\xce\xb3";
    const std::string cjk = "\xe6\x95\xb0\xe6\x8d\xae";
    const std::string longLine =
        "Value \"XML\" not allowed for parameter \"ot\". The following values are allowed: "
        "DB,SQL. " +
        std::string(150, 'x');
    struct Case {
        std::string text, shown;
    } cases[] = {
        {"File \"" + SystemToCoreText(cyrillic) + "\" does not exist.",
         "File \"" + cyrillic + "\" does not exist."},
        {SystemToCoreText(greek + "\t" + cjk + "\x1b[2J\xc2\x9b"),
         greek + " " + cjk + "?[2J?"}, // controls replaced, C1 too
        {"caf\xe9", "caf\xc3\xa9"},    // Windows-1252 as before
        {longLine, longLine},
    };
    for (const Case& c : cases) {
        Captured cap;
        TTerminalConsole con(cap.Sink(), false);
        con.WriteChars(c.text);
        con.Finish();
        EXPECT_EQ(cap.out, c.shown + "\n");
    }
}

TEST(TerminalConsolePlain, WritesToAPipe) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    {
        TTerminalConsole con(fds[1], -1);
        EXPECT_FALSE(con.IsTerminal());
        con.WriteChars("one");
        LineBreak(con);
        ProgressLine(con, "Filling \"t\" (1 of 1) ", {"10% (Failures: 0)", "100%. Finished."});
        LineBreak(con);
    }
    ::close(fds[1]);
    std::string got;
    char buf[256];
    ssize_t n;
    while ((n = ::read(fds[0], buf, sizeof buf)) > 0)
        got.append(buf, size_t(n));
    ::close(fds[0]);
    EXPECT_EQ(got, "one\nFilling \"t\" (1 of 1)  100%. Finished.  \n");
}

TEST(TerminalConsoleTty, RewritesAnInPlaceLineWhereItStands) {
    Captured cap;
    TTerminalConsole con(cap.Sink(), true);
    con.WriteChars("Start");
    LineBreak(con);
    ProgressLine(con, "Filling \"orders\" (2 of 5) ",
                 {"0% (Failures: 0)", "50% (Failures: 12)", "100%. Finished."});
    LineBreak(con);
    con.WriteChars("next");
    con.Finish();
    EXPECT_EQ(cap.out.substr(cap.out.size() - 6), "next\r\n") << "the output ends with a line break";

    fwtest::TerminalScreen term(80);
    term.Feed(cap.out);
    EXPECT_EQ(term.Row(0), "Start");
    EXPECT_EQ(term.Row(1), "Filling \"orders\" (2 of 5)  100%. Finished.");
    EXPECT_EQ(term.Row(2), "next");
    EXPECT_EQ(term.Y(), 3);
}

// Terminals narrower than the line, with the line anywhere on the screen or beginning on its bottom
// row, where every write that wraps scrolls the screen under the line.
TEST(TerminalConsoleTty, InPlaceLineSurvivesATerminalNarrowerThanTheLine) {
    const std::string fixed = "Filling \"a_rather_long_table_name\" (12 of 15) "; // 46 characters
    const std::string line = fixed + " 100%. Finished.  ";                        // 64
    for (int width : {16, 30, 45, 46, 47, 63, 64, 80}) {
        for (int height : {0, 3}) {
            Captured cap;
            TTerminalConsole con(cap.Sink(), true, -1, width);
            for (const char* before : {"a", "b"}) {
                con.WriteChars(before);
                LineBreak(con);
            }
            ProgressLine(con, fixed,
                         {"1% (Failures: 0)", "2% (Failures: 0)", "37% (Failures: 1)", "100%. Finished."});
            LineBreak(con);
            con.WriteChars("done");

            fwtest::TerminalScreen term(width, height);
            term.Feed(cap.out);
            std::string shown;
            int y = 2;
            for (; y < 2 + (int(line.size()) + width - 1) / width; ++y) {
                std::string row = term.Row(y);
                row.resize(size_t(std::min(width, int(line.size()) - (y - 2) * width)), ' ');
                shown += row;
            }
            EXPECT_EQ(shown, line) << width << " columns, height " << height;
            EXPECT_EQ(term.Row(y), "done") << width << " columns, height " << height;
            EXPECT_EQ(term.RowCount(), y + 1) << width << " columns, height " << height;
        }
    }
}

// Moves within a row that the terminal wrapped: back into it, to its end at the terminal's edge,
// and past its end.
TEST(TerminalConsoleTty, MovesWithinAWrappedRow) {
    struct Step {
        int column; // -1: a line break
        const char* text;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        std::vector<std::string> rows;
    } cases[] = {
        {"back into the first terminal row",
         {{0, "abcdefghijklm"}, {2, "C"}, {13, "!"}},
         {"abCdefghij", "klm!"}},
        {"back into the second",
         {{0, "abcdefghijklmnopqrstuvw"}, {12, "M"}, {-1, ""}, {0, "x"}},
         {"abcdefghij", "klMnopqrst", "uvw", "x"}},
        {"to the end at the edge", {{0, "abcdefghij"}, {4, "E"}, {10, "K"}}, {"abcdEfghij", "K"}},
        {"past the end", {{0, "abc"}, {1, "B"}, {14, "Z"}}, {"aBc", "    Z"}},
        {"at the edge, past the end", {{0, "abcdefghij"}, {12, "M"}}, {"abcdefghij", "  M"}},
    };
    for (const Case& c : cases) {
        // On a screen of two rows the row begins on the bottom one and scrolls the screen as it wraps.
        for (int height : {0, 2}) {
            Captured cap;
            TTerminalConsole con(cap.Sink(), true, -1, 10);
            con.WriteChars("z");
            LineBreak(con);
            for (const Step& step : c.steps) {
                if (step.column < 0) {
                    LineBreak(con);
                    continue;
                }
                ASSERT_TRUE(con.SetCursorPosition({step.column, con.GetScreenBufferInfo().CursorPosition.Y}));
                con.WriteChars(step.text);
            }
            fwtest::TerminalScreen term(10, height);
            term.Feed(cap.out);
            for (size_t y = 0; y < c.rows.size(); ++y)
                EXPECT_EQ(term.Row(int(y) + 1), c.rows[y])
                    << c.what << ", height " << height << ", row " << y;
            EXPECT_EQ(term.RowCount(), int(c.rows.size()) + 1) << c.what << ", height " << height;
        }
    }
}

TEST(TerminalConsoleTty, MovesUpAndDownAndCountsScrolledRows) {
    Captured cap;
    TTerminalConsole con(cap.Sink(), true);
    con.WriteChars("first");
    ASSERT_TRUE(con.SetCursorPosition({0, 2}));
    con.WriteChars("third");
    ASSERT_TRUE(con.SetCursorPosition({2, 0}));
    con.WriteChars("X");
    ASSERT_TRUE(con.SetCursorPosition({0, 3}));
    con.WriteChars("fourth");
    // Scrolling the window: the line break after it is a single one.
    ASSERT_TRUE(con.SetCursorPosition({0, 0}));
    con.ScrollUp({0, 0, 79, 299}, 7);
    ASSERT_TRUE(con.SetCursorPosition({0, 3}));
    con.WriteChars("fifth\x07");

    fwtest::TerminalScreen term(80);
    term.Feed(cap.out);
    EXPECT_EQ(term.Row(0), "fiXst");
    EXPECT_EQ(term.Row(1), "");
    EXPECT_EQ(term.Row(2), "third");
    EXPECT_EQ(term.Row(3), "fourth");
    EXPECT_EQ(term.Row(4), "fifth?");
}

TEST(TerminalConsoleTty, ATerminalOutputIsRecognised) {
    int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        if (master >= 0) ::close(master);
        GTEST_SKIP() << "no pseudo-terminal available";
    }
    int slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(slave, 0);
    {
        TTerminalConsole con(slave, -1);
        EXPECT_TRUE(con.IsTerminal());
    }
    ::close(slave);
    ::close(master);
}

TEST(TerminalConsoleInput, AWaitingKeyIsSeenWithoutReadingIt) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    Captured cap;
    TTerminalConsole con(cap.Sink(), true, fds[0]);
    TConsoleInputEvent e;
    EXPECT_FALSE(con.PeekInput(e));
    ASSERT_EQ(::write(fds[1], "ab", 2), 2);
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(con.PeekInput(e));
        EXPECT_EQ(e.Kind, TConsoleEventKind::Key);
        EXPECT_TRUE(e.KeyDown);
    }
    ASSERT_TRUE(con.ReadInput(e));
    EXPECT_EQ(e.Char, 'a');
    ASSERT_TRUE(con.ReadInput(e));
    EXPECT_EQ(e.Char, 'b');
    EXPECT_FALSE(con.PeekInput(e));
    ::close(fds[1]);
    EXPECT_FALSE(con.PeekInput(e)) << "the end of the input is no key";
    ::close(fds[0]);

    int devNull = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(devNull, 0);
    TTerminalConsole quiet(cap.Sink(), true, devNull);
    EXPECT_FALSE(quiet.PeekInput(e));
    EXPECT_FALSE(quiet.ReadInput(e));
    ::close(devNull);
    TTerminalConsole none(cap.Sink(), false);
    EXPECT_FALSE(none.PeekInput(e));
}
