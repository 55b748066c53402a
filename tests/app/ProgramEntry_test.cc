// The converter program run for real, as a user, a script or a file manager runs it.
#include "tests/app/ProgramEntryTest.h"

#include <chrono>
#include <set>

#include "engine/Config.h"

namespace fs = std::filesystem;

// Each row gives a case name, the arguments, pages that must exist, pages that must not, and the
// expected standard error. The last list names the files set up, where a trailing "/" makes a
// folder. With two arguments, the second is checked before the first. So "a.htm b.htm" converts
// a.htm to a.html and reports b.htm instead of refusing.
TEST_F(ProgramEntryTest, ConvertsByTheRulesOfItsArguments) {
  ExpectConverts(
      {
          {"one file", {"notes.txt"}, {"notes.html"}, {}, ""},
          {"pattern, no folder named after it", {"*.txt"}, {"notes.html", "b.html"}, {"*.html"}, ""},
          {"empty argument not counted", {"", "notes.txt"}, {"notes.html"}, {}, ""},
          {"second argument names a page",
           {"notes.txt", "out.html"},
           {"notes.html"},
           {"out.html"},
           "quorvel: notes.txt converted to out.html\n"},
          {"second argument a folder", {"notes.txt", "web/"}, {"web/notes.html"}, {"notes.html"}, ""},
          {"HTML file refused", {"page.html"}, {}, {"page.html.html"}, "quorvel: Cannot convert HTML files.\n"},
          {"any name holding .htm refused",
           {"notes.htmlish.txt"},
           {},
           {"notes.htmlish.html"},
           "quorvel: Cannot convert HTML files.\n"},
          {"refused with three arguments", {"x.htm", "a", "b"}, {}, {}, "quorvel: Cannot convert HTML files.\n"},
          {"second argument tested first", {"a.htm", "b.htm"}, {"a.html"}, {}, "quorvel: a.htm converted to b.htm\n"},
          {"folder tree", {"docs"}, {"docs/README.html", "docs/sub/x.html"}, {"docs.html"}, ""},
          {"quoted pattern into a folder", {"in/*.txt", "out/"}, {"out/a.html", "out/b.html"}, {"out/c.html"}, ""},
          // Names outside any one code page reach the program unchanged.
          {"non-ASCII name", {"ñandú/café.txt"}, {"ñandú/café.html"}, {}, ""},
          {"pattern over non-ASCII names",
           {"ñandú/*.txt"},
           {"ñandú/café.html", "ñandú/日本.html"},
           {"ñandú/λόγος/x.html"},
           ""},
          {"folder tree of non-ASCII names",
           {"ñandú"},
           {"ñandú/café.html", "ñandú/日本.html", "ñandú/λόγος/x.html"},
           {},
           ""},
          {"Success names non-ASCII pages",
           {"ñandú/日本.txt", "λόγος.htm"},
           {"日本.html"},
           {},
           "quorvel: ñandú/日本.txt converted to λόγος.htm\n"},
          // A path with blanks is one argument, a folder's trailing delimiter included.
          {"path with blanks", {"my notes/a b.txt"}, {"my notes/a b.html"}, {}, ""},
          {"folder with blanks as destination",
           {"notes.txt", "my notes/"},
           {"my notes/notes.html"},
           {"notes.html"},
           ""},
      },
      {"notes.txt", "b.txt", "page.html", "notes.htmlish.txt", "x.htm", "a.htm", "web/", "docs/README",
       "docs/sub/x.txt", "in/a.txt", "in/b.txt", "in/c.md", "ñandú/café.txt", "ñandú/日本.txt", "ñandú/λόγος/x.txt",
       "my notes/a b.txt"});
}

