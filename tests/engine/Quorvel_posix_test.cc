// The converter on POSIX systems: pipes and devices, file permissions.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/Errors.h"
#include "engine/Config.h"
#include "tests/engine/ConverterTest.h"

// A pipe as the template would block the conversion for ever, and /dev/zero
// would grow without bound: a template that is no regular file is refused.
TEST_F(ConverterTest, RegressionTemplateThatIsNoFileIsRefusedAtOnce) {
  ASSERT_EQ(::mkfifo((Dir / "t.fifo").c_str(), 0600), 0);
  for (const std::string& t : {(Dir / "t.fifo").string(), std::string("/dev/zero")}) {
    Settings("ConversionMacro=%B%\nTemplateFileName=" + t + "\n");
    EXPECT_THROW(Convert("T\nx"), EFileOpenError) << t;
    EXPECT_FALSE(std::filesystem::exists(Dir / "out.html"));
  }
}

TEST(ConverterLifetime, UnreadableMetaTagsFailsCreationAndReleasesSettings) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
  TTempDir dir;
  WriteBytes(dir / "MetaTags.txt", "A");
  std::filesystem::permissions(dir / "MetaTags.txt", std::filesystem::perms::none);
  EXPECT_THROW(TQuorvel quorvel(dir.Dir()), EFileOpenError);
  EXPECT_FALSE(AppConfig);
}
