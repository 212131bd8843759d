#include <gtest/gtest.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "rtl/dospath.h"
#include "rtl/ioerror.h"
#include "rtl/typedfile.h"
#include "testfolder.h"

namespace fs = std::filesystem;
using namespace rtl;

namespace {

// A temporary home folder and a folder outside it; the drive table is set up
// afresh from the home folder and restored afterwards, and so is the current
// folder.
class Drives : public ::testing::Test {
 protected:
  void SetUp() override {
    base_ = rtltest::FreshTestFolder("rtl_drives_");
    fs::create_directories(base_ / "home");
    fs::create_directories(base_ / "elsewhere");
    const char* home = std::getenv("HOME");
    if (home) oldHome_ = home;
    ::setenv("HOME", (base_ / "home").c_str(), 1);
    ResetDrives();
    cwd_ = fs::current_path();
  }
  void TearDown() override {
    fs::current_path(cwd_);
    if (oldHome_) ::setenv("HOME", oldHome_->c_str(), 1);
    else ::unsetenv("HOME");
    ResetDrives();
    fs::remove_all(base_);
  }
  // Makes a folder, goes into it and puts a data file there.
  void Enter(const fs::path& folder) {
    fs::create_directories(folder);
    std::ofstream(folder / "RDAT.QDX", std::ios::binary) << "abcd";
    fs::current_path(folder);
  }
  // The data file of the current folder, opened through its DOS name.
  static std::int64_t RecordsHere() {
    TypedFile f(4);
    f.Assign(JoinDosName(GetCurrentDosFolder(), "\\RDAT.QDX"));
    f.Reset();
    return f.FileSize();
  }
  fs::path base_;
  fs::path cwd_;
  std::optional<std::string> oldHome_;
};

}  // namespace

TEST_F(Drives, HomeIsCAndHostRootIsZ) {
  EXPECT_EQ(DriveRoot('C'), (base_ / "home").string());
  EXPECT_EQ(DriveRoot('Z'), "/");
  EXPECT_FALSE(DriveRoot('D'));
  Enter(base_ / "home" / "Qdr" / "Zvk");
  EXPECT_EQ(GetCurrentDosFolder(), "C:\\Qdr\\Zvk");
  EXPECT_EQ(RecordsHere(), 1);
  fs::current_path(base_ / "home");
  EXPECT_EQ(GetCurrentDosFolder(), "C:\\");
  EXPECT_EQ(*ResolveDosPath("C:\\qdr\\ZVK\\rdat.qdx"), (base_ / "home/Qdr/Zvk/RDAT.QDX").string());
  // Outside the home folder: on Z:.
  Enter(base_ / "elsewhere");
  EXPECT_EQ(GetCurrentDosFolder(), *HostToDos((base_ / "elsewhere").string()));
  EXPECT_EQ(GetCurrentDosFolder().substr(0, 3), "Z:\\");
  EXPECT_EQ(RecordsHere(), 1);
  fs::current_path("/");
  EXPECT_EQ(GetCurrentDosFolder(), "Z:\\");
  // A name without drive is on the current drive.
  EXPECT_EQ(*ResolveDosPath("\\etc"), "/etc");
  // A drive and a name without backslash: relative to the current folder on
  // the current drive, to the root on any other.
  fs::current_path(base_ / "home" / "Qdr");
  EXPECT_EQ(ResolveDosPath("C:Zvk\\rdat.qdx"), (base_ / "home/Qdr/Zvk/RDAT.QDX").string());
  EXPECT_EQ(ResolveDosPath("Z:etc"), std::optional<std::string>("/etc"));
  EXPECT_EQ(ResolveDosPath("z:"), std::optional<std::string>("/"));
}

TEST_F(Drives, FolderNamedOutsideTheCodePageGetsADriveOfItsOwn) {
  for (const char* name : {"Словарь", "Λεξικό", "słownik"}) {
    SCOPED_TRACE(name);
    const fs::path folder = base_ / "home" / name;
    Enter(folder);
    EXPECT_FALSE(HostToDos(folder.string()));
    const std::string dos = GetCurrentDosFolder();
    ASSERT_EQ(dos.size(), 3u);
    EXPECT_EQ(dos.substr(1), ":\\");
    EXPECT_EQ(DriveRoot(dos[0]), folder.string());
    EXPECT_EQ(GetCurrentDosFolder(), dos);  // the same drive the next time
    EXPECT_EQ(RecordsHere(), 1);
    // Below it, the folder's own drive names the path.
    fs::create_directory(folder / "sub");
    fs::current_path(folder / "sub");
    EXPECT_EQ(GetCurrentDosFolder(), dos + "sub");
  }
  // A name of the code page beside them is still on C:.
  Enter(base_ / "home" / "Città");
  EXPECT_EQ(GetCurrentDosFolder(), "C:\\Citt\xE0");
}

