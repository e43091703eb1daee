/*
 * Gives the index tests a fresh file path and lets them read a file whole, look up or change
 * single integers in its bytes and write it back.
 */
#include "rtree_test_support.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace rtree_test {

std::string TempPath(const std::string& name) {
  const auto folder =
      std::filesystem::temp_directory_path() / "corvaxa_vector_tests" / std::to_string(::getpid());
  std::filesystem::create_directories(folder);
  const auto path = folder / name;
  // Removes what an earlier test left, so a second call with the same name deletes the file.
  std::filesystem::remove(path);
  return path.string();
}

std::vector<std::uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that can't be opened gives an empty vector.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

std::int32_t IntAt(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
  std::uint32_t u = 0;
  // Lowest byte first on any machine: AD 7A 40 04 reads as 0x04407AAD. An offset past the end
  // throws.
  for (int i = 0; i < 4; ++i) u |= static_cast<std::uint32_t>(bytes.at(offset + i)) << (8 * i);
  return static_cast<std::int32_t>(u);
}

void PutIntAt(std::vector<std::uint8_t>& bytes, std::size_t offset, std::int32_t value) {
  const auto u = static_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i) bytes.at(offset + i) = static_cast<std::uint8_t>(u >> (8 * i));
}

}  // namespace rtree_test
