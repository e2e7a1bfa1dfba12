// The yardstick of the start-up benchmark: the updater's own dialog template
// shown by a program that does nothing else.
#include <windows.h>

#include "res/resource.h"

namespace {

INT_PTR CALLBACK TrivialProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_INITDIALOG) return TRUE;
    if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
        ::EndDialog(dialog, IDCANCEL);
        return TRUE;
    }
    return FALSE;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    ::DialogBoxParamA(instance, MAKEINTRESOURCEA(IDD_QUILLARIOUPDATE_DIALOG), nullptr, TrivialProc, 0);
    return 0;
}
