// The two boxes through which the system speaks to the user. Captions and
// texts are 8-bit Windows-1252; they are converted only here, at the widget.
#pragma once

#include <string>

// The unhandled-error box's text: a "." is appended when the last byte, read
// unsigned, sorts above "." (so letters, accented ones too, digits, ":" and "?").
std::string ErrorBoxText(const std::string& message);

// What Ctrl+C puts on the clipboard from the information box: seven lines,
// each ended by CR LF.
std::string InformationBoxClipboardText(const std::string& caption, const std::string& text);

// Error icon, one OK button, modal to the whole application.
void ShowErrorBox(const std::string& caption, const std::string& text);

// No icon, one "OK" button that Enter and Esc both press, modal to the whole
// application, centred on the monitor of the active window (else the primary).
void ShowInformationBox(const std::string& caption, const std::string& text);
