#include "common/FileBytes.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <random>
#include <stdexcept>

#include "common/LargeBuffer.h"
#include "common/VantrilStrings.h"

namespace {

// The longest file name the systems take, in bytes.
constexpr size_t kNameMax = 255;

}  // namespace

std::string TemporaryNamePrefix(std::string_view fileName) {
  // ".~" + name + "." + six characters must stay within the longest name; only the
  // name is cut, at a character boundary, so the file stays in its folder.
  constexpr size_t kRoom = kNameMax - 2 - 1 - 6;
  size_t keep = std::min(fileName.size(), kRoom);
  while (keep > 0 && keep < fileName.size() && (static_cast<unsigned char>(fileName[keep]) & 0xC0) == 0x80) --keep;
  return ".~" + std::string(fileName.substr(0, keep)) + ".";
}

std::string TemporaryNameSuffix(uint64_t processSeed) {
  // One generator a thread: pages are written on several at once.
  thread_local std::mt19937_64 rng{std::random_device{}() ^ processSeed};
  static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::string suffix(6, 'x');
  for (char& c : suffix) c = kAlphabet[rng() % (sizeof kAlphabet - 1)];
  return suffix;
}

bool IsTemporaryName(std::string_view name) {
  if (name.size() < 2 + 1 + 6 || !name.starts_with(".~") || name[name.size() - 7] != '.') return false;
  return std::all_of(name.end() - 6, name.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}

std::string ReadWhole(size_t expected, const std::function<size_t(char*, size_t)>& readSome) {
  std::string bytes;
  bytes.reserve(expected);
  AdviseHugePages(bytes.data(), expected);
  bytes.resize(expected);
  size_t used = 0;
  while (used < bytes.size()) {
    const size_t n = readSome(bytes.data() + used, bytes.size() - used);
    if (n == 0) break;
    used += n;
  }
  // At the expected size, a small read tells the end from more to come, so a
  // whole file is never copied into a buffer twice its size.
  if (used == bytes.size()) {
    char more[65536];
    for (size_t n; (n = readSome(more, sizeof more)) != 0;) {
      bytes.resize(used);
      bytes.append(more, n);
      used += n;
    }
  }
  bytes.resize(used);
  return bytes;
}

std::string ReadFileBytes(const std::u16string& fileName) {
  TFileSource file(fileName);
  return ReadWhole(file.SizeHint(), [&file](char* into, size_t room) { return file.Read(into, room); });
}

size_t TMemorySource::Read(char* into, size_t room) {
  const size_t n = ReadAt(Position_, into, room);
  Position_ += n;
  return n;
}

size_t TMemorySource::ReadAt(uint64_t offset, char* into, size_t room) {
  if (offset >= Bytes_.size()) return 0;
  const size_t n = std::min<size_t>(room, Bytes_.size() - offset);
  std::memcpy(into, Bytes_.data() + offset, n);
  return n;
}

size_t TPartSource::Read(char* into, size_t room) {
  const size_t n = ReadAt(Position_, into, room);
  Position_ += n;
  return n;
}

size_t TPartSource::ReadAt(uint64_t offset, char* into, size_t room) {
  if (offset >= Length_) return 0;
  return Whole_.ReadAt(Offset_ + offset, into, std::min<size_t>(room, Length_ - offset));
}

void TByteSink::Repeat(uint64_t, uint64_t) { throw std::logic_error("This sink cannot write again what it wrote"); }

void WriteFileReplacing(const std::u16string& fileName, std::string_view bytes) {
  TFileReplacement file(fileName);
  file.Write(bytes);
  file.Commit();
}

std::string TFileReplacement::ShownPath() const { return ToUtf8(ExpandFileName(Given_)); }
