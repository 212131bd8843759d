/*
 * Checks five helpers of the installer with given inputs and expected results: the test of a
 * target path, the text of a size in megabytes, the completion of a shortened file name, the test
 * of a name to install and the command text with its line end. The tests share no state and can
 * run in any order. Where a test walks a list, a new case is a new entry, and a failure prints the
 * input that caused it.
 */
#include "setup.h"

#include <gtest/gtest.h>

namespace {

TEST(CheckTargetPath, RefusesFloppyDrivesAndPiecesLongerThanEight) {
  // True means refused. The dot counts towards the eight: "ABCD.EFG" has 8 characters and passes,
  // "ABCDE.FGH" has 9 and is refused. An empty path and a bare "C:" pass.
  const std::pair<const char*, bool> cases[] = {
      {"C:\\Qdr\\Zvk", false},     {"A:\\Qdr", true},          {"b", true},
      {"C:\\ABCDEFG", false},      {"C:\\ABCDEFGH", false},     {"C:\\ABCDEFGHI", true},    {"PROGRAMMI", true},
      {"PROGRAMM", false},         {"", false},                {"C:", false},
      {"\\\\x\\", false},          {"C:\\ABCD.EFG", false},    {"C:\\ABCDE.FGH", true},
      {"D:\\Lavoro\\Lessici\\Zvk", false}, {"ABCDEFGHI\\x", true}, {"\xC0:\\", false},
  };
  for (const auto& [path, refused] : cases) EXPECT_EQ(inst::CheckTargetPath(path), refused) << path;
}

TEST(FormatMegabytes, GivesWholeMegabytesAndTenthsCutTowardsZero) {
  // 838860 bytes are 8388600 / 1048576 = 7.99999 tenths, so the digit is 7 where rounding would
  // give 8. A negative size reads as zero.
  const std::pair<std::int32_t, const char*> cases[] = {
      {3 * 1048576 + 838860, "3,7"}, {3 * 1048576 + 54272, "3,0"}, {1048575, "0,9"},
      {0, "0,0"},                    {-1, "0,0"},                  {3999999, "3,8"},
      // On each side of a whole megabyte and of its first tenth.
      {1048576, "1,0"},              {104857, "0,0"},              {104858, "0,1"},
      {2147483647, "2047,9"},
  };
  for (const auto& [bytes, text] : cases) EXPECT_EQ(inst::FormatMegabytes(bytes).str(), text) << bytes;
}

TEST(CompleteName, RestoresTheShortenedExtensions) {
  // The match is on capitals and on the very end of the name: "X.QD.EX" gains one letter, "zvk.ex"
  // and "A.EX\B" stay as they are.
  const std::pair<const char*, const char*> cases[] = {
      {"ZVK.EX", "ZVK.EXE"}, {"MV.WA", "MV.WAV"},     {"VUOTO.TX", "VUOTO.TXT"}, {"NAME.QD", "NAME.QDX"},
      {"ZVK.ICO", "ZVK.ICO"}, {"README", "README"},   {"A.B", "A.B"},           {"X.QD.EX", "X.QD.EXE"},
      {"zvk.ex", "zvk.ex"},   {"A.EX\\B", "A.EX\\B"},
  };
  for (const auto& [name, completed] : cases) EXPECT_EQ(inst::CompleteName(name), completed) << name;
}

TEST(IsInstallableName, RefusesNamesThatLeadOutOfTheFolder) {
  // Each side of the control characters: C0 and DEL are refused, a blank
  // and a tilde are letters of a name.
  for (const char* ok : {"ZVK.EX", "RDAT.QD", "A", "NOME LUNGO.TXT", "A~1.TXT", "..A", "CITT\xC0.TXT"})
    EXPECT_TRUE(inst::IsInstallableName(ok)) << ok;
  for (const char* bad : {"", ".", "..", "..\\X", "A/B", "C:X", "A\x01", "A\\B", "A\x1F", "A\x7F", "\x7F"})
    EXPECT_FALSE(inst::IsInstallableName(bad)) << bad;
}

TEST(ProgManCommand, EndsInCrLfAndIsCutAt255) {
  EXPECT_EQ(inst::ProgManCommand("[CreateGroup(%s)]", "Marvetti Qdr +"), "[CreateGroup(Marvetti Qdr +)]\r\n");
  EXPECT_EQ(inst::ProgManCommand("[DeleteItem(\"%s\")]", "Lessigrafo"), "[DeleteItem(\"Lessigrafo\")]\r\n");
  // The target has 133 characters. The whole command would need 9 + 133 + 20 + 133 + 2 and the CR
  // LF, 299 in all, so the cut also takes the closing bracket.
  const std::string longTarget = "C:\\" + std::string(130, 'A');
  const std::string cmd = inst::ProgManCommand("[AddItem(%s)]", longTarget + "\\Zvk.exe,Lessigrafo," + longTarget);
  EXPECT_EQ(cmd.size(), 255u);
  EXPECT_EQ(cmd.substr(0, 12), "[AddItem(C:\\");
  EXPECT_NE(cmd.substr(cmd.size() - 2), "\r\n");
  // A text that just fits keeps its CR LF, one that is one longer loses the LF.
  EXPECT_EQ(inst::ProgManCommand("%s", std::string(253, 'x')).substr(253), "\r\n");
  EXPECT_EQ(inst::ProgManCommand("%s", std::string(254, 'x')).substr(254), "\r");
}

}  // namespace
