// Test helpers: data folders written record by record, source tables compiled
// with the lexicon compiler, and an outline that records the lookup's lines.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "lexicon/datafiles.h"
#include "lexicon/lookup.h"

namespace fixture {

namespace fs = std::filesystem;

template <class Record>
std::string Bytes(const std::vector<Record>& records) {
  std::string out;
  for (const Record& r : records) out.append(reinterpret_cast<const char*>(&r), sizeof r);
  return out;
}

// Record makers with the fields that matter; the rest zero.
zvk::TFormRecord<7> Form7(const char* form, std::int16_t key, std::uint8_t category = 1,
                          std::int8_t code = 1);
zvk::THeadwordKeyRecord Key(std::int16_t key);
zvk::THeadwordRecord Headword(const char* headword, const char* level, std::int8_t cls);
zvk::TInflectionClassRecord Class(std::int8_t index, const char* label,
                                  std::vector<const char*> descriptions = {},
                                  std::int8_t formCount = -128 /* the size of descriptions */);
zvk::TEncliticRecord Enclitic(const char* suffix, std::int16_t slot);
zvk::TVocabularyEntry Vocabulary(const char* lemma, const char* level = "F");

// A temporary folder on drive T: holding the eleven data files, all empty
// unless set. The tables are reset before and after.
class DataFolder {
 public:
  DataFolder();
  ~DataFolder();
  DataFolder(const DataFolder&) = delete;
  DataFolder& operator=(const DataFolder&) = delete;

  std::map<std::string, std::string> files;  // DOS name ("\RDAT.QDX") -> bytes
  void Write() const;                          // writes every file of `files`
  void Load() const;                           // Write, then LoadDataFiles
  const fs::path& host() const { return host_; }
  std::string dos() const { return "T:\\"; }

 private:
  fs::path host_;
};

// A temporary folder with source tables (name -> UTF-8 text), at `path` when
// one is given.
class SourceFolder {
 public:
  explicit SourceFolder(std::map<std::string, std::string> tables, fs::path path = {});
  ~SourceFolder();
  const fs::path& path() const { return path_; }
  std::map<std::string, std::string> tables;
  void Write() const;

 private:
  fs::path path_;
};

// Runs the compiler; returns its exit status and puts its standard error in
// `errors`.
int RunCompiler(const fs::path& source, const fs::path& output, std::string* errors = nullptr);

// Compiles `source` into a fresh folder on drive T: and loads it.
class CompiledLexicon {
 public:
  explicit CompiledLexicon(const std::map<std::string, std::string>& tables);
  ~CompiledLexicon();
  fs::path output;

 private:
  SourceFolder source_;
};

// The lookup's result lines, converted to UTF-8, with their parent index.
struct RecordingOutline : zvk::OutlineSink {
  void AddChild(std::int32_t parentIndex, std::string_view textCp1252) override;
  std::vector<std::int32_t> parents;
  std::vector<std::string> lines;
};

std::string Utf8(std::string_view cp1252);
std::string Cp1252(std::string_view utf8);

// A unique temporary path for this test.
fs::path TempPath(const std::string& tag);

}  // namespace fixture
