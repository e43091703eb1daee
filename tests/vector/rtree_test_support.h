#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Files for the spatial-index tests, each test process in a folder of its own.
namespace rtree_test {

std::string TempPath(const std::string& name);
std::vector<std::uint8_t> ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);
std::int32_t IntAt(const std::vector<std::uint8_t>& bytes, std::size_t offset);
void PutIntAt(std::vector<std::uint8_t>& bytes, std::size_t offset, std::int32_t value);

}  // namespace rtree_test
