#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "probe.h"
#include "tempdir.h"
#include "win/findwindow.h"
#include "win/session.h"

namespace {

namespace fs = std::filesystem;

// The folders that stand for /run/user and /tmp; the user's runtime folder
// in the first only when a test makes it, as the system does at login.
class SessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(run_);
    fs::create_directories(tmp_);
    saved_ = win::CurrentWindowMarkBases();
    win::SetWindowMarkBases(run_, tmp_);
  }
  void TearDown() override { win::SetWindowMarkBases(saved_.runUser, saved_.tmp); }
  void MakeRuntimeFolder() {
    fs::create_directories(runtime_);
    ::chmod(runtime_.c_str(), 0700);
  }
  std::string TmpMarks() const { return tmp_ + "/lessigrafo-" + std::to_string(::getuid()) + "/windows"; }
  std::string RuntimeMarks() const { return runtime_ + "/lessigrafo/windows"; }

  TempDir dir_;
  const std::string run_ = dir_ / "run", tmp_ = dir_ / "tmp";
  const std::string runtime_ = run_ + "/" + std::to_string(::getuid());
  win::WindowMarkBases saved_;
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
  EXPECT_TRUE(fs::is_empty(TmpMarks(), ec));
}

// Marks go to the runtime folder while there is one, and are found in
// either: a program started before the login that made it is still seen.
TEST_F(SessionTest, MarksAreFoundInTheRuntimeFolderAndInTheTemporaryOne) {
  auto early = win::MarkWindow("Marvetti - Lessigrafo");
  ASSERT_TRUE(early);
  EXPECT_FALSE(fs::is_empty(TmpMarks()));
  MakeRuntimeFolder();
  auto later = win::MarkWindow("Marvetti Quadernia +");
  ASSERT_TRUE(later);
  EXPECT_FALSE(fs::is_empty(RuntimeMarks()));
  EXPECT_TRUE(win::FindWindow(nullptr, "Marvetti - Lessigrafo"));
  EXPECT_TRUE(win::FindWindow(nullptr, "Marvetti Quadernia +"));
}

// A folder that others may write, or that another user made, could fake or
// hide windows: it is not used. Root passes every permission test, so the
// folders are opened up by their mode, which the check reads for root too.
TEST_F(SessionTest, AFolderOthersCanWriteIsNotUsed) {
  fs::create_directories(TmpMarks());
  const std::string own = tmp_ + "/lessigrafo-" + std::to_string(::getuid());
  // Nobody else may as much as enter it: reading or searching it would
  // show the titles.
  const mode_t others[] = {0777, 0770, 0750, 0710, 0705, 0701};
  for (const mode_t mode : others) {
    ::chmod(own.c_str(), mode);
    EXPECT_FALSE(win::MarkWindow("x")) << std::oct << mode;
    ::chmod(own.c_str(), 0700);
    ::chmod(TmpMarks().c_str(), mode);
    EXPECT_FALSE(win::MarkWindow("x")) << "marks folder " << std::oct << mode;
    ::chmod(TmpMarks().c_str(), 0700);
  }
  EXPECT_TRUE(win::MarkWindow("x"));
  ::chmod(own.c_str(), 0777);
  EXPECT_FALSE(win::MarkWindow("x"));
  MakeRuntimeFolder();
  ::chmod(runtime_.c_str(), 0777);
  EXPECT_FALSE(win::MarkWindow("x"));
  ::chmod(runtime_.c_str(), 0700);
  auto mark = win::MarkWindow("x");
  ASSERT_TRUE(mark);
  EXPECT_TRUE(win::FindWindow(nullptr, "x"));
  EXPECT_FALSE(fs::is_empty(RuntimeMarks()));

  // The session folder of the DDE services follows the same rule.
  win::SetSessionFolder(dir_ / "session");
  fs::create_directories(dir_ / "session");
  for (const mode_t mode : others) {
    ::chmod((dir_ / "session").c_str(), mode);
    EXPECT_FALSE(win::SessionFolder()) << std::oct << mode;
  }
  ::chmod((dir_ / "session").c_str(), 0700);
  EXPECT_TRUE(win::SessionFolder());
  win::SetSessionFolder({});
}

TEST_F(SessionTest, ATitleIsClaimedByOneProgramAtATime) {
  auto first = win::ClaimTitle("Marvetti Quadernia +");
  ASSERT_TRUE(first);
  EXPECT_FALSE(win::ClaimTitle("Marvetti Quadernia +"));
  EXPECT_TRUE(win::ClaimTitle("Marvetti - Lessigrafo"));  // another title
  first.reset();
  auto again = win::ClaimTitle("Marvetti Quadernia +");
  EXPECT_TRUE(again);
  again.reset();
  // A window of that title, marked without a claim, refuses it too.
  auto window = win::MarkWindow("Marvetti Quadernia +");
  EXPECT_FALSE(win::ClaimTitle("Marvetti Quadernia +"));
  window.reset();
  EXPECT_TRUE(win::ClaimTitle("Marvetti Quadernia +"));
}

// A program that started before the runtime folder existed holds its claim
// in the temporary folder only; one that starts after still meets it.
TEST_F(SessionTest, AClaimHeldWithoutTheRuntimeFolderStillHolds) {
  auto early = win::ClaimTitle("Marvetti Quadernia +");
  ASSERT_TRUE(early);
  MakeRuntimeFolder();
  EXPECT_FALSE(win::ClaimTitle("Marvetti Quadernia +"));
  early.reset();
  auto later = win::ClaimTitle("Marvetti Quadernia +");
  ASSERT_TRUE(later);
  // And the other way round: the runtime folder gone again (the last
  // logout) while a claim is held in both.
  fs::remove_all(runtime_);
  EXPECT_FALSE(win::ClaimTitle("Marvetti Quadernia +"));
}

// A window is seen by every other program of the user, whatever the
// environment of each, with or without the user's runtime folder.
TEST_F(SessionTest, AWindowIsSeenWhateverEachProgramsEnvironment) {
  const auto envs = ProbeEnvironments(dir_);
  for (const bool runtime : {false, true}) {
    if (runtime) MakeRuntimeFolder();
    for (std::size_t m = 0; m < envs.size(); ++m) {
      for (std::size_t f = 0; f < envs.size(); ++f) {
        if (m == f) continue;
        const std::string what = "marked in " + std::to_string(m) + ", sought in " + std::to_string(f) +
                                 (runtime ? ", with a runtime folder" : "");
        StartSignal end;
        Probe marker({run_, tmp_, "mark", "Marvetti - Lessigrafo"}, envs[m], end.input());
        ASSERT_EQ(marker.ReadLine(), "ready") << what;
        Probe seeker({run_, tmp_, "find", "Marvetti - Lessigrafo"}, envs[f], end.input());
        EXPECT_EQ(seeker.ReadLine(), "found") << what;
        end.Give();
        EXPECT_EQ(marker.Wait(), 0) << what;
        Probe after({run_, tmp_, "find", "Marvetti - Lessigrafo"}, envs[f], end.input());
        EXPECT_EQ(after.ReadLine(), "none") << what;
      }
    }
  }
}

}  // namespace
