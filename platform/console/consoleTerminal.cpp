#include "platform/console/consoleTerminal.h"

#include "platform/rtl/rtlStrings.h"

#include <algorithm>
#include <cerrno>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace fw {

namespace {

const char ESC = '\x1b';

// A control sequence with its count (never 0, which terminals read as 1).
std::string Csi(int n, char final) {
    return std::string(1, ESC) + "[" + std::to_string(std::max(1, n)) + final;
}

TTerminalConsole::TSink FdSink(int fd, std::shared_ptr<std::atomic<bool>> closed) {
    return [fd, closed](const std::string& bytes) {
        if (closed->load()) return;
        size_t done = 0;
        while (done < bytes.size()) {
            ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && errno == EPIPE) closed->store(true); // the reader is gone for good
            if (n <= 0) return; // nothing more of this can be shown
            done += size_t(n);
        }
    };
}

} // namespace

TTerminalConsole::TTerminalConsole() : TTerminalConsole(STDOUT_FILENO, STDIN_FILENO) {}

TTerminalConsole::TTerminalConsole(int outputFd, int inputFd)
    : TTerminalConsole(TSink(), ::isatty(outputFd) == 1, inputFd, outputFd, 0) {
    sink_ = FdSink(outputFd, closed_);
}

TTerminalConsole::TTerminalConsole(TSink sink, bool isTerminal, int inputFd, int terminalWidth)
    : TTerminalConsole(std::move(sink), isTerminal, inputFd, -1, terminalWidth) {}

TTerminalConsole::TTerminalConsole(TSink sink, bool isTerminal, int inputFd, int outputFd, int terminalWidth)
    : sink_(std::move(sink)), terminal_(isTerminal), inputFd_(inputFd), outputFd_(outputFd),
      fixedWidth_(std::max(0, terminalWidth)) {}

bool TTerminalConsole::OutputClosed() const {
    if (closed_->load()) return true;
    if (outputFd_ < 0) return false;
    pollfd output = {outputFd_, POLLOUT, 0};
    // the write end of a pipe whose reader is gone polls as an error (a socket's as a hang-up)
    if (::poll(&output, 1, 0) == 1 && (output.revents & (POLLERR | POLLHUP)) != 0) closed_->store(true);
    return closed_->load();
}

TTerminalConsole::~TTerminalConsole() {
    Finish();
}

std::string TTerminalConsole::Render(const std::string& text) {
    const std::string utf8 = CoreTextToSystem(text);
    std::string safe;
    safe.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size(); ++i) {
        const unsigned char b = static_cast<unsigned char>(utf8[i]);
        if (b == '\t') {
            safe += ' ';
        } else if (b < 0x20 || b == 0x7F) {
            safe += '?';
        } else if (b == 0xC2 && i + 1 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) <= 0x9F) {
            safe += '?'; // a C1 control (among them the bytes Windows-1252 leaves undefined)
            ++i;
        } else {
            safe += utf8[i];
        }
    }
    return safe;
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
        // From below the whole of a row that wrapped, wherever in it the cursor was put back.
        const int last = TerminalRowOf(extent_, true);
        if (last > terminalRow_) out += Csi(last - terminalRow_, 'B');
        for (int i = 0; i < breaks; ++i)
            out += "\r\n";
        extent_ = 0;
        terminalRow_ = 0;
        rowWidth_ = -1;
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
    if (terminal_) {
        extent_ = std::max(extent_, output_.X);
        terminalRow_ = TerminalRowOf(output_.X, true);
    }
}

// The terminal's width for the current row: asked for once per row, so that all moves within a row
// reckon with the width its text was wrapped at.
int TTerminalConsole::RowWidth() {
    if (rowWidth_ < 0) {
        rowWidth_ = fixedWidth_;
        winsize size = {};
        if (outputFd_ >= 0 && ::ioctl(outputFd_, TIOCGWINSZ, &size) == 0) rowWidth_ = size.ws_col;
    }
    return rowWidth_;
}

// The terminal row (0 for the row's first) of a column of the current row: where the cursor stands
// when it was placed at the column, or, after a write that ended there, where the terminal keeps it
// (a write that fills a terminal row leaves the cursor on that row until the next character).
int TTerminalConsole::TerminalRowOf(int column, bool afterWrite) {
    const int width = RowWidth();
    if (width <= 0 || column <= 0) return 0;
    return afterWrite ? (column - 1) / width : column / width;
}

// The moves from where the output stands to a column of the same row.
std::string TTerminalConsole::MoveWithinRow(int column) {
    std::string out;
    if (column == output_.X) return out;
    if (column > extent_) {
        // Past the row's text there is nothing to keep: blanks lead up to the column.
        out = MoveWithinRow(extent_);
        out.append(size_t(column - extent_), ' ');
        extent_ = column;
        output_.X = column;
        terminalRow_ = TerminalRowOf(column, true);
        return out;
    }
    const int width = RowWidth();
    // The row's text ends at the terminal's right edge: the place after it begins a terminal row
    // that the terminal has not begun yet, reached with a line break from the row above.
    const bool edge = width > 0 && column > 0 && column == extent_ && column % width == 0;
    const int target = TerminalRowOf(column, edge);
    out = "\r";
    if (target > terminalRow_) out += Csi(target - terminalRow_, 'B');
    if (target < terminalRow_) out += Csi(terminalRow_ - target, 'A');
    if (edge) {
        out += "\n";
        terminalRow_ = target + 1;
    } else {
        const int inRow = width > 0 ? column % width : column;
        if (inRow > 0) out += Csi(inRow + 1, 'G');
        terminalRow_ = target;
    }
    output_.X = column;
    return out;
}

void TTerminalConsole::WriteOnTerminal(const std::string& text) {
    if (cursor_.Y > output_.Y) FinishRowsDownTo(cursor_.Y);
    std::string out;
    if (cursor_.Y < output_.Y) {
        // An earlier row, reached from the start of the current one; earlier rows are taken to be
        // one terminal row each.
        out = "\r" + Csi(terminalRow_ + output_.Y - cursor_.Y, 'A');
        if (cursor_.X > 0) out += Csi(cursor_.X + 1, 'G');
        output_ = cursor_;
        extent_ = cursor_.X;
        terminalRow_ = 0;
        rowWidth_ = 0;
    } else {
        out = MoveWithinRow(cursor_.X);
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
    // The terminal scrolls by itself when a line break reaches its bottom; here only the row this
    // console keeps track of moves up with the contents.
    if (output_.Y >= rect.Top && output_.Y <= rect.Bottom) --output_.Y;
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
    const bool open = terminal_ ? extent_ > 0 : !heldRow_.empty();
    if (!open) return;
    FinishRowsDownTo(output_.Y + 1);
    cursor_ = output_;
}

} // namespace fw
