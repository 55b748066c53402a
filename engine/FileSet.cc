#include "engine/FileSet.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <system_error>
#include <vector>

#include "common/FileBytes.h"
#include "common/OrderedWork.h"
#include "common/PathRules.h"
#include "common/TextEncoding.h"
#include "common/VantrilFile.h"
#include "common/VantrilStrings.h"
#include "common/WorkerPool.h"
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

unsigned PageWorkers = 0;

// The workers a run gets: more than a few gain nothing on small pages, and
// a program pinned to one processor writes its pages one by one.
unsigned WorkersForRun() { return PageWorkers == 0 ? DefaultWorkers() : std::min(PageWorkers, kMaxWorkers); }

// A path as the file set takes it: double quotes read as apostrophes where
// no name can hold one, kept where names may.
std::u16string AsGiven(std::u16string_view S) {
  return NamesMayHoldQuotes ? std::u16string(S) : DoubleToSingleQuotes(S);
}

// A folder part as a path to look at: the current folder when it is empty.
std::u16string FolderPath(const std::u16string& folder) { return folder.empty() ? u"." : folder; }

// The entry name without its extension: everything before the last ".".
template <typename String>
String BaseName(const String& name) {
  const size_t dot = name.find_last_of(typename String::value_type('.'));
  return dot == String::npos ? name : name.substr(0, dot);
}

// A file as the run reaches it: Name in the open folder Folder, never
// through the whole path, and Path, its path for messages and the observer.
// A null Folder is a folder that is not there (or could not be opened).
struct TPlace {
  TFolderRef Folder;
  std::string Name;
  std::u16string Path;
};

// The place of path when the folder it is in is open as folder, reached
// as dir; otherwise its folder is opened by its path (a name typed in the
// prompt may be anywhere).
TPlace PlaceOf(const std::u16string& path, const std::u16string& dir = {}, const TFolderRef& folder = nullptr) {
  const std::u16string pathDir = ExtractFilePath(path);
  TFolderRef in = folder && pathDir == dir ? folder : TOpenFolder::Open(pathDir);
  return {std::move(in), ToUtf8(ExtractFileName(path)), path};
}

TFileIdentity IdentityOfFolder(const TOpenFolder& folder) { return {folder.Device(), folder.Inode()}; }

// The page of source at page written whole into its temporary, as the
// converter's WriteHtmlPage does; seen is what the run found at the page.
std::unique_ptr<TFileReplacement> WritePageOf(const TPlace& source, const TPlace& page,
                                              const std::optional<TSeenEntry>& seen, bool passOverNonText,
                                              TPageOutcome* outcome) {
  if (!source.Folder || !page.Folder) return Converter->WriteHtmlPage(source.Path, page.Path, passOverNonText, outcome);
  TFileSource text(source.Folder, source.Name);
  TPageTarget target;
  target.FileName = page.Path;
  target.Folder = page.Folder;
  target.Name = page.Name;
  target.Seen = seen;
  return Converter->WriteHtmlPage(text, target, passOverNonText, outcome);
}

// What committing a page changes, as its path was found when the page was
// handed out: the file the path named, or a free name in a known folder.
// Anything else (a dangling link, a folder that is not there) is Unknown.
struct TPageKey {
  enum { Names, Takes, Unknown } Kind = Unknown;
  TFileIdentity File;    // Names
  TFileIdentity Folder;  // Takes, with the name in FoldNameCase
  std::u16string Name;
};

// A page written on a worker into its temporary; the driver commits it. A
// notice (a file kept or passed over) waits in line only to be told in its
// turn.
struct TPageJob : TPoolTask {
  TPlace Source, Page;
  std::optional<TSeenEntry> Seen;
  TPageKey Key;
  bool PassOverNonText = false;
  std::function<void(TFileSetObserver&)> Notice;
  std::unique_ptr<TFileReplacement> File;  // null when no page is written, Outcome telling why
  TPageOutcome Outcome = TPageOutcome::Written;
  std::exception_ptr Error;

  void Run() override {
    File.reset();
    Error = nullptr;
    try {
      File = WritePageOf(Source, Page, Seen, PassOverNonText, &Outcome);
    } catch (...) {
      Error = std::current_exception();
    }
  }
};

// An observer for a run that has none.
class TUnobserved final : public TFileSetObserver {
 public:
  void Kept(const std::u16string&) override {}
  void Written(const std::u16string&, const std::u16string&) override {}
  void PassedOver(const std::u16string&, TPassReason) override {}
  void Listing(const std::u16string&) override {}
  void NothingMatches(const std::u16string&) override {}
};

