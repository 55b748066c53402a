/*
 * Creates a folder of its own for each test and removes it with everything inside, and offers
 * helpers that write, read and lay out files there. Paths go to and from UTF-8 explicitly, so
 * names never pass through the system's narrow code page. The two page readers decode UTF-16 LE or
 * UTF-8 text after a byte-order mark. They report bad input through gtest expectations rather than
 * by throwing, so the test goes on and can still compare what was decoded.
 */
#include "tests/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <random>
#include <sstream>

#include "common/VantrilStrings.h"

TTempDir::TTempDir() {
  // A new folder of a random name; creating it fails when the name is taken,
  // so two tests never share one.
  static std::mt19937_64 rng{std::random_device{}()};
  // Thirty-six characters; sizeof counts the closing NUL, which is why the index below takes
  // sizeof minus one.
  static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  const std::filesystem::path base = std::filesystem::temp_directory_path();
  // A hundred taken names in a row end in the exception below.
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = "quorvel-test-";
    for (int k = 0; k < 6; ++k) name += kAlphabet[rng() % (sizeof kAlphabet - 1)];
    std::error_code ec;
    // create_directory returns false for a folder that already exists, so a taken name is retried
    // rather than shared.
    if (std::filesystem::create_directory(base / name, ec) && !ec) {
      Path_ = base / name;
      return;
    }
  }
  throw std::runtime_error("cannot make a temporary folder in " + base.string());
}

TTempDir::~TTempDir() {
  // Every failure lands in ec and is ignored, because a destructor must not throw; the walk stops
  // at its first error.
  std::error_code ec;
  // Folders a test made read-only must become writable again to be removed.
  for (auto it = std::filesystem::recursive_directory_iterator(Path_, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
    std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
  // The walk does not visit the root itself, so the root is made writable on its own.
  std::filesystem::permissions(Path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(Path_, ec);
}

// The bytes are copied into a u8string, so std::filesystem reads them as UTF-8 rather than in the
// narrow code page.
std::filesystem::path Utf8Path(std::string_view name) { return std::u8string(name.begin(), name.end()); }

namespace {

// Paths back to UTF-16: the narrow strings of std::filesystem are in the
// system's code page on Windows.
std::u16string Utf16Of(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  // char8_t data is reinterpreted as char only so it can reach FromUtf8; the bytes stay the same.
  return FromUtf8(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()));
}

}  // namespace

std::filesystem::path TTempDir::operator/(std::string_view name) const { return Path_ / Utf8Path(name); }
// Appending an empty name adds the trailing delimiter, e.g. "/tmp/quorvel-test-ab12cd/".
std::u16string TTempDir::Dir() const { return Utf16Of(Path_ / ""); }
// Names in the tests use "/" between levels; the system's delimiter replaces it.
std::u16string TTempDir::U(std::string_view name) const { return Utf16Of(Path_ / Utf8Path(name).make_preferred()); }

// Example: {"a/b.txt", "c/"} makes folder a with b.txt holding "text of a/b.txt", then folder c.
void MakeTree(const std::filesystem::path& root, std::initializer_list<const char*> names) {
  for (const char* name : names) {
    const std::filesystem::path path = root / Utf8Path(name);
    std::filesystem::create_directories(path.parent_path());
    if (std::string_view(name).back() == '/')
      std::filesystem::create_directories(path);
    else
      WriteBytes(path, std::string("text of ") + name);
  }
}

void WriteBytes(const std::filesystem::path& file, std::string_view bytes) {
  // trunc replaces a file that already exists; binary keeps "\n" from becoming CR LF on Windows.
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // The stream state is checked after the write, so a failed open and a failed write both throw.
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

std::string ReadBytes(const std::filesystem::path& file) {
  // Binary mode hands back the bytes as stored, with CR LF left as it is.
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The line end of the profile files the program writes on this system.
#ifdef _WIN32
constexpr std::string_view kProfileLineEnd = "\r\n";
#else
constexpr std::string_view kProfileLineEnd = "\n";
#endif

std::string ProfileText(std::string_view text) {
  std::string out;
  // Example: "a\nb" becomes "a\r\nb" on Windows and stays "a\nb" elsewhere.
  for (char c : text) c == '\n' ? out.append(kProfileLineEnd) : out.append(1, c);
  return out;
}

std::string ReadPage(const std::filesystem::path& file) {
  const std::string bytes = ReadBytes(file);
  EXPECT_GE(bytes.size(), 2u);
  // A file under two bytes has no room for a mark; the failed expectation is recorded and the
  // result is empty.
  if (bytes.size() < 2) return {};
  EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE") << file;
  std::u16string text;
  // Each unit is the low byte then the high byte, so FF FE 41 00 gives u"A". The i + 1 bound drops
  // an odd last byte.
  for (size_t i = 2; i + 1 < bytes.size(); i += 2)
    text.push_back(
        static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1]) << 8));
  return ToUtf8(text);
}

std::u16string PageText(std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) {
    // Without its three-byte mark, the rest must be strictly valid UTF-8; otherwise the test fails
    // and the text is empty.
    const std::optional<std::u16string> text = DecodeUtf8Strict(bytes.substr(3));
    EXPECT_TRUE(text.has_value()) << "a UTF-8 page holds only valid UTF-8";
    return text.value_or(u"");
  }
  EXPECT_TRUE(bytes.starts_with("\xFF\xFE")) << "a page begins with a mark";
  // An odd size is reported, but decoding still goes on and drops the last byte.
  EXPECT_EQ(bytes.size() % 2, 0u) << "a UTF-16 page holds whole units";
  std::u16string text;
  for (size_t i = 2; i + 1 < bytes.size(); i += 2)
    text.push_back(
        static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1]) << 8));
  // A high surrogate followed by a low one stays as a pair. Any other high or low unit, e.g. a
  // high one at the very end, becomes U+FFFD.
  for (size_t i = 0; i < text.size(); ++i) {
    const bool high = text[i] >= 0xD800 && text[i] <= 0xDBFF, low = text[i] >= 0xDC00 && text[i] <= 0xDFFF;
    if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
      ++i;
    else if (high || low)
      text[i] = u'\uFFFD';
  }
  return text;
}

// Short names so that test tables stay readable.
std::u16string U16(std::string_view utf8) { return FromUtf8(utf8); }
std::string U8(std::u16string_view utf16) { return ToUtf8(utf16); }
