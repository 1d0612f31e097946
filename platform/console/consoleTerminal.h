// The console on the program's standard output and input.
//
// The output is a logical screen of 80 columns and 300 rows (the size of the console program's text
// window) whose rows have no length limit: lines are never cut, the terminal wraps a long one at its
// own width. Characters go out as UTF-8 (converted from Windows-1252, those outside it as the core
// keeps them, see CoreTextToSystem); control characters in the text are shown as "?" (a tab as a
// blank), so that text from data never steers the terminal.
//
// Cursor moves are carried out as the output goes on, relative to where the output stands:
// - a move to a lower row finishes the rows in between at once (line breaks);
// - a move within the current row (or up) waits until something is written there.
//
// In-place lines. A line that is rewritten where it stands (a progress line: text, then the cursor
// is put back to a column of the same row, then new text, again and again, until a line break)
// needs nothing special from the caller: it moves the cursor and writes, as on any console.
// - On a terminal the cursor goes back by relative moves from where the output stands: to the
//   start of the terminal row, up as many rows as the line has wrapped onto since the column
//   (reckoned from the terminal's width), and to the column. Nothing depends on where the line
//   stands on the screen, so the text is rewritten exactly in place also when the line wraps on a
//   terminal narrower than the text and the screen scrolls under it.
// - When the output is not a terminal (a pipe or a file) nothing is repositioned: the current row is
//   held as text, writes land in it at their column, and the row is printed once, with its final
//   text, when the cursor moves to a lower row (or when the program ends).
//   Plain lines therefore pass through unchanged, one line at a time.
// The output always ends with a line break (Finish ends a row that is still open). Once a write to
// the standard output finds its reader gone (a closed pipe: the process must ignore SIGPIPE to
// learn it), nothing more is written, and OutputClosed tells so.
//
// Input: a key counts as waiting when the standard input has bytes to read; the input is not read
// until the event is taken. The terminal stays in its line mode (a key is seen once its line is
// entered), and produces no mouse events. Console modes are kept but have no effect, and there is no
// code page to set.
#pragma once

#include "platform/console/consoleDevice.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>

namespace fw {

class TTerminalConsole : public TConsoleDevice {
public:
    using TSink = std::function<void(const std::string&)>;

    static constexpr int ScreenWidth = 80;
    static constexpr int ScreenHeight = 300;

    // Standard output and input; terminal mode when the output is a terminal, whose width is asked
    // for at the start of each row.
    TTerminalConsole();
    TTerminalConsole(int outputFd, int inputFd);
    // Output handed to a sink (bytes as they would be written); inputFd < 0 has no input. The
    // terminal's width in columns, 0 for one that never wraps.
    TTerminalConsole(TSink sink, bool isTerminal, int inputFd = -1, int terminalWidth = 0);
    ~TTerminalConsole() override;

    bool IsTerminal() const { return terminal_; }

    TConsoleScreenBufferInfo GetScreenBufferInfo() const override;
    bool SetCursorPosition(TConsoleCoord pos) override;
    void WriteChars(const std::string& text) override;
    void ScrollUp(const TConsoleRect& rect, uint16_t fillAttribute) override;
    bool PeekInput(TConsoleInputEvent& event) override;
    bool ReadInput(TConsoleInputEvent& event) override;
    // Ends the row still open with a line break (printing it first when the output is not a
    // terminal).
    void Finish() override;
    bool KeepsLinesWhole() const override { return true; }
    // Also asks the system whether the output (a pipe or a socket) still has a reader, since output
    // that is not a terminal is held until its row ends.
    bool OutputClosed() const override;

    // The text as it goes to the terminal: controls replaced, converted to UTF-8.
    static std::string Render(const std::string& text);

private:
    TTerminalConsole(TSink sink, bool isTerminal, int inputFd, int outputFd, int terminalWidth);
    void Emit(const std::string& bytes);
    void FinishRowsDownTo(int row);
    void WriteOnTerminal(const std::string& text);
    std::string MoveWithinRow(int column);
    int RowWidth();
    int TerminalRowOf(int column, bool afterWrite);
    void WriteIntoHeldRow(const std::string& text);
    int WaitingInputBytes() const;

    TSink sink_;
    std::shared_ptr<std::atomic<bool>> closed_ = std::make_shared<std::atomic<bool>>(false);
    bool terminal_ = false;
    int inputFd_ = -1;
    int outputFd_ = -1; // asked for the terminal's width; -1: the fixed width below
    int fixedWidth_ = 0;
    TConsoleCoord cursor_; // where the caller has put the cursor
    TConsoleCoord output_; // where the output stands (terminal mode: the terminal's cursor)
    // Terminal mode, the row output_.Y: the characters written in it, the terminal row (from the
    // row's first, 0) that the terminal's cursor stands on, and the terminal's width when the row
    // began (-1 not asked yet, 0 no wrapping reckoned).
    int extent_ = 0;
    int terminalRow_ = 0;
    int rowWidth_ = -1;
    std::string heldRow_; // not a terminal: the text of row output_.Y, not printed yet
};

} // namespace fw
