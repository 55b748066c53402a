// The boxes and the text prompt that the program shows, behind one
// seam: a backend draws them (real windows, the terminal, or a test's
// scripted answers), and every caller goes through the functions below.
#pragma once

#include <memory>
#include <string>
#include <string_view>

// What draws the dialogs. One backend is in force at a time.
class TDialogBackend {
 public:
  virtual ~TDialogBackend() = default;
  // A modal box with a caption, a text and one OK button, without an icon.
  virtual void ShowMessage(std::u16string_view caption, std::u16string_view text) = 0;
  // The same with the error icon.
  virtual void ShowError(std::u16string_view caption, std::u16string_view text) = 0;
  // A box like ShowMessage's that blocks no window: while a window's event
  // loop runs, the call comes back at once and the box stays up, above the
  // window that asked for it, until its OK. Outside an event loop (the
  // command-line forms) it is ShowMessage's box, which waits for its OK.
  virtual void ShowNotice(std::u16string_view caption, std::u16string_view text) = 0;
  // The text-input dialog: value comes in as the proposal (shown selected)
  // and goes out as the edited text. False on Cancel, value then unchanged.
  virtual bool InputQuery(std::u16string_view caption, std::u16string_view prompt, std::u16string& value) = 0;
  // The error that ends a run: message says what went wrong. A box shows it
  // under "Application Error" with the error icon, after boxDetail's line
  // where that is not empty.
  virtual void ShowFailure(std::u16string_view message, std::u16string_view boxDetail);
};

// Installs the backend in force and returns the one it replaces. Without one,
// the text backend of MakeTextDialogs() is used.
std::unique_ptr<TDialogBackend> SetDialogBackend(std::unique_ptr<TDialogBackend> backend);

// Dialogs without a display. Boxes go to standard error as the program's
// name, ": " and their text, a line each of the text's lines (the caption
// and a failure's box detail are left out). The prompt is asked on the
// terminal when standard input is one; otherwise (a script, a pipe) it
// answers Cancel.
std::unique_ptr<TDialogBackend> MakeTextDialogs();

// text as the text dialogs write it: each line after the program's name
// and ": ", each ending with a line break.
std::string MessageLines(std::u16string_view text);

void ShowMessage(std::u16string_view caption, std::u16string_view text);
void ShowError(std::u16string_view caption, std::u16string_view text);
void ShowNotice(std::u16string_view caption, std::u16string_view text);
bool InputQuery(std::u16string_view caption, std::u16string_view prompt, std::u16string& value);
void ShowFailure(std::u16string_view message, std::u16string_view boxDetail);