TFileSetObserver& ObserverOf(const TFileSetOptions& options) {
  static TUnobserved none;
  return options.Observer ? *options.Observer : none;
}

// The reason a page not written gives.
TPassReason ReasonFor(TPageOutcome outcome) {
  return outcome == TPageOutcome::NoText ? TPassReason::NoText : TPassReason::NoLines;
}

// The pages handed to the pool and not yet in place, and what the commits
// of those put in place changed. Its rules:
// - pages go in place in the order they were handed out, and a notice
//   (a file kept or passed over) is told in its turn among them;
// - at most eight a worker wait, each holding its temporary open: handing
//   out one more puts the oldest in place first;
// - a page that fails is written again alone (the pages after it may have
//   held what it lacked); its error then ends the run, the later pages
//   dropped, as the file's own conversion would have;
// - a check that a pending page could change (SourceMayChange,
//   PageMayChange) is made once every pending page is in place;
// - a listing's identity of a file holds while no commit since the listing
//   has replaced that file or made a change not known.
class TPendingPages {
 public:
  // committed(job) is told of each page put in place or passed over.
  TPendingPages(unsigned workers, TFileSetObserver& observer, std::function<void(const TPageJob&)> committed)
      : Workers_(workers), Observer_(observer), Committed_(std::move(committed)) {}

  unsigned Workers() const { return Workers_; }
  // True when pages go to the pool, which starts on the first call; false
  // when no thread can be had, and the files go one by one.
  bool Pooling() {
    if (!Pool_ && Workers_ > 1) {
      try {
        // The driver writes pages too while it waits for the oldest.
        Pool_ = std::make_unique<TWorkerPool>(Workers_ - 1);
      } catch (const std::system_error&) {
        Workers_ = 1;
      }
    }
    return Pool_ != nullptr;
  }
  // Hands job to the pool, after Pooling.
  void Add(std::unique_ptr<TPageJob> job) {
    if (Pending_.size() >= size_t{8} * Workers_) CommitOldest();
    // Pending first: a job the pool holds is never dropped before the pool.
    Pending_.push_back(std::move(job));
    Pool_->Add(*Pending_.back());
  }
  // Tells notice in its turn: now, when no page is pending.
  void Tell(std::function<void(TFileSetObserver&)> notice) {
    if (Pending_.empty()) return notice(Observer_);
    auto job = std::make_unique<TPageJob>();
    job->Notice = std::move(notice);
    Pending_.push_back(std::move(job));
  }
  void CommitAll() {
    while (!Pending_.empty()) CommitOldest();
  }
  // Records what the commit of a page with key changed, pooled or not.
  void NoteCommitted(const TPageKey& key) {
    ++Commits_;
    if (key.Kind == TPageKey::Names) ReplacedAt_[key.File] = Commits_;
    if (key.Kind == TPageKey::Unknown) LastUnknownCommit_ = Commits_;
  }
  // The commits so far, which a listing notes when it is read.
  uint64_t Commits() const { return Commits_; }
  // True when the identity a listing read at commit listedAt gave entry is
  // still what its path leads to: it led somewhere, and no page since has
  // replaced that file. Creating a name never changes where a path that led
  // somewhere leads.
  bool ListedIdentityHolds(const TDirEntry& entry, uint64_t listedAt) const {
    if (entry.Dangling || LastUnknownCommit_ > listedAt) return false;
    const auto replaced = ReplacedAt_.find(entry.Identity);
    return replaced == ReplacedAt_.end() || replaced->second <= listedAt;
  }
  // True when a pending page could change what a file the listing named
  // leads to (found as now): it leads to nothing, or to a file a pending
  // page replaces. A page only ever replaces the file its path led to or
  // takes a free name, so any other file found stays what it is.
  bool SourceMayChange(bool found, const TFileIdentity& now) const {
    if (Pending_.empty()) return false;
    if (!found) return true;
    return std::any_of(Pending_.begin(), Pending_.end(), [&now](const auto& job) {
      if (job->Notice) return false;
      return job->Key.Kind == TPageKey::Unknown || (job->Key.Kind == TPageKey::Names && job->Key.File == now);
    });
  }
  // True when a pending page could change what a page path with key leads
  // to: it leads to a page of this run (written) or to a file a pending page
  // replaces, it takes the free name a pending page takes, or it is neither
  // found nor free.
  bool PageMayChange(const TPageKey& key, const std::set<TFileIdentity>& written) const {
    if (Pending_.empty()) return false;
    if (key.Kind == TPageKey::Unknown || (key.Kind == TPageKey::Names && written.contains(key.File))) return true;
    return std::any_of(Pending_.begin(), Pending_.end(), [&key](const auto& job) {
      if (job->Notice) return false;
      const TPageKey& other = job->Key;
      if (other.Kind != key.Kind) return other.Kind == TPageKey::Unknown;
      return key.Kind == TPageKey::Names ? other.File == key.File
                                         : other.Folder == key.Folder && other.Name == key.Name;
    });
  }

