#include "engine/Quorvel.h"

#include <algorithm>
#include <bit>
#include <optional>

#include "common/FileBytes.h"
#include "common/LargeBuffer.h"
#include "common/LineList.h"
#include "common/OrderedWork.h"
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
  // The bytes written to the file so far: all the page holds after Flush.
  uint64_t Written() const { return Written_; }
  // True when a part already written can be written again (see Repeat).
  bool CanRepeat() const { return File_ && File_->CanRepeat(); }
  // Writes again the file's bytes from offset from to offset to.
  void Repeat(uint64_t from, uint64_t to) {
    Flush();
    File_->Repeat(from, to - from);
    Written_ += to - from;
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
      Out(std::string_view(reinterpret_cast<const char*>(text.data()), text.size() * 2));
    } else {
      Bytes_.clear();
      AppendUtf16LE(Bytes_, text);
      Out(Bytes_);
    }
  }
  void Out(std::string_view bytes) {
    File_->Write(bytes);
    Written_ += bytes.size();
  }

  // The buffer, with room for the UTF-8 form of units code units; it grows
  // only as far as the pieces of the page need, which is little for a small
  // page.
  char* Room(size_t units) {
    if (Bytes_.size() < TUtf8PieceEncoder::Room(units)) Bytes_.resize(TUtf8PieceEncoder::Room(units));
    return Bytes_.data();
  }
  // Writes the buffer's bytes up to end.
  void WriteBytes(const char* end) { Out(std::string_view(Bytes_.data(), static_cast<size_t>(end - Bytes_.data()))); }

  static constexpr size_t kPiece = 1 << 16;
  std::u16string& Text_;
  TByteSink* File_;
  bool Utf8_;
  TUtf8PieceEncoder Utf8Encoder_;
  std::string Bytes_;  // the bytes of a piece, when the code units are not
  uint64_t Written_ = 0;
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

// The chunks of a text after the one at hand, read as the page is written.
struct TRestOfText {
  TChunkReader& Reader;
  unsigned Workers;  // 1: on the calling thread, into the page itself
};

