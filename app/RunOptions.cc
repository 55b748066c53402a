/*
 * Reads the converter's arguments into a TCommandLine through one TReader, whose cursor Next_ is
 * shared by the main loop and Value. Each argument becomes a path or an option: long names are
 * tried against the flags, then NamedSettings, then the options that take values, and short
 * letters may be bundled. The first failure goes to Line_.Error and stops the reading, so later
 * arguments are neither paths nor options.
 */
#include "app/RunOptions.h"

#include <algorithm>

#include "common/VantrilStrings.h"

// Each option appends its fixed key and value to Settings in command-line order; the fourth field
// is its help line.
const std::vector<TNamedSetting> NamedSettings = {
    {u"--paragraphs", u"Format", u"1", u"group the lines into paragraphs at blank lines"},
    {u"--line-breaks", u"Format", u"0", u"end every line with a line break"},
    {u"--preformat", u"Preformat", u"1", u"keep the text as it is laid out, in a fixed-width block"},
    {u"--no-title", u"FirstLineTitle", u"0", u"no heading made of the first line"},
    {u"--lower-case", u"UpperCaseTags", u"0", u"write the tags in small letters"},
    {u"--new-window", u"LinksInNewWindow", u"1", u"links open in a new window"},
    {u"--utf8", u"PageEncoding", u"UTF-8", u"write the pages in UTF-8"},
};

namespace {

// The options that take no value: long name, short letter (0 for none).
struct TFlag {
  std::u16string_view Long;
  char16_t Short;
  bool TRunOptions::*Field;
};
// A short letter of 0 means only the long name works: --force and --version have no letter.
const TFlag kFlags[] = {
    {u"--force", 0, &TRunOptions::Force},      {u"--dry-run", u'n', &TRunOptions::DryRun},
    {u"--update", u'u', &TRunOptions::Update}, {u"--help", u'h', &TRunOptions::Help},
    {u"--version", 0, &TRunOptions::Version},
};

// One command line being read.
class TReader {
 public:
  TReader(const std::vector<std::u16string>& args, const std::function<bool(const std::u16string&)>& exists,
          const std::function<bool(std::u16string_view)>& isSettingKey)
      : Args_(args), Exists_(exists), IsSettingKey_(isSettingKey) {}

  TCommandLine Read() {
    bool optionsEnded = false;
    // Value moves Next_ past a value it takes, so that argument is not read again here as a path.
    for (Next_ = 0; Next_ < Args_.size() && Line_.Error.empty();) {
      const std::u16string& arg = Args_[Next_++];
      // Arguments under two characters, "-" included, are paths, and so are dash arguments that
      // name an existing file or folder. Exists_ is asked before "--" is tested, so an existing
      // file named "--" is a path.
      if (optionsEnded || arg.size() < 2 || arg[0] != u'-' || Exists_(arg)) {
        Line_.Paths.push_back(arg);
      } else if (arg == u"--") {
        optionsEnded = true;
      } else {
        Line_.AnyOption = true;
        if (arg[1] == u'-')
          Long(arg);
        else
          Shorts(arg);
      }
    }
    return std::move(Line_);
  }

 private:
  void Fail(std::u16string message) {
    if (Line_.Error.empty()) Line_.Error = std::move(message);
  }

  // The value of the option named: after "=" or in the same argument, or the
  // next argument, whatever it is.
  std::optional<std::u16string> Value(std::u16string_view name, std::optional<std::u16string> attached) {
    // An attached value is used even when empty ("--jobs=" gives ""). Otherwise the next argument
    // is taken as it is, so "-o -n" names the page "-n".
    if (attached) return attached;
    if (Next_ < Args_.size()) return Args_[Next_++];
    Fail(u"option '" + std::u16string(name) + u"' needs a value");
    return std::nullopt;
  }