 private:
  void CommitOldest() {
    std::unique_ptr<TPageJob> job = std::move(Pending_.front());
    Pending_.pop_front();
    if (job->Notice) return job->Notice(Observer_);
    Pool_->Wait(*job);
    if (job->Error) RetryAlone(*job);
    if (job->Error) std::rethrow_exception(job->Error);
    if (job->File) {
      job->File->Commit(false);
      NoteCommitted(job->Key);
    }
    Committed_(*job);
  }
  // Writes a failed page again with the pages in flight after it dropped,
  // and hands those out again after.
  void RetryAlone(TPageJob& failed) {
    for (const auto& later : Pending_) {
      if (later->Notice) continue;
      Pool_->Wait(*later);
      later->File.reset();
    }
    failed.Run();
    if (failed.Error) return;
    for (const auto& later : Pending_)
      if (!later->Notice) Pool_->Add(*later);
  }

  unsigned Workers_;
  TFileSetObserver& Observer_;
  std::function<void(const TPageJob&)> Committed_;
  std::deque<std::unique_ptr<TPageJob>> Pending_;
  // After Pending_: the pool stops before the pending pages are dropped.
  std::unique_ptr<TWorkerPool> Pool_;
  // The commits, numbered, and the files they replaced, by the number of
  // the last commit that replaced each.
  uint64_t Commits_ = 0;
  std::map<TFileIdentity, uint64_t> ReplacedAt_;
  uint64_t LastUnknownCommit_ = 0;  // a commit whose change was not known
};

// What one call of ConvertFiles keeps while it walks a tree.
struct TRun {
  TFileSetOptions Options;
  TFileSetObserver* Observer = nullptr;
  // With Options.Update: the newest of the files every page is made from
  // (the settings, the meta tags, the template), those that are there.
  std::optional<TFileStamp> NewestInput;
  // The folder the run started from, every link resolved: a folder link is
  // followed only to a folder inside it.
  std::u16string Root;
  // The folders on the current recursion path, so that a link back up the
  // tree is not followed round the loop.
  std::vector<TFileIdentity> OpenFolders;
  // The folders pages of the run go into that are not their texts' own:
  // the destination's and every folder the run made. None is a source.
  std::set<TFileIdentity> Destinations;
  // The pages written so far. A listing read before a page was replaced
  // still names the page's old file, so pages are told by what the path
  // names now, never by the listing.
  std::set<TFileIdentity> Written;
  // Pages written whose files are not looked up yet, by their
  // folders, each by its name there and its path: a page is looked up only
  // once a check could meet it (see LookUpWritten). No folder is held open
  // for them.
  std::map<TFileIdentity, std::vector<std::pair<std::string, std::u16string>>> Unlooked;
  // The folders the run made, and the names in them that its pages and
  // folders took: any other name there is free without a look.
  std::set<TFileIdentity> Made;
  std::set<std::pair<TFileIdentity, std::u16string>> TakenInMade;

  // The pages of wildcard listings written on a pool, committed in order.
  std::unique_ptr<TPendingPages> Pending;
};

// Records that the page at page was written (or left: a text without lines
// writes nothing, and an existing page there is still no source), to be
// looked up when a check needs it; at once when its folder is not open.
void NoteWritten(const TPlace& page, TRun& run) {
  TFileIdentity written;
  if (page.Folder)
    run.Unlooked[IdentityOfFolder(*page.Folder)].emplace_back(page.Name, page.Path);
  else if (IdentityOf(page.Path, written))
    run.Written.insert(written);
}