TEST_F(Drives, PathLongerThan255BytesGetsADriveOfItsOwn) {
  fs::path folder = base_ / "home";
  for (int i = 0; i < 6; ++i) folder /= std::string(50, static_cast<char>('a' + i));
  ASSERT_GT(folder.string().size(), 255u);
  Enter(folder);
  EXPECT_FALSE(HostToDos(folder.string()));
  const std::string dos = GetCurrentDosFolder();
  EXPECT_EQ(dos.size(), 3u);
  EXPECT_EQ(DriveRoot(dos[0]), folder.string());
  EXPECT_EQ(RecordsHere(), 1);
  // A folder that fits with room for a file name stays on C:.
  fs::path fits = base_ / "home" / std::string(200, 'x');
  Enter(fits);
  EXPECT_EQ(GetCurrentDosFolder(), "C:\\" + std::string(200, 'x'));
  // On each limit and one byte beyond: a DOS name of at most 255 bytes, a
  // program's folder of at most 242.
  struct Case {
    std::size_t dosLength;
    bool named, folderOnC;
  } cases[] = {{242, true, true}, {243, true, false}, {255, true, false}, {256, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dosLength);
    const std::string name(c.dosLength - 3, 'y');
    const fs::path folder = base_ / "home" / name;
    fs::create_directories(folder);
    const auto dos = HostToDos(folder.string());
    EXPECT_EQ(dos.has_value(), c.named);
    if (dos) {
      EXPECT_EQ(*dos, "C:\\" + name);
    }
    const auto program = DosFolderOf(folder.string());
    ASSERT_TRUE(program);
    if (c.folderOnC) {
      EXPECT_EQ(*program, "C:\\" + name);
    } else {
      EXPECT_EQ(program->size(), 3u);
      EXPECT_EQ(DriveRoot((*program)[0]), folder.string());
    }
  }
}

// A DOS name holds at most 255 characters; a program's folder at most 242,
// so that a backslash and an 8.3 name still fit behind it. On each limit a
// folder is named through C:, one character more gives nothing, or a drive
// of its own.
TEST_F(Drives, DosNamesStopAtTheirLimits) {
  // "C:\" and four names of 50 and their separators: 206 characters.
  fs::path four = base_ / "home";
  for (int i = 0; i < 4; ++i) four /= std::string(50, static_cast<char>('a' + i));
  const struct {
    std::size_t last;  // the length of the last name
    std::size_t dos;   // of the whole DOS name
  } names[] = {{48, 255}, {49, 256}};
  for (const auto& n : names) {
    const fs::path path = four / std::string(n.last, 'z');
    const auto dos = HostToDos(path.string());
    if (n.dos <= 255) {
      ASSERT_TRUE(dos) << n.dos;
      EXPECT_EQ(dos->size(), n.dos);
      EXPECT_EQ(dos->substr(0, 3), "C:\\");
    } else {
      EXPECT_FALSE(dos) << n.dos;
    }
  }
  const struct {
    std::size_t last;
    std::size_t dos;
    bool onC;
  } folders[] = {{35, 242, true}, {36, 243, false}};
  for (const auto& f : folders) {
    const fs::path folder = four / std::string(f.last, 'y');
    Enter(folder);
    const std::string dos = GetCurrentDosFolder();
    if (f.onC) {
      EXPECT_EQ(dos.size(), f.dos);
      EXPECT_EQ(JoinDosName(dos, "\\VOCABOLA.QDX").size(), 255u);
    } else {
      ASSERT_EQ(dos.size(), 3u) << dos;
      EXPECT_EQ(DriveRoot(dos[0]), folder.string());
    }
    EXPECT_EQ(RecordsHere(), 1) << f.dos;
  }
}