TEST_F(ProgramEntryTest, UsesItsOwnSettings) {
  Settings("FirstLineTitle=0\nUpperCaseTags=0\n");
  Files({"notes.txt"});
  // The settings file is written before the run, so the run reads it rather than the defaults.
  ASSERT_EQ(Run({"notes.txt"}).ExitCode, 0);
  // Other tests show "<HTML>" by default, so the lower-case tag with CRLF shows that
  // UpperCaseTags=0 was read.
  EXPECT_NE(ReadPage(Work / "notes.html").find("<html>\r\n"), std::string::npos);
}

// Switched by hand in the settings file, as --help says: the pages of a
// tree in UTF-8, and a rerun after switching back replaces them in UTF-16.
TEST_F(ProgramEntryTest, WritesUtf8PagesWhenTheSettingsSaySo) {
  Files({"docs/a.txt", "docs/sub/b.txt"});
  // The text holds the UTF-8 bytes of "café" so that the title's bytes can be compared exactly.
  WriteBytes(Work / "docs/a.txt", "caf\xC3\xA9");
  Settings("PageEncoding=UTF-8\n");
  ASSERT_EQ(Run({"docs"}).ExitCode, 0);
  for (const char* page : {"docs/a.html", "docs/sub/b.html"})
    EXPECT_TRUE(ReadBytes(Work / page).starts_with("\xEF\xBB\xBF<HTML>\r\n")) << page;
  EXPECT_NE(ReadBytes(Work / "docs/a.html").find("<TITLE>caf\xC3\xA9</TITLE>"), std::string::npos);
  Settings("");
  const TProgramResult again = Run({"docs"});
  EXPECT_EQ(again.ExitCode, 0) << again.Err;
  EXPECT_NE(ReadPage(Work / "docs/a.html").find("<TITLE>caf\xC3\xA9</TITLE>"), std::string::npos);
}

TEST_F(ProgramEntryTest, ASourceThatNamesNothingIsAnErrorButAnEmptyPatternIsNot) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int exitCode;
  };
  const Case cases[] = {
      {"missing file", {"missing.txt"}, 1},
      {"missing file into a page", {"missing.txt", "out.html"}, 1},  // and no "Success"
      {"missing file into a folder", {"missing.txt", "web/"}, 1},
      {"mistyped folder", {"dcos"}, 1},
      {"pattern matching nothing", {"*.md"}, 0},
      {"pattern matching nothing into a page", {"*.md", "out.htm"}, 0},
  };
  // Every case starts from an empty work folder, so a page made by one case cannot satisfy the
  // next.
  for (const auto& c : cases) {
    fs::remove_all(Work);
    Files({"notes.txt", "docs/a.txt", "web/"});
    const TProgramResult r = Run(c.args);
    EXPECT_EQ(r.ExitCode, c.exitCode) << c.name;
    if (c.exitCode) {
      // A literal name that matches nothing exits 1. A pattern matching nothing exits 0 and prints
      // no "Cannot" line.
      EXPECT_TRUE(r.Err.starts_with(Said("quorvel: Cannot open file \""))) << c.name << r.Err;
      EXPECT_EQ(r.Err.find("Exception"), std::string::npos) << c.name << r.Err;
      // The message must name the path of the first argument inside the work folder.
      EXPECT_NE(r.Err.find(InWork(c.args[0].c_str())), std::string::npos) << c.name << r.Err;
      EXPECT_EQ(r.Err.find("Success"), std::string::npos) << c.name;
    } else {
      EXPECT_EQ(r.Err.find("Cannot"), std::string::npos) << c.name << r.Err;
    }
  }
}

