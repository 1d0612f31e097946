// A small terminal for tests: interprets what a program sends to a terminal (UTF-8 text, CR, LF,
// ESC 7, ESC 8, CSI n A/B/C/D/G) onto a grid of the given width that grows downwards, with the
// deferred wrap of real terminals (writing the last column leaves the cursor there; the next
// character wraps). With a height, only that many rows are on the screen: a line break or a wrap on
// its bottom row scrolls it, cursor moves stay on it, and a saved cursor is a place on the screen
// (the rows scrolled off stay readable through Row).
#pragma once

#include "platform/rtl/rtlStrings.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace fwtest {

class TerminalScreen {
public:
    explicit TerminalScreen(int width, int height = 0) : width_(width), height_(height) {}

    // Feeds bytes as the terminal receives them.
    void Feed(const std::string& utf8) {
        const std::string s = fw::Utf8ToWin1252(utf8); // escape sequences are ASCII and pass unchanged
        for (size_t i = 0; i < s.size(); ++i) {
            const char ch = s[i];
            if (ch == '\r') {
                x_ = 0;
                pending_ = false;
            } else if (ch == '\n') {
                Down();
                pending_ = false;
            } else if (ch == '\x1b') {
                if (i + 1 >= s.size()) throw std::runtime_error("cut escape sequence");
                const char next = s[++i];
                if (next == '7') {
                    saved_ = {x_, y_ - top_, pending_};
                } else if (next == '8') {
                    x_ = saved_.x;
                    y_ = top_ + saved_.y;
                    pending_ = saved_.pending;
                } else if (next == '[') {
                    int n = 0;
                    bool digits = false;
                    while (i + 1 < s.size() && s[i + 1] >= '0' && s[i + 1] <= '9') {
                        n = n * 10 + (s[++i] - '0');
                        digits = true;
                    }
                    if (!digits) n = 1;
                    if (i + 1 >= s.size()) throw std::runtime_error("cut control sequence");
                    const char final = s[++i];
                    pending_ = false;
                    switch (final) {
                    case 'A':
                        y_ = std::max(top_, y_ - n);
                        break;
                    case 'B':
                        y_ = height_ > 0 ? std::min(top_ + height_ - 1, y_ + n) : y_ + n;
                        break;
                    case 'C':
                        x_ = std::min(width_ - 1, x_ + n);
                        break;
                    case 'D':
                        x_ = std::max(0, x_ - n);
                        break;
                    case 'G':
                        x_ = std::min(width_ - 1, std::max(1, n) - 1);
                        break;
                    default:
                        throw std::runtime_error(std::string("unexpected control sequence ") + final);
                    }
                } else {
                    throw std::runtime_error(std::string("unexpected escape ") + next);
                }
            } else if (static_cast<unsigned char>(ch) < 0x20) {
                throw std::runtime_error("control character sent to the terminal");
            } else {
                if (pending_) {
                    x_ = 0;
                    Down();
                    pending_ = false;
                }
                Put(ch);
                if (x_ == width_ - 1)
                    pending_ = true;
                else
                    ++x_;
            }
        }
    }

    // One row without trailing blanks; rows never written are empty.
    std::string Row(int y) const {
        if (y < 0 || y >= int(rows_.size())) return "";
        std::string r = rows_[size_t(y)];
        r.erase(r.find_last_not_of(' ') + 1);
        return r;
    }
    int RowCount() const { return int(rows_.size()); }
    int X() const { return x_; }
    int Y() const { return y_; }

private:
    // One row down; past the screen's bottom row the screen scrolls.
    void Down() {
        ++y_;
        if (height_ > 0 && y_ >= top_ + height_) top_ = y_ - height_ + 1;
    }
    void Put(char ch) {
        if (y_ >= int(rows_.size())) rows_.resize(size_t(y_) + 1);
        std::string& r = rows_[size_t(y_)];
        if (int(r.size()) < width_) r.resize(size_t(width_), ' ');
        r[size_t(x_)] = ch;
    }

    struct Saved {
        int x = 0, y = 0;
        bool pending = false;
    };
    int width_;
    int height_;
    int top_ = 0; // the row shown on the screen's first row
    int x_ = 0, y_ = 0;
    bool pending_ = false;
    Saved saved_;
    std::vector<std::string> rows_;
};

} // namespace fwtest
