// Keys pressed on the X server's keyboard, as a user presses them: the server sends them to the
// window that has its input focus, whichever window the program thinks has it. Uses the X test
// extension of the server (loaded at run time; Ready() is false without an X display).
#pragma once

#include <dlfcn.h>

#include <initializer_list>
#include <vector>

namespace fwtest {

// Key symbols of the X keyboard.
namespace xkey {
constexpr unsigned long Tab = 0xff09, Escape = 0xff1b, Left = 0xff51, Up = 0xff52, Right = 0xff53,
                        Down = 0xff54, F8 = 0xffc5, F9 = 0xffc6, Control = 0xffe3, Alt = 0xffe9, S = 0x73;
}

class TXKeyboard {
public:
    TXKeyboard() {
        x11_ = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        xtst_ = dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL);
        if (!x11_ || !xtst_) return;
        open_ = reinterpret_cast<TOpen>(dlsym(x11_, "XOpenDisplay"));
        close_ = reinterpret_cast<TClose>(dlsym(x11_, "XCloseDisplay"));
        keycode_ = reinterpret_cast<TKeycode>(dlsym(x11_, "XKeysymToKeycode"));
        sync_ = reinterpret_cast<TSync>(dlsym(x11_, "XSync"));
        focus_ = reinterpret_cast<TFocus>(dlsym(x11_, "XGetInputFocus"));
        fake_ = reinterpret_cast<TFake>(dlsym(xtst_, "XTestFakeKeyEvent"));
        if (open_ && close_ && keycode_ && sync_ && focus_ && fake_) display_ = open_(nullptr);
    }
    ~TXKeyboard() {
        if (display_) close_(display_);
        if (xtst_) dlclose(xtst_);
        if (x11_) dlclose(x11_);
    }
    TXKeyboard(const TXKeyboard&) = delete;
    TXKeyboard& operator=(const TXKeyboard&) = delete;

    bool Ready() const { return display_ != nullptr; }

    // Presses the keys in order (modifiers first) and lets them go in the reverse order.
    void Press(std::initializer_list<unsigned long> keys) {
        if (!display_) return;
        std::vector<unsigned> codes;
        for (unsigned long key : keys)
            codes.push_back(keycode_(display_, key));
        for (unsigned code : codes)
            fake_(display_, code, 1, 0);
        for (auto it = codes.rbegin(); it != codes.rend(); ++it)
            fake_(display_, *it, 0, 0);
        sync_(display_, 0);
    }

    // The window that has the server's input focus (0 for none, 1 for the pointer's root).
    unsigned long FocusWindow() {
        if (!display_) return 0;
        unsigned long window = 0;
        int revert = 0;
        focus_(display_, &window, &revert);
        return window;
    }

private:
    struct TDisplay;
    using TOpen = TDisplay* (*)(const char*);
    using TClose = int (*)(TDisplay*);
    using TKeycode = unsigned char (*)(TDisplay*, unsigned long);
    using TSync = int (*)(TDisplay*, int);
    using TFocus = int (*)(TDisplay*, unsigned long*, int*);
    using TFake = int (*)(TDisplay*, unsigned, int, unsigned long);
    void* x11_ = nullptr;
    void* xtst_ = nullptr;
    TOpen open_ = nullptr;
    TClose close_ = nullptr;
    TKeycode keycode_ = nullptr;
    TSync sync_ = nullptr;
    TFocus focus_ = nullptr;
    TFake fake_ = nullptr;
    TDisplay* display_ = nullptr;
};

} // namespace fwtest
