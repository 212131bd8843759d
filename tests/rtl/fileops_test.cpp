/*
 * Runs the DOS-style file and folder calls against a real host folder and compares their results
 * and error codes with what the host then holds. The fixture binds drive E: to a fresh temporary
 * folder, so "E:\ZVK.EX" means a file right in it. Tests lay out entries with Write and
 * std::filesystem, ask for them through DOS names, often in another letter case, and look at the
 * outcome through the host again. The drive table and the current folder belong to the whole
 * process, so the fixture undoes both before deleting the folder.
 */
#include "rtl/fileops.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "rtl/dospath.h"
#include "rtl/ioerror.h"
#include "testfolder.h"

namespace fs = std::filesystem;
using namespace rtl;
using rtltest::CodeOf;

namespace {

class Ops : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = rtltest::FreshTestFolder("rtl_ops_");
    SetDriveRoot('E', root_.string());
    cwd_ = fs::current_path();
  }
  // The order matters: a test may end with the current folder inside root_, so the process steps
  // out before the tree is deleted; otherwise it would be left standing in a folder that is gone.
  void TearDown() override {
    fs::current_path(cwd_);
    RemoveDrive('E');
    fs::remove_all(root_);
  }
  void Write(const std::string& name, const std::string& bytes = "") {
    std::ofstream(root_ / name, std::ios::binary) << bytes;
  }
  // Every entry of a search: name and attributes, in the order returned.
  static std::vector<std::pair<std::string, int>> Search(const std::string& pattern, int attr) {
    std::vector<std::pair<std::string, int>> found;
    TSearchRec rec;
    // A nonzero code ends the loop, one from FindFirst included, so a search without a match gives
    // an empty list. The check behind the loop asks once more: the end must be reported again, not
    // just the first time.
    for (int rc = FindFirst(pattern, attr, rec); rc == 0; rc = FindNext(rec))
      found.emplace_back(rec.Name.str(), rec.Attr);
    EXPECT_EQ(FindNext(rec), kNoMoreFiles);
    FindClose(rec);
    return found;
  }
  fs::path root_;
  fs::path cwd_;
};

using Found = std::vector<std::pair<std::string, int>>;

}  // namespace

