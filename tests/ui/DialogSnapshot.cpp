// dialog_snapshot OUT.png: waits for the update dialog of a program started
// beside it, saves a screenshot of the screen, then presses cancel.
// The demo uses it to show what a user sees.
#include <windows.h>

#include <cstdio>

#include "DialogDriver.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: dialog_snapshot OUT.png\n");
        return 2;
    }
    HWND dialog = WaitForDialog("퀼라리오 프로그램 업데이트", ::GetCurrentProcess());
    if (dialog == nullptr) {
        std::fprintf(stderr, "dialog_snapshot: no update dialog appeared\n");
        return 1;
    }
    WaitUntilPainted(dialog);
    if (!SaveScreenshot(argv[1])) {
        std::fprintf(stderr, "dialog_snapshot: could not write %s\n", argv[1]);
        return 1;
    }
    ::SendMessageA(::GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
    return 0;
}
