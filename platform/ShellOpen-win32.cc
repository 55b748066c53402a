// The Windows desktop's default action: the shell's default verb on the
// path, its failures turned into the shell's result codes.
#include "platform/ShellOpen.h"

#include <windows.h>
// The shell's headers build on the system's types.
#include <objbase.h>
#include <shellapi.h>

namespace {

int ResultOfError(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return ShellFileNotFound;
    case ERROR_ACCESS_DENIED:
    case ERROR_CANCELLED: return ShellAccessDenied;
    case ERROR_NO_ASSOCIATION: return ShellNoAssociation;
    default: return 0;
  }
}

class TWindowsShell final : public TShellBackend {
 public:
  int OpenDefault(const std::u16string& FileName) override {
    // Some handlers are COM objects that need a single-threaded apartment.
    const HRESULT com = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    SHELLEXECUTEINFOW info = {};
    info.cbSize = sizeof info;
    // No asynchronous start that the caller's return could cut short, and
    // no box of the shell's own: the caller reports failures itself.
    info.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
    info.lpVerb = nullptr;
    info.lpFile = reinterpret_cast<const wchar_t*>(FileName.c_str());
    info.nShow = SW_SHOWNORMAL;
    const bool started = ::ShellExecuteExW(&info);
    const DWORD error = started ? ERROR_SUCCESS : ::GetLastError();
    if (SUCCEEDED(com)) ::CoUninitialize();
    return started ? ShellOk : ResultOfError(error);
  }
};

}  // namespace

std::unique_ptr<TShellBackend> MakeDesktopShell() { return std::make_unique<TWindowsShell>(); }
