#include "engine/Quorvel.h"

#include <bit>
#include <optional>

#include "common/FileBytes.h"
#include "common/LargeBuffer.h"
#include "common/LineList.h"
#include "common/TextEncoding.h"
#include "common/TextScan.h"
#include "common/VantrilFile.h"
#include "common/VantrilStrings.h"
#include "engine/ChunkedBody.h"
#include "engine/Config.h"
#include "engine/Transforms.h"

std::unique_ptr<TQuorvel> Converter;

TQuorvel::TQuorvel(std::u16string programDir) {
  AppConfig = std::make_unique<TConfig>();
  try {
    AppConfig->Initialize(std::move(programDir));
  } catch (...) {
    AppConfig.reset();
    throw;
  }
}

TQuorvel::~TQuorvel() { AppConfig.reset(); }

namespace {

// Collects the lines of a page, each followed by CR LF. With a file, the
// collected text goes out to it in pieces as it grows, in the page's
// encoding (UTF-16 LE or UTF-8), so a page of any size needs only a small
// buffer.
class TPage {
 public:
  explicit TPage(std::u16string& text, TByteSink* file = nullptr, TTextEncoding encoding = TTextEncoding::Utf16LE)
      : Text_(text), File_(file), Utf8_(encoding == TTextEncoding::Utf8) {
    if (File_) Text_.reserve(kPiece + kPiece / 4);
  }
  // Adds a line made of the parts, one after the other. To a file, a large
  // part (a long title) goes out as it is, without a copy.
  template <typename... Parts>
  void Line(const Parts&... parts) {
    if (File_) {
      (Append(std::u16string_view(parts)), ...);
      EndLine();
      return;
    }
    ReserveLarge(Text_, (std::u16string_view(parts).size() + ... + 2));
    (Text_.append(std::u16string_view(parts)), ...);
    EndLine();
  }
  // Text added as it is. To a file, a large text goes out as it is, after
  // what was collected before it.
  void Append(std::u16string_view text) {
    if (File_ && text.size() >= kPiece) {
      Flush();
      Write(text);
      return;
    }
    Text_.append(text);
    if (File_ && Text_.size() >= kPiece) Flush();
  }
  // The open line, for appending to it directly; EndLine ends it.
  std::u16string& Text() { return Text_; }
  bool ToFile() const { return File_ != nullptr; }
  void EndLine() {
    Text_.append(u"\r\n");
    if (File_ && Text_.size() >= kPiece) Flush();
  }
  void Flush() {
    if (!File_) return;
    Write(Text_);
    Text_.clear();
  }
  // Writes what is left: the page is complete.
  void Finish() {
    Flush();
    if (File_ && Utf8_) WriteBytes(Utf8Encoder_.End(Room(0)));
  }

 private:
  void Write(std::u16string_view text) {
    if (Utf8_) {
      // A piece at a time, so the buffer is never larger than one piece
      // needs, however large the text; a pair the cut parts stays one
      // character.
      for (size_t at = 0; at < text.size(); at += kPiece) {
        const std::u16string_view piece = text.substr(at, kPiece);
        WriteBytes(Utf8Encoder_.Encode(piece, Room(piece.size())));
      }
    } else if constexpr (std::endian::native == std::endian::little) {
      // The code units are already the file's bytes.
      File_->Write(std::string_view(reinterpret_cast<const char*>(text.data()), text.size() * 2));
    } else {
      Bytes_.clear();
      AppendUtf16LE(Bytes_, text);
      File_->Write(Bytes_);
    }
  }

  // The buffer, with room for the UTF-8 form of units code units; it grows
  // only as far as the pieces of the page need, which is little for a small
  // page.
  char* Room(size_t units) {
    if (Bytes_.size() < TUtf8PieceEncoder::Room(units)) Bytes_.resize(TUtf8PieceEncoder::Room(units));
    return Bytes_.data();
  }
  // Writes the buffer's bytes up to end.
  void WriteBytes(const char* end) {
    File_->Write(std::string_view(Bytes_.data(), static_cast<size_t>(end - Bytes_.data())));
  }

