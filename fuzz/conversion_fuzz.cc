// The whole conversion of one text file with the real converter, under
// options taken from the input. Whatever the text, the page must keep to
// these rules:
// - it is written exactly when the decoded text has lines;
// - written to memory instead of a file, it is the same page byte for byte
//   (the further runs below write to memory, which costs no file);
// - it starts with the UTF-16 LE mark FF FE and has an even size;
// - after the mark it is whole lines, each ended by CR LF, without NULs;
// - in frame mode it starts with "<HTML>" and ends with "</HTML>" (lower
//   case without upper-case tags), each followed by CR LF;
// - in template mode it is the template with every placeholder replaced by
//   the body that frame mode writes between its "<BODY>" line and its
//   credit line, split into lines again;
// - rendered in tiny chunks on two workers, it is the same page byte for
//   byte;
// - written in UTF-8 instead, it starts with the UTF-8 mark EF BB BF, is
//   valid UTF-8 and holds the same text, each lone surrogate as U+FFFD, in
//   frame and in template mode; rendered in chunks, it is the same page
//   byte for byte too.
//
// Input: an option byte (Preformat, FirstLineTitle, UpperCaseTags,
// LinksInNewWindow, UseColors, DefaultFont, QuorvelHyperlink, template
// mode, from the lowest bit up); a byte whose low two bits are Formatting,
// whose third bit leaves the template file missing and whose other five give
// the chunk size less one; in template mode a
// length byte and the placeholder, then a two-byte length and the
// template's bytes; the rest is the text file's bytes.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/FileBytes.h"
#include "common/LineList.h"
#include "common/TextEncoding.h"
#include "common/VantrilStrings.h"
#include "engine/ChunkedBody.h"
#include "engine/Config.h"
#include "engine/Quorvel.h"
#include "engine/Transforms.h"
#include "fuzz/FuzzSupport.h"

namespace {

struct TFolder {
  std::string Path = MakeTempFolder("quorvel-conversion-fuzz");
  ~TFolder() {
    for (const char* name : {"/text.txt", "/page.html", "/template.htm"}) std::remove((Path + name).c_str());
    rmdir(Path.c_str());
  }
  std::string File(const char* name) const { return Path + "/" + name; }
};

void WriteBytes(const std::string& path, std::string_view bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0) std::abort();
}

// The page's bytes, or nullopt when there is none.
std::optional<std::string> ReadPage(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return std::nullopt;
  std::string bytes;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) bytes.append(buffer, n);
  std::fclose(f);
  return bytes;
}

std::u16string Utf16Le(std::string_view bytes) {
  std::u16string text;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2)
    text.push_back(
        static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1]) << 8));
  return text;
}

// The lines of a page's text when it is whole lines each ended by CR LF, with
// no lone CR or LF and no NUL; nullopt otherwise.
std::optional<std::vector<std::u16string>> CrLfLines(std::u16string_view text) {
  std::vector<std::u16string> lines;
  std::u16string line;
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == u'\0' || c == u'\n') return std::nullopt;
    if (c == u'\r') {
      if (i + 1 == text.size() || text[i + 1] != u'\n') return std::nullopt;
      lines.push_back(line);
      line.clear();
      ++i;
    } else {
      line += c;
    }
  }
  if (!line.empty()) return std::nullopt;
  return lines;
}

std::u16string Joined(const std::vector<std::u16string>& lines, size_t from, size_t to) {
  std::u16string text;
  for (size_t i = from; i < to; ++i) text += lines[i] + u"\r\n";
  return text;
}

// The template with every placeholder, left to right, replaced by body.
std::u16string Filled(std::u16string_view templateText, std::u16string_view placeholder, std::u16string_view body) {
  std::u16string out;
  size_t i = 0;
  for (size_t at; (at = templateText.find(placeholder, i)) != std::u16string_view::npos; i = at + placeholder.size()) {
    out.append(templateText.substr(i, at - i));
    out.append(body);
  }
  out.append(templateText.substr(i));
  return out;
}

std::u16string Tag(std::u16string_view tag, bool upper) { return CaseTag(tag, upper); }

// The text with each lone surrogate as U+FFFD, as UTF-8 holds it.
std::u16string WithoutLoneSurrogates(std::u16string_view text) {
  std::u16string out(text);
  for (size_t i = 0; i < out.size(); ++i) {
    const bool high = out[i] >= 0xD800 && out[i] <= 0xDBFF, low = out[i] >= 0xDC00 && out[i] <= 0xDFFF;
    if (high && i + 1 < out.size() && out[i + 1] >= 0xDC00 && out[i + 1] <= 0xDFFF)
      ++i;
    else if (high || low)
      out[i] = u'\uFFFD';
  }
  return out;
}

