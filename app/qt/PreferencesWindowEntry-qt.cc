// The toolkit module's entry for the window: the Qt window of
// PreferencesWindow-qt.cc, with the module's own converter and dialogs.
#include "app/PreferencesWindowEntry.h"

#include <memory>
#include <utility>

#include "app/PreferencesWindow.h"
#include "engine/Quorvel.h"
#include "platform/Dialogs.h"
#include "platform/Toolkit.h"

namespace {

// The module's converter (and so its AppConfig and AppDir) while the window
// is up.
class TWindowConverter {
 public:
  explicit TWindowConverter(const std::u16string& programDir) { Converter = std::make_unique<TQuorvel>(programDir); }
  ~TWindowConverter() { Converter.reset(); }
  TWindowConverter(const TWindowConverter&) = delete;
  TWindowConverter& operator=(const TWindowConverter&) = delete;
};

// The module's dialogs while the window is up: those the program shows over
// its window.
class TWindowDialogs {
 public:
  TWindowDialogs() : Replaced_(SetDialogBackend(MakeWindowDialogs())) {}
  ~TWindowDialogs() { SetDialogBackend(std::move(Replaced_)); }
  TWindowDialogs(const TWindowDialogs&) = delete;
  TWindowDialogs& operator=(const TWindowDialogs&) = delete;

 private:
  std::unique_ptr<TDialogBackend> Replaced_;
};

}  // namespace

int QuorvelRunPreferencesWindow(const std::u16string& programDir) {
  const TWindowConverter converter(programDir);
  const TWindowDialogs dialogs;
  return RunPreferencesWindow();
}
