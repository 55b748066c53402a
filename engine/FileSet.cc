#include "engine/FileSet.h"

#include <algorithm>
#include <vector>

#include "common/VantrilFile.h"
#include "engine/Config.h"
#include "engine/Quorvel.h"
#include "platform/Dialogs.h"
#include "platform/DirectoryListing.h"
#include "platform/PathRules.h"

std::u16string DoubleToSingleQuotes(std::u16string_view S) {
  std::u16string out(S);
  std::replace(out.begin(), out.end(), u'"', u'\'');
  return out;
}

namespace {

// The entry name without its extension: everything before the last ".".
std::u16string BaseName(const std::u16string& name) {
  const size_t dot = name.find_last_of(u'.');
  return dot == std::u16string::npos ? name : name.substr(0, dot);
}

// True when path names the file the listing entry is.
bool IsEntry(const std::u16string& path, const TDirEntry& entry) {
  TFileIdentity identity;
  return IdentityOf(path, identity) && identity == entry.Identity;
}

// openFolders: the folders on the current recursion path, so that a link
// back up the tree is not followed round the loop.
void ConvertSet(std::u16string Source, std::u16string Destination, std::vector<TFileIdentity>& openFolders) {
  Source = DoubleToSingleQuotes(Source);
  Destination = DoubleToSingleQuotes(Destination);
  const bool Wildcard = HasWildcards(Source);
  if (Wildcard) MakeFolders(Destination);

  for (const TDirEntry& entry : ListEntries(Source)) {
    if (entry.Name == u"." || entry.Name == u"..") continue;
    const std::u16string SrcDir = ExtractFilePath(Source);
    const std::u16string DestDir = ExtractFilePath(Destination);

    if (entry.IsFolder) {
      TFileIdentity target;
      const bool intoItself = IdentityOf(DestDir.empty() ? u"." : DestDir, target) && target == entry.Identity &&
                              Wildcard;
      if (intoItself || std::find(openFolders.begin(), openFolders.end(), entry.Identity) != openFolders.end())
        continue;
      openFolders.push_back(entry.Identity);
      ConvertSet(SrcDir + entry.Name + PathDelim + u"*.*", DestDir + entry.Name + PathDelim, openFolders);
      openFolders.pop_back();
      continue;
    }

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
    if (!Destination.empty() && !IsEntry(Destination, entry))
      Converter->ConvertTextFileToHtmlFile(SrcDir + entry.Name, Destination);
  }
}

}  // namespace

void ConvertFiles(std::u16string Source, std::u16string Destination) {
  std::vector<TFileIdentity> openFolders;
  TFileIdentity top;
  const std::u16string folder = ExtractFilePath(DoubleToSingleQuotes(Source));
  if (HasWildcards(Source) && IdentityOf(folder.empty() ? u"." : folder, top)) openFolders.push_back(top);
  ConvertSet(std::move(Source), std::move(Destination), openFolders);
}