// Checks that a UTF-8 page holds text, the text of the UTF-16 page.
void CheckUtf8Page(const std::optional<std::string>& page, std::u16string_view text, const std::string& about) {
  FUZZ_CHECK(page.has_value(), about + ": no UTF-8 page");
  FUZZ_CHECK(page->starts_with("\xEF\xBB\xBF"),
             about + ": UTF-8 page starts \"" + ShownBytes(page->substr(0, 8)) + "\"");
  const std::optional<std::u16string> decoded = DecodeUtf8Strict(std::string_view(*page).substr(3));
  FUZZ_CHECK(decoded.has_value(), about + ": UTF-8 page is not valid UTF-8: \"" + ShownBytes(*page) + "\"");
  const std::u16string expected = WithoutLoneSurrogates(text);
  FUZZ_CHECK(*decoded == expected, about + ": UTF-8 page\n" + Shown(*decoded) + "\ninstead of\n" + Shown(expected));
}

struct TSetUp {
  TFolder Folder;
  std::unique_ptr<TQuorvel> Quorvel;
  // No settings file beside it: the converter starts with the defaults.
  TSetUp() : Quorvel(std::make_unique<TQuorvel>(FromUtf8(Folder.Path + "/"))) {}
};

TSetUp& SetUp() {
  static TSetUp setUp;
  return setUp;
}

// Converts the text file into a fresh page file; returns the page, if any.
std::optional<std::string> ConvertFile(const TSetUp& s) {
  const std::string page = s.Folder.File("page.html");
  std::remove(page.c_str());
  s.Quorvel->ConvertTextFileToHtmlFile(FromUtf8(s.Folder.File("text.txt")), FromUtf8(page));
  return ReadPage(page);
}

// The page kept in memory.
struct TMemorySink final : TByteSink {
  std::string Bytes;
  void Write(std::string_view bytes) override { Bytes.append(bytes); }
};

// Converts the text's bytes into memory, as the file would hold them: the
// same conversion without a file's cost, for every run after the first.
std::optional<std::string> Convert(const TSetUp& s, std::string_view text) {
  TMemorySink sink;
  if (s.Quorvel->ConvertTextToSink(text, sink) != TPageOutcome::Written) return std::nullopt;
  return std::move(sink.Bytes);
}

// The same in UTF-8, and rendered in chunks of the size given.
std::optional<std::string> ConvertToUtf8(const TSetUp& s, std::string_view text, size_t chunkBytes = 0) {
  AppConfig->PageEncoding = TTextEncoding::Utf8;
  if (chunkBytes) Chunking() = TChunking{0, chunkBytes, 2};
  std::optional<std::string> page = Convert(s, text);
  Chunking() = TChunking();
  AppConfig->PageEncoding = TTextEncoding::Utf16LE;
  return page;
}

}  // namespace

