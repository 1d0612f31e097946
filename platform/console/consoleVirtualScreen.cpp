#include "platform/console/consoleVirtualScreen.h"

#include <algorithm>
#include <stdexcept>

namespace fw {

TVirtualScreen::TVirtualScreen(int width, int height, uint16_t attributes)
    : width_(width), height_(height), attributes_(attributes) {
    if (width < 1 || height < 1) throw std::invalid_argument("A virtual screen needs at least one cell");
    cells_.assign(size_t(width) * size_t(height), TCell{' ', attributes});
}

TConsoleScreenBufferInfo TVirtualScreen::GetScreenBufferInfo() const {
    TConsoleScreenBufferInfo info;
    info.Size = {width_, height_};
    info.CursorPosition = cursor_;
    info.Attributes = attributes_;
    info.Window = {0, 0, width_ - 1, height_ - 1};
    return info;
}

bool TVirtualScreen::SetCursorPosition(TConsoleCoord pos) {
    // The resting place past the last column is a valid position too: the cursor is there after a
    // write that filled the row, and a caller may put it back there.
    if (pos.X < 0 || pos.X > width_ || pos.Y < 0 || pos.Y >= height_) return false;
    cursor_ = pos;
    return true;
}

void TVirtualScreen::ScrollBufferUp() {
    std::move(cells_.begin() + width_, cells_.end(), cells_.begin());
    std::fill(cells_.end() - width_, cells_.end(), TCell{' ', attributes_});
}

void TVirtualScreen::WriteChars(const std::string& text) {
    for (char ch : text) {
        if (cursor_.X >= width_) {
            cursor_.X = 0;
            if (cursor_.Y + 1 >= height_)
                ScrollBufferUp();
            else
                ++cursor_.Y;
        }
        At(cursor_.X, cursor_.Y) = TCell{ch, attributes_};
        ++cursor_.X;
    }
}

void TVirtualScreen::ScrollUp(const TConsoleRect& rect, uint16_t fillAttribute) {
    const int left = std::max(rect.Left, 0), right = std::min(rect.Right, width_ - 1);
    const int top = std::max(rect.Top, 0), bottom = std::min(rect.Bottom, height_ - 1);
    if (left > right || top > bottom) return;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x <= right; ++x)
            At(x, y) = At(x, y + 1);
    for (int x = left; x <= right; ++x)
        At(x, bottom) = TCell{' ', fillAttribute};
}

bool TVirtualScreen::PeekInput(TConsoleInputEvent& event) {
    if (input_.empty()) return false;
    event = input_.front();
    return true;
}

bool TVirtualScreen::ReadInput(TConsoleInputEvent& event) {
    if (input_.empty()) return false;
    event = input_.front();
    input_.pop_front();
    return true;
}

char TVirtualScreen::Cell(int x, int y) const {
    if (x < 0 || x >= width_ || y < 0 || y >= height_)
        throw std::out_of_range("Cell outside the virtual screen");
    return At(x, y).Char;
}

uint16_t TVirtualScreen::CellAttribute(int x, int y) const {
    if (x < 0 || x >= width_ || y < 0 || y >= height_)
        throw std::out_of_range("Cell outside the virtual screen");
    return At(x, y).Attr;
}

std::string TVirtualScreen::Row(int y) const {
    if (y < 0 || y >= height_) throw std::out_of_range("Row outside the virtual screen");
    std::string s;
    s.reserve(size_t(width_));
    for (int x = 0; x < width_; ++x)
        s += At(x, y).Char;
    return s;
}

std::string TVirtualScreen::RowText(int y) const {
    std::string s = Row(y);
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

void TVirtualScreen::PushKey(char ch, bool down, uint16_t virtualKey) {
    input_.push_back(TConsoleInputEvent::Key(ch, down, virtualKey));
}

void TVirtualScreen::PushMouse(int x, int y, uint32_t buttons, uint32_t flags) {
    input_.push_back(TConsoleInputEvent::Mouse(x, y, buttons, flags));
}

} // namespace fw