TEST_F(ProgramEntryTest, HelpAndVersionUnlessAFileHasThatName) {
  for (const char* option : {"--help", "-h"}) {
    const TProgramResult r = Run({option});
    EXPECT_EQ(r.ExitCode, 0) << option;
    // rfind with position 0 only matches at the start, so this checks that the output begins with
    // "Usage: ".
    EXPECT_EQ(r.Out.rfind("Usage: ", 0), 0u) << option << r.Out;
    EXPECT_NE(r.Out.find("quorvel.Ini"), std::string::npos) << option;
    EXPECT_NE(r.Out.find("PageEncoding=UTF-8"), std::string::npos) << option;
    EXPECT_EQ(r.Err, "") << option;
  }
  const TProgramResult version = Run({"--version"});
  EXPECT_EQ(version.ExitCode, 0);
  EXPECT_EQ(version.Out, "2.001\n");

  // Once a file named "--help" exists, the same argument converts it instead of printing help.
  Files({"--help"});
  const TProgramResult file = Run({"--help"});
  EXPECT_EQ(file.ExitCode, 0);
  EXPECT_EQ(file.Out, "");
  EXPECT_TRUE(Made("--help.html"));
}

// What a shell makes of an unquoted pattern: every matching name on its own.
TEST_F(ProgramEntryTest, NamesAShellExpandedAreEachConverted) {
  ExpectConverts(
      {
          {"three files", {"a.txt", "b.txt", "c.txt"}, {"a.html", "b.html", "c.html"}, {}, ""},
          {"files and a folder", {"a.txt", "b.txt", "docs"}, {"a.html", "b.html", "docs/x.html"}, {}, ""},
          {"a page among them is refused alone",
           {"a.txt", "b.txt", "page.html"},
           {"a.html", "b.html"},
           {"page.html.html"},
           "quorvel: Cannot convert HTML files.\n"},
          {"two files", {"a.txt", "b.txt"}, {"a.html", "b.html"}, {}, ""},
          {"a first page is still refused first",
           {"page.html", "a.txt", "b.txt"},
           {},
           {"a.html", "b.html"},
           "quorvel: Cannot convert HTML files.\n"},
          {"an existing folder without its delimiter", {"a.txt", "web"}, {"web/a.html"}, {"a.html"}, ""},
      },
      {"a.txt", "b.txt", "c.txt", "page.html", "docs/x.txt", "web/"});
  // Three arguments that are not all there still mean the window.
  fs::remove_all(Work);
  Files({"a.txt"});
  // Three names that do not all exist exit 1 with the "preferences window" message, and even the
  // existing a.txt is not converted.
  const TProgramResult r = Run({"a.txt", "b.txt", "c.txt"});
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_NE(r.Err.find("preferences window"), std::string::npos) << r.Err;
  EXPECT_FALSE(Made("a.html"));
}

TEST_F(ProgramEntryTest, PromptWithoutTerminalConvertsUnderProposedName) {
  // ConfirmFilename asks for the page's name. Without a terminal, the proposed name is used and
  // nothing is written to standard error.
  Settings("ConfirmFilename=1\n");
  Files({"a.txt"});
  const TProgramResult r = Run({"a.txt"});
  EXPECT_EQ(r.ExitCode, 0);
  EXPECT_EQ(r.Err, "");
  EXPECT_TRUE(Made("a.html"));
}

// Tab completion types "docs/": every spelling of a folder converts its tree,
// as its plain name does; "." is the folder the user is in.
TEST_F(ProgramEntryTest, RegressionEverySpellingOfAFolderConvertsItsTree) {
  // The absent pages such as "docs/.html" and "docs.html" check that a delimited or dotted folder
  // name is never taken as a file's name.
  ExpectConverts(
      {
          {"final delimiter", {"docs/"}, {"docs/README.html", "docs/sub/x.html"}, {"docs/.html", "docs.html"}, ""},
          {"two final delimiters", {"docs//"}, {"docs/README.html", "docs/sub/x.html"}, {"docs/.html"}, ""},
          {"into a folder",
           {"docs/", "out/"},
           {"out/docs/README.html", "out/docs/sub/x.html"},
           {"docs/README.html"},
           ""},
          {"the current folder", {"."}, {"notes.html", "docs/README.html", "docs/sub/x.html"}, {".html"}, ""},
          {"the current folder, delimited", {"./"}, {"notes.html", "docs/sub/x.html"}, {".html"}, ""},
          {"a parent", {"docs/sub/.."}, {"docs/README.html", "docs/sub/x.html"}, {"notes.html", "docs/sub/.html"}, ""},
          {"a parent, delimited", {"docs/sub/../"}, {"docs/README.html", "docs/sub/x.html"}, {"notes.html"}, ""},
      },
      {"notes.txt", "docs/README", "docs/sub/x.txt"});
}

