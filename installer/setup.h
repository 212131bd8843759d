// What the installer decides without its window: the folder rule, the
// completion of the medium's shortened names, the megabyte figure of the
// free-space message, the copy of one file, the medium's names and the
// Program Manager sequences.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "rtl/shortstring.h"
#include "win/dde.h"

namespace inst {

inline constexpr const char* kApplicationTitle = "Marvetti Quadernia +";
inline constexpr const char* kMainProgramTitle = "Marvetti - Lessigrafo";
inline constexpr const char* kDefaultFolder = "C:\\Qdr\\Zvk";
inline constexpr const char* kInstallationMark = "\\Zvk.exe";
inline constexpr const char* kSetupName = "SETUP.EXE";
inline constexpr const char* kScratchFile = "testo.rtf";
inline constexpr std::int64_t kFreeSpaceNeeded = 4000000;
inline constexpr int kDriveC = 3;

// True when Path is refused as an installation folder: it begins with the
// floppy drives' a or b, or one of its pieces between "\" is longer than 8.
bool CheckTargetPath(const rtl::ShortString<255>& path);

// The byte count as megabytes with one tenth after a comma ("3,7"); -1, the
// figure of a drive that cannot be asked, gives "0,0".
rtl::ShortString<255> FormatMegabytes(std::int32_t bytes);

// The name a medium file gets in the installation: ".QD" becomes ".QDX",
// ".EX" ".EXE", ".WA" ".WAV", ".TX" ".TXT"; any other name stays.
std::string CompleteName(const std::string& name);

// True for a name the installer may count, copy or delete: a plain DOS name
// with no "\", "/", ":" or control character, and not "." or "..". Anything
// else could lead outside the installation folder.
bool IsInstallableName(const std::string& name);

// The ordinary files of the medium root, in the order the search returns
// them, SETUP.EXE included, names that IsInstallableName refuses left out.
std::vector<std::string> MediumFiles();

// Copies SourceFolder + "\" + Name to TargetFolder + "\" + the completed
// name, expanding it when it is compressed. False when the source cannot be
// opened, the destination cannot be created or the expansion fails; a
// destination that is a link is replaced as a link, never written through.
bool CopyAndExpandFile(const std::string& name, const std::string& sourceFolder, const std::string& targetFolder);

// Program Manager's command text: the pattern with its argument, CR LF, cut
// at 255 characters.
std::string ProgManCommand(const char* pattern, const std::string& argument);
// The commands that register the program in `target`, and those that remove
// its item; each sequence opens and closes the conversation.
void SendInstallSequence(win::TDdeClientConv& conv, const std::string& target);
void SendUninstallSequence(win::TDdeClientConv& conv);

}  // namespace inst
