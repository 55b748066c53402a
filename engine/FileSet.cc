#include "engine/FileSet.h"

#include <algorithm>
#include <set>
#include <vector>

#include "common/FileBytes.h"
#include "common/PathRules.h"
#include "common/VantrilFile.h"
#include "engine/Config.h"
#include "engine/Quorvel.h"
#include "platform/Dialogs.h"
#include "platform/DirectoryListing.h"

std::u16string DoubleToSingleQuotes(std::u16string_view S) {
  std::u16string out(S);
  std::replace(out.begin(), out.end(), u'"', u'\'');
  return out;
}

namespace {

// A path as the file set takes it: double quotes read as apostrophes where
// no name can hold one, kept where names may.
std::u16string AsGiven(std::u16string_view S) { return NamesMayHoldQuotes ? std::u16string(S) : DoubleToSingleQuotes(S); }

// The entry name without its extension: everything before the last ".".
std::u16string BaseName(const std::u16string& name) {
  const size_t dot = name.find_last_of(u'.');
  return dot == std::u16string::npos ? name : name.substr(0, dot);
}

// What one call of ConvertFiles keeps while it walks a tree.
struct TRun {
  // The folders on the current recursion path, so that a link back up the
  // tree is not followed round the loop.
  std::vector<TFileIdentity> OpenFolders;
  // The pages written so far. A listing read before a page was replaced
  // still names the page's old file, so pages are told by what the path
  // names now, never by the listing.
  std::set<TFileIdentity> Written;
};

// True when path names the file identity is.
bool IsFile(const std::u16string& path, const TFileIdentity& identity) {
  TFileIdentity other;
  return IdentityOf(path, other) && other == identity;
}

// Converts one listed file unless its page would replace it (the same path,
// or another name of the same file). A missing page name skips the file.
void ConvertOne(const std::u16string& source, const TFileIdentity* sourceNow, const std::u16string& page, TRun& run) {
  if (page.empty() || page == source || (sourceNow && IsFile(page, *sourceNow))) return;
  Converter->ConvertTextFileToHtmlFile(source, page);
  TFileIdentity written;
  if (IdentityOf(page, written)) run.Written.insert(written);
}

void ConvertSet(std::u16string Source, std::u16string Destination, TRun& run) {
  Source = AsGiven(Source);
  Destination = AsGiven(Destination);
  const bool Wildcard = HasWildcards(Source);
  if (Wildcard) MakeFolders(Destination);

  for (const TDirEntry& entry : ListEntries(Source)) {
    if (entry.Name == u"." || entry.Name == u"..") continue;
    const std::u16string SrcDir = ExtractFilePath(Source);
    const std::u16string DestDir = ExtractFilePath(Destination);

    if (entry.IsFolder) {
      const bool intoItself = Wildcard && IsFile(DestDir.empty() ? u"." : DestDir, entry.Identity);
      auto& open = run.OpenFolders;
      if (intoItself || std::find(open.begin(), open.end(), entry.Identity) != open.end()) continue;
      open.push_back(entry.Identity);
      ConvertSet(SrcDir + entry.Name + PathDelim + u"*.*", DestDir + entry.Name + PathDelim, run);
      open.pop_back();
      continue;
    }

    // A page written earlier in this run is no source, whatever it is named.
    const std::u16string source = SrcDir + entry.Name;
    TFileIdentity now;
    const bool found = IdentityOf(source, now);
    if (found && run.Written.contains(now)) continue;

    const std::u16string Base = BaseName(entry.Name);
    Destination = DestDir + Base + u".html";
    bool Proceed = true;
    if (AppConfig->ConfirmFilename) {
      std::u16string edited = Destination;
      if (InputQuery(u"Save HTML", u"Enter name to save as", edited))
        Destination = std::move(edited);
      else
        Proceed = false;
    }
    if (Wildcard && Proceed && DirectoryExists(Destination)) Destination += Base + u".html";
    ConvertOne(source, found ? &now : nullptr, Destination, run);
  }
}

}  // namespace

void ConvertFiles(std::u16string Source, std::u16string Destination) {
  TRun run;
  TFileIdentity top;
  const std::u16string folder = ExtractFilePath(AsGiven(Source));
  if (HasWildcards(Source) && IdentityOf(folder.empty() ? u"." : folder, top)) run.OpenFolders.push_back(top);
  ConvertSet(std::move(Source), std::move(Destination), run);
}
