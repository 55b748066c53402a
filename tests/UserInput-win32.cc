/*
 * Makes keyboard and mouse input through SendInput, so it passes through the system's input queue
 * as a user's would, and polls for top-level windows to appear.
 */
#include "tests/UserInput-win32.h"

#include <chrono>
#include <thread>

void PressKey(WORD key, bool down) {
  INPUT input = {};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = key;
  // No flag means key down.
  input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
  ::SendInput(1, &input, sizeof input);
}

void TapKey(WORD key, WORD modifier) {
  if (modifier) PressKey(modifier, true);
  PressKey(key, true);
  PressKey(key, false);
  // The modifier is let go last, after the key.
  if (modifier) PressKey(modifier, false);
}

void TypeText(std::u16string_view text) {
  for (char16_t c : text) {
    INPUT input[2] = {};
    for (int i = 0; i < 2; ++i) {
      input[i].type = INPUT_KEYBOARD;
      // With KEYEVENTF_UNICODE, the UTF-16 unit goes in wScan and wVk stays zero. A character
      // outside the BMP is sent as its two surrogate units, each pressed and released.
      input[i].ki.wScan = c;
      input[i].ki.dwFlags = KEYEVENTF_UNICODE | (i ? KEYEVENTF_KEYUP : 0);
    }
    ::SendInput(2, input, sizeof(INPUT));
  }
}

void ClickOn(HWND window) {
  RECT r;
  ::GetWindowRect(window, &r);
  ::SetCursorPos((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  // These mouse events carry no move flag, so they click where the cursor was just put.
  INPUT input[2] = {};
  input[0].type = input[1].type = INPUT_MOUSE;
  input[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  input[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  ::SendInput(2, input, sizeof(INPUT));
}

HWND WaitForWindow(const wchar_t* className, const wchar_t* caption) {
  using namespace std::chrono_literals;
  // 200 tries, 50 ms apart, make the ten seconds or so; a window that is found but hidden does not
  // count.
  for (int i = 0; i < 200; ++i) {
    if (HWND found = ::FindWindowW(className, caption); found && ::IsWindowVisible(found)) return found;
    std::this_thread::sleep_for(50ms);
  }
  return nullptr;
}