// The text lines of the page with one line of lookahead; each line comes
// with its tabs made spaces and escaped, unless preformatted.
class TBodyLines {
 public:
  // The lines of a whole text.
  TBodyLines(std::string_view bytes, bool preformat)
      : Reader_(bytes, !preformat), Preformat_(preformat), ByBytes_(!preformat && Reader_.ByLine()) {
    Advance();
  }
  // The lines of a chunk, the chunks after it read from rest when given. A
  // chunk that begins the text may begin with a byte-order mark.
  TBodyLines(const TChunk& chunk, bool preformat, TRestOfText* rest = nullptr, bool beginsText = false)
      : Reader_(beginsText ? TTextFileLines(chunk.Bytes(), !preformat)
                           : TTextFileLines(chunk.Bytes(), TTextFileLines::TPart{}, !preformat, chunk.StartColumn)),
        Preformat_(preformat),
        ByBytes_(!preformat && Reader_.ByLine()),
        Followed_(!chunk.Last),
        Continues_(chunk.EndsInLine),
        Rest_(rest) {
    Advance();
  }
  bool Preformat() const { return Preformat_; }
  bool More() const { return HasNext_; }
  // True when a line comes after the one taken last, here or after the chunk.
  bool Followed() const { return HasNext_ || Followed_; }
  // True when the line taken last goes on in the next chunk: its end is not
  // here.
  bool LineContinues() const { return !HasNext_ && Continues_; }
  // True when the next line is here and blank.
  bool NextIsBlank() const {
    if (!HasNext_) return false;
    if (!ByBytes_) return IsBlankLine(Next_);
    // Reading makes every control byte and DEL a space, and gives no byte
    // above DEL a unit below it.
    return std::all_of(NextBytes_.begin(), NextBytes_.end(),
                       [](char b) { return static_cast<unsigned char>(b) <= 32 || b == 0x7F; });
  }
  // The chunks after this one; null for a whole text.
  TRestOfText* Rest() const { return Rest_; }
  std::u16string_view Take() {
    if (ByBytes_) Next_ = Reader_.DecodeLine(NextBytes_);
    if (Preformat_) {
      Current_.assign(Next_);
    } else {
      Current_.clear();
      AppendHtmlEncoded(Current_, Next_);
    }
    Advance();
    return Current_;
  }
  // Takes the next line rendered as AppendNbspLinked renders what Take
  // gives, appended to out straight from its bytes; false, with nothing
  // taken, for a line that must be decoded first.
  bool TakeRendered(std::u16string& out, const TLinkStyle& links) {
    if (!ByBytes_ || !AppendRenderedLine(out, NextBytes_, links)) return false;
    Advance();
    return true;
  }
  // The lines from the next on that RenderLines renders in one go, each
  // ended with lineEnd, as the page shows them (valid until the next call);
  // empty, with nothing taken, when the next line must be taken alone. The
  // last line here is always taken alone: its end may be in the next chunk.
  std::u16string_view TakeRenderedLines(const TLinkStyle& links, std::u16string_view lineEnd, bool lookahead,
                                        std::u16string_view paragraphEnd) {
    if (!ByBytes_ || !HasNext_) return {};
    if (AloneLines_ > 0) {
      --AloneLines_;
      return {};
    }
    const std::string_view text = Reader_.Text();
    const size_t from = static_cast<size_t>(NextBytes_.data() - text.data());
    // The thread's own, kept from chunk to chunk.
    thread_local TUnitBuffer rendered;
    const TRenderedLines run = RenderLines(rendered, text, from, kRenderedRun, lineEnd, links, lookahead, paragraphEnd);
    if (run.Stop == from && run.BeforeBlank) return {};  // a paragraph's last line, which ends otherwise
    if (run.Stop == from) {
      // Lines that must go alone often come together (tabs in a table): the
      // next few go alone without a try, more after each try in vain.
      AloneStreak_ = std::min<size_t>(2 * AloneStreak_ + 1, 15);
      AloneLines_ = AloneStreak_;
      return {};
    }
    AloneStreak_ = 0;
    Reader_.ContinueAt(run.Stop);
    Advance();
    return {rendered.Data(), run.Units};
  }
  // Take, with the line moved into line instead of copied.
  void TakeInto(std::u16string& line) {
    Take();
    line.swap(Current_);
  }
  // Takes the next line without escaping, for lines that go out unchanged.
  std::u16string_view TakeRaw() {
    if (ByBytes_) Next_ = Reader_.DecodeLine(NextBytes_);
    const std::u16string_view line = Next_;
    Advance();
    return line;
  }

 private:
  void Advance() { HasNext_ = ByBytes_ ? Reader_.NextBytes(NextBytes_) : Reader_.Next(Next_); }
  // The bytes of lines rendered in one go: enough that a page to a file
  // takes most runs as they are, without a copy.
  static constexpr size_t kRenderedRun = size_t{64} << 10;

  TTextFileLines Reader_;
  bool Preformat_;
  // The lines are kept as their bytes, and decoded only when taken the long
  // way: unformatted lines read line by line.
  bool ByBytes_;
  bool Followed_ = false;
  bool Continues_ = false;
  TRestOfText* Rest_ = nullptr;
  bool HasNext_ = false;
  std::u16string_view Next_;
  std::string_view NextBytes_;
  std::u16string Current_;
  // The lines to take alone before RenderLines is tried again, and how many
  // it was after the last try in vain.
  size_t AloneLines_ = 0, AloneStreak_ = 0;
};

// Texts from this many bytes on have their body read back from the page
// where a template needs it again, not held.
constexpr size_t kHeldBodyText = size_t{1} << 20;

// Titles from this many units on are linked into the page in pieces.
constexpr size_t kLongLine = size_t{1} << 16;

// The first line of the text, taken before the others, in the forms the page
// shows it in: as every body line comes (escaped unless preformatted), with
// its runs of spaces kept as "&nbsp;" as the title shows it, and with its
// addresses linked too as the heading shows it. A line that can be held is
// copied only when it has spaces to keep; a longer one is read again from
// the text in pieces each time it is written, so it is never held whole.
class TFirstLine {
 public:
  enum class TForm { AsRead, Spaced, Linked };