  static constexpr size_t kPiece = 1 << 16;
  std::u16string& Text_;
  TByteSink* File_;
  bool Utf8_;
  TUtf8PieceEncoder Utf8Encoder_;
  std::string Bytes_;  // the bytes of a piece, when the code units are not
};

// A page written to its file in UTF-16 LE or UTF-8 after the encoding's
// byte-order mark. The file takes the place of an existing one only when the
// replacement Finish hands over is committed; a link at the page's name gives
// way to the page, so a page is never written to wherever a link leads.
class TPageFile {
 public:
  TPageFile(const TPageTarget& target, TTextEncoding encoding)
      : File_(target.Sink     ? nullptr
              : target.Folder ? std::make_unique<TFileReplacement>(target.Folder, target.Name, target.Seen)
                              : std::make_unique<TFileReplacement>(target.FileName, TAtLink::Replace)),
        Page_(Buffer_, target.Sink ? target.Sink : File_.get(), encoding) {}
  TPage& Page() { return Page_; }
  // The whole page written, not yet in place; null for a page to a sink.
  std::unique_ptr<TFileReplacement> Finish() {
    Page_.Finish();
    return std::move(File_);
  }

 private:
  std::unique_ptr<TFileReplacement> File_;
  // U+FEFF, which either encoding writes as its mark.
  std::u16string Buffer_ = std::u16string(1, u'\uFEFF');
  TPage Page_;
};

// The text lines of the page with one line of lookahead; each line comes
// with its tabs made spaces and escaped, unless preformatted.
class TBodyLines {
 public:
  TBodyLines(std::string_view bytes, bool preformat) : Reader_(bytes, !preformat), Preformat_(preformat) { Advance(); }
  // The lines of one chunk of a text decoded line by line (see ChunkStarts);
  // followed when a line that is not blank comes after the chunk.
  TBodyLines(std::string_view chunk, bool preformat, bool followed)
      : Reader_(chunk, TTextFileLines::TPart{}, !preformat), Preformat_(preformat), Followed_(followed) {
    Advance();
  }
  bool Preformat() const { return Preformat_; }
  bool More() const { return HasNext_; }
  // True when a line comes after the one taken last, here or after the chunk.
  bool Followed() const { return HasNext_ || Followed_; }
  // True when the next line is here and blank.
  bool NextIsBlank() const { return HasNext_ && IsBlankLine(Next_); }
  // The bytes of the lines not taken yet, from the next one on; empty when
  // the text is not decoded line by line.
  std::string_view RestBytes() const {
    return HasNext_ && Reader_.ByLine() ? Reader_.Text().substr(NextStart_) : std::string_view();
  }
  // Drops the lines not taken yet, once they are rendered by other means.
  void Skip() { HasNext_ = false; }
  std::u16string_view Take() {
    if (Preformat_) {
      Current_.assign(Next_);
    } else {
      Current_.clear();
      AppendHtmlEncoded(Current_, Next_);
    }
    Advance();
    return Current_;
  }
  // Take, with the line moved into line instead of copied.
  void TakeInto(std::u16string& line) {
    Take();
    line.swap(Current_);
  }
  // Takes the next line without escaping, for lines that go out unchanged.
  std::u16string_view TakeRaw() {
    const std::u16string_view line = Next_;
    Advance();
    return line;
  }

 private:
  void Advance() {
    NextStart_ = Reader_.Offset();
    HasNext_ = Reader_.Next(Next_);
  }

  TTextFileLines Reader_;
  bool Preformat_;
  bool Followed_ = false;
  bool HasNext_ = false;
  size_t NextStart_ = 0;
  std::u16string_view Next_;
  std::u16string Current_;
};

// The first line of the text, taken before the others: AsRead as every body
// line comes (escaped unless preformatted), FirstLine the same with runs of
// spaces kept as "&nbsp;", as the title and the heading show it. The line
// can be the whole text: it is copied only when it has spaces to keep.
class TFirstLine {
 public:
  explicit TFirstLine(TBodyLines& lines) {
    lines.TakeInto(AsRead_);
    if (HoldsSpacesToKeep(AsRead_)) Spaced_ = SpacesToNbsp(AsRead_);
  }
  std::u16string_view AsRead() const { return AsRead_; }
  std::u16string_view FirstLine() const { return Spaced_ ? std::u16string_view(*Spaced_) : AsRead(); }

 private:
  std::u16string AsRead_;
  std::optional<std::u16string> Spaced_;
};

// The tags and fixed pieces of a page as the settings shape them, worked out
// once for a conversion.
struct TPageStyle {
  explicit TPageStyle(const TConfig& config);
  // tag in the letter case of the settings.
  std::u16string Tag(std::u16string_view tag) const { return CaseTag(tag, Links.UpperCaseTags); }

