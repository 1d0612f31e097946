// The console on the program's standard output and input.
//
// The output is a logical screen of 80 columns and 300 rows (the size of the console program's text
// window). Characters go out as UTF-8 (converted from Windows-1252); control characters in the text
// are shown as "?" (a tab as a blank), so that text from data never steers the terminal. The logical
// screen does not wrap by itself: whoever writes splits long lines, and the terminal does the rest.
//
// Cursor moves are carried out as the output goes on, relative to where the output stands:
// - a move to a lower row finishes the rows in between at once (line breaks);
// - a move within the current row (or up) waits until something is written there.
//
// In-place lines. A line that is rewritten where it stands (a progress line: text, then the cursor
// is put back to a column of the same row, then new text, again and again, until a line break)
// needs nothing special from the caller: it moves the cursor and writes, as on any console.
// - On a terminal, every write saves the cursor where it begins (ESC 7), and a move back to where
//   the last write began restores it (ESC 8): the text is rewritten exactly in place, even when the
//   row has wrapped on a terminal narrower than the text. Other moves within the row step from
//   where the output stands (CSI n C, CSI n D).
// - When the output is not a terminal (a pipe or a file) nothing is repositioned: the current row is
//   held as text, writes land in it at their column, and the row is printed once, with its final
//   text, when the cursor moves to a lower row (or when the program ends, without a line break).
//   Plain lines therefore pass through unchanged, one line at a time.
//
// Input: a key counts as waiting when the standard input has bytes to read; the input is not read
// until the event is taken. The terminal stays in its line mode (a key is seen once its line is
// entered), and produces no mouse events. Console modes are kept but have no effect, and there is no
// code page to set.
#pragma once

#include "platform/console/consoleDevice.h"

#include <functional>
#include <string>

namespace fw {

class TTerminalConsole : public TConsoleDevice {
public:
    using TSink = std::function<void(const std::string&)>;

    static constexpr int ScreenWidth = 80;
    static constexpr int ScreenHeight = 300;

    // Standard output and input; terminal mode when the output is a terminal.
    TTerminalConsole();
    TTerminalConsole(int outputFd, int inputFd);
    // Output handed to a sink (bytes as they would be written); inputFd < 0 has no input.
    TTerminalConsole(TSink sink, bool isTerminal, int inputFd = -1);
    ~TTerminalConsole() override;

    bool IsTerminal() const { return terminal_; }

    TConsoleScreenBufferInfo GetScreenBufferInfo() const override;
    bool SetCursorPosition(TConsoleCoord pos) override;
    void WriteChars(const std::string& text) override;
    void ScrollUp(const TConsoleRect& rect, uint16_t fillAttribute) override;
    bool PeekInput(TConsoleInputEvent& event) override;
    bool ReadInput(TConsoleInputEvent& event) override;
    // Prints the row still held when the output is not a terminal.
    void Finish() override;

    // The text as it goes to the terminal: controls replaced, converted to UTF-8.
    static std::string Render(const std::string& text);

private:
    void Emit(const std::string& bytes);
    void FinishRowsDownTo(int row);
    void WriteOnTerminal(const std::string& text);
    void WriteIntoHeldRow(const std::string& text);
    int WaitingInputBytes() const;

    TSink sink_;
    bool terminal_ = false;
    int inputFd_ = -1;
    TConsoleCoord cursor_; // where the caller has put the cursor
    TConsoleCoord output_; // where the output stands (terminal mode: the terminal's cursor)
    bool saved_ = false;   // terminal mode: the cursor saved with ESC 7 where the last write began
    TConsoleCoord savedAt_;
    std::string heldRow_; // not a terminal: the text of row output_.Y, not printed yet
};

} // namespace fw
