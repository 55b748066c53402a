// Whole files as bytes: reading a regular file, replacing a file whole,
// telling what a path names. The operating system's side of every file the
// program reads or writes; the forms for each system live in FileBytes-*.cc.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// Bytes read in order from their start to their end, a piece at a time.
class TByteSource {
 public:
  virtual ~TByteSource() = default;
  // About how many bytes there are in all: a hint, as a file may grow.
  virtual size_t SizeHint() const = 0;
  // Reads up to room bytes into into; 0 at the end.
  virtual size_t Read(char* into, size_t room) = 0;
  // Reads up to room bytes from offset on again, whatever Read has read;
  // fewer at the end.
  virtual size_t ReadAt(uint64_t offset, char* into, size_t room) = 0;
};

// A regular file (links followed) opened for reading. Raises EFileOpenError
// with the full path when it cannot be opened or read, also for a folder, a
// pipe or a device, which are never read.
class TFileSource final : public TByteSource {
 public:
  explicit TFileSource(const std::u16string& fileName);
  ~TFileSource() override;
  TFileSource(const TFileSource&) = delete;
  TFileSource& operator=(const TFileSource&) = delete;
  size_t SizeHint() const override { return Size_; }
  size_t Read(char* into, size_t room) override;
  size_t ReadAt(uint64_t offset, char* into, size_t room) override;

 private:
  std::u16string Name_;
  intptr_t Handle_;  // the system's handle of the open file
  size_t Size_ = 0;
  uint64_t Position_ = 0;  // where Read goes on
  bool AtEnd_ = false;     // a short read reached the size
};

// Bytes already in memory, read as a source.
class TMemorySource final : public TByteSource {
 public:
  explicit TMemorySource(std::string_view bytes) : Bytes_(bytes) {}
  size_t SizeHint() const override { return Bytes_.size(); }
  size_t Read(char* into, size_t room) override;
  size_t ReadAt(uint64_t offset, char* into, size_t room) override;

 private:
  std::string_view Bytes_;
  size_t Position_ = 0;
};

// A part of a source's bytes, read again: length bytes from offset on.
class TPartSource final : public TByteSource {
 public:
  TPartSource(TByteSource& whole, uint64_t offset, size_t length) : Whole_(whole), Offset_(offset), Length_(length) {}
  size_t SizeHint() const override { return Length_; }
  size_t Read(char* into, size_t room) override;
  size_t ReadAt(uint64_t offset, char* into, size_t room) override;

 private:
  TByteSource& Whole_;
  uint64_t Offset_;
  size_t Length_, Position_ = 0;
};

// The whole content of a regular file (links followed). Raises EFileOpenError
// with the full path, also for a folder, a pipe or a device, which are never read.
std::string ReadFileBytes(const std::u16string& fileName);

// The whole content of an open file of about expected bytes, read through
// readSome (into, room: the bytes read, 0 at the end; raises on a failure).
// The systems' forms of ReadFileBytes share it.
std::string ReadWhole(size_t expected, const std::function<size_t(char*, size_t)>& readSome);

// Replaces the file with bytes, or creates it, through a TFileReplacement.
// Raises EFileCreateError when the file cannot be made, EStreamWriteError when
// writing fails; neither leaves anything behind.
void WriteFileReplacing(const std::u16string& fileName, std::string_view bytes);

// What replacing a file does to a symbolic link found at its name.
enum class TAtLink {
  WriteThrough,  // the file the link leads to is replaced: a settings file kept elsewhere
  Replace,       // the link itself gives way to the file, and what it led to stays as it is
};

// Where bytes go, one piece after another.
class TByteSink {
 public:
  virtual ~TByteSink() = default;
  virtual void Write(std::string_view bytes) = 0;
  // True when the sink can write again what it was given (see Repeat).
  virtual bool CanRepeat() const { return false; }
  // Writes again the length bytes it was given from offset on, which it
  // reads back, so that a part needed twice need not be held.
  virtual void Repeat(uint64_t offset, uint64_t length);
};

// Standard output as a sink, in binary. Raises EStreamWriteError when the
// system refuses a write (a closed pipe, a full disk).
class TStandardOutput final : public TByteSink {
 public:
  TStandardOutput();
  void Write(std::string_view bytes) override;
};

