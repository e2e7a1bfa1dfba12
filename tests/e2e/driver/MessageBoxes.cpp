/*
 * Finds a visible top-level window of the standard dialog class "#32770" that is not the update
 * dialog, reads what a user would see on it, and clicks its buttons. FindMessageBox walks the
 * top-level windows through TakeFirstBox. ReadMessageBox gathers the title, the static text, the
 * icon, the buttons and the owner's caption. PressButton clicks a button by the same names that
 * ButtonsOf reports. IconOf cannot read the icon handle, so it captures the control's pixels from
 * the screen, which needs the box to be uncovered.
 */
#include "MessageBoxes.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "../../ui/DialogDriver.h"
#include "framework/win32/ScopedHandle.h"

const char kUpdateDialogCaption[] = "퀼라리오 프로그램 업데이트";

namespace {

// Under Wine the box's icon control has id 0x440, under Windows 20.
const int kIconControlIds[] = {0x440, 20};

struct ButtonName {
    int id;
    const char* name;
};
// The order of this table sets the order of the joined names in BoxFacts::buttons.
const ButtonName kButtons[] = {{IDOK, "OK"},         {IDCANCEL, "CANCEL"}, {IDABORT, "ABORT"}, {IDRETRY, "RETRY"},
                               {IDIGNORE, "IGNORE"}, {IDYES, "YES"},       {IDNO, "NO"}};

struct IconName {
    LPCSTR id;
    const char* name;
};
const IconName kIcons[] = {
    {IDI_ERROR, "error"}, {IDI_WARNING, "warning"}, {IDI_INFORMATION, "information"}, {IDI_QUESTION, "question"}};

// As an EnumWindows callback, returning TRUE skips the window and continues, while FALSE stops the
// walk, so found ends up as the first match in enumeration order.
BOOL CALLBACK TakeFirstBox(HWND window, LPARAM found)
{
    if (!::IsWindowVisible(window) || ClassName(window) != "#32770" || WindowText(window) == kUpdateDialogCaption)
        return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

// 32-bit pixels of a width x height area, top row first.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> data;
};

// Draws into a fresh 32-bit bitmap through draw(dc), then reads it back.
template <typename Draw>
Pixels Render(int width, int height, Draw draw)
{
    Pixels pixels;
    pixels.width = width;
    pixels.height = height;
    pixels.data.resize(static_cast<size_t>(width) * height);
    // The screen DC only serves as the model for the memory DC and bitmap, so it is released as
    // soon as both exist.
    HDC screen = ::GetDC(nullptr);
    ScopedMemoryDc memory(::CreateCompatibleDC(screen));
    ScopedGdiObject bitmap(::CreateCompatibleBitmap(screen, width, height));
    ::ReleaseDC(nullptr, screen);
    // The bitmap stays selected only while draw runs. The old object is put back first because
    // GetDIBits requires that the bitmap is not selected into a DC.
    HGDIOBJ old = ::SelectObject(memory.Get(), bitmap.Get());
    draw(memory.Get());
    ::SelectObject(memory.Get(), old);

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A negative height asks for a top-down layout, which gives the top-row-first order that
    // Pixels promises.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    ::GetDIBits(memory.Get(), static_cast<HBITMAP>(bitmap.Get()), 0, height, pixels.data.data(), &info,
                DIB_RGB_COLORS);
    for (std::uint32_t& p : pixels.data) p &= 0xFFFFFF;
    return pixels;
}

// Counts the pixels whose per-channel differences sum to more than 48. For example, 0x102030
// against 0x203040 differs by 16 in each channel, 48 in all, and is not counted. Both arguments
// come from Render at the same size, so their indexes line up.
int CountDifferences(const Pixels& a, const Pixels& b)
{
    int differences = 0;
    for (size_t i = 0; i < a.data.size(); ++i) {
        std::uint32_t x = a.data[i], y = b.data[i];
        int distance = 0;
        for (int shift = 0; shift < 24; shift += 8)
            distance += std::abs(static_cast<int>((x >> shift) & 0xFF) - static_cast<int>((y >> shift) & 0xFF));
        if (distance > 48) ++differences;
    }
    return differences;
}

