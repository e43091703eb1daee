/*
 * Writes small files byte by byte into a scratch folder and checks the UTF-8 lines read back, then
 * the failures for a file over the size limit and for a missing one.
 */
#include "foundation/text_file_reader.h"

#include <gtest/gtest.h>

#include "foundation/exception.h"
#include "tests/foundation/scratch_folder.h"

TEST(TextFileReader, ByteOrderMarksChooseTheEncoding) {
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  };
  // The UTF-16 rows pass their length of 8 because they contain zero bytes, at which a plain
  // literal would end.
  const Case cases[] = {
      {"\xEF\xBB\xBFgr\xC3\xBC\xC3\x9F\r\nzwei", {"gr\xC3\xBC\xC3\x9F", "zwei"}},
      {std::string("\xFF\xFEw\0\r\0a\0", 8), {"w", "a"}},
      {std::string("\xFE\xFF\0w\0\n\0a", 8), {"w", "a"}},
      {"plain\rutf-8 \xC3\xA9\n", {"plain", "utf-8 \xC3\xA9"}},
      {"ansi \xE9\n", {"ansi \xC3\xA9"}},  // not UTF-8: the ANSI code page (1252 here)
  };
  ScratchFolder folder;
  for (const Case& c : cases) {
    const std::string path = folder.Write("t.txt", c.bytes);
    EXPECT_EQ(foundation::ReadTextFileLines(path, 1024), c.lines);
  }
  // 2000 bytes exceed the limit of 1024 passed below.
  const std::string path = folder.Write("big.txt", std::string(2000, 'x'));
  EXPECT_THROW(foundation::ReadTextFileLines(path, 1024), EGIS_Exception);
  EXPECT_THROW(foundation::ReadTextFileLines(folder.File("missing.txt"), 1024), EGIS_Exception);
}
