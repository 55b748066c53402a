#include "common/VantrilFile.h"

#include <vector>

#include "common/FileBytes.h"
#include "common/LineList.h"
#include "common/PathRules.h"

void LoadTextFile(const std::u16string& FileName, std::u16string& Text) {
  if (!FileExists(FileName)) return;
  TLineList list;
  list.LoadFromFile(FileName);
  Text = list.Text();
}

void SaveTextFile(std::u16string_view Text, const std::u16string& FileName) {
  TLineList list;
  list.SetText(Text);
  list.SaveToFile(FileName);
}

std::vector<std::u16string> MakeFolders(const std::u16string& Path, bool lastIsListedName) {
  // The ends of the levels that may be made: up to the first name that
  // cannot be one. A root (a drive, a share) is no level.
  std::vector<size_t> ends;
  for (size_t start = RootLength(Path); start < Path.size();) {
    size_t end = start;
    while (end < Path.size() && !IsPathDelimiter(Path[end])) ++end;
    const std::u16string_view name(Path.data() + start, end - start);
    const bool last = Path.find_first_not_of(PathDelimiters, end) == std::u16string::npos;
    if (IsInvalidName(name) && !(last && lastIsListedName)) break;
    if (!name.empty()) ends.push_back(end);
    start = end + 1;
  }
  // The deepest level that exists is found from the inside out, so a folder
  // that is there, or whose parent is, costs one or two checks whatever the
  // depth; only the levels below it are made.
  size_t missing = ends.size();
  while (missing > 0 && !DirectoryExists(Path.substr(0, ends[missing - 1]))) --missing;
  std::vector<std::u16string> made;
  for (size_t k = missing; k < ends.size(); ++k) {
    made.push_back(Path.substr(0, ends[k]));
    if (!CreateFolder(made.back())) {
      made.pop_back();
      break;
    }
  }
  return made;
}