// Looks up the pages written into the open folder (every folder, by their
// paths, when null), for a check that could meet one of them. A file that
// is no link is one of them only where a page was written into its folder.
void LookUpWritten(const TFolderRef& folder, TRun& run) {
  TFileIdentity written;
  if (!folder) {
    for (const auto& [_, pages] : run.Unlooked)
      for (const auto& page : pages)
        if (IdentityOf(page.second, written)) run.Written.insert(written);
    run.Unlooked.clear();
    return;
  }
  const auto in = run.Unlooked.find(IdentityOfFolder(*folder));
  if (in == run.Unlooked.end()) return;
  for (const auto& page : in->second)
    if (IdentityOf(folder, page.first, written)) run.Written.insert(written);
  run.Unlooked.erase(in);
}

void CommitAll(TRun& run) { run.Pending->CommitAll(); }

// The key of a page at page, as look found it. Commits never make, remove
// or replace a folder, so the open folder is the one its name leads to.
TPageKey KeyOf(const TPlace& page, const TPathLook& look) {
  TPageKey key;
  if (look.Found) {
    key.Kind = TPageKey::Names;
    key.File = look.Identity;
    return key;
  }
  if (!look.NoEntry || !page.Folder) return key;
  key.Kind = TPageKey::Takes;
  key.Folder = IdentityOfFolder(*page.Folder);
  key.Name = FoldNameCase(FromUtf8(page.Name));
  return key;
}

// The name of a page or folder in a folder the run made, as it is kept in TakenInMade.
std::pair<TFileIdentity, std::u16string> MadeName(const TOpenFolder& folder, std::string_view name) {
  return {IdentityOfFolder(folder), FoldNameCase(FromUtf8(name))};
}

// What stands at page now. In a folder the run made, a name none of its
// pages or folders took is free, and is not looked at.
TPathLook LookAtNow(const TPlace& page, const TRun& run) {
  if (page.Folder && run.Made.contains(IdentityOfFolder(*page.Folder)) &&
      !run.TakenInMade.contains(MadeName(*page.Folder, page.Name))) {
    TPathLook look;
    look.NoEntry = true;
    return look;
  }
  return LookAt(page.Folder, page.Name);
}

// Looks at a page path as it will be once the pending pages are in place:
// when they could change it, they are committed first.
TPathLook LookAtPage(const TPlace& page, TPageKey& key, TRun& run) {
  TPathLook look = LookAtNow(page, run);
  // A page of this run found there is looked up first.
  if (look.Found) LookUpWritten(look.Entry.IsLink ? nullptr : page.Folder, run);
  key = KeyOf(page, look);
  if (run.Pending->PageMayChange(key, run.Written)) {
    CommitAll(run);
    look = LookAtNow(page, run);
    if (look.Found) LookUpWritten(look.Entry.IsLink ? nullptr : page.Folder, run);
    key = KeyOf(page, look);
  }
  return look;
}

// Hands a page to the pool, or converts it at once when the run does not
// pool its pages; with passOverNonText a file that holds no text writes
// nothing. A few pages wait at most, each holding its temporary open;
// enough that a thread rarely finds nothing to do.
void HandOut(const TPlace& source, const TPlace& page, const TSeenEntry& seen, TPageKey key, bool passOverNonText,
             bool pooled, TRun& run) {
  if (page.Folder && run.Made.contains(IdentityOfFolder(*page.Folder)))
    run.TakenInMade.insert(MadeName(*page.Folder, page.Name));
  if (!pooled || !run.Pending->Pooling()) {
    TPageOutcome outcome = TPageOutcome::Written;
    const std::unique_ptr<TFileReplacement> file = WritePageOf(source, page, seen, passOverNonText, &outcome);
    // As for a pooled page, the page is looked up only once a check could meet it.
    if (file) file->Commit(false);
    run.Pending->NoteCommitted(key);
    NoteWritten(page, run);
    if (outcome == TPageOutcome::Written)
      run.Observer->Written(source.Path, page.Path);
    else
      run.Observer->PassedOver(source.Path, ReasonFor(outcome));
    return;
  }
  auto job = std::make_unique<TPageJob>();
  job->Source = source;
  job->Page = page;
  job->Seen = seen;
  job->Key = std::move(key);
  job->PassOverNonText = passOverNonText;
  run.Pending->Add(std::move(job));
}

// Tells the observer notice, in its turn among the pages pending.
void Tell(std::function<void(TFileSetObserver&)> notice, TRun& run) { run.Pending->Tell(std::move(notice)); }

void TellPassedOver(const std::u16string& source, TPassReason reason, TRun& run) {
  Tell([source, reason](TFileSetObserver& observer) { observer.PassedOver(source, reason); }, run);
}