  TLinkStyle Links;
  // Format 0 ends every line with a line break. Any other value breaks lines
  // within paragraphs that blank lines part; 1 also opens the first paragraph
  // (after the heading, or with the first line) and closes the last.
  bool LineBreaks = false;
  bool Paragraphs = false;
  std::u16string LineEnd;         // "<BR>" with line breaks, "<P>" otherwise; nothing when preformatted
  std::u16string HeadingEnd;      // after the heading on its line: "<P>" with Format 1, unless preformatted
  std::u16string ParagraphBreak;  // "</P><P>", ending the line before a blank line
  std::u16string LineBreak;       // "<BR>", ending a line within a paragraph
  std::u16string TitleTag;        // the title size, "H4" or the like
  std::u16string FontStart;       // the line that opens the chosen font; empty with the default font
  std::u16string FontEnd;         // the line that closes it; empty with the default font
};

TPageStyle::TPageStyle(const TConfig& config)
    : Links{config.UpperCaseTags, config.LinksInNewWindow},
      LineBreaks(config.Formatting == 0),
      Paragraphs(config.Formatting == 1) {
  if (!config.Preformat) LineEnd = Tag(LineBreaks ? u"<BR>" : u"<P>");
  if (Paragraphs && !config.Preformat) HeadingEnd = LineEnd;
  ParagraphBreak = Tag(u"</P><P>");
  LineBreak = Tag(u"<BR>");
  TitleTag = Tag(config.TitleSize);
  if (!config.DefaultFont) {
    FontStart = Tag(u"    <FONT FACE=\"") + config.Font->Name + Tag(u"\" SIZE=") + IntToStr(config.Font->Size) + u">";
    FontEnd = Tag(u"    </FONT>");
  }
}

// True when every line of text ends in CR LF and it holds no lone CR or LF
// and no NUL: splitting it into lines and joining them again gives it back.
bool IsSplitText(std::u16string_view text) {
  for (size_t i = FindFirstOf<u'\r', u'\n', u'\0'>(text); i < text.size();
       i = FindFirstOf<u'\r', u'\n', u'\0'>(text, i + 2)) {
    if (text[i] != u'\r' || i + 1 == text.size() || text[i + 1] != u'\n') return false;
  }
  return text.empty() || text.ends_with(u"\r\n");
}

// Appends LinkUrls(SpacesToNbsp(line)).
void AppendNbspLinked(std::u16string& out, std::u16string_view line, const TLinkStyle& style, std::u16string& scratch) {
  if (HoldsSpacesToKeep(line)) {
    scratch.clear();
    AppendSpacesToNbsp(scratch, line);
    line = scratch;
  }
  AppendLinkUrls(out, line, style);
}

// Titles from this many units on are linked into the page in pieces.
constexpr size_t kLongLine = size_t{1} << 16;

// Appends the heading that shows the title. It is written straight into the
// page: it can hold the whole text when the text is one long line.
void AppendHeading(const TPageStyle& style, std::u16string_view title, TPage& page) {
  std::u16string& out = page.Text();
  out.append(u"  <").append(style.TitleTag).append(u">");
  if (page.ToFile() && title.size() >= kLongLine) {
    // A long title goes to the file in linked pieces instead of whole.
    LinkUrlsInPieces(title, style.Links, kLongLine, [&page](std::u16string_view piece) { page.Append(piece); });
  } else {
    AppendLinkUrls(out, title, style.Links);
  }
  page.Text().append(u"</").append(style.TitleTag).append(u">").append(style.HeadingEnd);
  page.EndLine();
}

// Appends a text line with its runs of spaces kept and its addresses linked,
// and its end. With line breaks that is LineEnd; otherwise a blank line next
// ends the paragraph and follows as it is, and any other line next is broken
// to.
void AppendTextLine(const TPageStyle& style, std::u16string_view line, TBodyLines& lines, TPage& page,
                    std::u16string& scratch) {
  std::u16string& out = page.Text();
  AppendNbspLinked(out, line, style.Links, scratch);
  if (style.LineBreaks) {
    out.append(style.LineEnd);
    page.EndLine();
  } else if (lines.NextIsBlank()) {
    out.append(style.ParagraphBreak);
    page.EndLine();
    page.Line(lines.Take());
  } else {
    if (lines.Followed()) out.append(style.LineBreak);
    page.EndLine();
  }
}

// Calls renderLines(lines, page) for the lines not taken yet. Those of a
// large text decoded line by line go in chunks to several threads, each
// chunk's lines into a piece of their own, and the pieces into the page in
// order: the chunks start at lines that are not blank, so that what ends a
// chunk's last line is what it would be with the whole text.
template <typename RenderLines>
void AppendLines(TBodyLines& lines, TPage& page, const RenderLines& renderLines) {
  const std::string_view rest = lines.RestBytes();
  const TChunking chunking = Chunking();
  const unsigned workers = ChunkWorkers(chunking, rest.size());
  const std::vector<size_t> starts = workers > 1 ? ChunkStarts(rest, chunking.ChunkBytes) : std::vector<size_t>();
  if (starts.empty()) {
    renderLines(lines, page);
    return;
  }
  const bool preformat = lines.Preformat();
  RenderChunks(
      rest, starts, workers,
      [&renderLines, preformat](std::string_view chunk, bool last, std::u16string& out) {
        TBodyLines chunkLines(chunk, preformat, !last);
        TPage piece(out);
        renderLines(chunkLines, piece);
      },
      [&page](std::u16string_view piece) { page.Append(piece); });
  lines.Skip();
}

// Appends the text's lines as the page shows them, without frame, font or
// template; lines holds the lines after the first.
void AppendBody(const TConfig& config, const TPageStyle& style, const TFirstLine& first, TBodyLines& lines,
                TPage& page) {
  if (config.Preformat) {
    page.Line(style.Tag(u"    <PRE>"));
    if (config.FirstLineTitle)
      AppendHeading(style, first.FirstLine(), page);
    else
      page.Line(style.LineBreaks ? first.FirstLine() : first.AsRead());
    AppendLines(lines, page, [](TBodyLines& rest, TPage& out) {
      while (rest.More()) out.Line(rest.TakeRaw());
    });
    page.Line(style.Tag(u"    </PRE>"));
    return;
  }

  std::u16string scratch;
  if (config.FirstLineTitle) {
    AppendHeading(style, first.FirstLine(), page);
    if (style.Paragraphs && lines.NextIsBlank())
      page.Line(lines.Take());  // the blank line after the heading stays as it is
  } else if (style.Paragraphs) {
    // The first line opens the first paragraph and ends like any other line.
    AppendTextLine(style, std::u16string(style.LineEnd).append(first.FirstLine()), lines, page, scratch);
  } else if (style.LineBreaks) {
    page.Line(first.FirstLine(), style.LineEnd);
  } else {
    page.Line(first.AsRead());
  }
  AppendLines(lines, page, [&style](TBodyLines& rest, TPage& out) {
    std::u16string scratch;
    while (rest.More()) AppendTextLine(style, rest.Take(), rest, out, scratch);
  });
  if (style.Paragraphs) page.Line(style.Tag(u"</P>"));
}

// Writes the page in a frame of its own: the head with the meta tags and the
// title, the body in the chosen colors and font, and the credit line.
std::unique_ptr<TFileReplacement> WriteFramePage(const TPageTarget& target, const TConfig& config,
                                                 const TPageStyle& style, const TFirstLine& first, TBodyLines& lines) {
  TPageFile file(target, config.PageEncoding);
  TPage& page = file.Page();
  page.Line(style.Tag(u"<HTML>"));
  page.Line(style.Tag(u"  <HEAD>"));
  page.Line(u"    ", config.MetaTags);
  page.Line(style.Tag(u"    <TITLE>"), first.FirstLine(), style.Tag(u"</TITLE>"));
  page.Line(style.Tag(u"  </HEAD>"));
  if (config.UseColors) {
    page.Line(style.Tag(u"  <BODY BGCOLOR=\""), config.BackgroundColor, style.Tag(u"\" TEXT=\""), config.TextColor,
              style.Tag(u"\" LINK=\""), config.LinkColor, style.Tag(u"\" VLINK=\""), config.VisitedColor,
              style.Tag(u"\" ALINK=\""), config.ActiveColor, u"\">");
  } else {
    page.Line(style.Tag(u"  <BODY>"));
  }
  if (!style.FontStart.empty()) page.Line(style.FontStart);
  AppendBody(config, style, first, lines, page);
  if (!style.FontEnd.empty()) page.Line(style.FontEnd);
  if (config.QuorvelHyperlink)
    page.Line(style.LineEnd, style.Tag(u"<A HREF"), u"=\"", ProductHomePage, u"\">Built by Quorvel",
              style.Tag(u"</A>"));
  else
    page.Line(u"<!--Built by Quorvel - ", ProductHomePage, u" -->");
  page.Line(style.Tag(u"  </BODY>"));
  page.Line(style.Tag(u"</HTML>"));
  return file.Finish();
}

// Walks text from left to right and calls sink with each stretch between
// placeholders and with body in each placeholder's place. The body is not
// searched for placeholders.
template <typename Sink>
void FillPlaceholders(std::u16string_view text, std::u16string_view placeholder, std::u16string_view body, Sink sink) {
  size_t from = 0;
  for (size_t at; (at = text.find(placeholder, from)) != std::u16string_view::npos; from = at + placeholder.size()) {
    sink(text.substr(from, at - from));
    sink(body);
  }
  sink(text.substr(from));
}

// Writes the template's text with body at every placeholder, split into
// lines anew; without the template file, the body alone.
std::unique_ptr<TFileReplacement> WriteTemplatePage(const TPageTarget& target, const TConfig& config,
                                                    const TPageStyle& style, std::u16string body) {
  const bool haveTemplate = FileExists(config.TemplateFileName);
  std::u16string templateText;
  if (haveTemplate) LoadTextFile(config.TemplateFileName, templateText);
  TPageFile file(target, config.PageEncoding);
  TPage& page = file.Page();
  const std::u16string_view placeholder = config.ConversionMacro;
  if (!haveTemplate) {
    page.Append(body);
  } else if (IsSplitText(body) && FindFirstOf<u'\r', u'\n', u'\0'>(placeholder) == placeholder.size()) {
    // The template's text (loaded as lines) and the body both end every line
    // in CR LF and hold no NUL, and a placeholder without breaks cannot part
    // a CR from its LF, so the joined text splits into the same lines again:
    // the pieces go out as they are, however often the placeholder comes.
    FillPlaceholders(templateText, placeholder, body, [&page](std::u16string_view piece) { page.Append(piece); });
  } else {
    std::u16string filled;
    FillPlaceholders(templateText, placeholder, body, [&filled](std::u16string_view piece) { filled.append(piece); });
    body = std::u16string();
    AppendNormalizedText(page.Text(), filled);
  }
  if (!style.FontEnd.empty()) page.Line(style.FontEnd);
  return file.Finish();
}

}  // namespace

