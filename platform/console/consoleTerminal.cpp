#include "platform/console/consoleTerminal.h"

#include "platform/rtl/rtlStrings.h"

#include <algorithm>
#include <cerrno>
#include <sys/ioctl.h>
#include <unistd.h>

namespace fw {

namespace {

const char ESC = '\x1b';

std::string Csi(int n, char final) {
    return std::string(1, ESC) + "[" + std::to_string(n) + final;
}

TTerminalConsole::TSink FdSink(int fd) {
    return [fd](const std::string& bytes) {
        size_t done = 0;
        while (done < bytes.size()) {
            ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return; // the reader is gone: nothing more can be shown
            done += size_t(n);
        }
    };
}

} // namespace

TTerminalConsole::TTerminalConsole() : TTerminalConsole(STDOUT_FILENO, STDIN_FILENO) {}

TTerminalConsole::TTerminalConsole(int outputFd, int inputFd)
    : TTerminalConsole(FdSink(outputFd), ::isatty(outputFd) == 1, inputFd) {}

TTerminalConsole::TTerminalConsole(TSink sink, bool isTerminal, int inputFd)
    : sink_(std::move(sink)), terminal_(isTerminal), inputFd_(inputFd) {}

TTerminalConsole::~TTerminalConsole() {
    Finish();
}

std::string TTerminalConsole::Render(const std::string& text) {
    std::string safe = text;
    for (char& ch : safe) {
        const unsigned char b = static_cast<unsigned char>(ch);
        if (b == '\t')
            ch = ' ';
        else if (b < 0x20 || b == 0x7F || b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D)
            ch = '?'; // controls, and the bytes Windows-1252 leaves undefined (C1 controls in UTF-8)
    }
    return Win1252ToUtf8(safe);
}

void TTerminalConsole::Emit(const std::string& bytes) {
    if (!bytes.empty() && sink_) sink_(bytes);
}

TConsoleScreenBufferInfo TTerminalConsole::GetScreenBufferInfo() const {
    TConsoleScreenBufferInfo info;
    info.Size = {ScreenWidth, ScreenHeight};
    info.CursorPosition = cursor_;
    info.Attributes = 7;
    info.Window = {0, 0, ScreenWidth - 1, ScreenHeight - 1};
    return info;
}

bool TTerminalConsole::SetCursorPosition(TConsoleCoord pos) {
    // Columns are not bounded: the logical screen does not wrap, so the cursor may stand right of
    // the 80th column after a long write.
    if (pos.X < 0 || pos.Y < 0 || pos.Y >= ScreenHeight) return false;
    cursor_ = pos;
    if (cursor_.Y > output_.Y) FinishRowsDownTo(cursor_.Y);
    return true;
}

// The rows from the output's row down to the given one are done: line breaks go out now, so that a
// finished line is seen at once.
void TTerminalConsole::FinishRowsDownTo(int row) {
    const int breaks = row - output_.Y;
    if (breaks <= 0) return;
    std::string out;
    if (terminal_) {
        for (int i = 0; i < breaks; ++i)
            out += "\r\n";
        saved_ = false;
    } else {
        out = Render(heldRow_);
        out.append(size_t(breaks), '\n');
        heldRow_.clear();
    }
    output_ = {0, row};
    Emit(out);
}

void TTerminalConsole::WriteChars(const std::string& text) {
    if (text.empty()) return;
    if (terminal_)
        WriteOnTerminal(text);
    else
        WriteIntoHeldRow(text);
    output_ = {cursor_.X + int(text.size()), cursor_.Y};
    cursor_ = output_;
}

void TTerminalConsole::WriteOnTerminal(const std::string& text) {
    if (cursor_.Y > output_.Y) FinishRowsDownTo(cursor_.Y);
    std::string out;
    if (cursor_.Y < output_.Y) {
        out += Csi(output_.Y - cursor_.Y, 'A') + Csi(cursor_.X + 1, 'G');
        output_ = cursor_;
        saved_ = false;
    }
    if (cursor_.X != output_.X) {
        if (saved_ && savedAt_ == cursor_)
            out += std::string(1, ESC) + "8"; // rewriting the last write: back to where it began
        else if (cursor_.X > output_.X)
            out += Csi(cursor_.X - output_.X, 'C');
        else
            out += Csi(output_.X - cursor_.X, 'D');
    }
    if (!saved_ || !(savedAt_ == cursor_)) {
        out += std::string(1, ESC) + "7";
        saved_ = true;
        savedAt_ = cursor_;
    }
    out += Render(text);
    Emit(out);
}

void TTerminalConsole::WriteIntoHeldRow(const std::string& text) {
    if (cursor_.Y < output_.Y) {
        // Rows already printed cannot be changed: the text starts a row of its own.
        Emit(Render(heldRow_) + "\n");
        heldRow_.clear();
        output_ = {0, cursor_.Y};
    }
    if (cursor_.Y > output_.Y) FinishRowsDownTo(cursor_.Y);
    const size_t at = size_t(cursor_.X);
    if (heldRow_.size() < at) heldRow_.resize(at, ' ');
    heldRow_.replace(at, std::min(text.size(), heldRow_.size() - at), text);
}

void TTerminalConsole::ScrollUp(const TConsoleRect& rect, uint16_t /*fillAttribute*/) {
    // The terminal scrolls by itself when a line break reaches its bottom; here only the rows this
    // console keeps track of move up with the contents.
    auto inside = [&rect](const TConsoleCoord& c) { return c.Y >= rect.Top && c.Y <= rect.Bottom; };
    if (inside(savedAt_)) --savedAt_.Y;
    if (inside(output_)) --output_.Y;
}

int TTerminalConsole::WaitingInputBytes() const {
    if (inputFd_ < 0) return 0;
    int n = 0;
    if (::ioctl(inputFd_, FIONREAD, &n) != 0) return 0;
    return n;
}

bool TTerminalConsole::PeekInput(TConsoleInputEvent& event) {
    if (WaitingInputBytes() <= 0) return false;
    event = TConsoleInputEvent::Key('\0', true);
    return true;
}

bool TTerminalConsole::ReadInput(TConsoleInputEvent& event) {
    if (WaitingInputBytes() <= 0) return false;
    char ch = 0;
    ssize_t n;
    do {
        n = ::read(inputFd_, &ch, 1);
    } while (n < 0 && errno == EINTR);
    if (n != 1) return false;
    event = TConsoleInputEvent::Key(ch, true);
    return true;
}

void TTerminalConsole::Finish() {
    if (terminal_ || heldRow_.empty()) return;
    Emit(Render(heldRow_));
    heldRow_.clear();
}

} // namespace fw
