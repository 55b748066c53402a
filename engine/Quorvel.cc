#include "engine/Quorvel.h"

#include <bit>

#include "common/FileBytes.h"
#include "common/LargeBuffer.h"
#include "common/LineList.h"
#include "common/TextEncoding.h"
#include "common/VantrilFile.h"
#include "common/VantrilStrings.h"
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
// collected text goes out to it in pieces as it grows, so a page of any size
// needs only a small buffer.
class TPage {
 public:
  explicit TPage(std::u16string& text, TFileReplacement* file = nullptr) : Text_(text), File_(file) {
    if (File_) Text_.reserve(kPiece + kPiece / 4);
  }
  void Line(std::u16string_view line) {
    ReserveLarge(Text_, line.size() + 2);
    Text_.append(line);
    EndLine();
  }
  // Text that ends in CR LF (or nothing), added as it is.
  void Append(std::u16string_view text) {
    Text_.append(text);
    if (File_ && Text_.size() >= kPiece) Flush();
  }
  // The open line, for appending to it directly; EndLine ends it.
  std::u16string& Text() { return Text_; }
  void EndLine() {
    Text_.append(u"\r\n");
    if (File_ && Text_.size() >= kPiece) Flush();
  }
  void Flush() {
    if (!File_) return;
    if constexpr (std::endian::native == std::endian::little) {
      // The code units are already the file's bytes.
      File_->Write(std::string_view(reinterpret_cast<const char*>(Text_.data()), Text_.size() * 2));
    } else {
      Bytes_.clear();
      AppendUtf16LE(Bytes_, Text_);
      File_->Write(Bytes_);
    }
    Text_.clear();
  }

 private:
  static constexpr size_t kPiece = 1 << 16;
  std::u16string& Text_;
  TFileReplacement* File_;
  std::string Bytes_;
};

// The text lines of the page with one line of lookahead; each line comes as
// step 2 leaves it: escaped unless preformatted.
class TBodyLines {
 public:
  TBodyLines(std::string_view bytes, bool preformat) : Reader_(bytes), Preformat_(preformat) {
    HasNext_ = Reader_.Next(Next_);
  }
  bool More() const { return HasNext_; }
  // The next raw line, which must be there.
  std::u16string_view PeekRaw() const { return Next_; }
  std::u16string_view Take() {
    if (Preformat_) {
      Current_.assign(Next_);
    } else {
      Current_.clear();
      AppendHtmlEncoded(Current_, Next_);
    }
    HasNext_ = Reader_.Next(Next_);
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
    HasNext_ = Reader_.Next(Next_);
    return line;
  }

 private:
  TTextFileLines Reader_;
  bool Preformat_;
  bool HasNext_ = false;
  std::u16string_view Next_;
  std::u16string Current_;
};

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
void AppendNbspLinked(std::u16string& out, std::u16string_view line, const TLinkStyle& style,
                      std::u16string& scratch) {
  if (FindSpacePair(line) < line.size()) {
    scratch.clear();
    AppendSpacesToNbsp(scratch, line);
    line = scratch;
  }
  AppendLinkUrls(out, line, style);
}

// Appends the text lines of the page (no frame, font or template). L0 is the
// first line as step 2 leaves it, FirstLine the same with its spaces kept;
// lines holds the lines after it.
void BuildBody(const std::u16string& L0, const std::u16string& FirstLine, TBodyLines& lines, TPage& page) {
  const TConfig& C = *AppConfig;
  const bool upper = C.UpperCaseTags;
  const TLinkStyle style{upper, C.LinksInNewWindow};
  auto tag = [upper](std::u16string_view t) { return CaseTag(t, upper); };
  const std::u16string LineEnd = C.Preformat ? u"" : (C.Formatting == 0 ? tag(u"<BR>") : tag(u"<P>"));

  // The heading is written straight into the page: it can hold the whole
  // text when the text is one long line.
  const std::u16string size = tag(C.TitleSize);
  auto putHeading = [&] {
    std::u16string& out = page.Text();
    out.append(u"  <").append(size).append(u">");
    AppendLinkUrls(out, FirstLine, style);
    out.append(u"</").append(size).append(u">");
    if (C.Formatting == 1 && !C.Preformat) out.append(LineEnd);  // the heading is followed by "<P>"
    page.EndLine();
  };
  // The first line when it is no heading.
  std::u16string first;
  if (!C.FirstLineTitle) first = C.Formatting == 0 ? FirstLine + LineEnd : L0;

  if (C.Preformat) {
    page.Line(tag(u"    <PRE>"));
    if (C.FirstLineTitle) putHeading();
    else page.Line(first);
    while (lines.More()) page.Line(lines.TakeRaw());
    page.Line(tag(u"    </PRE>"));
    return;
  }

  // The first line goes through the loop below like any other when the
  // paragraph mode opens the body with it; otherwise it stands as it is now.
  bool firstInLoop = false;
  if (!C.FirstLineTitle && C.Formatting == 1) {
    first = LineEnd + FirstLine;
    firstInLoop = true;
  }
  if (!firstInLoop) {
    if (C.FirstLineTitle) putHeading();
    else page.Line(first);
    if (C.FirstLineTitle && C.Formatting == 1 && lines.More() && IsBlankLine(lines.PeekRaw()))
      page.Line(lines.Take());  // the blank line after the heading stays as it is
  }

  const std::u16string paraBreak = tag(u"</P><P>"), lineBreak = tag(u"<BR>");
  std::u16string scratch;
  while (firstInLoop || lines.More()) {
    const std::u16string_view current = firstInLoop ? std::u16string_view(first) : lines.Take();
    firstInLoop = false;
    std::u16string& out = page.Text();
    AppendNbspLinked(out, current, style, scratch);
    bool blankFollows = false;
    if (C.Formatting == 0) {
      out.append(LineEnd);
    } else if (lines.More() && IsBlankLine(lines.PeekRaw())) {
      out.append(paraBreak);
      blankFollows = true;
    } else if (lines.More()) {
      out.append(lineBreak);
    }
    page.EndLine();
    if (blankFollows) page.Line(lines.Take());  // passed over, left as it is
  }
  if (C.Formatting == 1) page.Line(tag(u"</P>"));
}

}  // namespace

