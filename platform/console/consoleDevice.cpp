#include "platform/console/consoleDevice.h"

namespace fw {

TConsoleInputEvent TConsoleInputEvent::Key(char ch, bool down, uint16_t virtualKey) {
    TConsoleInputEvent e;
    e.Kind = TConsoleEventKind::Key;
    e.KeyDown = down;
    e.Char = ch;
    e.VirtualKeyCode = virtualKey;
    return e;
}

TConsoleInputEvent TConsoleInputEvent::Mouse(int x, int y, uint32_t buttons, uint32_t flags) {
    TConsoleInputEvent e;
    e.Kind = TConsoleEventKind::Mouse;
    e.MousePosition = {x, y};
    e.ButtonState = buttons;
    e.EventFlags = flags;
    return e;
}

} // namespace fw