// A hand-written page beside its text is kept: the run goes on, says which
// files it kept, claims no success and ends with exit code 1; --force
// replaces them, unless a file of that name is meant.
TEST_F(ProgramEntryTest, RegressionAPageNotWrittenByQuorvelIsKept) {
  Files({"notes.txt", "a.txt", "docs/guide.txt", "docs/b.txt"});
  // The two hand-written pages have no mark of the converter, so every run below must leave them
  // as they are.
  WriteBytes(Work / "notes.html", "by hand");
  WriteBytes(Work / "docs/guide.html", "by hand");
  // The three argument forms are a source with a page name, a folder, and several names. Each one
  // meets at least one hand-written page.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"notes.txt", "out.html"}, {"docs"}, {"a.txt", "notes.txt", "docs"}}) {
    const TProgramResult r = Run(args);
    EXPECT_EQ(r.ExitCode, 1) << args[0];
    EXPECT_TRUE(r.Err.starts_with(Said("quorvel: kept "))) << r.Err;
    EXPECT_NE(r.Err.find(": not written by Quorvel (--force replaces it)\n"), std::string::npos) << r.Err;
    EXPECT_EQ(r.Err.find("Success"), std::string::npos) << r.Err;
    EXPECT_EQ(ReadBytes(Work / "notes.html"), "by hand");
    EXPECT_EQ(ReadBytes(Work / "docs/guide.html"), "by hand");
  }
  // The kept pages do not stop the run, so the other sources in the same runs still get their
  // pages.
  EXPECT_TRUE(Made("a.html"));
  EXPECT_TRUE(Made("docs/b.html"));
  const TProgramResult all = Run({"a.txt", "notes.txt", "docs"});
  // Both kept pages are reported, notes.html before docs/guide.html, and nothing else is written
  // to standard error.
  EXPECT_EQ(all.Err,
            Said("quorvel: kept " + InWork("notes.html") + ": not written by Quorvel (--force replaces it)\n" +
                 "quorvel: kept " + InWork("docs/guide.html") + ": not written by Quorvel (--force replaces it)\n"));

  // With --force before the names, both pages are replaced. Exit code 0 and an empty standard
  // error follow.
  const TProgramResult forced = Run({"--force", "docs", "notes.txt"});
  EXPECT_EQ(forced.ExitCode, 0) << forced.Err;
  EXPECT_EQ(forced.Err, "");
  // The created files hold "text of <name>", so finding it shows the page was made from that
  // source.
  EXPECT_NE(ReadPage(Work / "notes.html").find("text of notes.txt"), std::string::npos);
  EXPECT_NE(ReadPage(Work / "docs/guide.html").find("text of docs/guide.txt"), std::string::npos);

  // A file named "--force" turns the lone argument into a source instead of the option.
  Files({"--force"});
  EXPECT_EQ(Run({"--force"}).ExitCode, 0);
  EXPECT_TRUE(Made("--force.html"));
}

