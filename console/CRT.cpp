#include "console/CRT.h"

#include "platform/console/consoleTerminal.h"

#include <algorithm>
#include <utility>

namespace fw {

namespace {

struct TCrtState {
    std::shared_ptr<TConsoleDevice> Device;
    TConsoleRect Window;   // the text window, 0-based
    uint16_t TextAttr = 7; // the attribute in effect at start, used to blank scrolled lines
    std::string OutputBuffer;
    TMouseState Mouse;

    ~TCrtState() {
        if (Device) Device->Finish();
    }
};

void StartUp(TCrtState& s, std::shared_ptr<TConsoleDevice> device) {
    s.Device = std::move(device);
    s.OutputBuffer.clear();
    s.Mouse = {};
    TConsoleDevice& d = *s.Device;
    const uint32_t inputBits = ENABLE_PROCESSED_INPUT | ENABLE_WINDOW_INPUT | ENABLE_MOUSE_INPUT;
    if ((d.GetInputMode() & inputBits) != inputBits) d.SetInputMode(d.GetInputMode() | inputBits);
    const uint32_t outputBits = ENABLE_PROCESSED_OUTPUT | ENABLE_WRAP_AT_EOL_OUTPUT;
    if ((d.GetOutputMode() & outputBits) != outputBits) d.SetOutputMode(d.GetOutputMode() | outputBits);
    s.TextAttr = d.GetScreenBufferInfo().Attributes;
    s.Window = {0, 0, 79, 299};
}

// The unit starts when it is first used: the console is then the terminal.
TCrtState& Crt() {
    static TCrtState state;
    if (!state.Device) StartUp(state, std::make_shared<TTerminalConsole>());
    return state;
}

int WindowWidth() {
    return std::max(1, Crt().Window.Right - Crt().Window.Left + 1);
}
int WindowHeight() {
    return std::max(1, Crt().Window.Bottom - Crt().Window.Top + 1);
}

// Writes one line (no line breaks in it) in pieces that fit the window, or whole when the console
// takes lines of any length.
void WriteLinePieces(int& column, int& row, const std::string& line) {
    if (ConsoleDevice().KeepsLinesWhole()) {
        ConsoleDevice().WriteChars(line);
        column += int(line.size());
        return;
    }
    size_t pos = 0;
    while (pos < line.size()) {
        if (column > WindowWidth()) NewLine(column, row); // the previous piece filled the row
        const size_t room = size_t(WindowWidth() - column + 1);
        const size_t len = std::min(room, line.size() - pos);
        ConsoleDevice().WriteChars(line.substr(pos, len));
        column += int(len);
        pos += len;
    }
}

} // namespace

bool ConsoleOutputClosed() {
    return ConsoleDevice().OutputClosed();
}

TConsoleDevice& ConsoleDevice() {
    return *Crt().Device;
}

std::shared_ptr<TConsoleDevice> InstallConsoleDevice(std::shared_ptr<TConsoleDevice> device) {
    TCrtState& s = Crt();
    std::shared_ptr<TConsoleDevice> previous = s.Device;
    StartUp(s, device ? std::move(device) : std::make_shared<TTerminalConsole>());
    return previous;
}

int WhereX() {
    return ConsoleDevice().GetScreenBufferInfo().CursorPosition.X - Crt().Window.Left + 1;
}

int WhereY() {
    return ConsoleDevice().GetScreenBufferInfo().CursorPosition.Y - Crt().Window.Top + 1;
}

void GotoXY(int x, int y) {
    TConsoleDevice& d = ConsoleDevice();
    const TConsoleCoord pos{x + Crt().Window.Left - 1, y + Crt().Window.Top - 1};
    if (d.SetCursorPosition(pos)) return;
    // Outside the buffer (typically past its last row): scroll, and stay on the nearest cell the
    // buffer has, so that the text that follows is not written over the window's first line.
    d.SetCursorPosition({Crt().Window.Left, Crt().Window.Top});
    ScrollWindowUp();
    const TConsoleCoord size = d.GetScreenBufferInfo().Size;
    d.SetCursorPosition({std::clamp(pos.X, 0, size.X - 1), std::clamp(pos.Y, 0, size.Y - 1)});
}

void SetTextWindow(int left, int top, int right, int bottom) {
    Crt().Window = {left - 1, top - 1, right - 1, bottom - 1};
}

TConsoleRect TextWindow() {
    return Crt().Window;
}

bool KeyPressed() {
    TConsoleDevice& d = ConsoleDevice();
    TConsoleInputEvent event;
    while (d.PeekInput(event)) {
        if (event.Kind == TConsoleEventKind::Key && event.KeyDown) return true;
        if (event.Kind == TConsoleEventKind::Mouse) Crt().Mouse = {event.MousePosition, event.ButtonState};
        d.ReadInput(event);
    }
    return false;
}

TMouseState MouseState() {
    return Crt().Mouse;
}

void NewLine(int& column, int& row) {
    column = 1;
    if (row + 1 > WindowHeight()) {
        GotoXY(1, 1);
        ScrollWindowUp();
    } else {
        ++row;
    }
    GotoXY(column, row);
}

void ScrollWindowUp() {
    ConsoleDevice().ScrollUp(Crt().Window, Crt().TextAttr);
}

void WriteText(int& column, int& row, const std::string& text) {
    GotoXY(column, row);
    size_t pos = 0;
    while (text.compare(pos, 2, "\r\n") == 0) {
        NewLine(column, row);
        pos += 2;
    }
    while (pos < text.size() && text[pos] == '\n') {
        NewLine(column, row);
        ++pos;
    }
    while (pos < text.size()) {
        const size_t brk = text.find_first_of("\r\n", pos);
        WriteLinePieces(column, row,
                        text.substr(pos, brk == std::string::npos ? std::string::npos : brk - pos));
        if (brk == std::string::npos) break;
        if (text.compare(brk, 2, "\r\n") == 0) {
            NewLine(column, row);
            pos = brk + 2;
        } else if (text[brk] == '\n') {
            NewLine(column, row);
            pos = brk + 1;
        } else { // a lone CR: back to the row's first column
            column = 1;
            GotoXY(column, row);
            pos = brk + 1;
        }
    }
}

void FlushOutput() {
    TCrtState& s = Crt();
    if (s.OutputBuffer.empty()) return;
    std::string text;
    text.swap(s.OutputBuffer);
    int column = WhereX(), row = WhereY();
    WriteText(column, row, text);
}

void ConsoleWrite(const std::string& text) {
    Crt().OutputBuffer += text;
    FlushOutput();
}

void ConsoleWriteLn(const std::string& text) {
    Crt().OutputBuffer += text;
    Crt().OutputBuffer += "\r\n";
    FlushOutput();
}

} // namespace fw