  explicit TFirstLine(TBodyLines& lines) {
    lines.TakeInto(AsRead_);
    if (HoldsSpacesToKeep(AsRead_)) Spaced_ = SpacesToNbsp(AsRead_);
  }
  // The line of length bytes from offset on in text.
  TFirstLine(TByteSource& text, uint64_t offset, size_t length, bool preformat, size_t chunkBytes)
      : Long_(TLong{&text, offset, length, preformat, chunkBytes}) {}

  // Appends the line in form to the page's open line.
  void AppendTo(TPage& page, TForm form, const TLinkStyle& links) const {
    if (Long_) return AppendPieces(*Long_, page, form, links);
    const std::u16string_view line = form == TForm::AsRead ? std::u16string_view(AsRead_) : Spaced();
    if (form != TForm::Linked) {
      page.Append(line);
    } else if (page.ToFile() && line.size() >= kLongLine) {
      LinkUrlsInPieces(line, links, kLongLine, [&page](std::u16string_view piece) { page.Append(piece); });
    } else {
      AppendLinkUrls(page.Text(), line, links);
    }
  }

 private:
  // Where a line too long to hold is read from.
  struct TLong {
    TByteSource* Text;
    uint64_t Offset;
    size_t Length;
    bool Preformat;
    size_t ChunkBytes;
  };

  std::u16string_view Spaced() const { return Spaced_ ? std::u16string_view(*Spaced_) : std::u16string_view(AsRead_); }

  // The line read in chunks that part no address and no run of spaces (see
  // FindChunkEnd), each chunk taken through the same steps as a held line.
  static void AppendPieces(const TLong& from, TPage& page, TForm form, const TLinkStyle& links) {
    TPartSource line(*from.Text, from.Offset, from.Length);
    TChunkReader reader(line, from.ChunkBytes, false, !from.Preformat);
    std::u16string asRead, spaced;
    for (TChunk chunk; reader.Next(chunk);) {
      TTextFileLines lines(chunk.Bytes(), TTextFileLines::TPart{}, !from.Preformat, chunk.StartColumn);
      std::u16string_view piece;
      if (!lines.Next(piece)) continue;
      if (!from.Preformat) {
        asRead.clear();
        AppendHtmlEncoded(asRead, piece);
        piece = asRead;
      }
      if (form != TForm::AsRead && HoldsSpacesToKeep(piece)) {
        spaced.clear();
        AppendSpacesToNbsp(spaced, piece);
        piece = spaced;
      }
      if (form == TForm::Linked) {
        AppendLinkUrls(page.Text(), piece, links);
        page.Flush();
      } else {
        page.Append(piece);
      }
    }
  }