// The options of a run, alone and together, around the forms of the paths.
TEST_F(ProgramEntryTest, OptionsOfARun) {
  ExpectConverts(
      {
          {"a dry run writes nothing", {"-n", "docs"}, {}, {"docs/README.html", "docs/sub/x.html"}, ""},
          {"and says what it would write",
           {"-nv", "notes.txt"},
           {},
           {"notes.html"},
           "quorvel: would write notes.html from notes.txt\nquorvel: 1 page would be written\n"},
          {"-- before a name that reads like an option", {"-n", "--", "-n.txt"}, {}, {"-n.html"}, ""},
          {"and without the option", {"--", "-n.txt"}, {"-n.html"}, {}, ""},
          {"verbose",
           {"--verbose", "notes.txt"},
           {"notes.html"},
           {},
           "quorvel: wrote notes.html from notes.txt\nquorvel: 1 page written\n"},
          {"quiet says no Success", {"-q", "notes.txt", "out.html"}, {"notes.html"}, {"out.html"}, ""},
          {"one page to exactly its file", {"-o", "page.out", "notes.txt"}, {"page.out"}, {"notes.html"}, ""},
          {"whatever its name", {"--output=web/x.htm", "notes.txt"}, {"web/x.htm"}, {"web/notes.html"}, ""},
          {"one by one", {"-j", "1", "docs"}, {"docs/README.html", "docs/sub/x.html"}, {}, ""},
          {"a pattern that matches nothing, verbose",
           {"-v", "*.md"},
           {},
           {},
           "quorvel: no file matches \"*.md\"\nquorvel: 0 pages written\n"},
          {"settings for one run", {"--paragraphs", "--lower-case", "notes.txt"}, {"notes.html"}, {}, ""},
      },
      {"notes.txt", "-n.txt", "docs/README", "docs/sub/x.txt", "web/"});
  // The settings of the run changed the page and left the settings file alone.
  EXPECT_NE(ReadPage(Work / "notes.html").find("<p>"), std::string::npos);
  // Settings given for one run create no settings file beside the program.
  EXPECT_FALSE(std::filesystem::exists(Root / "prog/quorvel.Ini"));
}

TEST_F(ProgramEntryTest, AWrongCommandLineEndsWithExitCode2AndAHint) {
  // Each line is a command-line error. The cases are an unknown option, -j without a value, a
  // non-numeric job count, an unknown --set key, -o with two sources, -o with a folder, a lone
  // "-", and an option with no source.
  const std::vector<std::vector<std::string>> cases = {
      {"--frobnicate", "notes.txt"},
      {"-j"},
      {"--jobs", "many", "notes.txt"},
      {"--set", "Nope=1", "notes.txt"},
      {"-o", "p.html", "notes.txt", "b.txt"},
      {"-o", "p.html", "docs"},
      {"-", "notes.txt"},
      {"--verbose"},
  };
  for (const auto& args : cases) {
    std::filesystem::remove_all(Work);
    Files({"notes.txt", "b.txt", "docs/a.txt"});
    const TProgramResult r = Run(args);
    EXPECT_EQ(r.ExitCode, 2) << args[0];
    EXPECT_TRUE(r.Err.starts_with(Said("quorvel: "))) << r.Err;
    std::string hint = "Try '";
    // The hint uses the program's own file name, so it matches whatever name the converter is
    // built under.
    hint.append(ToUtf8(ConverterFileName)).append(" --help' for more information.\n");
    EXPECT_TRUE(r.Err.ends_with(hint)) << r.Err;
    // A wrong command line must write no page at all, not even for the valid names in it.
    EXPECT_FALSE(Made("notes.html") || Made("p.html") || Made("docs/a.html")) << args[0];
  }
}