TEST_F(Ops, SearchFindsOrdinaryFilesAndWhatTheAttributesAskFor) {
  Write("ZVK.EX", "12345");
  Write("SETUP.EXE");
  Write("MV.WA");
  Write("ro.txt");
  fs::permissions(root_ / "ro.txt", fs::perms::owner_read);
  Write(".hidden");
  fs::create_directory(root_ / "SUB");
  // A pipe and a link that leads nowhere are neither files nor folders; both come back as
  // faSysFile, and just when the search asks for such entries.
  ASSERT_EQ(::mkfifo((root_ / "pipe").c_str(), 0666), 0);
  fs::create_symlink(root_ / "nothing", root_ / "dangling");
  fs::create_symlink(root_ / "MV.WA", root_ / "link.wa");
  Write("Словарь.txt");  // no DOS name: never found

  // Names come in byte order, so capitals precede small letters and "link.wa" follows "ZVK.EX".
  // Attribute 0 still brings the read-only file, which is why adding faReadOnly and faArchive
  // below changes nothing.
  EXPECT_EQ(Search("E:\\*.*", 0),
            (Found{{"MV.WA", 0}, {"SETUP.EXE", 0}, {"ZVK.EX", 0}, {"link.wa", 0}, {"ro.txt", faReadOnly}}));
  EXPECT_EQ(Search("E:\\*.*", faReadOnly | faArchive), Search("E:\\*.*", 0));
  EXPECT_EQ(Search("E:\\*.*", faAnyFile),
            (Found{{".hidden", faHidden},
                   {"MV.WA", 0},
                   {"SETUP.EXE", 0},
                   {"SUB", faDirectory},
                   {"ZVK.EX", 0},
                   {"dangling", faSysFile},
                   {"link.wa", 0},
                   {"pipe", faSysFile},
                   {"ro.txt", faReadOnly}}));
  // faDirectory adds folders to the ordinary files instead of narrowing the search to them; hidden
  // and system entries stay out.
  EXPECT_EQ(Search("E:\\*", faDirectory), (Found{{"MV.WA", 0}, {"SETUP.EXE", 0}, {"SUB", faDirectory},
                                                  {"ZVK.EX", 0}, {"link.wa", 0}, {"ro.txt", faReadOnly}}));
  // Patterns, without regard to case.
  EXPECT_EQ(Search("E:\\*.wa", 0), (Found{{"MV.WA", 0}, {"link.wa", 0}}));
  // "?" stands for exactly one character: "ZVK" fits, while "MV.WA" has nothing between the V and
  // the dot.
  EXPECT_EQ(Search("E:\\?V?.*", 0), (Found{{"ZVK.EX", 0}}));
  EXPECT_EQ(Search("E:\\s*", faAnyFile), (Found{{"SETUP.EXE", 0}, {"SUB", faDirectory}}));
  EXPECT_EQ(Search("E:\\SUB.*", faDirectory), (Found{{"SUB", faDirectory}}));
  TSearchRec rec;
  EXPECT_EQ(FindFirst("E:\\ZVK.EX", 0, rec), 0);
  EXPECT_EQ(rec.Size, 5);
  EXPECT_GT(rec.Time, 0);
  EXPECT_EQ(FindFirst("E:\\*.none", faAnyFile, rec), kNoMoreFiles);
  // A missing folder and a file in the place of a folder give the same code, distinct from that of
  // an existing folder without a match.
  EXPECT_EQ(FindFirst("E:\\nofolder\\*.*", 0, rec), kPathNotFound);
  EXPECT_EQ(FindFirst("E:\\ZVK.EX\\*.*", 0, rec), kPathNotFound);
  FindClose(rec);
  // "\*.*" on the current drive.
  const char m = AddDrive(root_.string());
  ChDir(std::string(1, m) + ":\\");
  EXPECT_EQ(Search("\\*.*", 0), Search("E:\\*.*", 0));
  EXPECT_EQ(Search("*.EX", 0), (Found{{"ZVK.EX", 0}}));
  RemoveDrive(m);
}

TEST_F(Ops, ExistenceOfFilesAndFolders) {
  Write("Zvk.exe");
  fs::create_directories(root_ / "Qdr/Zvk");
  EXPECT_TRUE(FileExists("E:\\ZVK.EXE"));
  EXPECT_FALSE(FileExists("E:\\Qdr"));
  EXPECT_FALSE(FileExists("E:\\none.exe"));
  EXPECT_FALSE(FileExists(""));
  EXPECT_TRUE(DirectoryExists("E:\\qdr\\zvk"));
  EXPECT_TRUE(DirectoryExists("E:\\Qdr\\Zvk\\"));
  EXPECT_FALSE(DirectoryExists("E:\\Zvk.exe"));
  EXPECT_FALSE(DirectoryExists("E:\\Qdr\\None"));
  EXPECT_FALSE(DirectoryExists(""));
  // A bare drive is its root, wherever the current folder is.
  fs::current_path(root_ / "Qdr");
  EXPECT_TRUE(DirectoryExists("E:"));
  EXPECT_TRUE(DirectoryExists("E:\\"));
  EXPECT_FALSE(DirectoryExists("Q:"));
  EXPECT_TRUE(DirectoryExists("Zvk"));  // relative to the current folder
}