  std::u16string AsRead_;
  std::optional<std::u16string> Spaced_;
  std::optional<TLong> Long_;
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

// Appends the heading that shows the title. It is written straight into the
// page: it can hold the whole text when the text is one long line.
void AppendHeading(const TPageStyle& style, const TFirstLine& first, TPage& page) {
  page.Text().append(u"  <").append(style.TitleTag).append(u">");
  first.AppendTo(page, TFirstLine::TForm::Linked, style.Links);
  page.Text().append(u"</").append(style.TitleTag).append(u">").append(style.HeadingEnd);
  page.EndLine();
}

void AppendLineEnd(const TPageStyle& style, TBodyLines& lines, TPage& page);

// Appends a text line with its runs of spaces kept and its addresses linked,
// and its end. With line breaks that is LineEnd; otherwise a blank line next
// ends the paragraph and follows as it is, and any other line next is broken
// to.
void AppendTextLine(const TPageStyle& style, std::u16string_view line, TBodyLines& lines, TPage& page,
                    std::u16string& scratch) {
  AppendNbspLinked(page.Text(), line, style.Links, scratch);
  AppendLineEnd(style, lines, page);
}

// Ends the line open in the page (see AppendTextLine).
void AppendLineEnd(const TPageStyle& style, TBodyLines& lines, TPage& page) {
  std::u16string& out = page.Text();
  if (lines.LineContinues()) return;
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

// Calls renderLines(lines, page) for the lines not taken yet, then for the
// lines of each chunk after them. With several workers the chunks are
// rendered on as many threads, each into a piece of its own, and the pieces
// go into the page in order; the chunks are cut where a line's end never
// depends on the next chunk (see FindChunkEnd).
template <typename RenderLines>
void AppendLines(TBodyLines& lines, TPage& page, const RenderLines& renderLines) {
  renderLines(lines, page);
  TRestOfText* rest = lines.Rest();
  if (!rest) return;
  const bool preformat = lines.Preformat();
  if (rest->Workers <= 1) {
    for (TChunk chunk; rest->Reader.Next(chunk);) {
      TBodyLines chunkLines(chunk, preformat);
      renderLines(chunkLines, page);
    }
    return;
  }
  struct TSlot {
    TChunk Chunk;
    std::u16string Piece;
  };
  std::vector<TSlot> slots(size_t{2} * rest->Workers);
  RunInOrder(rest->Workers, slots.size(),
             TOrderedSteps{[&](size_t i) { return rest->Reader.Next(slots[i].Chunk); },
                           [&](size_t i) {
                             TSlot& slot = slots[i];
                             slot.Piece.clear();
                             TBodyLines chunkLines(slot.Chunk, preformat);
                             TPage piece(slot.Piece);
                             renderLines(chunkLines, piece);
                           },
                           [&](size_t i) { page.Append(slots[i].Piece); }});
}

// Appends the text's lines as the page shows them, without frame, font or
// template; lines holds the lines after the first.
void AppendBody(const TConfig& config, const TPageStyle& style, const TFirstLine& first, TBodyLines& lines,
                TPage& page) {
  if (config.Preformat) {
    page.Line(style.Tag(u"    <PRE>"));
    if (config.FirstLineTitle) {
      AppendHeading(style, first, page);
    } else {
      first.AppendTo(page, style.LineBreaks ? TFirstLine::TForm::Spaced : TFirstLine::TForm::AsRead, style.Links);
      page.EndLine();
    }
    AppendLines(lines, page, [](TBodyLines& rest, TPage& out) {
      while (rest.More()) {
        const std::u16string_view line = rest.TakeRaw();
        if (rest.LineContinues())
          out.Append(line);
        else
          out.Line(line);
      }
    });
    page.Line(style.Tag(u"    </PRE>"));
    return;
  }

  std::u16string scratch;
  if (config.FirstLineTitle) {
    AppendHeading(style, first, page);
    if (style.Paragraphs && lines.NextIsBlank())
      page.Line(lines.Take());  // the blank line after the heading stays as it is
  } else if (style.Paragraphs) {
    // The first line opens the first paragraph and ends like any other line.
    page.Text().append(style.LineEnd);
    first.AppendTo(page, TFirstLine::TForm::Linked, style.Links);
    AppendLineEnd(style, lines, page);
  } else if (style.LineBreaks) {
    first.AppendTo(page, TFirstLine::TForm::Spaced, style.Links);
    page.Line(style.LineEnd);
  } else {
    first.AppendTo(page, TFirstLine::TForm::AsRead, style.Links);
    page.EndLine();
  }
  AppendLines(lines, page, [&style](TBodyLines& rest, TPage& out) {
    std::u16string scratch;
    while (rest.More()) {
      // Lines with line breaks end alike; between paragraphs, a line ends
      // alike unless the next is blank.
      const std::u16string_view lineEnd = style.LineBreaks ? style.LineEnd : style.LineBreak;
      if (const std::u16string_view run =
              rest.TakeRenderedLines(style.Links, lineEnd, !style.LineBreaks, style.ParagraphBreak);
          !run.empty()) {
        out.Append(run);
        continue;
      }
      if (rest.TakeRendered(out.Text(), style.Links))
        AppendLineEnd(style, rest, out);
      else
        AppendTextLine(style, rest.Take(), rest, out, scratch);
    }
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
  page.Append(style.Tag(u"    <TITLE>"));
  first.AppendTo(page, TFirstLine::TForm::Spaced, style.Links);
  page.Line(style.Tag(u"</TITLE>"));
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
// placeholders, and body() in each placeholder's place.
template <typename Sink, typename Body>
void FillPlaceholdersWith(std::u16string_view text, std::u16string_view placeholder, Sink sink, Body body) {
  size_t from = 0;
  for (size_t at; (at = text.find(placeholder, from)) != std::u16string_view::npos; from = at + placeholder.size()) {
    sink(text.substr(from, at - from));
    body();
  }
  sink(text.substr(from));
}

// The same with the text body in each placeholder's place. The body is not
// searched for placeholders.
template <typename Sink>
void FillPlaceholders(std::u16string_view text, std::u16string_view placeholder, std::u16string_view body, Sink sink) {
  FillPlaceholdersWith(text, placeholder, sink, [&] { sink(body); });
}

// Writes the template's text with the body at every placeholder, split into
// lines anew; without the template file, the body alone. The template is
// read first, so that where the body is needed once it goes straight into
// the page as it is rendered.
std::unique_ptr<TFileReplacement> WriteTemplatePage(const TPageTarget& target, const TConfig& config,
                                                    const TPageStyle& style, const TFirstLine& first, TBodyLines& lines,
                                                    bool largeText) {
  const auto appendBody = [&](TPage& page) {
    if (!style.FontStart.empty()) page.Line(style.FontStart);
    AppendBody(config, style, first, lines, page);
  };
  const bool haveTemplate = FileExists(config.TemplateFileName);
  std::u16string templateText;
  if (haveTemplate) LoadTextFile(config.TemplateFileName, templateText);
  TPageFile file(target, config.PageEncoding);
  TPage& page = file.Page();
  const std::u16string_view placeholder = config.ConversionMacro;
  // Every line of the body ends in CR LF, and none holds a break or a NUL
  // but for the font's line, which the settings make.
  const bool bodySplit = style.FontStart.empty() || IsSplitText(style.FontStart + u"\r\n");
  if (!haveTemplate) {
    appendBody(page);
  } else if (bodySplit && FindFirstOf<u'\r', u'\n', u'\0'>(placeholder) == placeholder.size()) {
    // The template's text (loaded as lines) and the body both end every line
    // in CR LF and hold no NUL, and a placeholder without breaks cannot part
    // a CR from its LF, so the joined text splits into the same lines again:
    // the pieces go out as they are, however often the placeholder comes.
    const size_t at = templateText.find(placeholder);
    const bool once =
        at == std::u16string::npos || templateText.find(placeholder, at + placeholder.size()) == std::u16string::npos;
    // The page's bytes of the body are the same wherever it comes when no
    // surrogate of the template's can pair with one of the body's. A small
    // body is cheaper held than read back.
    const bool repeat =
        largeText && page.CanRepeat() &&
        std::none_of(templateText.begin(), templateText.end(), [](char16_t c) { return c >= 0xD800 && c <= 0xDFFF; });
    if (once || repeat) {
      // The body goes into the page as it is rendered, and is written again
      // from the page at each placeholder after the first.
      std::optional<std::pair<uint64_t, uint64_t>> written;
      FillPlaceholdersWith(
          templateText, placeholder, [&](std::u16string_view piece) { page.Append(piece); },
          [&] {
            if (written) return page.Repeat(written->first, written->second);
            page.Flush();
            const uint64_t start = page.Written();
            appendBody(page);
            page.Flush();
            written.emplace(start, page.Written());
          });
    } else {
      std::u16string body;
      TPage bodyPage(body);
      appendBody(bodyPage);
      FillPlaceholders(templateText, placeholder, body, [&page](std::u16string_view piece) { page.Append(piece); });
    }
  } else {
    std::u16string body;
    TPage bodyPage(body);
    appendBody(bodyPage);
    std::u16string filled;
    FillPlaceholders(templateText, placeholder, body, [&filled](std::u16string_view piece) { filled.append(piece); });
    body = std::u16string();
    AppendNormalizedText(page.Text(), filled);
  }
  if (!style.FontEnd.empty()) page.Line(style.FontEnd);
  return file.Finish();
}

}  // namespace

std::unique_ptr<TFileReplacement> TQuorvel::WritePage(TByteSource& source, const TPageTarget& target,
                                                      bool passOverNonText, TPageOutcome* outcome) const {
  const TConfig& config = *AppConfig;
  const auto tell = [outcome](TPageOutcome what) {
    if (outcome) *outcome = what;
  };
  const TChunking chunking = Chunking();
  // Only paragraphs look at the line after a line, and only unformatted
  // lines have their tabs made spaces.
  const bool lookahead = !config.Preformat && config.Formatting != 0;
  TChunkReader reader(source, chunking.ChunkBytes, lookahead, !config.Preformat);
  const std::string_view start = reader.Start(kNoTextWindow);
  if (passOverNonText && HoldsNoText(start)) {
    tell(TPageOutcome::NoText);
    return nullptr;
  }
  // The lines are decoded one by one from the text's bytes, controls made
  // spaces, a chunk at a time; a UTF-16 text is decoded whole.
  size_t mark = 0;
  const TTextEncoding encoding = EncodingOfMark(start, mark);
  std::string whole;
  TChunk firstChunk;
  TRestOfText rest{reader, ChunkWorkers(chunking, source.SizeHint())};
  std::optional<TBodyLines> lines;
  std::optional<TFirstLine> first;
  if (chunking.Whole || encoding == TTextEncoding::Utf16LE || encoding == TTextEncoding::Utf16BE) {
    whole = reader.ReadWhole();
    lines.emplace(whole, config.Preformat);
  } else if (const std::string_view line = reader.Start(mark + chunking.FirstLineBytes + 1).substr(mark);
             line.size() > chunking.FirstLineBytes && line.find_first_of("\r\n") > chunking.FirstLineBytes) {
    // A first line too long to hold is read again each time it is shown.
    const size_t length = reader.SkipFirstLine(mark);
    first.emplace(source, mark, length, config.Preformat, chunking.ChunkBytes);
    if (!reader.Next(firstChunk)) firstChunk.Last = true;  // no line after it
    lines.emplace(firstChunk, config.Preformat, &rest);
  } else {
    reader.Next(firstChunk, true);
    lines.emplace(firstChunk, config.Preformat, &rest, true);
  }
  if (!first && !lines->More()) {
    tell(TPageOutcome::NoLines);
    return nullptr;
  }
  tell(TPageOutcome::Written);
  if (!first) first.emplace(*lines);
  const TPageStyle style(config);

  if (config.ConversionMacro.empty()) return WriteFramePage(target, config, style, *first, *lines);
  return WriteTemplatePage(target, config, style, *first, *lines, source.SizeHint() >= kHeldBodyText);
}

std::unique_ptr<TFileReplacement> TQuorvel::WriteHtmlPage(const std::u16string& sTextFilename,
                                                          const std::u16string& sHtmlFilename, bool passOverNonText,
                                                          TPageOutcome* outcome) const {
  TFileSource text(sTextFilename);
  return WritePage(text, TPageTarget{sHtmlFilename, nullptr}, passOverNonText, outcome);
}

std::unique_ptr<TFileReplacement> TQuorvel::WriteHtmlPage(TByteSource& text, const TPageTarget& target,
                                                          bool passOverNonText, TPageOutcome* outcome) const {
  return WritePage(text, target, passOverNonText, outcome);
}

TPageOutcome TQuorvel::ConvertTextFileToHtmlFile(const std::u16string& sTextFilename,
                                                 const std::u16string& sHtmlFilename, bool passOverNonText) {
  TPageOutcome outcome = TPageOutcome::Written;
  if (const std::unique_ptr<TFileReplacement> page =
          WriteHtmlPage(sTextFilename, sHtmlFilename, passOverNonText, &outcome))
    page->Commit();
  return outcome;
}

TPageOutcome TQuorvel::ConvertTextToHtmlFile(std::string_view bytes, const std::u16string& sHtmlFilename) {
  TPageOutcome outcome = TPageOutcome::Written;
  TMemorySource text(bytes);
  if (const std::unique_ptr<TFileReplacement> page =
          WritePage(text, TPageTarget{sHtmlFilename, nullptr}, false, &outcome))
    page->Commit();
  return outcome;
}

TPageOutcome TQuorvel::ConvertTextToSink(std::string_view bytes, TByteSink& sink) const {
  TPageOutcome outcome = TPageOutcome::Written;
  TMemorySource text(bytes);
  WritePage(text, TPageTarget{{}, &sink}, false, &outcome);
  return outcome;
}