// True when the entry at page, as look found it, is kept: something other
// than a folder (whose case the converter reports) and than a page Quorvel
// wrote, which is a regular file beginning with a UTF-16 LE or UTF-8 mark.
bool MustKeep(const TPlace& page, const TPathLook& look, const TFileSetOptions& options) {
  if (options.Force || !look.Exists || look.IsFolder) return false;
  std::string start;
  size_t mark = 0;
  if (!ReadLeadingBytes(page.Folder, page.Name, 3, false, start)) return true;
  const TTextEncoding encoding = EncodingOfMark(start, mark);
  return encoding != TTextEncoding::Utf16LE && encoding != TTextEncoding::Utf8;
}

// True for a file that holds no text, told by its start. One that cannot be
// read is converted, to report why. The converter tells it too, from the
// bytes it reads anyway: this is for the decisions that come first.
bool FileHoldsNoText(const TPlace& source) {
  std::string start;
  return ReadLeadingBytes(source.Folder, source.Name, kNoTextWindow, true, start) && HoldsNoText(start);
}

// True when stamp a is of a later moment than stamp b.
bool IsLater(const TFileStamp& a, const TFileStamp& b) {
  return std::pair(a.Seconds, a.Nanoseconds) > std::pair(b.Seconds, b.Nanoseconds);
}

// The newest of the files every page is made from, as they are now.
std::optional<TFileStamp> NewestInput() {
  std::vector<std::u16string> inputs{TConfig::SettingsFileName(), TConfig::MetaTagsFileName()};
  if (!AppConfig->ConversionMacro.empty() && !AppConfig->TemplateFileName.empty())
    inputs.push_back(AppConfig->TemplateFileName);
  std::optional<TFileStamp> newest;
  for (const std::u16string& input : inputs) {
    TFileStamp stamp;
    if (StampOf(input, stamp) && (!newest || IsLater(stamp, *newest))) newest = stamp;
  }
  return newest;
}

// True when the page at page is newer than its source and than every file
// all pages are made from.
bool IsUpToDate(const TPlace& source, const TPlace& page, const std::optional<TFileStamp>& inputs) {
  TFileStamp pageStamp, sourceStamp;
  if (!StampOf(page.Folder, page.Name, pageStamp) || !StampOf(source.Folder, source.Name, sourceStamp)) return false;
  return IsLater(pageStamp, sourceStamp) && (!inputs || IsLater(pageStamp, *inputs));
}

// What a dry run says of source's page at page: the reason it would be
// passed over, or none when it would be written. A source that cannot be
// read raises the error its conversion would.
std::optional<TPassReason> DryRunReason(const TPlace& source, bool passOverNonText) {
  std::string start;
  if (!ReadLeadingBytes(source.Folder, source.Name, kNoTextWindow, true, start)) {
    if (source.Folder) {
      TFileSource text(source.Folder, source.Name);
      start = ReadAll(text).substr(0, kNoTextWindow);
    } else {
      start = ReadFileBytes(source.Path).substr(0, kNoTextWindow);
    }
  }
  if (passOverNonText && HoldsNoText(start)) return TPassReason::NoText;
  size_t mark = 0;
  EncodingOfMark(start, mark);
  if (start.size() == mark) return TPassReason::NoLines;
  return std::nullopt;
}

// True when the resolved path lies in the resolved folder or is it.
bool IsInside(const std::u16string& path, const std::u16string& folder) {
  if (path.empty() || folder.empty()) return false;
  const std::u16string p = FoldNameCase(path), f = FoldNameCase(folder);
  if (!p.starts_with(f)) return false;
  return p.size() == f.size() || IsPathDelimiter(f.back()) || IsPathDelimiter(p[f.size()]);
}

// Whether a listed folder is entered: a destination of the run never is,
// nor a link to a folder outside the one the run started from.
bool MayEnter(const TDirEntry& entry, const std::u16string& path, const TRun& run) {
  if (run.Destinations.contains(entry.Identity)) return false;
  return !entry.IsLink || IsInside(ResolvedPath(path), run.Root);
}

void NoteDestination(const std::u16string& folder, TRun& run) {
  TFileIdentity identity;
  if (IdentityOf(FolderPath(folder), identity)) run.Destinations.insert(identity);
}

// Which entries a call lists: the one a path names, those a pattern of the
// user's matches, or every entry of a folder the run descends into.
enum class TSetKind { Named, Pattern, Folder };

