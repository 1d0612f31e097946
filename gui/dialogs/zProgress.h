// Showing and hiding the busy box around long operations:
//   ShowProgress("Loading..."); try { ... } catch (...) { HideProgress(); throw; } HideProgress();
#pragma once

#include <QString>

#include <functional>

namespace fw {

// Shows the busy box with the text (creating it on first use, owned by the main window) and
// processes the pending paint events so that the text is on screen; input to the other windows
// stays blocked while it shows. With onCancel the box has a Cancel button (Escape presses it too)
// that calls onCancel; without it the box has none.
void ShowProgress(const QString& text, std::function<void()> onCancel = {});
// Hides the busy box when it exists. The window that was active as the box came up is active
// again, with the keyboard in the control that had it.
void HideProgress();
// Frees the busy box (the main window does so when it is destroyed).
void FreeProgressForm();

} // namespace fw
