// The message box and the input box, owned by the program's active form and titled with the
// application's title unless a title is given. Both are modal and keep the message loop running.
#pragma once
#include <windows.h>

#include <optional>
#include <string>

namespace vbrt {

// MessageBoxA with the given MB_ flags; returns the button pressed (IDOK, IDYES, ...).
int MsgBox(const std::string& prompt, UINT flags = MB_OK, const std::string& title = "");

// A small dialog with the prompt, an edit field holding defaultText, and OK and Cancel. Returns the
// text typed on OK, nothing on Cancel or when the dialog cannot be shown. The dialog's window is
// titled `title` (the application's title when empty); its edit field has the control id
// kInputBoxEditId.
inline constexpr int kInputBoxEditId = 1001;
std::optional<std::string> InputBox(const std::string& prompt, const std::string& title = "",
                                    const std::string& defaultText = "");

}  // namespace vbrt
