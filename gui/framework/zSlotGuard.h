// No exception leaves a slot: every handler that calls into the system runs through the guard,
// which shows the failure with the system's error box and lets the program go on.
//
//   connect(button, &QPushButton::clicked, this, Guard([this] { DoWork(); }));
//   RunGuarded([&] { DoWork(); });
#pragma once

#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

namespace fw {

// Shows the exception's message with the error box (ShowError).
void ShowException(const std::exception& e);
// Shows the message of an exception that is not a std::exception.
void ShowUnknownException();

// Runs the call; an exception is shown and gives false.
template <class F>
bool RunGuarded(F&& f) noexcept {
    try {
        std::invoke(std::forward<F>(f));
        return true;
    } catch (const std::exception& e) {
        ShowException(e);
    } catch (...) {
        ShowUnknownException();
    }
    return false;
}

// A slot that runs the call guarded. The call takes the signal's arguments, or none.
template <class F>
auto Guard(F f) {
    return [f = std::move(f)](auto&&... args) mutable {
        RunGuarded([&] {
            if constexpr (std::is_invocable_v<F&, decltype(args)...>)
                f(std::forward<decltype(args)>(args)...);
            else
                f();
        });
    };
}

} // namespace fw