// The folders a listing's texts and pages are in, open.
struct TFolders {
  TFolderRef Texts, Pages;
};

// Opens the folders of a listing of Source into Destination and makes the
// pages' where it is missing (not in a dry run). A level below parent is
// reached from parent's folders by its name, never through its whole path.
TFolders OpenFolders(const std::u16string& Source, const std::u16string& Destination, TSetKind kind,
                     const TFolders* parent, const std::string& name, TRun& run) {
  const std::u16string textDir = ExtractFilePath(Source), pageDir = ExtractFilePath(Destination);
  TFolders here;
  here.Texts = parent && parent->Texts ? parent->Texts->OpenChild(name, textDir) : TOpenFolder::Open(textDir);
  // Pages beside their texts: the one folder, which is there.
  if (pageDir == textDir && here.Texts) {
    here.Pages = here.Texts;
    return here;
  }
  const bool make = kind != TSetKind::Named && !run.Options.DryRun;
  if (parent && parent->Pages) {
    const bool made = make && parent->Pages->MakeChild(name);
    here.Pages = parent->Pages->OpenChild(name, pageDir);
    if (made && here.Pages) {
      const TFileIdentity identity = IdentityOfFolder(*here.Pages);
      run.Destinations.insert(identity);
      if (run.Made.contains(IdentityOfFolder(*parent->Pages))) run.TakenInMade.insert(MadeName(*parent->Pages, name));
      run.Made.insert(identity);
    }
  } else {
    std::vector<std::u16string> made;
    if (make) made = MakeFolders(Destination, kind == TSetKind::Folder);
    for (const std::u16string& folder : made) NoteDestination(folder, run);
    here.Pages = TOpenFolder::Open(pageDir);
    TFileIdentity identity;
    if (here.Pages && !made.empty() && IdentityOf(FolderPath(made.back()), identity) &&
        identity == IdentityOfFolder(*here.Pages))
      run.Made.insert(identity);
  }
  return here;
}