// Each input is converted seven or eight ways: 1 KB here costs about what
// 4 KB costs a target that runs its input once, and still makes dozens of
// lines and chunks.
constexpr size_t kMostInputBytes = 1024;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMostInputBytes) return 0;
  TSetUp& s = SetUp();
  TConfig& C = *AppConfig;
  TFuzzInput input(data, size);
  const uint8_t options = input.Byte(), more = input.Byte();
  C.Preformat = options & 1;
  C.FirstLineTitle = options & 2;
  C.UpperCaseTags = options & 4;
  C.LinksInNewWindow = options & 8;
  C.UseColors = options & 16;
  C.DefaultFont = options & 32;
  C.QuorvelHyperlink = options & 64;
  const bool templateMode = options & 128;
  C.Formatting = more & 3;
  const bool haveTemplate = !(more & 4);
  std::u16string placeholder;
  std::string_view templateBytes;
  if (templateMode) {
    placeholder = DecodeDefaultCodePage(input.Bytes(input.Byte()));
    if (placeholder.empty()) placeholder = u"%BODY%";
    templateBytes = input.Bytes(input.Length16());
  }
  const std::string_view text = input.Rest();

  WriteBytes(s.Folder.File("text.txt"), text);
  const std::string templatePath = s.Folder.File("template.htm");
  std::remove(templatePath.c_str());
  if (templateMode && haveTemplate) WriteBytes(templatePath, templateBytes);
  C.TemplateFileName = FromUtf8(templatePath);

  std::u16string decoded = DecodeText(text);
  ControlsToSpaces(decoded);
  TLineList list;
  list.SetText(decoded);
  const bool hasLines = list.Count() > 0;

  const bool upper = C.UpperCaseTags;
  const std::string about =
      "options " + std::to_string(options) + "/" + std::to_string(more) + ", text \"" + ShownBytes(text) + "\"";
  C.ConversionMacro.clear();
  const std::optional<std::string> frame = ConvertFile(s);
  FUZZ_CHECK(frame.has_value() == hasLines, about + (hasLines ? ": no page" : ": a page without lines"));
  FUZZ_CHECK(Convert(s, text) == frame, about + ": the page in memory differs from the page file");
  // The plain form: the text read whole and rendered in one piece.
  Chunking() = TChunking{.Whole = true};
  const std::optional<std::string> whole = Convert(s, text);
  Chunking() = TChunking();
  FUZZ_CHECK(whole == frame, about + ": the page read in chunks differs from the page of the whole text");
  // The same conversion with a chunk at nearly every line, on the calling
  // thread or on two.
  const size_t chunkBytes = size_t{1} + (more >> 3);
  Chunking() = TChunking{0, chunkBytes, 1 + static_cast<unsigned>(chunkBytes % 2)};
  const std::optional<std::string> chunked = Convert(s, text);
  Chunking() = TChunking();
  FUZZ_CHECK(chunked == frame, about + ": chunked page\n" + Shown(Utf16Le(chunked.value_or(""))) + "\ninstead of\n" +
                                   Shown(Utf16Le(frame.value_or(""))));
  const std::optional<std::string> frame8 = ConvertToUtf8(s, text), chunked8 = ConvertToUtf8(s, text, chunkBytes);
  FUZZ_CHECK(chunked8 == frame8, about + ": chunked UTF-8 page\n" + ShownBytes(chunked8.value_or("")) +
                                     "\ninstead of\n" + ShownBytes(frame8.value_or("")));
  FUZZ_CHECK(frame8.has_value() == frame.has_value(), about + ": a page in only one encoding");
  if (!frame) {
    if (templateMode) {
      C.ConversionMacro = placeholder;
      FUZZ_CHECK(!Convert(s, text).has_value(), about + ": a template page without lines");
    }
    return 0;
  }
  FUZZ_CHECK(
      frame->starts_with("\xFF\xFE") && frame->size() % 2 == 0,
      about + ": page starts \"" + ShownBytes(frame->substr(0, 8)) + "\", " + std::to_string(frame->size()) + " bytes");
  const std::u16string frameText = Utf16Le(*frame).substr(1);
  CheckUtf8Page(frame8, frameText, about);
  const auto lines = CrLfLines(frameText);
  FUZZ_CHECK(lines.has_value(), about + ": page not in CR LF lines:\n" + Shown(frameText));
  FUZZ_CHECK(frameText.starts_with(Tag(u"<HTML>\r\n", upper)) && frameText.ends_with(Tag(u"</HTML>\r\n", upper)),
             about + ": page\n" + Shown(frameText));
  // <HTML>, <HEAD>, meta tags, title, </HEAD>, <BODY>; then the body; then
  // </FONT> without the default font, the credit, </BODY> and </HTML>.
  const size_t tail = C.DefaultFont ? 3 : 4;
  FUZZ_CHECK(lines->size() >= 6 + tail && (*lines)[5].starts_with(Tag(u"  <BODY", upper)) &&
                 (*lines)[lines->size() - 2] == Tag(u"  </BODY>", upper) &&
                 (C.DefaultFont || (*lines)[lines->size() - 4] == Tag(u"    </FONT>", upper)),
             about + ": page\n" + Shown(frameText));
  if (!templateMode) return 0;

  const std::u16string body = Joined(*lines, 6, lines->size() - tail);
  C.ConversionMacro = placeholder;
  const std::optional<std::string> page = Convert(s, text);
  const std::string aboutTemplate = about + ", placeholder \"" + Shown(placeholder) + "\", template " +
                                    (haveTemplate ? InQuotes(ShownBytes(templateBytes)) : "missing");
  FUZZ_CHECK(page.has_value(), aboutTemplate + ": no page");
  FUZZ_CHECK(page->starts_with("\xFF\xFE") && page->size() % 2 == 0, aboutTemplate + ": page starts \"" +
                                                                         ShownBytes(page->substr(0, 8)) + "\", " +
                                                                         std::to_string(page->size()) + " bytes");
  const std::u16string pageText = Utf16Le(*page).substr(1);
  FUZZ_CHECK(CrLfLines(pageText).has_value(), aboutTemplate + ": page not in CR LF lines:\n" + Shown(pageText));
  // The template as the converter loads it: decoded and split into lines.
  const std::u16string templateText = haveTemplate ? NormalizeText(DecodeText(templateBytes)) : u"";
  std::u16string expected = NormalizeText(haveTemplate ? Filled(templateText, placeholder, body) : body);
  if (!C.DefaultFont) expected += Tag(u"    </FONT>\r\n", upper);
  FUZZ_CHECK(pageText == expected, aboutTemplate + ": page\n" + Shown(pageText) + "\ninstead of\n" + Shown(expected));
  CheckUtf8Page(ConvertToUtf8(s, text), pageText, aboutTemplate);
  return 0;
}
