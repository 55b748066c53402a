// The fixture of the converter tests: a program folder of its own, the
// page's lines and the credit line that ends it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Quorvel.h"
#include "tests/TempDir.h"

using Lines = std::vector<std::string>;
inline const std::string kCredit = "<BR><A HREF=\"https://quorvel.example/\">Built by Quorvel</A>";

inline Lines SplitPage(const std::string& page) {
  Lines lines;
  size_t start = 0;
  for (size_t at; (at = page.find("\r\n", start)) != std::string::npos; start = at + 2)
    lines.push_back(page.substr(start, at - start));
  EXPECT_EQ(start, page.size()) << "every line ends with CR LF";
  return lines;
}

// A program folder of its own with the settings a case gives.
class ConverterTest : public ::testing::Test {
 protected:
  TTempDir Dir;
  std::unique_ptr<TQuorvel> Quorvel;

  void Settings(std::string_view options) {
    WriteBytes(Dir / "quorvel.Ini", "[Options]\n" + std::string(options));
    Quorvel.reset();
    Quorvel = std::make_unique<TQuorvel>(Dir.Dir());
  }
  // Converts text (as raw bytes) and returns the page's lines; empty when no page was written.
  Lines Convert(std::string_view bytes) {
    if (!Quorvel) Settings("");
    WriteBytes(Dir / "in.txt", bytes);
    std::filesystem::remove(Dir / "out.html");
    Quorvel->ConvertTextFileToHtmlFile(Dir.U("in.txt"), Dir.U("out.html"));
    if (!std::filesystem::exists(Dir / "out.html")) return {};
    return SplitPage(ReadPage(Dir / "out.html"));
  }
  // The lines between the BODY line and the credit line.
  Lines Body(std::string_view bytes) {
    Lines page = Convert(bytes);
    EXPECT_GE(page.size(), 9u);
    if (page.size() < 9) return page;
    return Lines(page.begin() + 6, page.end() - 3);
  }
};