void ConvertSet(std::u16string Source, std::u16string Destination, TSetKind kind, TRun& run,
                const TFolders* parent = nullptr, const std::string& name = {}) {
  Source = AsGiven(Source);
  Destination = AsGiven(Destination);
  const bool Wildcard = kind != TSetKind::Named;
  // A listing, and the folders made for it, see every earlier page in place.
  CommitAll(run);
  TFolders here = OpenFolders(Source, Destination, kind, parent, name, run);
  const std::u16string SrcDir = ExtractFilePath(Source);
  // Pages that go elsewhere than beside their texts: their folder is no source.
  std::u16string pagesDir = ExtractFilePath(Destination);
  if (pagesDir != SrcDir && here.Pages &&
      !(here.Texts && IdentityOfFolder(*here.Texts) == IdentityOfFolder(*here.Pages)))
    run.Destinations.insert(IdentityOfFolder(*here.Pages));
  // A name typed in the prompt may be any path, so confirmed names go one by one.
  const bool pooled = Wildcard && run.Pending->Workers() > 1 && !AppConfig->ConfirmFilename;

  if (Wildcard) run.Observer->Listing(SrcDir);
  std::vector<TDirEntry> entries;
  if (!Wildcard)
    entries = ListEntry(Source);
  else if (here.Texts)
    entries = ListEntriesIn(*here.Texts, ExtractFileName(Source));
  const bool matched =
      std::any_of(entries.begin(), entries.end(), [](const TDirEntry& e) { return e.Name != u"." && e.Name != u".."; });
  if (kind == TSetKind::Pattern && !matched) run.Observer->NothingMatches(Source);
  // The pages in place in this folder before the listing are looked up
  // with it: the listing may name them.
  if (here.Texts) LookUpWritten(here.Texts, run);
  const uint64_t listedAt = run.Pending->Commits();
  for (const TDirEntry& entry : entries) {
    if (entry.Name == u"." || entry.Name == u"..") continue;
    // The pages go into the folder of the current Destination, which a name
    // typed in the prompt may have moved.
    const std::u16string DestDir = ExtractFilePath(Destination);
    if (DestDir != pagesDir) {
      here.Pages = TOpenFolder::Open(DestDir);
      pagesDir = DestDir;
    }

    if (entry.IsFolder) {
      const std::u16string folder = SrcDir + entry.Name;
      if (Wildcard && !MayEnter(entry, folder, run)) continue;
      auto& open = run.OpenFolders;
      if (std::find(open.begin(), open.end(), entry.Identity) != open.end()) continue;
      open.push_back(entry.Identity);
      // Further levels go on in the delimiter each path was typed with.
      ConvertSet(folder + LevelDelimiterOf(SrcDir) + u"*.*", DestDir + entry.Name + LevelDelimiterOf(DestDir),
                 TSetKind::Folder, run, &here, entry.Bytes);
      open.pop_back();
      continue;
    }

    // A page written earlier in this run is no source, whatever it is named.
    const TPlace source{here.Texts, entry.Bytes, SrcDir + entry.Name};
    TFileIdentity now = entry.Identity;
    bool listed = Wildcard && run.Pending->ListedIdentityHolds(entry, listedAt);
    bool found = listed || IdentityOf(source.Folder, source.Name, now);
    if (run.Pending->SourceMayChange(found, now)) {
      CommitAll(run);
      listed = false;
      found = IdentityOf(source.Folder, source.Name, now);
    }
    // A listed file that is no link is a page of this run only if the page
    // was in place in this folder when the listing was read, and those are
    // looked up; any other file found may be any page.
    if (found && (!listed || entry.IsLink)) LookUpWritten(nullptr, run);
    if (found && run.Written.contains(now)) continue;
    // A file of a listing that holds no text is passed over: by the converter
    // as it reads it, or here before a question is asked about its page.
    const bool prompt = AppConfig->ConfirmFilename && !run.Options.DryRun;
    if (Wildcard && prompt && FileHoldsNoText(source)) {
      TellPassedOver(source.Path, TPassReason::NoText, run);
      continue;
    }

    const std::u16string Base = BaseName(entry.Name);
    Destination = DestDir + Base + u".html";
    TPlace page{here.Pages, BaseName(entry.Bytes) + ".html", Destination};
    bool Proceed = true;
    if (prompt) {
      std::u16string edited = Destination;
      if (InputQuery(u"Save HTML", u"Enter name to save as", edited)) {
        if (edited != Destination) page = PlaceOf(edited, DestDir, here.Pages);
        Destination = std::move(edited);
      } else {
        Proceed = false;
      }
    }
    // Each path looked at once, as it will be with the pending pages in place.
    TPageKey key;
    TPathLook look = LookAtPage(page, key, run);
    // An emptied name names no folder: the file is skipped below.
    if (Wildcard && Proceed && !Destination.empty() && look.IsFolder) {
      Destination += Base + u".html";
      page = PlaceOf(Destination);
      look = LookAtPage(page, key, run);
    }
    // A missing page name skips the file, and so does a page that would be
    // the file itself (the same path, or another name of the same file).
    if (Destination.empty()) continue;
    if (Destination == source.Path || (found && look.Found && look.Identity == now)) {
      TellPassedOver(source.Path, TPassReason::ItsOwnPage, run);
      continue;
    }
    if (MustKeep(page, look, run.Options)) {
      if (Wildcard && FileHoldsNoText(source))
        TellPassedOver(source.Path, TPassReason::NoText, run);
      else
        Tell([Destination](TFileSetObserver& observer) { observer.Kept(Destination); }, run);
      continue;
    }
    // A page this run wrote is newer than its texts, but is no reason to pass one over.
    if (run.Options.Update && look.Found && !run.Written.contains(look.Identity) &&
        IsUpToDate(source, page, run.NewestInput)) {
      TellPassedOver(source.Path, TPassReason::UpToDate, run);
      continue;
    }
    if (run.Options.DryRun) {
      if (const auto reason = DryRunReason(source, Wildcard))
        TellPassedOver(source.Path, *reason, run);
      else
        run.Observer->Written(source.Path, Destination);
      continue;
    }
    HandOut(source, page, look.Entry, std::move(key), Wildcard, pooled, run);
  }
}

}  // namespace

void SetPageWorkers(unsigned count) { PageWorkers = count; }

bool IsWildcardSource(const std::u16string& Source) {
  const std::u16string given = AsGiven(Source);
  return HasWildcards(given) && !(NamesMayHoldWildcards && (FileExists(given) || DirectoryExists(given)));
}

