#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tempdir.h"
#include "win/findwindow.h"
#include "win/session.h"

namespace {

class SessionTest : public ::testing::Test {
 protected:
  void SetUp() override { win::SetSessionFolder(dir_ / "session"); }
  void TearDown() override { win::SetSessionFolder({}); }
  TempDir dir_;
};

TEST_F(SessionTest, AWindowIsFoundByItsExactTitleWhileItExists) {
  EXPECT_FALSE(win::FindWindow(nullptr, "Marvetti - Lessigrafo"));
  {
    auto mark = win::MarkWindow("Marvetti - Lessigrafo");
    ASSERT_TRUE(mark);
    EXPECT_TRUE(win::FindWindow(nullptr, "Marvetti - Lessigrafo"));
    EXPECT_FALSE(win::FindWindow(nullptr, "Marvetti  Lessigrafo"));
    EXPECT_FALSE(win::FindWindow(nullptr, "Marvetti - Lessigraf"));
    mark->SetTitle("Marvetti Quadernia +");
    EXPECT_FALSE(win::FindWindow(nullptr, "Marvetti - Lessigrafo"));
    EXPECT_TRUE(win::FindWindow(nullptr, "Marvetti Quadernia +"));
  }
  EXPECT_FALSE(win::FindWindow(nullptr, "Marvetti Quadernia +"));
}

TEST_F(SessionTest, AProgramThatEndedWithoutCleaningUpLeavesNoWindow) {
  const pid_t child = ::fork();
  if (child == 0) {
    auto mark = win::MarkWindow("Marvetti - Lessigrafo");
    ::_exit(mark ? 0 : 1);  // ends as a crash does: the mark's file stays
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_EQ(WEXITSTATUS(status), 0);
  EXPECT_FALSE(win::FindWindow(nullptr, "Marvetti - Lessigrafo"));
  std::error_code ec;
  EXPECT_TRUE(std::filesystem::is_empty(dir_ / "session/windows", ec));
}

TEST_F(SessionTest, ASessionFolderOthersCanWriteIsNotUsed) {
  std::filesystem::create_directories(dir_ / "session");
  ::chmod((dir_ / "session").c_str(), 0777);
  EXPECT_FALSE(win::SessionFolder());
  EXPECT_FALSE(win::MarkWindow("x"));
  ::chmod((dir_ / "session").c_str(), 0700);
  EXPECT_TRUE(win::SessionFolder());
}

}  // namespace