// Drives added for folders take the free letters from Y: down to D:; with
// all of them taken there is none, and a letter freed is taken again.
TEST_F(Drives, AddedDrivesTakeTheLettersFromYDownToD) {
  std::string letters;
  for (int i = 0; i < 22; ++i) {
    const fs::path folder = base_ / "elsewhere" / std::to_string(i);
    fs::create_directories(folder);
    if (const char letter = AddDrive(folder.string())) letters += letter;
  }
  EXPECT_EQ(letters, "YXWVUTSRQPONMLKJIHGFED");
  const fs::path another = base_ / "elsewhere" / "another";
  fs::create_directories(another);
  EXPECT_EQ(AddDrive(another.string()), 0);
  RemoveDrive('M');
  EXPECT_EQ(AddDrive(another.string()), 'M');
  EXPECT_EQ(DriveRoot('M'), another.string());
}

TEST_F(Drives, DotsNeverLeadAboveADrivesRoot) {
  fs::create_directories(base_ / "home/a/b");
  std::ofstream(base_ / "home/x");
  const std::string home = (base_ / "home").string();
  EXPECT_EQ(*ResolveDosPath("C:\\..\\..\\x"), home + "/x");
  EXPECT_EQ(*ResolveDosPath("C:\\a\\..\\..\\..\\x"), home + "/x");
  EXPECT_EQ(*ResolveDosPath("C:\\a\\.\\b\\..\\..\\x"), home + "/x");
  EXPECT_EQ(*ResolveDosPath("C:\\.."), home);
  // Relative names from the current folder stop at its drive's root too.
  fs::current_path(base_ / "home/a/b");
  EXPECT_EQ(*ResolveDosPath("..\\..\\..\\..\\x"), home + "/x");
  EXPECT_EQ(*ResolveDosPath("C:.."), home + "/a");
  // A drive whose root is a folder, as a medium's: nothing above it.
  const char m = AddDrive((base_ / "home/a").string());
  ASSERT_NE(m, 0);
  EXPECT_EQ(AddDrive((base_ / "home/a/").string()), m);  // the same folder, the same drive
  const std::string drive(1, m);
  EXPECT_EQ(*ResolveDosPath(drive + ":\\..\\b"), home + "/a/b");
  EXPECT_EQ(*ResolveDosPath(drive + ":\\..\\..\\x"), home + "/a/x");  // not the home's "x"
  ChDir(drive + ":\\");
  EXPECT_EQ(GetCurrentDosFolder(), drive + ":\\");
  EXPECT_EQ(fs::current_path(), base_ / "home/a");
  EXPECT_EQ(*ResolveDosPath("\\..\\b"), home + "/a/b");
  try {
    ChDir("C:\\nowhere");
    ADD_FAILURE() << "no failure";
  } catch (const EInOutError& e) {
    EXPECT_EQ(e.errorCode, kPathNotFound);
  }
}

TEST_F(Drives, FreeSpaceIsThatOfTheFileSystemHoldingTheRoot) {
  struct statvfs fs{};
  ASSERT_EQ(::statvfs((base_ / "home").c_str(), &fs), 0);
  const auto expected = static_cast<std::int64_t>(fs.f_bavail) * static_cast<std::int64_t>(fs.f_frsize);
  // Others write meanwhile: allow for a little movement.
  EXPECT_NEAR(static_cast<double>(DiskFree(3)), static_cast<double>(expected), 64.0 * 1024 * 1024);
  EXPECT_EQ(DiskFree(4), -1);   // D: is not bound
  EXPECT_EQ(DiskFree(27), -1);  // no such drive
  std::string asked;
  SetDiskFreeQuery([&](const std::string& root) {
    asked = root;
    return std::int64_t{3999999};
  });
  EXPECT_EQ(DiskFree(3), 3999999);
  EXPECT_EQ(asked, (base_ / "home").string());
  // Drives by number from A: (1) to Z: (26); none outside.
  SetDriveRoot('A', (base_ / "elsewhere").string());
  const std::pair<int, std::string> numbers[] = {
      {1, (base_ / "elsewhere").string()}, {26, "/"}, {3, (base_ / "home").string()}, {2, ""}, {27, ""}, {-1, ""}};
  for (const auto& [drive, root] : numbers) {
    asked.clear();
    EXPECT_EQ(DiskFree(drive), root.empty() ? -1 : 3999999) << drive;
    EXPECT_EQ(asked, root) << drive;
  }
  fs::current_path("/");
  EXPECT_EQ(DiskFree(0), 3999999);  // the current drive, Z:
  EXPECT_EQ(asked, "/");
  SetDiskFreeQuery({});
}