// Each key of the settings file given for one run shows in the page, and
// the file stays as it was.
TEST_F(ProgramEntryTest, EverySettingCanBeGivenForOneRun) {
  const struct {
    const char* Key;
    // A case with several entries lists the key under test first. The others are keys it needs in
    // order to show, such as Colors=1 for the colour keys.
    std::vector<std::string> Sets;  // KEY=VALUE, the first of them the key's own
    std::string InPage;             // "" for a key that shows in no page
  } cases[] = {
      {"LastDir", {"LastDir=/x"}, ""},
      {"LastTemplateFolderUsed", {"LastTemplateFolderUsed=/x"}, ""},
      {"Colors", {"Colors=1"}, "BGCOLOR=\"#FFFFFF\""},
      {"ConfirmFilename", {"ConfirmFilename=1"}, "<H4>T</H4>"},  // no terminal: the proposal is kept
      {"QuorvelHyperlink", {"QuorvelHyperlink=0"}, "<!--Built by Quorvel"},
      {"FirstLineTitle", {"FirstLineTitle=0"}, "T<BR>"},
      {"Preformat", {"Preformat=1"}, "<PRE>"},
      {"DefaultFont", {"DefaultFont=0"}, "<FONT FACE=\"Tahoma\" SIZE=9>"},
      {"UpperCaseTags", {"UpperCaseTags=0"}, "<html>"},
      {"LinksInNewWindow", {"LinksInNewWindow=1"}, "TARGET=\"_blank\""},
      {"Background", {"Background=#123456", "Colors=1"}, "BGCOLOR=\"#123456\""},
      {"Text", {"Text=#123456", "Colors=1"}, "TEXT=\"#123456\""},
      {"Links", {"Links=#123456", "Colors=1"}, " LINK=\"#123456\""},
      {"Active", {"Active=#123456", "Colors=1"}, "ALINK=\"#123456\""},
      {"Visited", {"Visited=#123456", "Colors=1"}, "VLINK=\"#123456\""},
      {"Format", {"Format=1"}, "<H4>T</H4><P>"},
      {"FontSize", {"FontSize=12", "DefaultFont=0"}, "SIZE=12>"},
      {"Font", {"Font=Courier", "DefaultFont=0"}, "FACE=\"Courier\""},
      {"ConversionMacro", {"ConversionMacro=%B%", "TemplateFileName=t.htm"}, "<template>  <H4>T</H4>"},
      {"TemplateFileName", {"TemplateFileName=t.htm", "ConversionMacro=%B%"}, "<template>"},
      {"TitleSize", {"TitleSize=H2"}, "<H2>T</H2>"},
      {"PageEncoding", {"PageEncoding=UTF-8"}, "\xEF\xBB\xBF<HTML>"},
  };
  std::set<std::string> tested;
  for (const auto& c : cases) tested.insert(c.Key);
  // Each key that TConfig::KeyNames lists must have a case, so a key added without one fails here.
  for (const std::u16string_view key : TConfig::KeyNames()) EXPECT_TRUE(tested.contains(ToUtf8(key))) << ToUtf8(key);

  const std::string settings = "[Options]\nTitleSize=H4\n";
  for (const auto& c : cases) {
    std::filesystem::remove_all(Work);
    std::filesystem::create_directories(Work);
    // The first line "T" gives the title, and the URL gives the link settings something to act on.
    WriteBytes(Work / "notes.txt", "T\nsee http://x.org now");
    WriteBytes(Work / "t.htm", "<template>%B%");
    Settings("TitleSize=H4\n");
    std::vector<std::string> args;
    // Each KEY=VALUE becomes a separate --set pair. Background, for instance, runs "--set
    // Background=#123456 --set Colors=1 notes.txt".
    for (const std::string& set : c.Sets) args.insert(args.end(), {"--set", set});
    args.push_back("notes.txt");
    const TProgramResult r = Run(args);
    EXPECT_EQ(r.ExitCode, 0) << c.Key << r.Err;
    const std::string bytes = ReadBytes(Work / "notes.html");
    // A page opening with FF FE is UTF-16 and is decoded by ReadPage. A UTF-8 page is searched as
    // raw bytes.
    const std::string page = bytes.starts_with("\xFF\xFE") ? ReadPage(Work / "notes.html") : bytes;
    // Keys with an empty InPage are checked only for exit code 0 and an unchanged settings file.
    if (!c.InPage.empty()) {
      EXPECT_NE(page.find(c.InPage), std::string::npos) << c.Key << "\n" << page;
    }
    EXPECT_EQ(ReadBytes(Root / "prog/quorvel.Ini"), settings) << c.Key;
  }
}

