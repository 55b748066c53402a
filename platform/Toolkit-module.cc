// Linux builds with Qt: the boxes come from the toolkit module
// (platform/ToolkitModule.h), opened when the first box is shown, not
// before, so that a run that shows none loads no part of Qt. Without the
// module they are the text dialogs' lines.
#include "platform/Display.h"
#include "platform/Toolkit.h"
#include "platform/ToolkitModule.h"

namespace {

// Stands for the module's boxes until the first one is shown.
class TModuleDialogs final : public TDialogBackend {
 public:
  void ShowMessage(std::u16string_view caption, std::u16string_view text) override {
    Drawn().ShowMessage(caption, text);
  }
  void ShowError(std::u16string_view caption, std::u16string_view text) override { Drawn().ShowError(caption, text); }
  void ShowNotice(std::u16string_view caption, std::u16string_view text) override { Drawn().ShowNotice(caption, text); }
  bool InputQuery(std::u16string_view caption, std::u16string_view prompt, std::u16string& value) override {
    return Drawn().InputQuery(caption, prompt, value);
  }
  void ShowFailure(std::u16string_view message, std::u16string_view boxDetail) override {
    Drawn().ShowFailure(message, boxDetail);
  }

 private:
  TDialogBackend& Drawn() {
    if (!Drawn_) {
      if (auto* make = FindModuleEntry<decltype(QuorvelMakeDialogs)>("QuorvelMakeDialogs")) Drawn_.reset(make());
      if (!Drawn_) Drawn_ = MakeTextDialogs();
    }
    return *Drawn_;
  }

  std::unique_ptr<TDialogBackend> Drawn_;
};

}  // namespace

std::unique_ptr<TDialogBackend> MakePlatformDialogs() {
  if (!HasDisplay()) return MakeTextDialogs();
  return std::make_unique<TModuleDialogs>();
}
std::unique_ptr<TDialogBackend> MakeWindowDialogs() { return MakePlatformDialogs(); }

void ReleaseToolkit() {
  if (!IsToolkitModuleOpen()) return;
  if (auto* release = FindModuleEntry<decltype(QuorvelReleaseToolkit)>("QuorvelReleaseToolkit")) release();
}
