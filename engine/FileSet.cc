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
#include "common/PathRules.h"
#include "common/Processors.h"
#include "common/TextEncoding.h"
#include "common/VantrilFile.h"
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
unsigned WorkersForRun() {
  constexpr unsigned kMost = 4;
  return std::min(PageWorkers == 0 ? UsableProcessors() : PageWorkers, kMost);
}

// A path as the file set takes it: double quotes read as apostrophes where
// no name can hold one, kept where names may.
std::u16string AsGiven(std::u16string_view S) {
  return NamesMayHoldQuotes ? std::u16string(S) : DoubleToSingleQuotes(S);
}

// A folder part as a path to look at: the current folder when it is empty.
std::u16string FolderPath(const std::u16string& folder) { return folder.empty() ? u"." : folder; }

// The entry name without its extension: everything before the last ".".
std::u16string BaseName(const std::u16string& name) {
  const size_t dot = name.find_last_of(u'.');
  return dot == std::u16string::npos ? name : name.substr(0, dot);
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
  std::u16string Source, Page;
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
      File = Converter->WriteHtmlPage(Source, Page, PassOverNonText, &Outcome);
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

  // With more than one worker, the pages of wildcard listings are written
  // on a pool and committed here in the listing's order. Every decision
  // about a file is still made here, in order; one that a pending page
  // could change waits until the pending pages are in place.
  unsigned Workers = 1;
  std::deque<std::unique_ptr<TPageJob>> Pending;
  // After Pending: the pool stops before the pending pages are dropped.
  std::unique_ptr<TWorkerPool> Pool;
  // The commits of pooled pages, numbered, and the files they replaced, by
  // the number of the last commit that replaced each: a listing's identity
  // of a file holds while no page has replaced that file since the listing.
  uint64_t Commits = 0;
  std::map<TFileIdentity, uint64_t> ReplacedAt;
  uint64_t LastUnknownCommit = 0;  // a commit whose change was not known

  // The folder of the last page looked at, by name and identity (Known
  // false when the name led to none); Looked false before the first look
  // after folders may have been made.
  bool PageFolderLooked = false;
  std::u16string PageFolderName;
  bool PageFolderKnown = false;
  TFileIdentity PageFolder;
};

// Records that the page at path was written (or left: a text without lines
// writes nothing, and an existing page there is still no source).
void NoteWritten(const std::u16string& page, TRun& run) {
  TFileIdentity written;
  if (IdentityOf(page, written)) run.Written.insert(written);
}

// Records what the commit of a pooled page with key changed.
void NoteCommitted(const TPageKey& key, TRun& run) {
  ++run.Commits;
  if (key.Kind == TPageKey::Names) run.ReplacedAt[key.File] = run.Commits;
  if (key.Kind == TPageKey::Unknown) run.LastUnknownCommit = run.Commits;
}

// Writes a page that failed again, alone: the pages in flight after it may
// have held what it lacked (room on the disk, open files), which a one-by-one
// run would not have had in use. They are dropped, and written again after.
void RetryAlone(TPageJob& failed, TRun& run) {
  for (const auto& later : run.Pending) {
    if (later->Notice) continue;
    run.Pool->Wait(*later);
    later->File.reset();
  }
  failed.Run();
  if (failed.Error) return;
  for (const auto& later : run.Pending)
    if (!later->Notice) run.Pool->Add(*later);
}

// Puts the oldest pending page in place; its error ends the run as the
// file's own conversion would have, and the later pages are dropped.
void CommitOldest(TRun& run) {
  std::unique_ptr<TPageJob> job = std::move(run.Pending.front());
  run.Pending.pop_front();
  if (job->Notice) {
    job->Notice(*run.Observer);
    return;
  }
  run.Pool->Wait(*job);
  if (job->Error) RetryAlone(*job, run);
  if (job->Error) std::rethrow_exception(job->Error);
  TFileIdentity written;
  if (!job->File) {
    run.Observer->PassedOver(job->Source, ReasonFor(job->Outcome));
    NoteWritten(job->Page, run);
    return;
  }
  job->File->Commit();
  NoteCommitted(job->Key, run);
  run.Observer->Written(job->Source, job->Page);
  if (job->File->CommittedIdentity(written.Device, written.Inode))
    run.Written.insert(written);
  else
    NoteWritten(job->Page, run);
}

// True when the identity a listing read at commit number listedAt gave an
// entry is still what its path leads to: it led somewhere, and no page
// since has replaced that file (or made a change not known). Creating a
// name never changes where a path that led somewhere leads.
bool ListedIdentityHolds(const TDirEntry& entry, uint64_t listedAt, const TRun& run) {
  if (entry.Dangling || run.LastUnknownCommit > listedAt) return false;
  const auto replaced = run.ReplacedAt.find(entry.Identity);
  return replaced == run.ReplacedAt.end() || replaced->second <= listedAt;
}

