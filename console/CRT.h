// Console text I/O of the console program.
//
// Everything the program writes goes through ConsoleWrite / ConsoleWriteLn: the text is collected in
// the output buffer and written by FlushOutput at the cursor of the console, wrapped at the right
// edge of the text window and scrolled inside it. On the program's standard output lines are not
// cut at the window's edge: a terminal wraps them at its own width, and a pipe or a file receives
// every line whole. The program can ask where the cursor is (WhereX, WhereY) and move it (GotoXY,
// or the console device itself).
//
// The console is a TConsoleDevice chosen when the unit is first used: the terminal on the standard
// output and input (consoleTerminal.h). Tests install a TVirtualScreen instead.
//
// In-place lines (a progress line rewritten where it stands) need no API of their own: remember the
// cursor after the fixed part of the line, and for each update move the cursor back there and write
// the new text (padded to cover the previous one), without a line break. The console device does
// the rest: on a terminal the text is rewritten in place; when the output is a pipe or a file, the
// line is printed once, with its final text, when the next line begins.
#pragma once

#include "platform/console/consoleDevice.h"

#include <cstdint>
#include <memory>
#include <string>

namespace fw {

// Cursor column and row, 1-based, relative to the text window.
int WhereX();
int WhereY();
// Places the cursor at a 1-based position of the text window. When the console refuses the
// position (it lies outside the screen buffer), the window scrolls up by one line and the cursor
// goes to the nearest position the buffer holds.
void GotoXY(int x, int y);
// Sets the text window (1-based, inclusive).
void SetTextWindow(int left, int top, int right, int bottom);
// The text window, 0-based, inclusive.
TConsoleRect TextWindow();

// True when a key-down event waits in the console input. Other events met on the way are removed;
// mouse events among them record the mouse position and buttons (MouseState).
bool KeyPressed();

struct TMouseState {
    TConsoleCoord Position; // console buffer cell, 0-based
    uint32_t Buttons = 0;
};
TMouseState MouseState();

// Writes text at the 1-based window position (column, row) and leaves both at the position after
// it: leading line breaks (CR LF or LF) start new lines; the rest is written line by line, each
// line in pieces that fit the room up to the window's right edge, a new line between the pieces
// (on a console that keeps lines whole, each line in one piece). A lone CR goes back to the first
// column of the row.
void WriteText(int& column, int& row, const std::string& text);
// Goes to the start of the next line; at the window's bottom line the window scrolls up instead.
void NewLine(int& column, int& row);
// Scrolls the text window's contents up by one line; the freed bottom line is blank.
void ScrollWindowUp();

// The output of the program (Windows-1252 text). ConsoleWriteLn adds CR LF. Both end with
// FlushOutput, as every write statement to the standard output does.
void ConsoleWrite(const std::string& text);
void ConsoleWriteLn(const std::string& text = "");
// Writes the buffered output at the current cursor position and empties the buffer.
void FlushOutput();

// Whether the console's output has no reader any more (TConsoleDevice::OutputClosed).
bool ConsoleOutputClosed();
// The console in use.
TConsoleDevice& ConsoleDevice();
// Makes the device the console and runs the start-up steps on it (modes, text attribute, text
// window of columns 1 to 80 and rows 1 to 300); returns the device used before. No device means
// the terminal.
std::shared_ptr<TConsoleDevice> InstallConsoleDevice(std::shared_ptr<TConsoleDevice> device);

} // namespace fw