std::unique_ptr<TFileReplacement> TQuorvel::WritePage(std::string bytes, const TPageTarget& target,
                                                      bool passOverNonText, TPageOutcome* outcome) const {
  const TConfig& config = *AppConfig;
  const auto tell = [outcome](TPageOutcome what) {
    if (outcome) *outcome = what;
  };
  if (passOverNonText && HoldsNoText(bytes)) {
    tell(TPageOutcome::NoText);
    return nullptr;
  }
  // The lines are decoded one by one from the text's bytes, controls made spaces.
  TBodyLines lines(bytes, config.Preformat);
  if (!lines.More()) {
    tell(TPageOutcome::NoLines);
    return nullptr;
  }
  tell(TPageOutcome::Written);
  const TFirstLine first(lines);
  const TPageStyle style(config);

  if (config.ConversionMacro.empty()) return WriteFramePage(target, config, style, first, lines);
  // The body is built whole before the template is read, and the text is let
  // go once every line of it is in the body.
  std::u16string body;
  TPage bodyPage(body);
  if (!style.FontStart.empty()) bodyPage.Line(style.FontStart);
  AppendBody(config, style, first, lines, bodyPage);
  bytes = std::string();
  return WriteTemplatePage(target, config, style, std::move(body));
}

std::unique_ptr<TFileReplacement> TQuorvel::WriteHtmlPage(const std::u16string& sTextFilename,
                                                          const std::u16string& sHtmlFilename, bool passOverNonText,
                                                          TPageOutcome* outcome) const {
  return WritePage(ReadFileBytes(sTextFilename), TPageTarget{sHtmlFilename, nullptr}, passOverNonText, outcome);
}

