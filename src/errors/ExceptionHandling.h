#pragma once

#include <QString>
#include <exception>
#include <functional>
#include <type_traits>

class QWidget;

// Qt cannot carry an exception through its event loop, so every handler the library connects to
// a signal or an event runs through guarded(): a silent cancellation (Abort) is swallowed, any
// other failure goes to the application's failure handler. Before a handler is installed (the
// error window installs its own when the host synchronises) a plain message box shows the text.

// The text of a failure: the database's or the library's own message, else what().
QString exceptionMessage(const std::exception& failure);

using FailureHandler = std::function<void(const QString& message)>;

// Installs the handler of every failure that escapes a guarded handler; an empty function
// restores the plain message box.
void setFailureHandler(FailureHandler handler);
bool hasFailureHandler();

// Handles the exception in flight (call only inside a catch block). Never throws: a failure of the
// handler itself falls back to the plain message box with the original text.
void handleCurrentException() noexcept;

// Runs f; whatever it throws is handled as above.
template <typename F> void guarded(F&& f) noexcept {
    try {
        f();
    } catch (...) {
        handleCurrentException();
    }
}

// Wraps a callable so that connecting it to a signal keeps exceptions out of the event loop. The
// callable gets the signal's arguments when it takes them, else none (as Qt's own connect does).
template <typename F> auto guardedSlot(F f) {
    return [f = std::move(f)](auto&&... args) mutable {
        guarded([&] {
            if constexpr (std::is_invocable_v<F&, decltype(args)...>) {
                f(std::forward<decltype(args)>(args)...);
            } else {
                f();
            }
        });
    };
}

// A validation failure: a warning box (warning icon, one OK button) with the text, then a silent
// cancellation of the action.
[[noreturn]] void warningAndAbort(const QString& text, QWidget* parent = nullptr);

// The warning box alone.
void showWarning(const QString& text, QWidget* parent = nullptr);
