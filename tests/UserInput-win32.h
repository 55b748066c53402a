// Key presses and clicks as a user makes them, through the system's input
// queue, for the tests that drive real windows (a display is needed: Xvfb
// in CI).
#pragma once

#include <windows.h>

#include <string_view>

// One key down or up.
void PressKey(WORD key, bool down);
// A key pressed and let go, with a modifier (VK_SHIFT, VK_MENU, ...) held
// when one is given.
void TapKey(WORD key, WORD modifier = 0);
// Types text as key presses, one Unicode character each.
void TypeText(std::u16string_view text);
// A click with the left button in the middle of the window.
void ClickOn(HWND window);
// Waits for the visible top-level window of this class and caption; null
// after about ten seconds.
HWND WaitForWindow(const wchar_t* className, const wchar_t* caption);
