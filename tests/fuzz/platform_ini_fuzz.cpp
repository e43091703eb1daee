// The desktop ini file (the program's settings and window places): any file either loads or is
// refused as too large; its values read without harm; and any one written pair is either refused
// or reads back (blanks around it dropped) without disturbing the pair written before it.

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "platform/inifile/ini_file.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

const std::filesystem::path& Folder() {
  static const std::filesystem::path folder = [] {
    std::filesystem::path base = std::filesystem::exists("/dev/shm")
                                     ? std::filesystem::path("/dev/shm")
                                     : std::filesystem::temp_directory_path();
    base /= "corvaxa_platform_ini_fuzz_" + std::to_string(::getpid());
    std::filesystem::create_directories(base);
    return base;
  }();
  return folder;
}

std::string Trim(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::string path = (Folder() / "fuzz.ini").string();
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  {
    const platform::IniFile ini(path);
    for (const char* section : {"HALVORIX", "GIS Paras", "TCorvaxa"}) {
      for (const char* key : {"Degree Format", "GIS Project", "Left", "Background Colour"}) {
        ini.ReadString(section, key, "");
        ini.ReadInteger(section, key, 0);
        ini.ReadFloat(section, key, 0);
      }
    }
  }

  // The bytes as one pair, section, key and value split at 0xFF bytes (never UTF-8).
  const size_t first = bytes.find('\xFF');
  const size_t second = first == std::string::npos ? first : bytes.find('\xFF', first + 1);
  if (second == std::string::npos) return 0;
  const std::string section = bytes.substr(0, first);
  const std::string key = bytes.substr(first + 1, second - first - 1);
  const std::string value = bytes.substr(second + 1);
  const std::string pairPath = (Folder() / "pair.ini").string();
  std::filesystem::remove(pairPath);
  platform::IniFile ini(pairPath);
  ini.WriteString("Before", "k", "v");
  try {
    ini.WriteString(section, key, value);
  } catch (const std::runtime_error&) {
    return 0;  // refused
  }
  const platform::IniFile loaded(pairPath);
  Check(loaded.ReadString(section, key, "\x01missing") == Trim(value));
  Check(loaded.ReadString("Before", "k", "") == "v" ||
        (Trim(key) == "k" && loaded.ReadString("Before", "k", "") == Trim(value)));
  return 0;
}
