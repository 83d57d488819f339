// Window flags of the program's dialogs.
#pragma once

#include <Qt>

// Modal dialogs: a dialog of fixed size with title bar and system menu.
inline constexpr Qt::WindowFlags modal_dialog_flags =
    Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint;

// The modeless text-style and find-text windows.
inline constexpr Qt::WindowFlags tool_window_flags = Qt::Tool | Qt::MSWindowsFixedSizeDialogHint;
