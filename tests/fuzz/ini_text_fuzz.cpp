// Ini text: any file either fails to load or loads into pairs that a save and a load give back
// unchanged; and any one pair is either refused by WriteString or comes back the same way.

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/exception.h"
#include "foundation/ini_file.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

// A folder of this process's own, in memory where the system has one (saves sync every file).
const std::filesystem::path& Folder() {
  static const std::filesystem::path folder = [] {
    std::filesystem::path base = std::filesystem::exists("/dev/shm")
                                     ? std::filesystem::path("/dev/shm")
                                     : std::filesystem::temp_directory_path();
    base /= "corvaxa_ini_fuzz_" + std::to_string(::getpid());
    std::filesystem::create_directories(base);
    return base;
  }();
  return folder;
}

std::vector<std::string> Lines(const TGIS_IniFile& ini) {
  std::vector<std::string> lines;
  ini.GetStrings(lines);
  return lines;
}

// Saved and loaded again, the ini holds the same text.
void CheckSaveAndLoad(const TGIS_IniFile& ini) {
  ini.UpdateFile();
  const TGIS_IniFile loaded(ini.FileName());
  Check(Lines(loaded) == Lines(ini));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::string path = (Folder() / "fuzz.ini").string();

  // The bytes as a file.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  try {
    const TGIS_IniFile ini(path);
    CheckSaveAndLoad(ini);
  } catch (const EGIS_Exception&) {
    // "Duplicates not allowed": the file does not load, which is allowed.
  }

  // The bytes as one pair, section and key and value split at 0xFF bytes (never UTF-8).
  const size_t first = bytes.find('\xFF');
  const size_t second = first == std::string::npos ? first : bytes.find('\xFF', first + 1);
  if (second == std::string::npos) return 0;
  const std::string pairPath = (Folder() / "pair.ini").string();
  std::filesystem::remove(pairPath);
  TGIS_IniFile ini(pairPath);
  ini.WriteString("Before", "k", "v");
  try {
    ini.WriteString(bytes.substr(0, first), bytes.substr(first + 1, second - first - 1),
                    bytes.substr(second + 1));
  } catch (const EGIS_Exception&) {
    return 0;  // refused: nothing to give back
  }
  ini.WriteString("After", "k", "v");
  CheckSaveAndLoad(ini);
  return 0;
}