void CommitAll(TRun& run) {
  while (!run.Pending.empty()) CommitOldest(run);
}

// True when committing the pending pages could change what path, a file
// the listing named, leads to: it leads to nothing, or to a file a pending
// page replaces. A page only ever replaces the file its path led to or
// takes a free name, so any other file found stays what it is.
bool SourceMayChange(bool found, const TFileIdentity& now, const TRun& run) {
  if (run.Pending.empty()) return false;
  if (!found) return true;
  return std::any_of(run.Pending.begin(), run.Pending.end(), [&now](const auto& job) {
    if (job->Notice) return false;
    return job->Key.Kind == TPageKey::Unknown || (job->Key.Kind == TPageKey::Names && job->Key.File == now);
  });
}

// The key of a page at path, as look found it.
TPageKey KeyOf(const std::u16string& path, const TPathLook& look, TRun& run) {
  TPageKey key;
  if (look.Found) {
    key.Kind = TPageKey::Names;
    key.File = look.Identity;
    return key;
  }
  if (!look.NoEntry) return key;
  const std::u16string folder = ExtractFilePath(path);
  if (!run.PageFolderLooked || folder != run.PageFolderName) {
    // Commits never make, remove or replace a folder, so a folder found
    // stays the one its name leads to.
    run.PageFolderLooked = true;
    run.PageFolderName = folder;
    run.PageFolderKnown = IdentityOf(FolderPath(folder), run.PageFolder);
  }
  if (!run.PageFolderKnown) return key;
  key.Kind = TPageKey::Takes;
  key.Folder = run.PageFolder;
  key.Name = FoldNameCase(ExtractFileName(path));
  return key;
}

// True when a pending page could change what a page path leads to: it
// leads to a page of this run or to a file a pending page replaces, it
// takes the free name a pending page takes, or it is neither found nor free.
bool PageMayChange(const TPageKey& key, const TRun& run) {
  if (run.Pending.empty()) return false;
  if (key.Kind == TPageKey::Unknown || (key.Kind == TPageKey::Names && run.Written.contains(key.File))) return true;
  return std::any_of(run.Pending.begin(), run.Pending.end(), [&key](const auto& job) {
    if (job->Notice) return false;
    const TPageKey& other = job->Key;
    if (other.Kind != key.Kind) return other.Kind == TPageKey::Unknown;
    return key.Kind == TPageKey::Names ? other.File == key.File : other.Folder == key.Folder && other.Name == key.Name;
  });
}

// Looks at a page path as it will be once the pending pages are in place:
// when they could change it, they are committed first.
TPathLook LookAtPage(const std::u16string& page, TPageKey& key, TRun& run) {
  TPathLook look = LookAt(page);
  key = KeyOf(page, look, run);
  if (PageMayChange(key, run)) {
    CommitAll(run);
    look = LookAt(page);
    key = KeyOf(page, look, run);
  }
  return look;
}

// Hands a page to the pool, or converts it at once when the run does not
// pool its pages; with passOverNonText a file that holds no text writes
// nothing. A few pages wait at most, each holding its temporary open;
// enough that a thread rarely finds nothing to do.
void HandOut(const std::u16string& source, const std::u16string& page, TPageKey key, bool passOverNonText, bool pooled,
             TRun& run) {
  if (pooled && !run.Pool && run.Workers > 1) {
    try {
      // The driver writes pages too while it waits for the oldest.
      run.Pool = std::make_unique<TWorkerPool>(run.Workers - 1);
    } catch (const std::system_error&) {
      run.Workers = 1;  // no threads to be had: the files go one by one
    }
  }
  if (!pooled || !run.Pool) {
    const TPageOutcome outcome = Converter->ConvertTextFileToHtmlFile(source, page, passOverNonText);
    NoteCommitted(key, run);
    NoteWritten(page, run);
    if (outcome == TPageOutcome::Written)
      run.Observer->Written(source, page);
    else
      run.Observer->PassedOver(source, ReasonFor(outcome));
    return;
  }
  if (run.Pending.size() >= size_t{8} * run.Workers) CommitOldest(run);
  auto job = std::make_unique<TPageJob>();
  job->Source = source;
  job->Page = page;
  job->Key = std::move(key);
  job->PassOverNonText = passOverNonText;
  // Pending first: a job the pool holds is never dropped before the pool.
  run.Pending.push_back(std::move(job));
  run.Pool->Add(*run.Pending.back());
}

