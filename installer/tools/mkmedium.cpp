// Lays out the distribution medium of the workbench in a folder:
//   mkmedium MEDIUM SETUP PROGMAN PROGRAM ICON DATA-FOLDER
// SETUP (the installer) becomes SETUP.EXE; PROGRAM becomes ZVK.EX,
// compressed; every file of DATA-FOLDER but the scratch file "testo.rtf" is
// compressed under its upper-case name with the last letter of its
// extension left out (RDAT.QDX -> RDAT.QD, mv.wav -> MV.WA); the PNG ICON is
// written as the icon file ZVK.ICO as it is. Program Manager's stand-in
// PROGMAN goes into the folder SYSTEM, which the installer never copies.
// Anything else already in MEDIUM is removed first.
#include <QCoreApplication>
#include <QImage>
#include <QString>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "szdd.h"

namespace fs = std::filesystem;

namespace {

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + p.string());
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void Write(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
  if (!out.flush()) throw std::runtime_error("cannot write " + p.string());
}

std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// The compressed name of a file: upper case, the extension's last letter
// dropped; refused unless it is a DOS 8.3 name with a three-letter extension.
std::string CompressedName(const std::string& name) {
  const std::string up = Upper(name);
  const std::size_t dot = up.rfind('.');
  if (dot == std::string::npos || dot == 0 || dot > 8 || up.size() - dot != 4)
    throw std::runtime_error("not an 8.3 name with a three-letter extension: " + name);
  return up.substr(0, up.size() - 1);
}

void Compress(const fs::path& from, const fs::path& medium, const std::string& name) {
  Write(medium / CompressedName(name), medium::CompressSzdd(Read(from), Upper(name).back()));
}

void Copy(const fs::path& from, const fs::path& to) {
  fs::copy_file(from, to, fs::copy_options::overwrite_existing);
  fs::permissions(to, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                          fs::perms::others_read | fs::perms::others_exec);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 7) {
    std::fprintf(stderr, "usage: mkmedium MEDIUM SETUP PROGMAN PROGRAM ICON DATA-FOLDER\n");
    return 2;
  }
  QCoreApplication app(argc, argv);  // for the image writer of the icon
  try {
    const fs::path medium = argv[1];
    fs::remove_all(medium);
    fs::create_directories(medium / "SYSTEM");
    Copy(argv[2], medium / "SETUP.EXE");
    Copy(argv[3], medium / "SYSTEM" / "ProgMan");
    Compress(argv[4], medium, "Zvk.exe");
    const QImage icon(QString::fromLocal8Bit(argv[5]));
    if (icon.isNull() || !icon.save(QString::fromStdString((medium / "ZVK.ICO").string()), "ICO"))
      throw std::runtime_error(std::string("cannot write the icon from ") + argv[5]);
    int files = 0;
    for (const auto& e : fs::directory_iterator(argv[6])) {
      const std::string name = e.path().filename().string();
      if (!e.is_regular_file() || name == "testo.rtf") continue;
      Compress(e.path(), medium, name);
      ++files;
    }
    std::printf("mkmedium: %s: SETUP.EXE, ZVK.EX, ZVK.ICO and %d data files\n", argv[1], files);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "mkmedium: %s\n", e.what());
    return 1;
  }
  return 0;
}