// A page is passed over as up to date only while it is newer than its text,
// the settings file, the meta tags and the template.
TEST_F(ProgramEntryTest, UpdatePassesOverPagesNewerThanAllTheyAreMadeFrom) {
  namespace fs = std::filesystem;
  Settings("ConversionMacro=%B%\nTemplateFileName=" + (Work / "t.htm").string() + "\n");
  WriteBytes(Root / "prog/MetaTags.txt", "<meta>");
  Files({"notes.txt"});
  WriteBytes(Work / "t.htm", "<t>%B%");
  const fs::path inputs[] = {Work / "notes.txt", Root / "prog/quorvel.Ini", Root / "prog/MetaTags.txt", Work / "t.htm"};
  // A single clock reading is used for all times, so "an hour before" and "an hour after" are
  // exact, whatever the test's own runtime.
  const auto now = fs::file_time_type::clock::now();
  ASSERT_EQ(Run({"notes.txt"}).ExitCode, 0);
  // Every input is set an hour before now and the page to now, so the page is newer than
  // everything it is made from.
  const auto settle = [&] {
    for (const fs::path& input : inputs) fs::last_write_time(input, now - std::chrono::hours(1));
    fs::last_write_time(Work / "notes.html", now);
  };
  settle();
  const TProgramResult upToDate = Run({"-u", "-v", "notes.txt"});
  EXPECT_EQ(upToDate.ExitCode, 0);
  EXPECT_EQ(upToDate.Err, Said("quorvel: passed over notes.txt: its page is up to date\n"
                               "quorvel: 0 pages written, 1 passed over (up to date)\n"));
  // settle runs before each step, so only the one input moved an hour ahead is newer than the
  // page. That input alone must make -u rewrite it.
  for (const fs::path& input : inputs) {
    settle();
    fs::last_write_time(input, now + std::chrono::hours(1));
    const TProgramResult r = Run({"--update", "-v", "notes.txt"});
    EXPECT_EQ(r.Err, Said("quorvel: wrote notes.html from notes.txt\nquorvel: 1 page written\n")) << input;
  }
}

// Pages written one by one and two at once are the same, byte for byte.
TEST_F(ProgramEntryTest, OneJobAndTwoJobsWriteTheSamePages) {
  namespace fs = std::filesystem;
  for (int i = 0; i < 40; ++i) {
    const std::string n = std::to_string(i);
    const char* const folders[] = {"d/s0", "d/s1", "d/s2"};
    // The 40 texts are spread over three folders by i % 3, so each subfolder holds 13 or 14 of
    // them.
    const fs::path folder = Work / folders[i % 3];
    fs::create_directories(folder);
    std::string text = "T";
    text.append(n).append("\nhttp://x.org/").append(static_cast<size_t>(i) * 50, 'a');
    WriteBytes(folder / (n + ".txt"), text);
  }
  for (const char* jobs : {"1", "2"}) {
    // The same tree is converted with -j 1 into one/ and with -j 2 into two/, so the outputs can
    // be compared file by file.
    const TProgramResult r = Run({"-j", jobs, "d", jobs == std::string("1") ? "one/" : "two/"});
    ASSERT_EQ(r.ExitCode, 0) << "-j " << jobs << ":\n" << r.Err;
  }
  size_t pages = 0;
  for (const auto& e : fs::recursive_directory_iterator(Work / "one")) {
    if (!e.is_regular_file()) continue;
    ++pages;
    // Each page under one/ is compared with the page at the same relative path under two/.
    EXPECT_EQ(ReadBytes(e.path()), ReadBytes(Work / "two" / fs::relative(e.path(), Work / "one"))) << e.path();
  }
  // Counting the pages found checks that one/ holds a page for every one of the 40 texts.
  EXPECT_EQ(pages, 40u);
}