TEST_F(Ops, FoldersMadeAndRemoved) {
  MkDir("E:\\Qdr");
  EXPECT_TRUE(fs::is_directory(root_ / "Qdr"));
  EXPECT_EQ(CodeOf([] { MkDir("E:\\QDR"); }), kFileAccessDenied);  // exists
  // MkDir makes a single level; the missing "a" is not filled in, unlike with ForceDirectories
  // below.
  EXPECT_EQ(CodeOf([] { MkDir("E:\\a\\b"); }), kPathNotFound);
  Write("Qdr/user.txt");
  EXPECT_EQ(CodeOf([] { RmDir("E:\\Qdr"); }), kFileAccessDenied);
  EXPECT_EQ(IoErrorText(kFileAccessDenied), "File access denied");
  EXPECT_EQ(CodeOf([] { RmDir("E:\\nothing"); }), kPathNotFound);
  EXPECT_EQ(CodeOf([] { RmDir("E:\\"); }), kCannotRemoveCurrentDir);
  fs::create_directory(root_ / "here");
  // Linux itself lets a process remove its own current folder, so the refusal has to come from
  // RmDir.
  fs::current_path(root_ / "here");
  EXPECT_EQ(CodeOf([] { RmDir("E:\\here"); }), kCannotRemoveCurrentDir);
  fs::current_path(root_);
  // A link to a folder goes as the folder would, once what it leads to is
  // empty; the folder it leads to always stays.
  fs::create_directory(root_ / "target");
  fs::create_directory_symlink(root_ / "target", root_ / "link");
  Write("target/user.txt");
  EXPECT_EQ(CodeOf([] { RmDir("E:\\link"); }), kFileAccessDenied);
  EXPECT_TRUE(fs::is_symlink(root_ / "link"));
  fs::remove(root_ / "target/user.txt");
  RmDir("E:\\LINK\\");
  EXPECT_FALSE(fs::exists(fs::symlink_status(root_ / "link")));
  EXPECT_TRUE(fs::is_directory(root_ / "target"));
  // A link that leads nowhere, or to a file, is no folder.
  fs::create_directory_symlink(root_ / "gone", root_ / "dangling");
  fs::create_symlink(root_ / "plainfile", root_ / "tofile");
  // Written after the link to it, so by the time RmDir runs "tofile" leads to a regular file while
  // "dangling" still leads nowhere.
  Write("plainfile");
  EXPECT_EQ(CodeOf([] { RmDir("E:\\dangling"); }), kPathNotFound);
  EXPECT_EQ(CodeOf([] { RmDir("E:\\tofile"); }), kPathNotFound);
  EXPECT_TRUE(fs::is_symlink(root_ / "dangling"));
  EXPECT_TRUE(fs::is_symlink(root_ / "tofile"));
  fs::remove(root_ / "Qdr/user.txt");
  RmDir("E:\\qdr\\");
  EXPECT_FALSE(fs::exists(root_ / "Qdr"));
  {
    // With checks off a failure leaves its code for IOResult instead of throwing. Each code is
    // fetched before the next call, and the MkDir also puts Qdr back for the part below.
    IoChecksOff off;
    RmDir("E:\\Qdr");
    EXPECT_EQ(IOResult(), kPathNotFound);
    MkDir("E:\\Qdr");
    EXPECT_EQ(IOResult(), 0);
  }
  // With the missing parents, from the top down, telling which it made.
  std::vector<std::string> made;
  ForceDirectories("E:\\Qdr\\Zvk\\Dati\\", &made);
  EXPECT_TRUE(fs::is_directory(root_ / "Qdr/Zvk/Dati"));
  EXPECT_EQ(made, (std::vector<std::string>{"E:\\Qdr\\Zvk", "E:\\Qdr\\Zvk\\Dati"}));  // Qdr was there
  made.clear();
  ForceDirectories("E:\\Qdr\\Zvk", &made);
  EXPECT_TRUE(made.empty());
  ForceDirectories("E:");  // fewer than 3 characters: nothing
  // The current folder is root_ here, so "A" lands there whether it is taken from the drive's root
  // or from the current folder.
  ForceDirectories("E:A");  // three: made
  EXPECT_TRUE(fs::is_directory(root_ / "A"));
  Write("plain");
  EXPECT_EQ(CodeOf([] { ForceDirectories("E:\\plain\\sub"); }), kFileAccessDenied);  // at "plain"
  // A level that fails leaves the ones made above it listed.
  made.clear();
  // The name has 9 + 300 = 309 characters, beyond the 255 of a DOS name, so "Nuova" is made and
  // the level below it fails. Which code results is left open; the test just requires a failure.
  const std::string tooLong = "E:\\Nuova\\" + std::string(300, 'n');
  EXPECT_NE(CodeOf([&] { ForceDirectories(tooLong, &made); }), 0);
  EXPECT_EQ(made, std::vector<std::string>{"E:\\Nuova"});
  EXPECT_EQ(CodeOf([] { ForceDirectories("E:\\plain"); }), kFileAccessDenied);
}

