// The console as the text I/O of the console program sees it: a screen buffer of character cells
// with a cursor, and an input queue of key and mouse events.
//
// Coordinates are 0-based buffer cells. Two back ends exist: TTerminalConsole (consoleTerminal.h),
// the program's standard output and input, and TVirtualScreen (consoleVirtualScreen.h), a grid of
// cells for tests.
#pragma once

#include <cstdint>
#include <string>

namespace fw {

struct TConsoleCoord {
    int X = 0;
    int Y = 0;
    bool operator==(const TConsoleCoord&) const = default;
};

struct TConsoleRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    bool operator==(const TConsoleRect&) const = default;
};

struct TConsoleScreenBufferInfo {
    TConsoleCoord Size;           // columns and rows of the buffer
    TConsoleCoord CursorPosition; // may rest one column right of the last one after a full row
    uint16_t Attributes = 7;      // text attribute in effect
    TConsoleRect Window;          // the visible part of the buffer
};

enum class TConsoleEventKind { Key, Mouse, Other };

struct TConsoleInputEvent {
    TConsoleEventKind Kind = TConsoleEventKind::Other;
    // Key events.
    bool KeyDown = false;
    char Char = 0; // the character of the key, 0 when it has none or it is not known yet
    uint16_t VirtualKeyCode = 0;
    // Mouse events.
    TConsoleCoord MousePosition;
    uint32_t ButtonState = 0;
    uint32_t EventFlags = 0;

    static TConsoleInputEvent Key(char ch, bool down = true, uint16_t virtualKey = 0);
    static TConsoleInputEvent Mouse(int x, int y, uint32_t buttons, uint32_t flags = 0);
};

// Console mode bits the text I/O asks for.
constexpr uint32_t ENABLE_PROCESSED_INPUT = 0x01;
constexpr uint32_t ENABLE_WINDOW_INPUT = 0x08;
constexpr uint32_t ENABLE_MOUSE_INPUT = 0x10;
constexpr uint32_t ENABLE_PROCESSED_OUTPUT = 0x01;
constexpr uint32_t ENABLE_WRAP_AT_EOL_OUTPUT = 0x02;

class TConsoleDevice {
public:
    virtual ~TConsoleDevice() = default;

    virtual TConsoleScreenBufferInfo GetScreenBufferInfo() const = 0;
    // Moves the cursor; false (cursor unchanged) when the position lies outside the buffer.
    virtual bool SetCursorPosition(TConsoleCoord pos) = 0;
    // Writes the bytes (Windows-1252) at the cursor, one cell each, and advances the cursor. Line
    // breaks are the caller's business: CR and LF are not interpreted. A character written when the
    // cursor rests past the last column goes to the start of the next row.
    virtual void WriteChars(const std::string& text) = 0;
    // Moves the cells of the rectangle (clipped to the buffer) one row up; the top row is lost and
    // the bottom row is filled with blanks in the given attribute. The cursor does not move.
    virtual void ScrollUp(const TConsoleRect& rect, uint16_t fillAttribute) = 0;

    // The first waiting input event, left in the input; false when nothing waits. Never blocks.
    virtual bool PeekInput(TConsoleInputEvent& event) = 0;
    // Takes the first waiting input event out of the input; false when nothing waits.
    virtual bool ReadInput(TConsoleInputEvent& event) = 0;

    // Console modes. They are kept but change nothing where the back end has no such setting.
    virtual uint32_t GetInputMode() const { return inputMode_; }
    virtual void SetInputMode(uint32_t mode) { inputMode_ = mode; }
    virtual uint32_t GetOutputMode() const { return outputMode_; }
    virtual void SetOutputMode(uint32_t mode) { outputMode_ = mode; }

    // Hands on whatever output the back end still holds; called when the program ends.
    virtual void Finish() {}

    // True when the device takes a line of any length as it comes, so that the writer does not cut
    // long lines at the text window's edge (a terminal wraps them at its own width, a pipe or a file
    // keeps them whole). False for a console of fixed cells.
    virtual bool KeepsLinesWhole() const { return false; }

    // True once the output's reader is gone (a pipe closed at its other end): nothing more is
    // written.
    virtual bool OutputClosed() const { return false; }

private:
    uint32_t inputMode_ = 0;
    uint32_t outputMode_ = 0;
};

} // namespace fw
