// The Windows boxes and prompt: the system's message boxes and an input
// dialog built from a template in memory. Where no window can be made (a
// service, a headless test run), each falls back to the text dialogs
// instead of failing.
#include <windows.h>

#include <string>

#include "platform/DialogTemplate-win32.h"
#include "platform/Toolkit.h"

namespace {

// The longest name the prompt accepts.
constexpr int kMaxInputLength = 255;
constexpr WORD kPromptId = 100, kEditId = 101;

const wchar_t* Wide(const std::u16string& s) { return reinterpret_cast<const wchar_t*>(s.c_str()); }

// What the prompt starts with and, after OK, what was typed.
struct TPromptState {
  std::u16string Prompt, Value;
};

INT_PTR CALLBACK PromptProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      auto* state = reinterpret_cast<TPromptState*>(lParam);
      ::SetWindowLongPtrW(dialog, DWLP_USER, lParam);
      ::SetDlgItemTextW(dialog, kPromptId, Wide(state->Prompt));
      const HWND edit = ::GetDlgItem(dialog, kEditId);
      ::SendMessageW(edit, EM_LIMITTEXT, kMaxInputLength, 0);
      ::SetWindowTextW(edit, Wide(state->Value));
      // The proposal is shown selected, so typing replaces it.
      ::SendMessageW(edit, EM_SETSEL, 0, -1);
      ::SetFocus(edit);
      return FALSE;  // the focus is set here
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK) {
        auto* state = reinterpret_cast<TPromptState*>(::GetWindowLongPtrW(dialog, DWLP_USER));
        const HWND edit = ::GetDlgItem(dialog, kEditId);
        std::u16string text(static_cast<size_t>(::GetWindowTextLengthW(edit)) + 1, u'\0');
        text.resize(static_cast<size_t>(
            ::GetWindowTextW(edit, reinterpret_cast<wchar_t*>(text.data()), static_cast<int>(text.size()))));
        state->Value = text.substr(0, kMaxInputLength);
        ::EndDialog(dialog, IDOK);
        return TRUE;
      }
      if (LOWORD(wParam) == IDCANCEL) {
        ::EndDialog(dialog, IDCANCEL);
        return TRUE;
      }
      return FALSE;
    default: return FALSE;
  }
}

// Whether the program has a standard error to write to: a console, a file
// or a pipe. One started from Explorer or a shortcut has none.
bool HasStandardError() {
  const HANDLE error = ::GetStdHandle(STD_ERROR_HANDLE);
  return error && error != INVALID_HANDLE_VALUE && ::GetFileType(error) != FILE_TYPE_UNKNOWN;
}

// Message boxes without an owner window; the error box is task-modal, so
// it disables the program's other windows while it is up. With Lines, the
// boxes' messages are lines on standard error instead.
class TWindowsDialogs final : public TDialogBackend {
 public:
  explicit TWindowsDialogs(bool lines) : Lines(lines) {}

  void ShowMessage(std::u16string_view caption, std::u16string_view text) override {
    if (Lines || !Box(caption, text, MB_OK)) Fallback->ShowMessage(caption, text);
  }
  void ShowError(std::u16string_view caption, std::u16string_view text) override {
    if (Lines || !Box(caption, text, MB_OK | MB_ICONERROR | MB_TASKMODAL)) Fallback->ShowError(caption, text);
  }
  // The system's box without an owner disables no window already.
  void ShowNotice(std::u16string_view caption, std::u16string_view text) override {
    if (Lines || !Box(caption, text, MB_OK)) Fallback->ShowNotice(caption, text);
  }
  void ShowFailure(std::u16string_view message, std::u16string_view boxDetail) override {
    const std::u16string text =
        boxDetail.empty() ? std::u16string(message) : std::u16string(boxDetail) + u"\n" + std::u16string(message);
    if (Lines || !Box(u"Application Error", text, MB_OK | MB_ICONERROR | MB_TASKMODAL))
      Fallback->ShowFailure(message, boxDetail);
  }

  bool InputQuery(std::u16string_view caption, std::u16string_view prompt, std::u16string& value) override {
    TDialogTemplate dialog(DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, caption, 240, 68, 8,
                           u"MS Shell Dlg");
    dialog.Add(TDialogTemplate::Static, kPromptId, SS_LEFT, 7, 7, 226, 10, u"");
    dialog.Add(TDialogTemplate::Edit, kEditId, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 7, 20, 226, 14, u"");
    dialog.Add(TDialogTemplate::Button, IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 129, 44, 50, 14, u"OK");
    dialog.Add(TDialogTemplate::Button, IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 183, 44, 50, 14, u"Cancel");
    TPromptState state{std::u16string(prompt), value.substr(0, kMaxInputLength)};
    const INT_PTR result = ::DialogBoxIndirectParamW(::GetModuleHandleW(nullptr), dialog.Data(), nullptr, PromptProc,
                                                     reinterpret_cast<LPARAM>(&state));
    if (result <= 0) return Fallback->InputQuery(caption, prompt, value);
    if (result != IDOK) return false;
    value = std::move(state.Value);
    return true;
  }

 private:
  const bool Lines;
  std::unique_ptr<TDialogBackend> Fallback = MakeTextDialogs();

  // False when the box could not be shown at all: the system answers 0, or
  // -1 when its dialog could not be made (Wine without a display).
  static bool Box(std::u16string_view caption, std::u16string_view text, UINT type) {
    const std::u16string c(caption), t(text);
    return ::MessageBoxW(nullptr, Wide(t), Wide(c), type) > 0;
  }
};

}  // namespace

std::unique_ptr<TDialogBackend> MakePlatformDialogs() { return std::make_unique<TWindowsDialogs>(HasStandardError()); }
std::unique_ptr<TDialogBackend> MakeWindowDialogs() { return std::make_unique<TWindowsDialogs>(false); }

void ReleaseToolkit() {}