  void Long(const std::u16string& arg) {
    // The name ends at the first "=": "--jobs=2" gives name "--jobs" and value "2".
    const size_t eq = arg.find(u'=');
    const std::u16string name = arg.substr(0, eq);
    std::optional<std::u16string> attached;
    if (eq != std::u16string::npos) attached = arg.substr(eq + 1);
    for (const TFlag& flag : kFlags) {
      if (name != flag.Long) continue;
      if (attached) return Fail(u"option '" + name + u"' takes no value");
      Line_.Options.*flag.Field = true;
      return;
    }
    for (const TNamedSetting& named : NamedSettings) {
      if (name != named.Option) continue;
      if (attached) return Fail(u"option '" + name + u"' takes no value");
      Line_.Options.Settings.emplace_back(named.Key, named.Value);
      return;
    }
    if (name == u"--quiet" || name == u"--verbose") {
      if (attached) return Fail(u"option '" + name + u"' takes no value");
      Line_.Options.Verbosity = name == u"--quiet" ? TVerbosity::Quiet : TVerbosity::Verbose;
    } else if (name == u"--jobs") {
      if (const auto value = Value(name, attached)) Jobs(*value);
    } else if (name == u"--output") {
      if (const auto value = Value(name, attached)) Output(*value);
    } else if (name == u"--set") {
      if (const auto value = Value(name, attached)) Set(*value);
    } else if (name == u"--template") {
      if (const auto value = Value(name, attached)) Line_.Options.Settings.emplace_back(u"TemplateFileName", *value);
    } else {
      Fail(u"unknown option '" + name + u"'");
    }
  }

  void Shorts(const std::u16string& arg) {
    for (size_t i = 1; i < arg.size(); ++i) {
      const char16_t letter = arg[i];
      std::u16string name(1, u'-');
      name.push_back(letter);
      std::optional<std::u16string> rest;
      if (i + 1 < arg.size()) rest = arg.substr(i + 1);
      // j and o take the rest of the argument and end the bundle: "-nj2" sets DryRun and Jobs 2,
      // and "-oq" names the page "q".
      if (letter == u'j' || letter == u'o') {
        if (const auto value = Value(name, rest)) (letter == u'j') ? Jobs(*value) : Output(*value);
        return;
      }
      const auto flag =
          std::find_if(std::begin(kFlags), std::end(kFlags), [&](const TFlag& f) { return f.Short == letter; });
      if (flag != std::end(kFlags) && flag->Short != 0) {
        Line_.Options.*flag->Field = true;
      } else if (letter == u'q' || letter == u'v') {
        Line_.Options.Verbosity = letter == u'q' ? TVerbosity::Quiet : TVerbosity::Verbose;
      } else {
        return Fail(u"unknown option '" + name + u"'");
      }
    }
  }

  void Jobs(const std::u16string& value) {
    const std::optional<int32_t> n = TryStrToInt(value);
    // The text must hold digits only, so "+2", " 2" and "-1" fail while "0" passes.
    if (!n || *n < 0 || value.find_first_not_of(u"0123456789") != std::u16string::npos)
      return Fail(u"'--jobs' takes a number of pages at once, 0 or more, not '" + value + u"'");
    Line_.Options.Jobs = static_cast<unsigned>(*n);
  }

  void Output(const std::u16string& value) {
    if (value.empty()) return Fail(u"'--output' needs a file name");
    Line_.Options.Output = value;
  }

  void Set(const std::u16string& value) {
    const size_t eq = value.find(u'=');
    // The key ends at the first "=", so "--set KEY=a=b" stores the value "a=b"; a text with no "="
    // fails.
    const std::u16string key = value.substr(0, eq);
    if (eq == std::u16string::npos || !IsSettingKey_(key))
      return Fail(u"'--set' takes KEY=VALUE with a key of the settings file, not '" + value + u"'");
    Line_.Options.Settings.emplace_back(key, value.substr(eq + 1));
  }

  // These are references to the caller's arguments and callbacks, so the reader must not outlive
  // the ReadCommandLine call that made it.
  const std::vector<std::u16string>& Args_;
  const std::function<bool(const std::u16string&)>& Exists_;
  const std::function<bool(std::u16string_view)>& IsSettingKey_;
  size_t Next_ = 0;
  TCommandLine Line_;
};

}  // namespace

TCommandLine ReadCommandLine(const std::vector<std::u16string>& args,
                             const std::function<bool(const std::u16string&)>& exists,
                             const std::function<bool(std::u16string_view)>& isSettingKey) {
  return TReader(args, exists, isSettingKey).Read();
}
