/*
 * Checks typed, text and untyped files from opening to error codes, and the translation between
 * DOS names and host paths they depend on. The file types share one course: Assign gives the name,
 * Reset or Rewrite opens, reads and writes follow, and Close ends it. A failure throws
 * EInOutError, whose code CodeOf hands to the comparison, or waits for IOResult while an
 * IoChecksOff object lives. Drive D: is bound to a fresh folder for each test, so contents can be
 * laid down and inspected directly on the host.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fcntl.h>
#include <sys/types.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>

#include "rtl/dospath.h"
#include "rtl/ioerror.h"
#include "testfolder.h"
#include "rtl/textfile.h"
#include "rtl/typedfile.h"
#include "rtl/untypedfile.h"

namespace fs = std::filesystem;
using namespace rtl;
using rtltest::CodeOf;

namespace {

class Folder : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = rtltest::FreshTestFolder("rtl_files_");
    SetDriveRoot('D', root_.string());
  }
  void TearDown() override {
    // Deleting entries needs write and search permission on the folder that holds them, so root_
    // gets these back first.
    fs::permissions(root_, fs::perms::owner_all);
    fs::remove_all(root_);
  }
  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(root_ / name, std::ios::binary) << bytes;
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
  // Positions count records from 0: record 2 of 4 bytes is bytes 8 to 11, "cccc". Reading it moves
  // the position to 3, which equals FileSize, hence Eof.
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
  // 6 / 4 gives one whole record. The two bytes left over keep Eof false after it, so a loop that
  // reads until Eof meets error 100 instead of dropping them silently.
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
  // A POSIX host opens a folder for reading without complaint, so Reset must itself notice that
  // this is no file.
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

TEST_F(Folder, NamesMatchedExactFirst) {
  fs::create_directories(root_ / "Sub" / "Deep");
  Write("Sub/Deep/File.txt", "x");
  Write("Sub/Deep/FILE.TXT", "y");
  // "FILE.TXT" comes first in byte order, yet asking for "File.txt" gives that one: the exact
  // spelling wins over a match without regard to case.
  EXPECT_EQ(*ResolveDosPath("D:\\Sub\\Deep\\File.txt"), (root_ / "Sub/Deep/File.txt").string());
  EXPECT_EQ(*ResolveDosPath("D:\\Sub\\Deep\\FILE.TXT"), (root_ / "Sub/Deep/FILE.TXT").string());
  // A new file keeps the name as given; doubled separators collapse.
  EXPECT_EQ(*ResolveDosPath("D:\\sub\\\\deep\\New.rtf"), (root_ / "Sub/Deep/New.rtf").string());
  // Names in code page 1252 meet host names in UTF-8.
  fs::create_directories(root_ / "Città");
  // $C0 is "À" while the folder has "à", so the match disregards case for accented letters too.
  EXPECT_EQ(*ResolveDosPath("D:\\CITT\xC0"), (root_ / "Città").string());
}

TEST_F(Folder, DosFoldersAndJoins) {
  // root_ also lies below "/", the root of Z:, but the drive bound to the folder itself is
  // preferred.
  EXPECT_EQ(*HostToDos(root_.string()), "D:\\");
  EXPECT_EQ(*HostToDos((root_ / "a/b").string()), "D:\\a\\b");
  EXPECT_EQ(*HostToDos("/usr/share"), "Z:\\usr\\share");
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
  // Close keeps the assigned name, so Reset can reopen the file without another Assign.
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

// What the message box says for the host's failures that a user meets: a
// full disk or quota, a read-only medium or file, a missing file or folder.
TEST(IoError, HostFailuresGiveTheTextsAUserReads) {
  // ENOTDIR, EMFILE and EIO end in codes without a text of their own, so the number is shown: 3, 4
  // and 30.
  struct Case {
    int err;
    const char* text;
  } cases[] = {{ENOSPC, "Disk full"},          {EDQUOT, "Disk full"},          {EROFS, "File access denied"},
               {EACCES, "File access denied"}, {EPERM, "File access denied"},  {ENOENT, "File not found"},
               {ENOTDIR, "I/O error 3"},       {EMFILE, "I/O error 4"},        {EIO, "I/O error 30"}};
  for (const auto& c : cases) EXPECT_EQ(IoErrorText(IoCodeFromErrno(c.err)), c.text) << c.err;
}

TEST_F(Folder, CaseInsensitiveMatchTakesFirstInByteOrder) {
  // Neither name is the one asked for; "FILE.TXT" comes before "File.txt".
  Write("File.txt", "x");
  // Made second of the three, so the result cannot come from the order of creation. "F" is $46 and
  // "f" is $66, which puts "FILE.TXT" before "File.txt" and "file.TXt".
  Write("FILE.TXT", "y");
  Write("file.TXt", "z");
  EXPECT_EQ(*ResolveDosPath("D:\\file.txt"), (root_ / "FILE.TXT").string());
  fs::create_directory(root_ / "dati");
  fs::create_directory(root_ / "Dati");
  Write("Dati/a", "");
  EXPECT_EQ(*ResolveDosPath("D:\\DATI\\A"), (root_ / "Dati/a").string());
}

TEST_F(Folder, LoneCrEndsLineWithoutEatingNextCharacter) {
  // Three line endings are mixed: CR, CR LF and LF. The two CRs in a row enclose an empty line,
  // and the CR at the end closes "sei" without starting a seventh line.
  Write("cr.txt", "uno\rdue\r\ntre\nquattro\r\rsei\r");
  TextFile t;
  t.Assign("D:\\cr.txt");
  t.Reset();
  std::vector<std::string> lines;
  while (!t.Eof()) lines.push_back(t.ReadLn());
  EXPECT_EQ(lines, (std::vector<std::string>{"uno", "due", "tre", "quattro", "", "sei"}));
}

TEST_F(Folder, FileShrunkWhileOpenKeepsDataAsOpened) {
  std::string bytes;
  // Record k holds one letter four times, the one at k mod 26: 4095 gives 13, "n", and 2000 gives
  // 24, "y", so a wrong record shows.
  for (int i = 0; i < 4096; ++i) bytes += std::string(4, static_cast<char>('a' + i % 26));
  Write("big.qdx", bytes);
  TypedFile f(4);
  f.Assign("D:\\big.qdx");
  f.Reset();
  // Shrunk in place, then copied over with less: the pages behind the open
  // file are gone.
  ASSERT_EQ(::truncate((root_ / "big.qdx").c_str(), 6), 0);
  Write("big.qdx", "zz");
  char rec[4];
  // Records 4095 and 2000 lie far behind the new end, and record 0 where "zz" now stands; they
  // must still read as they were at Reset.
  for (std::int64_t k : {4095, 2000, 1, 0}) {
    f.Seek(k);
    f.Read(rec);
    EXPECT_EQ(std::string(rec, 4), std::string(4, static_cast<char>('a' + k % 26))) << k;
  }
  EXPECT_EQ(f.FileSize(), 4096);
}

TEST_F(Folder, NamedPipeFailsToOpenWithoutWaiting) {
  ASSERT_EQ(::mkfifo((root_ / "pipe.qdx").c_str(), 0666), 0);
  const std::string fifo = (root_ / "pipe.qdx").string();
  std::vector<std::pair<const char*, std::function<void()>>> opens = {
      {"typed", [] { TypedFile f(4); f.Assign("D:\\pipe.qdx"); f.Reset(); }},
      {"text", [] { TextFile f; f.Assign("D:\\PIPE.QDX"); f.Reset(); }},
      {"text rewrite", [] { TextFile f; f.Assign("D:\\pipe.qdx"); f.Rewrite(); }},
      {"untyped", [] { UntypedFile f; f.Assign("D:\\pipe.qdx"); f.Reset(1); }},
      {"untyped rewrite", [] { UntypedFile f; f.Assign("D:\\pipe.qdx"); f.Rewrite(1); }},
  };
  for (auto& entry : opens) {
    const char* what = entry.first;
    std::function<void()>& open = entry.second;
    // The open runs on a thread of its own, so one that blocks is noticed after three seconds.
    auto result = std::async(std::launch::async, [&open] { return CodeOf(open); });
    if (result.wait_for(std::chrono::seconds(3)) == std::future_status::timeout) {
      ADD_FAILURE() << what << ": the open waits on the pipe";
      // Release the waiting open with a writer, then a reader.
      const int w = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
      // The future of std::async waits for its thread when destroyed, so a blocked open must be
      // released before the loop goes on, or the test would hang there.
      result.wait();
      ::close(w);
      continue;
    }
    EXPECT_EQ(result.get(), kFileAccessDenied) << what;
  }
}

TEST_F(Folder, UntypedFileBlocks) {
  UntypedFile f;
  f.Assign("D:\\blocks.bin");
  f.Rewrite(4);
  f.BlockWrite("aaaabbbbcccc", 3);
  EXPECT_EQ(f.FilePos(), 3);
  EXPECT_EQ(f.FileSize(), 3);
  f.Seek(1);
  // Overwrites bytes 4 to 7 in place; the file keeps its 12 bytes.
  f.BlockWrite("BBBB", 1);
  f.Close();
  EXPECT_EQ(CodeOf([&] { f.Close(); }), kFileNotOpen);

  f.Reset(5);  // the record size of this opening
  EXPECT_EQ(f.FileSize(), 2);
  char buf[16] = {};
  std::size_t got = 99;
  // Three records of 5 ask for 15 bytes, which buf can hold, but the file has 12. The count tells
  // the 2 whole records, while the 2 bytes left over are put into buf as well and leave the file
  // at its end.
  f.BlockRead(buf, 3, &got);  // the end with a result: no error
  EXPECT_EQ(got, 2u);
  EXPECT_EQ(std::string(buf, 12), "aaaaBBBBcccc");
  EXPECT_TRUE(f.Eof());
  f.Seek(0);
  EXPECT_EQ(CodeOf([&] { f.BlockRead(buf, 3); }), kReadBeyondEnd);  // without: 100
  EXPECT_EQ(CodeOf([&] { f.BlockWrite(buf, 1); }), kFileNotOpenForOutput);
  f.Close();

  f.Reset();  // 128-byte records
  // 12 bytes are less than one record of 128, so the count is 0, yet bytes remain to be read and
  // Eof is false.
  EXPECT_EQ(f.FileSize(), 0);
  EXPECT_FALSE(f.Eof());
  f.Close();

  UntypedFile none;
  EXPECT_EQ(CodeOf([&] { none.Reset(); }), kFileNotAssigned);
  none.Assign("D:\\absent.bin");
  EXPECT_EQ(CodeOf([&] { none.Reset(); }), kFileNotFound);
  Write("ro.bin", "x");
  fs::permissions(root_ / "ro.bin", fs::perms::owner_read);
  none.Assign("D:\\ro.bin");
  EXPECT_EQ(CodeOf([&] { none.Rewrite(); }), kFileAccessDenied);  // for root too
  EXPECT_EQ(fs::file_size(root_ / "ro.bin"), 1u);
}

TEST_F(Folder, ChecksOffLeaveTheCodeForIoResult) {
  EXPECT_TRUE(IoChecks());
  {
    IoChecksOff off;
    EXPECT_FALSE(IoChecks());
    TypedFile f(4);
    f.Assign("D:\\missing.qdx");
    f.Reset();  // no exception
    EXPECT_EQ(IOResult(), kFileNotFound);
    EXPECT_EQ(IOResult(), 0);  // asking clears it
    // Known contents, to show that a failed Read leaves the caller's buffer alone.
    char rec[4] = {'k', 'e', 'p', 't'};
    f.Read(rec);
    EXPECT_EQ(IOResult(), kFileNotOpen);
    EXPECT_EQ(std::string(rec, 4), "kept");
    Write("one.qdx", "abcd");
    f.Assign("D:\\one.qdx");
    f.Reset();
    EXPECT_EQ(IOResult(), 0);
    f.Read(rec);
    f.Read(rec);
    EXPECT_EQ(IOResult(), kReadBeyondEnd);
    TextFile t;
    t.Assign("D:\\nofolder\\t.txt");
    t.Rewrite();
    EXPECT_EQ(IOResult(), kPathNotFound);
    // The failed Rewrite left t closed, so the write reports a code of its own.
    t.WriteLn("x");
    EXPECT_EQ(IOResult(), kFileNotOpen);
  }
  // The end of the block destroyed the IoChecksOff object, which brought the exceptions back.
  EXPECT_TRUE(IoChecks());
  TypedFile f(4);
  f.Assign("D:\\missing.qdx");
  EXPECT_EQ(CodeOf([&] { f.Reset(); }), kFileNotFound);
}