// Tells the observer notice, in its turn among the pages pending.
void Tell(std::function<void(TFileSetObserver&)> notice, TRun& run) {
  if (run.Pending.empty()) {
    notice(*run.Observer);
    return;
  }
  auto job = std::make_unique<TPageJob>();
  job->Notice = std::move(notice);
  run.Pending.push_back(std::move(job));
}

void TellPassedOver(const std::u16string& source, TPassReason reason, TRun& run) {
  Tell([source, reason](TFileSetObserver& observer) { observer.PassedOver(source, reason); }, run);
}

// True when the entry at page, as look found it, is kept: something other
// than a folder (whose case the converter reports) and than a page Quorvel
// wrote, which is a regular file beginning with a UTF-16 LE or UTF-8 mark.
bool MustKeep(const std::u16string& page, const TPathLook& look, const TFileSetOptions& options) {
  if (options.Force || !look.Exists || look.IsFolder) return false;
  std::string start;
  size_t mark = 0;
  if (!ReadLeadingBytes(page, 3, false, start)) return true;
  const TTextEncoding encoding = EncodingOfMark(start, mark);
  return encoding != TTextEncoding::Utf16LE && encoding != TTextEncoding::Utf8;
}

// True for a file that holds no text, told by its start. One that cannot be
// read is converted, to report why. The converter tells it too, from the
// bytes it reads anyway: this is for the decisions that come first.
bool FileHoldsNoText(const std::u16string& path) {
  std::string start;
  return ReadLeadingBytes(path, kNoTextWindow, true, start) && HoldsNoText(start);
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
bool IsUpToDate(const std::u16string& source, const std::u16string& page, const std::optional<TFileStamp>& inputs) {
  TFileStamp pageStamp, sourceStamp;
  if (!StampOf(page, pageStamp) || !StampOf(source, sourceStamp)) return false;
  return IsLater(pageStamp, sourceStamp) && (!inputs || IsLater(pageStamp, *inputs));
}

// What a dry run says of source's page at page: the reason it would be
// passed over, or none when it would be written. A source that cannot be
// read raises the error its conversion would.
std::optional<TPassReason> DryRunReason(const std::u16string& source, bool passOverNonText) {
  std::string start;
  if (!ReadLeadingBytes(source, kNoTextWindow, true, start)) start = ReadFileBytes(source).substr(0, kNoTextWindow);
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

void ConvertSet(std::u16string Source, std::u16string Destination, TSetKind kind, TRun& run) {
  Source = AsGiven(Source);
  Destination = AsGiven(Destination);
  const bool Wildcard = kind != TSetKind::Named;
  // A listing, and the folders made for it, see every earlier page in place.
  CommitAll(run);
  if (Wildcard && !run.Options.DryRun)
    for (const std::u16string& made : MakeFolders(Destination, kind == TSetKind::Folder)) NoteDestination(made, run);
  // Pages that go elsewhere than beside their texts: their folder is no source.
  const std::u16string pageFolder = ExtractFilePath(Destination), textFolder = ExtractFilePath(Source);
  TFileIdentity pages, texts;
  if (pageFolder != textFolder && IdentityOf(FolderPath(pageFolder), pages) &&
      !(IdentityOf(FolderPath(textFolder), texts) && texts == pages))
    run.Destinations.insert(pages);
  run.PageFolderLooked = false;
  // A name typed in the prompt may be any path, so confirmed names go one by one.
  const bool pooled = Wildcard && run.Workers > 1 && !AppConfig->ConfirmFilename;

  if (Wildcard) run.Observer->Listing(ExtractFilePath(Source));
  const std::vector<TDirEntry> entries = Wildcard ? ListEntries(Source) : ListEntry(Source);
  const bool matched =
      std::any_of(entries.begin(), entries.end(), [](const TDirEntry& e) { return e.Name != u"." && e.Name != u".."; });
  if (kind == TSetKind::Pattern && !matched) run.Observer->NothingMatches(Source);
  const uint64_t listedAt = run.Commits;
  for (const TDirEntry& entry : entries) {
    if (entry.Name == u"." || entry.Name == u"..") continue;
    const std::u16string SrcDir = ExtractFilePath(Source);
    const std::u16string DestDir = ExtractFilePath(Destination);

    if (entry.IsFolder) {
      const std::u16string folder = SrcDir + entry.Name;
      if (Wildcard && !MayEnter(entry, folder, run)) continue;
      auto& open = run.OpenFolders;
      if (std::find(open.begin(), open.end(), entry.Identity) != open.end()) continue;
      open.push_back(entry.Identity);
      // Further levels go on in the delimiter each path was typed with.
      ConvertSet(folder + LevelDelimiterOf(SrcDir) + u"*.*", DestDir + entry.Name + LevelDelimiterOf(DestDir),
                 TSetKind::Folder, run);
      open.pop_back();
      continue;
    }

    // A page written earlier in this run is no source, whatever it is named.
    const std::u16string source = SrcDir + entry.Name;
    TFileIdentity now = entry.Identity;
    bool found = pooled && ListedIdentityHolds(entry, listedAt, run);
    if (!found) found = IdentityOf(source, now);
    if (SourceMayChange(found, now, run)) {
      CommitAll(run);
      found = IdentityOf(source, now);
    }
    if (found && run.Written.contains(now)) continue;
    // A file of a listing that holds no text is passed over: by the converter
    // as it reads it, or here before a question is asked about its page.
    const bool prompt = AppConfig->ConfirmFilename && !run.Options.DryRun;
    if (Wildcard && prompt && FileHoldsNoText(source)) {
      TellPassedOver(source, TPassReason::NoText, run);
      continue;
    }

    const std::u16string Base = BaseName(entry.Name);
    Destination = DestDir + Base + u".html";
    bool Proceed = true;
    if (prompt) {
      std::u16string edited = Destination;
      if (InputQuery(u"Save HTML", u"Enter name to save as", edited))
        Destination = std::move(edited);
      else
        Proceed = false;
    }
    // Each path looked at once, as it will be with the pending pages in place.
    TPageKey key;
    TPathLook look = LookAtPage(Destination, key, run);
    if (Wildcard && Proceed && look.IsFolder) {
      Destination += Base + u".html";
      look = LookAtPage(Destination, key, run);
    }
    // A missing page name skips the file, and so does a page that would be
    // the file itself (the same path, or another name of the same file).
    if (Destination.empty()) continue;
    if (Destination == source || (found && look.Found && look.Identity == now)) {
      TellPassedOver(source, TPassReason::ItsOwnPage, run);
      continue;
    }
    if (MustKeep(Destination, look, run.Options)) {
      if (Wildcard && FileHoldsNoText(source))
        TellPassedOver(source, TPassReason::NoText, run);
      else
        Tell([Destination](TFileSetObserver& observer) { observer.Kept(Destination); }, run);
      continue;
    }
    // A page this run wrote is newer than its texts, but is no reason to pass one over.
    if (run.Options.Update && look.Found && !run.Written.contains(look.Identity) &&
        IsUpToDate(source, Destination, run.NewestInput)) {
      TellPassedOver(source, TPassReason::UpToDate, run);
      continue;
    }
    if (run.Options.DryRun) {
      if (const auto reason = DryRunReason(source, Wildcard))
        TellPassedOver(source, *reason, run);
      else
        run.Observer->Written(source, Destination);
      continue;
    }
    HandOut(source, Destination, std::move(key), Wildcard, pooled, run);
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
  run.Workers = options.DryRun ? 1 : options.Workers ? std::clamp(*options.Workers, 1u, kMostWorkers) : WorkersForRun();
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
bool MayWritePage(const std::u16string& source, const std::u16string& page, const TPathLook& look,
                  const TFileSetOptions& options) {
  TFileSetObserver& observer = ObserverOf(options);
  TFileIdentity identity;
  if (!source.empty() &&
      (page == source || (IdentityOf(source, identity) && look.Found && look.Identity == identity))) {
    observer.PassedOver(source, TPassReason::ItsOwnPage);
    return false;
  }
  if (MustKeep(page, look, options)) {
    observer.Kept(page);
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
  if (!MayWritePage(Source, Page, look, options)) return;
  if (options.Update && look.Found && IsUpToDate(Source, Page, NewestInput())) {
    observer.PassedOver(Source, TPassReason::UpToDate);
  } else if (options.DryRun) {
    if (const auto reason = DryRunReason(Source, false))
      observer.PassedOver(Source, *reason);
    else
      observer.Written(Source, Page);
  } else {
    Tell(Converter->ConvertTextFileToHtmlFile(Source, Page), Source, Page, observer);
  }
}

void ConvertTextTo(std::string bytes, const std::u16string& name, const std::u16string& Page,
                   const TFileSetOptions& options) {
  if (!MayWritePage({}, Page, LookAt(Page), options)) return;
  if (options.DryRun) {
    ObserverOf(options).Written(name, Page);
    return;
  }
  Tell(Converter->ConvertTextToHtmlFile(std::move(bytes), Page), name, Page, ObserverOf(options));
}
