// The converter program on Windows: paths as scripts and other shells
// write them, the errors of a file another program holds open without
// sharing and of a file where a folder belongs, where its settings go, and
// the resources both programs carry.
#include <windows.h>

#include <algorithm>
#include <cstring>

#include "tests/app/ProgramEntryTest.h"

namespace fs = std::filesystem;

// One line on standard error: the program's name and the message; the
// error's kind, module and address are the box's only.
TEST_F(ProgramEntryTest, UnreadableFileEndsWithItsMessageAndExitCode1) {
  Files({"locked.txt"});
  // Listed, but held open here with no sharing, so the program cannot open it.
  const HANDLE held = ::CreateFileW((Work / "locked.txt").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  for (std::vector<std::string> args : {std::vector<std::string>{"locked.txt"}, {"locked.txt", "out.html"}}) {
    const TProgramResult r = Run(args);
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_TRUE(HoldsInOrder(r.Err, {"Quorvel: Cannot open file \"", "\\work\\locked.txt\". ", "\n"})) << r.Err;
    EXPECT_EQ(r.Err.find("Exception"), std::string::npos) << r.Err;
    EXPECT_EQ(r.Err.find("Success"), std::string::npos);
    EXPECT_FALSE(Made("locked.html"));
  }
  ::CloseHandle(held);
}

TEST_F(ProgramEntryTest, UnwritablePageEndsWithFileCreationError) {
  Files({"a.txt", "plain"});
  // Typed with "/" or "\\", the message shows the full path the system's way.
  for (const bool typed : {false, true}) {
    Typed = typed;
    const TProgramResult r = Run({"a.txt", "plain/"});
    EXPECT_EQ(r.ExitCode, 1) << typed;
    EXPECT_TRUE(r.Err.starts_with("Quorvel: Cannot create file \"" + InWork("plain/a.html") + "\". ")) << r.Err;
    EXPECT_FALSE(Made("a.html")) << typed;
  }
}

// "/" between the levels, as scripts and other shells write paths, and the
// long-path forms: each lands where the same path written with "\\" does.
TEST_F(ProgramEntryTest, RegressionSlashAndLongPathFormsLandWhereBackslashesDo) {
  Typed = true;
  const std::string work = ToUtf8(Work.u16string());  // "X:\\...\\work"
  std::string slashed = work;
  std::replace(slashed.begin(), slashed.end(), '\\', '/');
  const std::string longWork = "\\\\?\\" + work;
  ExpectConverts(
      {
          {"quoted pattern into a folder",
           {"in/*.txt", "out/"},
           {"out/a.html", "out/b.html"},
           {"out/c.html", "a.html"},
           ""},
          {"pattern into folders to make", {"in/*.txt", "new/deep/"}, {"new/deep/a.html", "new/deep/b.html"}, {}, ""},
          {"a name without extension", {"x.d/notes"}, {"x.d/notes.html"}, {"x.html"}, ""},
          {"a page's folder",
           {"notes.txt", "out/x.html"},
           {"out/notes.html"},
           {"notes.html", "out/x.html"},
           "quorvel: notes.txt converted to out/x.html\n"},
          {"a drive's path", {slashed + "/in/a.txt", slashed + "/out/"}, {"out/a.html"}, {"in/a.html", "a.html"}, ""},
          {"a folder tree", {"x.d/sub"}, {"x.d/sub/y.html"}, {"x.d/sub.html"}, ""},
          {"the long-path form", {longWork + "\\rel\\sub\\r.txt"}, {"rel/sub/r.html"}, {"rel/sub/r.htmlr.html"}, ""},
          {"the long-path form of a pattern",
           {longWork + "\\in\\*.txt", longWork + "\\new\\"},
           {"new/a.html", "new/b.html"},
           {"in/a.html"},
           ""},
          {"the long-path form into a page's folder",
           {longWork + "\\notes.txt", longWork + "\\out\\x.html"},
           {"out/notes.html"},
           {"notes.html", "out/x.html"},
           "quorvel: " + longWork + "\\notes.txt converted to " + longWork + "\\out\\x.html\n"},
          {"the long-path form with \"/\"",
           {"//?/" + slashed + "/rel/sub/r.txt"},
           {"rel/sub/r.html"},
           {"rel/sub/r.htmlr.html"},
           ""},
      },
      {"notes.txt", "in/a.txt", "in/b.txt", "in/c.md", "out/", "x.d/notes", "x.d/sub/y.txt", "rel/sub/r.txt"});
  // The page is a file, not a folder named after it.
  EXPECT_TRUE(std::filesystem::is_regular_file(Work / "rel/sub/r.html"));
}

// Where the settings go, as --help names them: beside a portable copy.
// (In a folder the user cannot write, the roaming application data:
// scripts/smoke-windows.sh tries that.)
TEST_F(ProgramEntryTest, HelpNamesTheSettingsBesideAPortableCopy) {
  const TProgramResult r = Run({"--help"});
  EXPECT_EQ(r.ExitCode, 0);
  const std::string beside = ToUtf8((Root / "prog").u16string()) + "\\";
  EXPECT_NE(r.Out.find("\nSettings: " + beside + "quorvel.Ini and " + beside + "MetaTags.txt\n"), std::string::npos)
      << r.Out;
}

// What Explorer's properties and the installed programs' list show: the
// version as numbers and as text, the names, and the icon; and no symbols.
TEST(ProgramResourcesWin32, BothProgramsCarryTheirVersionTheirIconAndNoSymbols) {
  for (const std::u16string_view name : {ConverterFileName, RegistrarFileName}) {
    const std::wstring path = BuiltProgram(name).wstring();
    SCOPED_TRACE(ToUtf8(name));
    DWORD ignored = 0;
    std::vector<char> info(::GetFileVersionInfoSizeW(path.c_str(), &ignored));
    ASSERT_FALSE(info.empty());
    ASSERT_TRUE(::GetFileVersionInfoW(path.c_str(), 0, DWORD(info.size()), info.data()));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT size = 0;
    ASSERT_TRUE(::VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &size));
    EXPECT_EQ(fixed->dwFileVersionMS, DWORD(MAKELONG(1, 2)));  // 2.001 is 2.1.0.0
    EXPECT_EQ(fixed->dwFileVersionLS, 0u);
    EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
    const auto text = [&](const wchar_t* key) {
      wchar_t* value = nullptr;
      UINT length = 0;
      const std::wstring at = std::wstring(L"\\StringFileInfo\\040904B0\\") + key;
      if (!::VerQueryValueW(info.data(), at.c_str(), reinterpret_cast<void**>(&value), &length)) return std::string();
      return ToUtf8(std::u16string(reinterpret_cast<const char16_t*>(value)));
    };
    EXPECT_EQ(text(L"ProductName"), "Quorvel");
    EXPECT_EQ(text(L"FileVersion"), "2.001");
    EXPECT_EQ(text(L"ProductVersion"), "2.001");
    EXPECT_EQ(text(L"CompanyName"), "The Quorvel project");
    EXPECT_EQ(text(L"LegalCopyright"), "Copyright \u00A9 2026 The Quorvel developers");
    EXPECT_EQ(text(L"OriginalFilename"), ToUtf8(name));
    EXPECT_FALSE(text(L"FileDescription").empty());

    const HMODULE image = ::LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(image, nullptr);
    EXPECT_NE(::FindResourceW(image, MAKEINTRESOURCEW(1), RT_GROUP_ICON), nullptr);
    ::FreeLibrary(image);

    // The PE file header's symbol table: none in a stripped program.
    const std::string bytes = ReadBytes(BuiltProgram(name));
    ASSERT_GT(bytes.size(), 0x40u);
    uint32_t header = 0;
    std::memcpy(&header, bytes.data() + 0x3C, sizeof header);
    IMAGE_FILE_HEADER file{};
    ASSERT_GT(bytes.size(), header + 4 + sizeof file);
    std::memcpy(&file, bytes.data() + header + 4, sizeof file);
    EXPECT_EQ(file.PointerToSymbolTable, 0u);
    EXPECT_EQ(file.NumberOfSymbols, 0u);
  }
}