// All of standard input, in binary. Raises EFileOpenError when it cannot be read.
std::string ReadStandardInput();

// Writes a file in pieces, replacing it whole at Commit: the pieces go to a
// new file beside it (unnamed until Commit where the system allows) that is
// renamed over it, so the old file stays whole until the new one is
// complete; where there is none yet, an unnamed file is given its name at
// once. Without Commit the new file is removed. Where a hidden named file
// stands in for the unnamed one, its writer holds a lock on it, and the
// first file made in a folder removes those that killed runs left there.
// An existing file keeps its permissions.
class TFileReplacement final : public TByteSink {
 public:
  // Raises EFileCreateError when the file cannot be made.
  explicit TFileReplacement(const std::u16string& fileName, TAtLink atLink = TAtLink::WriteThrough);
  ~TFileReplacement();
  TFileReplacement(const TFileReplacement&) = delete;
  TFileReplacement& operator=(const TFileReplacement&) = delete;

  // Raises EStreamWriteError.
  void Write(std::string_view bytes) override;
  bool CanRepeat() const override { return true; }
  // Raises EStreamWriteError.
  void Repeat(uint64_t offset, uint64_t length) override;
  // Raises EStreamWriteError or EFileCreateError.
  void Commit();
  // After Commit: the volume and number of the file now in place, as StampOf
  // of the name gives them; false where they are not known without looking
  // the name up.
  bool CommittedIdentity(uint64_t& device, uint64_t& inode) const;

 private:
  // Gives the unnamed file its hidden name beside the target.
  void NameUnnamedFile();
  // Gives the unnamed file the name; false when it cannot.
  bool LinkUnnamedFileAs(const std::string& name);
  // The full path that errors show, made only when one is raised.
  std::string ShownPath() const;

  std::u16string Given_;                           // the name as given
  std::string Target_, Folder_, TempBase_, Temp_;  // Temp_ empty while unnamed
  int Fd_ = -1;
  bool Replaces_ = false;   // the target was there when the file was made
  bool Committed_ = false;  // with the file's identity known
  uint64_t Device_ = 0, Inode_ = 0;
};

// The start of the hidden temporary names beside fileName: ".~", the name
// (cut to fit the system's limit) and ".", to which six characters are added.
std::string TemporaryNamePrefix(std::string_view fileName);
// Six characters from the temporary names' alphabet, different each call;
// processSeed (the process id) parts processes whose random source repeats.
std::string TemporaryNameSuffix(uint64_t processSeed);
// True for a name of that form, which a listing passes over.
bool IsTemporaryName(std::string_view name);
// Whether files may be made unnamed where the system allows (the start
// value, true); false makes every new file a hidden named one, as on file
// systems without unnamed files. For tests.
void SetUnnamedFilesAllowed(bool allowed);

// The first count bytes of the regular file at fileName (fewer when it is
// shorter) in bytes; false when it names no regular file or cannot be read.
// Without followLinks a symbolic link at the name is no regular file.
bool ReadLeadingBytes(const std::u16string& fileName, size_t count, bool followLinks, std::string& bytes);

// What tells one state of a file from another: a replaced file has another
// inode, an edited one another size or modification time.
struct TFileStamp {
  uint64_t Device = 0, Inode = 0;
  int64_t Size = 0, Seconds = 0, Nanoseconds = 0;
  bool operator==(const TFileStamp&) const = default;
};
// The stamp of the file a path names now (links followed); false when there
// is none or it cannot be looked at, with errno telling why.
bool StampOf(const std::u16string& fileName, TFileStamp& stamp);

// True for an existing file that is not a folder (links followed).
bool FileExists(const std::u16string& fileName);
bool DirectoryExists(const std::u16string& path);

// fileName made absolute against the current folder (links not resolved).
std::u16string ExpandFileName(const std::u16string& fileName);
// The absolute path of what path names, with every link and every "." and
// ".." resolved; empty when it names nothing.
std::u16string ResolvedPath(const std::u16string& path);

// Makes one folder whose parent exists; false when the system refuses.
bool CreateFolder(const std::u16string& path);

// True when the user may create files in the existing folder path.
bool CanCreateFilesIn(const std::u16string& path);