// The icon handle lives in the box's process and cannot be read from here;
// what the control shows on screen is compared with each system icon drawn
// on the control's own background.
std::string IconOf(HWND box)
{
    HWND control = nullptr;
    for (int id : kIconControlIds) {
        control = ::GetDlgItem(box, id);
        if (control) break;
    }
    if (!control || !::IsWindowVisible(control)) return "none";
    RECT rect;
    ::GetWindowRect(control, &rect);
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    if (width <= 0 || height <= 0) return "none";

    const Pixels shown = Render(width, height, [&](HDC dc) {
        HDC screen = ::GetDC(nullptr);
        ::BitBlt(dc, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
        ::ReleaseDC(nullptr, screen);
    });
    // The top-left pixel is taken as the background. Its bytes are laid out as 0x00RRGGBB, while
    // RGB builds 0x00BBGGRR, so each channel is picked out separately.
    const COLORREF background = RGB((shown.data[0] >> 16) & 0xFF, (shown.data[0] >> 8) & 0xFF, shown.data[0] & 0xFF);

    std::string best = "none";
    // For a 32 x 32 control the limit is 102 pixels. A candidate wins only with strictly fewer
    // differences than the best so far, so on a tie the earlier icon in kIcons stays. If nothing
    // falls below the limit, the result is "none".
    int bestDifferences = width * height / 10;  // a match leaves at most a tenth of the pixels different
    for (const IconName& candidate : kIcons) {
        HICON icon = ::LoadIconA(nullptr, candidate.id);
        const Pixels drawn = Render(width, height, [&](HDC dc) {
            ScopedGdiObject brush(::CreateSolidBrush(background));
            RECT all{0, 0, width, height};
            ::FillRect(dc, &all, static_cast<HBRUSH>(brush.Get()));
            ::DrawIconEx(dc, 0, 0, icon, width, height, 0, nullptr, DI_NORMAL);
        });
        const int differences = CountDifferences(shown, drawn);
        if (differences < bestDifferences) {
            bestDifferences = differences;
            best = candidate.name;
        }
    }
    return best;
}

// With NO and YES visible the result is "YES+NO", following kButtons rather than screen order. A
// box with no listed button visible gives an empty string.
std::string ButtonsOf(HWND box)
{
    std::string names;
    for (const ButtonName& button : kButtons) {
        HWND control = ::GetDlgItem(box, button.id);
        if (!control || !::IsWindowVisible(control)) continue;
        if (!names.empty()) names += '+';
        names += button.name;
    }
    return names;
}

}  // namespace

HWND FindMessageBox()
{
    HWND found = nullptr;
    ::EnumWindows(TakeFirstBox, reinterpret_cast<LPARAM>(&found));
    return found;
}

BoxFacts ReadMessageBox(HWND box)
{
    BoxFacts facts;
    facts.title = WindowText(box);
    // Text longer than 4095 bytes is cut short by GetDlgItemTextA.
    char text[4096] = {};
    ::GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
    facts.text = text;
    facts.icon = IconOf(box);
    facts.buttons = ButtonsOf(box);
    if (HWND owner = ::GetWindow(box, GW_OWNER)) facts.ownerCaption = WindowText(owner);
    return facts;
}

// Returns false for a name that is not in kButtons (the match is exact and case-sensitive) or when
// that button is absent or hidden. SendMessage returns only after the box's thread has handled the
// click.
bool PressButton(HWND box, const std::string& name)
{
    for (const ButtonName& button : kButtons) {
        if (name != button.name) continue;
        HWND control = ::GetDlgItem(box, button.id);
        if (!control || !::IsWindowVisible(control)) return false;
        ::SendMessageA(control, BM_CLICK, 0, 0);
        return true;
    }
    return false;
}
