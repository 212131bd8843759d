/*
 * Builds the records, folders and compiled lexicons that the lookup tests run on. Text comes in as
 * UTF-8 and the record makers turn words, labels and descriptions into Windows-1252, while
 * RecordingOutline turns result lines back for comparison. DataFolder writes hand-made binary
 * files, whereas CompiledLexicon runs the compiler over a SourceFolder; both then load through
 * drive T:. That drive and the loaded tables are global, so one such object should be alive at a
 * time.
 */
#include "fixture.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "rtl/cp1252.h"
#include "rtl/dospath.h"

namespace fixture {

zvk::TFormRecord<7> Form7(const char* form, std::int16_t key, std::uint8_t category,
                          std::int8_t code) {
  zvk::TFormRecord<7> r{};
  r.FWordForm = Cp1252(form);
  r.FCategoryCode = category;
  r.FFormCode = code;
  r.FHeadwordKey = key;
  return r;
}

zvk::THeadwordKeyRecord Key(std::int16_t key) {
  zvk::THeadwordKeyRecord r{};
  r.FHeadwordKey = key;
  return r;
}

zvk::THeadwordRecord Headword(const char* headword, const char* level, std::int8_t cls) {
  zvk::THeadwordRecord r{};
  r.FHeadword = Cp1252(headword);
  r.FLevel = level;
  r.FInflectionClass = cls;
  return r;
}

zvk::TInflectionClassRecord Class(std::int8_t index, const char* label,
                                  std::vector<const char*> descriptions, std::int8_t formCount) {
  zvk::TInflectionClassRecord r{};
  r.FClassIndex = index;
  r.FClassLabel = Cp1252(label);
  for (std::size_t j = 0; j < descriptions.size() && j < 90; ++j)
    r.FFormDescriptions[j] = Cp1252(descriptions[j]);
  // -128 stands for "not given": two descriptions then give a count of 2, while an explicit count
  // may differ from the descriptions stored.
  r.FFormCount = formCount == -128 ? static_cast<std::int8_t>(descriptions.size()) : formCount;
  return r;
}

zvk::TEncliticRecord Enclitic(const char* suffix, std::int16_t slot) {
  zvk::TEncliticRecord r{};
  r.FSuffix = suffix;
  r.FSlot = slot;
  return r;
}

zvk::TVocabularyEntry Vocabulary(const char* lemma, const char* level) {
  zvk::TVocabularyEntry r{};
  r.FLemma = Cp1252(lemma);
  r.FLevel = level;
  return r;
}

// The path depends only on tag, process and test, so a second object with the same tag in one test
// reuses the first one's folder and must come after its destruction.
fs::path TempPath(const std::string& tag) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = info ? std::string(info->test_suite_name()) + "_" + info->name() : "none";
  // Parameterized test names contain slashes, which would otherwise split the name into
  // subfolders.
  for (char& c : name)
    if (c == '/') c = '_';
  return fs::temp_directory_path() /
         ("zvk_" + tag + "_" + std::to_string(::getpid()) + "_" + name);
}

DataFolder::DataFolder() : host_(TempPath("data")) {
  zvk::ResetDataFiles();
  fs::remove_all(host_);
  fs::create_directories(host_);
  rtl::SetDriveRoot('T', host_.string());
  for (const char* name : zvk::kDataFileNames) files[name] = "";
}

DataFolder::~DataFolder() {
  zvk::ResetDataFiles();
  std::error_code ec;
  // Restores the owner's access in case a test took it away, since the removal needs it; the error
  // code keeps the destructor from throwing.
  fs::permissions(host_, fs::perms::owner_all, ec);
  fs::remove_all(host_, ec);
}

// The leading backslash of the DOS name is dropped, so "\RDAT.QDX" becomes RDAT.QDX inside the
// host folder.
void DataFolder::Write() const {
  for (const auto& [name, bytes] : files)
    std::ofstream(host_ / name.substr(1), std::ios::binary | std::ios::trunc) << bytes;
}

void DataFolder::Load() const {
  Write();
  zvk::LoadDataFiles(dos());
}

SourceFolder::SourceFolder(std::map<std::string, std::string> t, fs::path path)
    : tables(std::move(t)), path_(path.empty() ? TempPath("src") : std::move(path)) {
  // Whatever already lies at a path given by the caller is deleted here, and again on destruction.
  fs::remove_all(path_);
  fs::create_directories(path_);
  Write();
}

SourceFolder::~SourceFolder() {
  std::error_code ec;
  fs::remove_all(path_, ec);
}

void SourceFolder::Write() const {
  for (const auto& [name, text] : tables)
    std::ofstream(path_ / name, std::ios::binary | std::ios::trunc) << text;
}

int RunCompiler(const fs::path& source, const fs::path& output, std::string* errors) {
  const fs::path err = TempPath("stderr");
  const std::string cmd = std::string("'") + ZVK_LEXC + "' '" + source.string() + "' '" +
                          output.string() + "' 2>'" + err.string() + "'";
  const int status = std::system(cmd.c_str());
  if (errors) {
    std::ifstream in(err);
    std::stringstream ss;
    ss << in.rdbuf();
    *errors = ss.str();
  }
  fs::remove(err);
  // A raw status of 768 yields exit code 3; a command that did not exit normally yields -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

CompiledLexicon::CompiledLexicon(const std::map<std::string, std::string>& tables)
    : output(TempPath("out")), source_(tables) {
  zvk::ResetDataFiles();
  fs::remove_all(output);
  std::string errors;
  const int rc = RunCompiler(source_.path(), output, &errors);
  // A failed compilation is reported with the compiler's messages, but loading is still attempted.
  EXPECT_EQ(rc, 0) << errors;
  rtl::SetDriveRoot('T', output.string());
  zvk::LoadDataFiles("T:\\");
}

CompiledLexicon::~CompiledLexicon() {
  zvk::ResetDataFiles();
  std::error_code ec;
  fs::remove_all(output, ec);
}

void RecordingOutline::AddChild(std::int32_t parentIndex, std::string_view text) {
  parents.push_back(parentIndex);
  lines.push_back(Utf8(text));
}

std::string Utf8(std::string_view cp1252) { return rtl::Cp1252ToUtf8(cp1252); }
std::string Cp1252(std::string_view utf8) { return rtl::Utf8ToCp1252(utf8); }

}  // namespace fixture
