// A console kept in memory, for tests: a grid of cells with a cursor, and an input queue that
// tests fill with key and mouse events.
//
// The cursor behaves as a console's with wrap at end of line: writing the last cell of a row
// leaves the cursor resting past it, and the next character goes to the start of the next row;
// a character that would pass the last row scrolls the whole buffer up by one row.
#pragma once

#include "platform/console/consoleDevice.h"

#include <deque>
#include <string>
#include <vector>

namespace fw {

class TVirtualScreen : public TConsoleDevice {
public:
    explicit TVirtualScreen(int width = 80, int height = 300, uint16_t attributes = 7);

    TConsoleScreenBufferInfo GetScreenBufferInfo() const override;
    bool SetCursorPosition(TConsoleCoord pos) override;
    void WriteChars(const std::string& text) override;
    void ScrollUp(const TConsoleRect& rect, uint16_t fillAttribute) override;
    bool PeekInput(TConsoleInputEvent& event) override;
    bool ReadInput(TConsoleInputEvent& event) override;

    int Width() const { return width_; }
    int Height() const { return height_; }
    TConsoleCoord Cursor() const { return cursor_; }
    char Cell(int x, int y) const;
    uint16_t CellAttribute(int x, int y) const;
    // The characters of one row, all columns.
    std::string Row(int y) const;
    // The characters of one row without its trailing blanks.
    std::string RowText(int y) const;
    // The attribute used for characters written from now on.
    void SetAttributes(uint16_t attributes) { attributes_ = attributes; }

    void PushInput(const TConsoleInputEvent& event) { input_.push_back(event); }
    void PushKey(char ch, bool down = true, uint16_t virtualKey = 0);
    void PushMouse(int x, int y, uint32_t buttons, uint32_t flags = 0);
    size_t PendingInput() const { return input_.size(); }

private:
    struct TCell {
        char Char = ' ';
        uint16_t Attr = 7;
    };
    void ScrollBufferUp();
    TCell& At(int x, int y) { return cells_[size_t(y) * size_t(width_) + size_t(x)]; }
    const TCell& At(int x, int y) const { return cells_[size_t(y) * size_t(width_) + size_t(x)]; }

    int width_;
    int height_;
    uint16_t attributes_;
    TConsoleCoord cursor_;
    std::vector<TCell> cells_;
    std::deque<TConsoleInputEvent> input_;
};

} // namespace fw