TEST_F(Ops, FilesErasedButNeverThroughALink) {
  Write("a.txt");
  Erase("E:\\A.TXT");
  EXPECT_FALSE(fs::exists(root_ / "a.txt"));
  EXPECT_EQ(CodeOf([] { Erase("E:\\a.txt"); }), kFileNotFound);
  EXPECT_EQ(CodeOf([] { Erase("E:\\none\\a.txt"); }), kPathNotFound);
  fs::create_directory(root_ / "dir");
  EXPECT_EQ(CodeOf([] { Erase("E:\\dir"); }), kFileAccessDenied);
  // A read-only file stays, for the superuser too.
  Write("ro.txt");
  // On a POSIX host deletion depends on the permissions of the folder, not on those of the file,
  // so unlink alone would succeed here. Erase has to look at the file's own write permission.
  fs::permissions(root_ / "ro.txt", fs::perms::owner_read | fs::perms::group_read);
  EXPECT_EQ(CodeOf([] { Erase("E:\\ro.txt"); }), kFileAccessDenied);
  EXPECT_FALSE(DeleteFile("E:\\ro.txt"));
  EXPECT_TRUE(fs::exists(root_ / "ro.txt"));
  // A link goes as a link; what it names stays.
  Write("kept.txt", "data");
  fs::create_symlink(root_ / "kept.txt", root_ / "link.txt");
  EXPECT_TRUE(DeleteFile("E:\\link.txt"));
  EXPECT_FALSE(fs::is_symlink(root_ / "link.txt"));
  EXPECT_EQ(fs::file_size(root_ / "kept.txt"), 4u);
  EXPECT_FALSE(DeleteFile("E:\\link.txt"));
}

TEST_F(Ops, HandlesOpenOnlyRegularFiles) {
  const int h = FileCreate("E:\\new.bin");
  ASSERT_GE(h, 0);
  EXPECT_EQ(::write(h, "abc", 3), 3);
  FileClose(h);
  const int r = FileOpen("E:\\NEW.BIN", fmOpenRead);
  ASSERT_GE(r, 0);
  char buf[4] = {};
  EXPECT_EQ(::read(r, buf, 4), 3);
  FileClose(r);
  const int again = FileCreate("E:\\new.bin");  // emptied
  EXPECT_EQ(fs::file_size(root_ / "new.bin"), 0u);
  FileClose(again);
  EXPECT_EQ(FileOpen("E:\\missing", fmOpenRead), -1);
  fs::create_directory(root_ / "dir");
  EXPECT_EQ(FileOpen("E:\\dir", fmOpenRead), -1);
  EXPECT_EQ(FileCreate("E:\\dir"), -1);
  // Opening a pipe for reading normally waits for a writer, so FileOpen must turn it down without
  // blocking, or the test would hang.
  ASSERT_EQ(::mkfifo((root_ / "pipe").c_str(), 0666), 0);
  EXPECT_EQ(FileOpen("E:\\pipe", fmOpenRead), -1);
  Write("ro", "x");
  fs::permissions(root_ / "ro", fs::perms::owner_read);
  EXPECT_EQ(FileCreate("E:\\ro"), -1);
  // The one byte is still there: the refusal comes before the file is emptied.
  EXPECT_EQ(fs::file_size(root_ / "ro"), 1u);
  const int ro = FileOpen("E:\\ro", fmOpenRead);
  EXPECT_GE(ro, 0);
  FileClose(ro);
  // A link in the place of a file to create: replaced, what it names untouched.
  Write("kept.txt", "data");
  fs::create_symlink(root_ / "kept.txt", root_ / "ZVK.EXE");
  const int created = FileCreate("E:\\zvk.exe");
  ASSERT_GE(created, 0);
  EXPECT_EQ(::write(created, "new", 3), 3);
  FileClose(created);
  EXPECT_FALSE(fs::is_symlink(root_ / "ZVK.EXE"));
  // The new file carries the link's spelling "ZVK.EXE", not the "zvk.exe" asked for, because the
  // name is matched against the existing entries first.
  EXPECT_EQ(fs::file_size(root_ / "ZVK.EXE"), 3u);
  EXPECT_EQ(fs::file_size(root_ / "kept.txt"), 4u);
}
