#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "rtl/dospath.h"
#include "rtl/ioerror.h"
#include "rtl/textfile.h"
#include "rtl/typedfile.h"

namespace fs = std::filesystem;
using namespace rtl;

namespace {

class Folder : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("rtl_files_" + std::to_string(::getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_);
    SetDriveRoot('D', root_.string());
  }
  void TearDown() override {
    fs::permissions(root_, fs::perms::owner_all);
    fs::remove_all(root_);
  }
  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(root_ / name, std::ios::binary) << bytes;
  }
  static int CodeOf(const std::function<void()>& f) {
    try {
      f();
    } catch (const EInOutError& e) {
      return e.errorCode;
    }
    return 0;
  }
  fs::path root_;
};

}  // namespace

TEST_F(Folder, RecordsReadByPositionAndInSequence) {
  Write("Data.QDX", "aaaabbbbcccc");
  TypedFile f(4);
  f.Assign("D:\\data.qdx");  // matched without regard to case
  f.Reset();
  EXPECT_EQ(f.FileSize(), 3);
  char rec[4];
  f.Seek(2);
  f.Read(rec);
  EXPECT_EQ(std::string(rec, 4), "cccc");
  EXPECT_TRUE(f.Eof());
  f.Seek(0);
  f.Read(rec);
  f.Read(rec);
  EXPECT_EQ(std::string(rec, 4), "bbbb");
  EXPECT_EQ(f.FilePos(), 2);
  EXPECT_FALSE(f.Eof());
  f.Seek(3);
  EXPECT_EQ(CodeOf([&] { f.Read(rec); }), kReadBeyondEnd);
  f.Close();
  EXPECT_EQ(CodeOf([&] { f.Read(rec); }), kFileNotOpen);
  EXPECT_EQ(IoErrorText(kFileNotOpen), "I/O error 103");
}

TEST_F(Folder, TrailingPartialRecordIsNotEndButFailsToRead) {
  Write("p.qdx", "aaaabb");
  TypedFile f(4);
  f.Assign("D:\\p.qdx");
  f.Reset();
  EXPECT_EQ(f.FileSize(), 1);
  char rec[4];
  f.Read(rec);
  EXPECT_FALSE(f.Eof());
  try {
    f.Read(rec);
    FAIL() << "partial record read";
  } catch (const EInOutError& e) {
    EXPECT_EQ(e.errorCode, 100);
    EXPECT_STREQ(e.what(), "Read beyond end of file");
  }
}

TEST_F(Folder, EmptyFileHasNoRecords) {
  Write("e.qdx", "");
  TypedFile f(27);
  f.Assign("D:\\e.qdx");
  f.Reset();
  EXPECT_EQ(f.FileSize(), 0);
  EXPECT_TRUE(f.Eof());
  char rec[27];
  EXPECT_EQ(CodeOf([&] { f.Read(rec); }), kReadBeyondEnd);
}

TEST_F(Folder, OpenErrors) {
  TypedFile f(4);
  f.Assign("D:\\missing.qdx");
  try {
    f.Reset();
    FAIL();
  } catch (const EInOutError& e) {
    EXPECT_EQ(e.errorCode, 2);
    EXPECT_STREQ(e.what(), "File not found");
  }
  f.Assign("D:\\nofolder\\x.qdx");
  EXPECT_EQ(CodeOf([&] { f.Reset(); }), kPathNotFound);
  fs::create_directory(root_ / "adir");
  f.Assign("D:\\adir");
  EXPECT_EQ(CodeOf([&] { f.Reset(); }), kFileAccessDenied);
  EXPECT_EQ(IoErrorText(5), "File access denied");
}

TEST_F(Folder, ReadOnlyFileOpensForReading) {
  Write("ro.qdx", "abcd");
  fs::permissions(root_ / "ro.qdx", fs::perms::owner_read | fs::perms::group_read);
  TypedFile f(4);
  f.Assign("D:\\RO.QDX");
  EXPECT_NO_THROW(f.Reset());
  EXPECT_EQ(f.FileSize(), 1);
  if (::geteuid() != 0) {  // root reads anything
    Write("noread.qdx", "abcd");
    fs::permissions(root_ / "noread.qdx", fs::perms::none);
    f.Assign("D:\\noread.qdx");
    EXPECT_EQ(CodeOf([&] { f.Reset(); }), kFileAccessDenied);
  }
}

TEST_F(Folder, NamesMatchedWithoutCaseExactFirst) {
  fs::create_directories(root_ / "Sub" / "Deep");
  Write("Sub/Deep/File.txt", "x");
  Write("Sub/Deep/FILE.TXT", "y");
  auto host = ResolveDosPath("D:\\SUB\\deep\\file.TXT");
  ASSERT_TRUE(host);
  EXPECT_TRUE(*host == (root_ / "Sub/Deep/FILE.TXT").string() ||
              *host == (root_ / "Sub/Deep/File.txt").string());
  EXPECT_EQ(*ResolveDosPath("D:\\Sub\\Deep\\File.txt"), (root_ / "Sub/Deep/File.txt").string());
  EXPECT_EQ(*ResolveDosPath("D:\\Sub\\Deep\\FILE.TXT"), (root_ / "Sub/Deep/FILE.TXT").string());
  // A new file keeps the name as given; doubled separators collapse.
  EXPECT_EQ(*ResolveDosPath("D:\\sub\\\\deep\\New.rtf"), (root_ / "Sub/Deep/New.rtf").string());
  // Names in code page 1252 meet host names in UTF-8.
  fs::create_directories(root_ / "Città");
  EXPECT_EQ(*ResolveDosPath("D:\\CITT\xC0"), (root_ / "Città").string());
}

TEST_F(Folder, DosFoldersAndJoins) {
  EXPECT_EQ(*HostToDos(root_.string()), "D:\\");
  EXPECT_EQ(*HostToDos((root_ / "a/b").string()), "D:\\a\\b");
  EXPECT_EQ(*HostToDos("/usr/share"), "C:\\usr\\share");
  EXPECT_EQ(JoinDosName("D:\\", "\\RDAT.QDX"), "D:\\RDAT.QDX");
  EXPECT_EQ(JoinDosName("D:\\data", "\\RDAT.QDX"), "D:\\data\\RDAT.QDX");
  const auto cwd = fs::current_path();
  fs::current_path(root_);
  EXPECT_EQ(GetCurrentDosFolder(), "D:\\");
  fs::current_path(cwd);
}

TEST_F(Folder, TextFileLinesEndInCrLf) {
  TextFile t;
  t.Assign("D:\\testo.rtf");
  t.Rewrite();
  t.WriteLn("prima riga");
  t.WriteLn("citt\xE0");
  t.Close();
  std::ifstream in(root_ / "testo.rtf", std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(all, "prima riga\r\ncitt\xE0\r\n");
  t.Reset();
  EXPECT_EQ(t.ReadLn(), "prima riga");
  EXPECT_EQ(t.ReadLn(), "citt\xE0");
  EXPECT_TRUE(t.Eof());
  t.Close();
  EXPECT_THROW(t.Close(), EInOutError);
}

TEST(IoError, TextsByCode) {
  EXPECT_EQ(IoErrorText(2), "File not found");
  EXPECT_EQ(IoErrorText(101), "Disk full");
  EXPECT_EQ(IoErrorText(3), "I/O error 3");
}
