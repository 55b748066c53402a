// The registry on Windows: the real classes root, each key opened with full
// access. Values are read and written as the system stores them.
#include "platform/Registry.h"

#include <windows.h>

#include <vector>

#include "common/Errors.h"
#include "common/TextEncoding.h"
#include "common/VantrilStrings.h"

namespace {

ERegistryError RegError(const char* format, std::u16string_view name) {
  std::string text = format;
  text.replace(text.find("%s"), 2, ToUtf8(name));
  return ERegistryError(text);
}

const wchar_t* Wide(const std::u16string& text) { return reinterpret_cast<const wchar_t*>(text.c_str()); }

}  // namespace

// The open current key; null while it is the root itself.
struct TRegistry::TImpl {
  HKEY Current = nullptr;
  ~TImpl() { Close(); }
  HKEY Key() const { return Current ? Current : HKEY_CLASSES_ROOT; }
  void Close() {
    if (Current) ::RegCloseKey(Current);
    Current = nullptr;
  }
};

TRegistry::TRegistry() : Impl_(std::make_unique<TImpl>()) {}
TRegistry::~TRegistry() = default;

void TRegistry::CloseKey() {
  Impl_->Close();
  CurrentPath_.clear();
}

bool TRegistry::OpenKey(std::u16string_view Key, bool CanCreate) {
  std::u16string path;
  if (!ResolveKeyPath(CurrentPath_, Key, path)) return false;
  if (!RegistryAccessAllows(path)) return false;

  HKEY opened = nullptr;
  if (!path.empty()) {
    // Opened from the root by its whole path, so that the current key's
    // handle stays as it is when the open fails.
    const LSTATUS status = CanCreate
                               ? ::RegCreateKeyExW(HKEY_CLASSES_ROOT, Wide(path), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                                   KEY_ALL_ACCESS, nullptr, &opened, nullptr)
                               : ::RegOpenKeyExW(HKEY_CLASSES_ROOT, Wide(path), 0, KEY_ALL_ACCESS, &opened);
    if (status != ERROR_SUCCESS) return false;
  }
  Impl_->Close();
  Impl_->Current = opened;
  CurrentPath_ = path;
  return true;
}

bool TRegistry::DeleteKey(std::u16string_view Key) {
  std::u16string path;
  if (!ResolveKeyPath(CurrentPath_, Key, path) || path.empty() || !RegistryAccessAllows(path)) return false;
  // The system refuses a key with keys below it.
  return ::RegDeleteKeyW(HKEY_CLASSES_ROOT, Wide(path)) == ERROR_SUCCESS;
}

bool TRegistry::ValueExists(std::u16string_view Name) {
  const std::u16string name(Name);
  return ::RegQueryValueExW(Impl_->Key(), Wide(name), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

TRegDataType TRegistry::GetDataType(std::u16string_view Name) {
  const std::u16string name(Name);
  DWORD type = 0;
  if (::RegQueryValueExW(Impl_->Key(), Wide(name), nullptr, &type, nullptr, nullptr) != ERROR_SUCCESS ||
      type > static_cast<DWORD>(TRegDataType::rdInteger))
    return TRegDataType::rdUnknown;
  return static_cast<TRegDataType>(type);
}

std::u16string TRegistry::ReadString(std::u16string_view Name) {
  const std::u16string name(Name);
  DWORD type = 0;
  DWORD size = 0;
  if (::RegQueryValueExW(Impl_->Key(), Wide(name), nullptr, &type, nullptr, &size) != ERROR_SUCCESS || size == 0)
    return {};
  if (type != REG_SZ && type != REG_EXPAND_SZ) throw RegError("Invalid data type for '%s'", Name);
  // Room for a NUL the stored bytes may lack, and for an odd last byte.
  std::vector<char16_t> text(size / 2 + 2, u'\0');
  DWORD got = size;
  if (::RegQueryValueExW(Impl_->Key(), Wide(name), nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &got) !=
      ERROR_SUCCESS)
    throw RegError("Failed to get data for '%s'", Name);
  text[got / 2] = u'\0';
  return std::u16string(text.data());
}

void TRegistry::WriteValue(std::u16string_view Name, const TRegValue& Value) {
  const std::u16string name(Name);
  if (::RegSetValueExW(Impl_->Key(), Wide(name), 0, Value.Type, reinterpret_cast<const BYTE*>(Value.Data.data()),
                       static_cast<DWORD>(Value.Data.size())) != ERROR_SUCCESS)
    throw RegError("Failed to set data for '%s'", Name);
}

void TRegistry::WriteString(std::u16string_view Name, std::u16string_view Value) {
  WriteValue(Name, {REG_SZ, Utf16LeBytes(Value, true)});  // the stored size counts the NUL
}

void TRegistry::WriteExpandString(std::u16string_view Name, std::u16string_view Value) {
  WriteValue(Name, {REG_EXPAND_SZ, Utf16LeBytes(Value, true)});
}

void TRegistry::WriteInteger(std::u16string_view Name, int32_t Value) {
  const auto n = static_cast<DWORD>(Value);
  WriteValue(Name, {REG_DWORD, std::string(reinterpret_cast<const char*>(&n), sizeof n)});
}

void TRegistry::WriteBinaryData(std::u16string_view Name, std::string_view Bytes) {
  WriteValue(Name, {REG_BINARY, std::string(Bytes)});
}