void TQuorvel::ConvertTextFileToHtmlFile(const std::u16string& sTextFilename, const std::u16string& sHtmlFilename) {
  // The lines are decoded one by one from the file's bytes, NULs made spaces.
  std::string bytes = ReadFileBytes(sTextFilename);
  const TConfig& C = *AppConfig;
  TBodyLines lines(bytes, C.Preformat);
  if (!lines.More()) return;
  std::u16string L0;
  lines.TakeInto(L0);
  const std::u16string FirstLine = SpacesToNbsp(L0);

  const bool upper = C.UpperCaseTags;
  auto tag = [upper](std::u16string_view t) { return CaseTag(t, upper); };
  std::u16string fontLine;
  if (!C.DefaultFont)
    fontLine = tag(u"    <FONT FACE=\"") + C.Font->Name + tag(u"\" SIZE=") + IntToStr(C.Font->Size) + u">";

  if (C.ConversionMacro.empty()) {
    TFileReplacement file(sHtmlFilename);
    std::u16string buffer(1, u'\uFEFF');  // the byte-order mark
    TPage out(buffer, &file);
    out.Line(tag(u"<HTML>"));
    out.Line(tag(u"  <HEAD>"));
    out.Line(u"    " + C.MetaTags);
    ReserveLarge(out.Text(), FirstLine.size() + 32);
    out.Text().append(tag(u"    <TITLE>")).append(FirstLine).append(tag(u"</TITLE>"));
    out.EndLine();
    out.Line(tag(u"  </HEAD>"));
    if (C.UseColors) {
      out.Line(tag(u"  <BODY BGCOLOR=\"") + C.BackgroundColor + tag(u"\" TEXT=\"") + C.TextColor +
               tag(u"\" LINK=\"") + C.LinkColor + tag(u"\" VLINK=\"") + C.VisitedColor + tag(u"\" ALINK=\"") +
               C.ActiveColor + u"\">");
    } else {
      out.Line(tag(u"  <BODY>"));
    }
    if (!C.DefaultFont) out.Line(fontLine);
    BuildBody(L0, FirstLine, lines, out);
    if (!C.DefaultFont) out.Line(tag(u"    </FONT>"));
    const std::u16string LineEnd = C.Preformat ? u"" : (C.Formatting == 0 ? tag(u"<BR>") : tag(u"<P>"));
    if (C.QuorvelHyperlink)
      out.Line(LineEnd + tag(u"<A HREF") + u"=\"" + std::u16string(ProductHomePage) + u"\">Built by Quorvel" +
               tag(u"</A>"));
    else
      out.Line(u"<!--Built by Quorvel - " + std::u16string(ProductHomePage) + u" -->");
    out.Line(tag(u"  </BODY>"));
    out.Line(tag(u"</HTML>"));
    out.Flush();
    file.Commit();
    return;
  }

  // Template mode: the body is built aside, then poured into the template
  // at every placeholder, left to right, without searching the inserted text
  // again; the result is split into lines anew.
  std::u16string body;
  TPage bodyPage(body);
  if (!C.DefaultFont) bodyPage.Line(fontLine);
  BuildBody(L0, FirstLine, lines, bodyPage);
  bytes = std::string();  // every line has been read
  const bool haveTemplate = FileExists(C.TemplateFileName);
  std::u16string templateText;
  if (haveTemplate) LoadTextFile(C.TemplateFileName, templateText);
  TFileReplacement file(sHtmlFilename);
  std::u16string buffer(1, u'\uFEFF');  // the byte-order mark
  TPage out(buffer, &file);
  if (!haveTemplate) {
    out.Append(body);
  } else if (IsSplitText(body) && FindFirstOf<u'\r', u'\n', u'\0'>(C.ConversionMacro) == C.ConversionMacro.size()) {
    // The template's text (loaded as lines) and the body both end every line
    // in CR LF and hold no NUL, and a placeholder without breaks cannot part
    // a CR from its LF, so the joined text splits into the same lines again:
    // the pieces go out as they are, however often the placeholder comes.
    size_t i = 0;
    for (size_t at; (at = templateText.find(C.ConversionMacro, i)) != std::u16string::npos;
         i = at + C.ConversionMacro.size()) {
      out.Append(std::u16string_view(templateText).substr(i, at - i));
      out.Append(body);
    }
    out.Append(std::u16string_view(templateText).substr(i));
  } else {
    std::u16string filled;
    size_t i = 0;
    for (size_t at; (at = templateText.find(C.ConversionMacro, i)) != std::u16string::npos;
         i = at + C.ConversionMacro.size()) {
      filled.append(templateText, i, at - i);
      filled.append(body);
    }
    filled.append(templateText, i);
    body = std::u16string();
    AppendNormalizedText(out.Text(), filled);
  }
  if (!C.DefaultFont) out.Line(tag(u"    </FONT>"));
  out.Flush();
  file.Commit();
}