std::u16string FolderSourceAsNamed(const std::u16string& Source) {
  if (IsWildcardSource(Source) || !DirectoryExists(Source)) return Source;
  const size_t root = RootLength(Source);
  size_t end = Source.size();
  while (end > root && IsPathDelimiter(Source[end - 1])) --end;
  std::u16string named = Source.substr(0, end);
  const std::u16string last = ExtractFileName(named);
  if (end > root && last != u"." && last != u"..") return named;
  // "." and ".." have no name of their own to give the pages' folders.
  const std::u16string resolved = ResolvedPath(named);
  return resolved.empty() ? named : resolved;
}

void ConvertFiles(std::u16string Source, std::u16string Destination, const TFileSetOptions& options) {
  TRun run;
  run.Options = options;
  run.Observer = &ObserverOf(options);
  if (options.Update) run.NewestInput = NewestInput();
  constexpr unsigned kMostWorkers = 64;
  run.Pending = std::make_unique<TPendingPages>(options.DryRun    ? 1
                                                : options.Workers ? std::clamp(*options.Workers, 1u, kMostWorkers)
                                                                  : WorkersForRun(),
                                                *run.Observer, [&run](const TPageJob& job) {
                                                  if (job.File)
                                                    run.Observer->Written(job.Source.Path, job.Page.Path);
                                                  else
                                                    run.Observer->PassedOver(job.Source.Path, ReasonFor(job.Outcome));
                                                  NoteWritten(job.Page, run);
                                                });
  Source = AsGiven(Source);
  TFileIdentity top;
  if (IsWildcardSource(Source)) {
    const std::u16string listed = FolderPath(ExtractFilePath(Source));
    run.Root = ResolvedPath(listed);
    if (IdentityOf(listed, top)) run.OpenFolders.push_back(top);
    ConvertSet(std::move(Source), std::move(Destination), TSetKind::Pattern, run);
  } else if (!Source.empty() && RootLength(Source) == Source.size() && DirectoryExists(Source)) {
    // A root has no name to list it by: its entries are the set.
    run.Root = ResolvedPath(Source);
    if (IdentityOf(Source, top)) run.OpenFolders.push_back(top);
    ConvertSet(Source + u"*.*", ExtractFilePath(Destination), TSetKind::Pattern, run);
  } else {
    run.Root = ResolvedPath(Source);
    ConvertSet(std::move(Source), std::move(Destination), TSetKind::Named, run);
  }
  CommitAll(run);
}

namespace {

// Whether a page of one text may be written at page: not over the text
// itself (at source; none for a text of no file), nor over what it keeps.
// What it does not write, it tells.
bool MayWritePage(const std::u16string& source, const TPlace& page, const TPathLook& look,
                  const TFileSetOptions& options) {
  TFileSetObserver& observer = ObserverOf(options);
  TFileIdentity identity;
  if (!source.empty() &&
      (page.Path == source || (IdentityOf(source, identity) && look.Found && look.Identity == identity))) {
    observer.PassedOver(source, TPassReason::ItsOwnPage);
    return false;
  }
  if (MustKeep(page, look, options)) {
    observer.Kept(page.Path);
    return false;
  }
  return true;
}

// Tells what converting gave.
void Tell(TPageOutcome outcome, const std::u16string& source, const std::u16string& page, TFileSetObserver& observer) {
  if (outcome == TPageOutcome::Written)
    observer.Written(source, page);
  else
    observer.PassedOver(source, ReasonFor(outcome));
}

}  // namespace

void ConvertFileTo(const std::u16string& Source, const std::u16string& Page, const TFileSetOptions& options) {
  TFileSetObserver& observer = ObserverOf(options);
  const TPathLook look = LookAt(Page);
  const TPlace page = PlaceOf(Page);
  if (!MayWritePage(Source, page, look, options)) return;
  if (options.Update && look.Found && IsUpToDate(PlaceOf(Source), page, NewestInput())) {
    observer.PassedOver(Source, TPassReason::UpToDate);
  } else if (options.DryRun) {
    if (const auto reason = DryRunReason(PlaceOf(Source), false))
      observer.PassedOver(Source, *reason);
    else
      observer.Written(Source, Page);
  } else {
    Tell(Converter->ConvertTextFileToHtmlFile(Source, Page), Source, Page, observer);
  }
}

void ConvertTextTo(std::string_view bytes, const std::u16string& name, const std::u16string& Page,
                   const TFileSetOptions& options) {
  if (!MayWritePage({}, PlaceOf(Page), LookAt(Page), options)) return;
  if (options.DryRun) {
    ObserverOf(options).Written(name, Page);
    return;
  }
  Tell(Converter->ConvertTextToHtmlFile(bytes, Page), name, Page, ObserverOf(options));
}
