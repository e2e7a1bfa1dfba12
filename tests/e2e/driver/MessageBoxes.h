// Finds and reads the message boxes another process shows, as a user sees
// them: title, text, icon, buttons and the window that owns the box.
#pragma once

#include <windows.h>

#include <string>

// The update dialog's caption; every other top-level dialog is a message box.
extern const char kUpdateDialogCaption[];

struct BoxFacts {
    std::string title;
    std::string text;          // the static control 0xFFFF, in the ANSI code page
    std::string icon;          // "error", "warning", "information", "question" or "none"
    std::string buttons;       // visible buttons joined by '+', e.g. "OK+CANCEL", "YES+NO"
    std::string ownerCaption;  // caption of the owner window, empty when none
};

// The first visible top-level dialog that is not the update dialog, or null.
HWND FindMessageBox();

BoxFacts ReadMessageBox(HWND box);

// Presses the button named as in BoxFacts::buttons ("OK", "CANCEL", "YES", "NO").
bool PressButton(HWND box, const std::string& name);
