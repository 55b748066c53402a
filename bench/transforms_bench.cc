// Micro-benchmarks of the conversion's hot paths, each on a few kinds of
// seeded text, so that a regression shows which transform it is in.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>

#include "common/FileBytes.h"
#include "common/LineList.h"
#include "common/TextEncoding.h"
#include "common/VantrilStrings.h"
#include "engine/Quorvel.h"
#include "engine/Transforms.h"

namespace {

// 4 << 20 is 4,194,304 UTF-16 units, so about 8 MiB per input. The generators stop only once they
// pass this, so each text runs a little longer.
constexpr size_t kTextSize = 4 << 20;  // code units per input

// The words mix plain ASCII with accented and CJK text and with the quote, ampersand and
// angle-bracket characters, so that both the encoders and the escapers meet their slower cases.
const char16_t* const kWords[] = {u"the",  u"of",      u"and",  u"to",     u"in",    u"is",  u"that", u"for",
                                  u"with", u"between", u"café", u"日本語", u"\"q\"", u"a&b", u"x<y",  u"world"};
const char16_t* const kAddresses[] = {u"http://example.org/p.html", u"https://www.example.com/a?b=c",
                                      u"ftp://ftp.example.net/pub", u"mailto:user@example.org",
                                      u"file:///home/user/doc.txt"};

// Prose lines: words, runs of spaces now and then, an address every few lines.
std::u16string Prose(size_t size, unsigned seed, bool oneLine = false) {
  // A fixed seed per text gives the same text on every run and on every machine, because mt19937's
  // sequence is fixed by the standard.
  std::mt19937 rng(seed);
  std::u16string text;
  text.reserve(size + 256);
  size_t lineLength = 0;
  while (text.size() < size) {
    // Each word is an address on 2 rolls in 100, and is followed by three spaces when the roll is
    // a multiple of 17: 0, 17, 34, 51, 68 and 85, so 6 in 100.
    const unsigned roll = rng() % 100;
    if (roll < 2)
      text += kAddresses[rng() % std::size(kAddresses)];
    else
      text += kWords[rng() % std::size(kWords)];
    text += (roll % 17 == 0) ? u"   " : u" ";
    // Eight is counted per word whatever its length, so a line breaks after its ninth word (9 × 8
    // = 72 > 70). One break in eight is a blank line.
    lineLength += 8;
    if (!oneLine && lineLength > 70) {
      text += (rng() % 8 == 0) ? u"\r\n\r\n" : u"\r\n";
      lineLength = 0;
    }
  }
  return text;
}

// Long runs of the characters that escaping widens most.
std::u16string Escapes(size_t size, unsigned seed) {
  std::mt19937 rng(seed);
  std::u16string text;
  text.reserve(size + 8192);
  while (text.size() < size) {
    // Each run is 1000 to 4999 copies of one of the four characters, then a short ordinary line.
    text.append(1000 + rng() % 4000, u"<&\">"[rng() % 4]);
    text += u" words between runs\r\n";
  }
  return text;
}

// Nine lines in ten hold one word and the rest are empty. They end in a bare LF, where Prose ends
// its lines in CRLF.
std::u16string ShortLines(size_t size, unsigned seed) {
  std::mt19937 rng(seed);
  std::u16string text;
  text.reserve(size + 64);
  while (text.size() < size) {
    if (rng() % 10) text += kWords[rng() % std::size(kWords)];
    text += u"\n";
  }
  return text;
}

// A function-local static builds each text once, on first use. The generating time therefore falls
// outside every timed loop, and captures that share a text share one copy.
const std::u16string& ProseText() {
  static const std::u16string text = Prose(kTextSize, 1);
  return text;
}
const std::u16string& OneLineText() {
  static const std::u16string text = Prose(kTextSize, 2, true);
  return text;
}
const std::u16string& EscapesText() {
  static const std::u16string text = Escapes(kTextSize, 3);
  return text;
}
const std::u16string& ShortLinesText() {
  static const std::u16string text = ShortLines(kTextSize, 4);
  return text;
}

void Processed(benchmark::State& state, size_t units) {
  // Throughput is the input's UTF-16 bytes: 4,194,304 units count as 8,388,608 bytes per
  // iteration.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * units * sizeof(char16_t)));
}

void BM_HtmlEncode(benchmark::State& state, const std::u16string& (*input)()) {
  const std::u16string& text = input();
  // DoNotOptimize on the result keeps the compiler from dropping a call whose output is otherwise
  // unused.
  for (auto _ : state) benchmark::DoNotOptimize(HtmlEncode(text));
  Processed(state, text.size());
}
BENCHMARK_CAPTURE(BM_HtmlEncode, prose, ProseText);
BENCHMARK_CAPTURE(BM_HtmlEncode, escapes, EscapesText);

void BM_SpacesToNbsp(benchmark::State& state, const std::u16string& (*input)()) {
  const std::u16string& text = input();
  for (auto _ : state) benchmark::DoNotOptimize(SpacesToNbsp(text));
  Processed(state, text.size());
}
BENCHMARK_CAPTURE(BM_SpacesToNbsp, prose, ProseText);
BENCHMARK_CAPTURE(BM_SpacesToNbsp, escapes, EscapesText);

// LinkUrls line by line, as the converter calls it.
void BM_LinkUrls_Lines(benchmark::State& state, const std::u16string& (*input)()) {
  const std::u16string& text = input();
  const TLinkStyle style;
  std::u16string out;
  for (auto _ : state) {
    // One output string gathers every line of an iteration, as one page would, and is emptied
    // before the next iteration.
    out.clear();
    ForEachLine(text, [&](std::u16string_view line) { AppendLinkUrls(out, line, style); });
    benchmark::DoNotOptimize(out.data());
  }
  Processed(state, text.size());
}
BENCHMARK_CAPTURE(BM_LinkUrls_Lines, prose, ProseText);
BENCHMARK_CAPTURE(BM_LinkUrls_Lines, short_lines, ShortLinesText);

// One long line holding thousands of addresses: linear or not shows here.
void BM_LinkUrls_OneLine(benchmark::State& state) {
  const std::u16string& text = OneLineText();
  // Both of TLinkStyle's flags are set here, unlike the default style of the per-line benchmark.
  const TLinkStyle style{true, true};
  for (auto _ : state) benchmark::DoNotOptimize(LinkUrls(text, style));
  Processed(state, text.size());
}
BENCHMARK(BM_LinkUrls_OneLine);

void BM_SetText(benchmark::State& state, const std::u16string& (*input)()) {
  const std::u16string& text = input();
  TLineList list;
  for (auto _ : state) {
    // One list is reused, so each SetText replaces the previous iteration's lines.
    list.SetText(text);
    benchmark::DoNotOptimize(list.Lines.data());
  }
  Processed(state, text.size());
}
BENCHMARK_CAPTURE(BM_SetText, prose, ProseText);
BENCHMARK_CAPTURE(BM_SetText, short_lines, ShortLinesText);

void BM_DecodeUtf8(benchmark::State& state) {
  const std::string bytes = EncodeUtf8(ProseText());
  for (auto _ : state) benchmark::DoNotOptimize(DecodeText(bytes));
  // This figure counts UTF-8 input bytes, not UTF-16 units, so it is not directly comparable with
  // the Processed figures.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_DecodeUtf8);

// The lines of texts without a mark: UTF-8, UTF-8 with one Latin-1 byte on
// every line, and Windows-1252 throughout.
std::string Utf8Text() { return EncodeUtf8(ProseText()); }
std::string WithStrayBytes() {
  std::string bytes;
  for (char c : EncodeUtf8(ProseText())) {
    // 0xE9 comes just before each LF, after the CR. It opens a three-byte sequence that the LF
    // cannot continue, so every line holds exactly one invalid byte.
    if (c == '\n') bytes.push_back('\xE9');
    bytes.push_back(c);
  }
  return bytes;
}
std::string Cp1252Text() {
  std::string bytes = EncodeUtf8(ProseText());
  // Swapping every 'e' spreads lone high bytes through the whole text. The multi-byte words keep
  // their UTF-8 form.
  for (char& c : bytes)
    if (c == 'e') c = '\xE9';
  return bytes;
}
void BM_DecodeFileLines(benchmark::State& state, std::string (*input)()) {
  const std::string bytes = input();
  for (auto _ : state) {
    // The reader is built inside the loop, so its setup is timed. Adding up the line lengths
    // forces every line to be produced.
    TTextFileLines lines(bytes);
    size_t units = 0;
    for (std::u16string_view line; lines.Next(line);) units += line.size();
    benchmark::DoNotOptimize(units);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK_CAPTURE(BM_DecodeFileLines, utf8, Utf8Text);
BENCHMARK_CAPTURE(BM_DecodeFileLines, utf8_stray_bytes, WithStrayBytes);
BENCHMARK_CAPTURE(BM_DecodeFileLines, cp1252, Cp1252Text);

// A folder for the files the save and page benchmarks write; removed at exit.
struct TScratchDir {
  std::filesystem::path Path;
  TScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quorvel-bench-XXXXXX").string();
    // mkdtemp rewrites the X's of pattern in place, so pattern then names the new folder. If it
    // fails, Path stays empty and the files land under bare relative names.
    if (mkdtemp(pattern.data())) Path = pattern;
  }
  ~TScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(Path, ec);
  }
};
TScratchDir& Scratch() {
  static TScratchDir dir;
  return dir;
}

void BM_SaveUtf16(benchmark::State& state, const std::u16string& (*input)()) {
  TLineList list;
  list.SetText(input());
  const std::u16string file = FromUtf8((Scratch().Path / "save.html").string());
  // Every iteration writes the same file again, so the time includes the file system's work.
  for (auto _ : state) list.SaveToFile(file, TTextEncoding::Utf16LE);
  Processed(state, input().size());
}
BENCHMARK_CAPTURE(BM_SaveUtf16, prose, ProseText)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SaveUtf16, short_lines, ShortLinesText)->Unit(benchmark::kMillisecond);

// One whole conversion, file to file, with the first-run settings.
void BM_ConvertFile(benchmark::State& state, const std::u16string& (*input)()) {
  // Made once and shared by all four captures. Its folder argument is the scratch path with a
  // trailing slash.
  static TQuorvel converter(FromUtf8(Scratch().Path.string() + "/"));
  const std::string bytes = EncodeUtf8(input());
  const std::u16string text = FromUtf8((Scratch().Path / "text.txt").string());
  const std::u16string page = FromUtf8((Scratch().Path / "text.html").string());
  // The source file is rewritten before each capture's loop, so every capture converts its own
  // text despite the shared names.
  WriteFileReplacing(text, bytes);
  for (auto _ : state) converter.ConvertTextFileToHtmlFile(text, page);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK_CAPTURE(BM_ConvertFile, prose, ProseText)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ConvertFile, one_line, OneLineText)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ConvertFile, escapes, EscapesText)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ConvertFile, short_lines, ShortLinesText)->Unit(benchmark::kMillisecond);

}  // namespace

// Supplies main, which runs every benchmark registered above.
BENCHMARK_MAIN();