std::unique_ptr<TFileReplacement> TQuorvel::WriteHtmlPage(TReadFile& text, const TPageTarget& target,
                                                          bool passOverNonText, TPageOutcome* outcome) const {
  return WritePage(text.ReadAll(), target, passOverNonText, outcome);
}

TPageOutcome TQuorvel::ConvertTextFileToHtmlFile(const std::u16string& sTextFilename,
                                                 const std::u16string& sHtmlFilename, bool passOverNonText) {
  TPageOutcome outcome = TPageOutcome::Written;
  if (const std::unique_ptr<TFileReplacement> page =
          WriteHtmlPage(sTextFilename, sHtmlFilename, passOverNonText, &outcome))
    page->Commit();
  return outcome;
}

TPageOutcome TQuorvel::ConvertTextToHtmlFile(std::string bytes, const std::u16string& sHtmlFilename) {
  TPageOutcome outcome = TPageOutcome::Written;
  if (const std::unique_ptr<TFileReplacement> page =
          WritePage(std::move(bytes), TPageTarget{sHtmlFilename, nullptr}, false, &outcome))
    page->Commit();
  return outcome;
}

TPageOutcome TQuorvel::ConvertTextToSink(std::string bytes, TByteSink& sink) const {
  TPageOutcome outcome = TPageOutcome::Written;
  WritePage(std::move(bytes), TPageTarget{{}, &sink}, false, &outcome);
  return outcome;
}
