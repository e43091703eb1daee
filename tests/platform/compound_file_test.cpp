// The compound-file reader on files of the tests' own writer: both sector sizes, small streams in
// the mini stream, nested storages, a FAT large enough to need the DIFAT. Storages and streams
// come in the directory's order with the written bytes, and python3-olefile (an independent
// reader, Debian's python3) lists the same. Damaged files fail with the format error in bounded
// time.

#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/ole/compound_file.h"
#include "tests/foundation/scratch_folder.h"
#include "tests/platform/compound_file_writer.h"
#include "tests/support/command_output.h"

namespace {

using ole_test::Bytes;
using ole_test::Node;
using platform::ole::CompoundFile;
using platform::ole::CompoundFileError;
using platform::ole::Storage;

const char* const kPython = "/usr/bin/python3";

Bytes pattern(std::size_t _size, unsigned _seed) {
  Bytes b(_size);
  for (std::size_t i = 0; i < _size; ++i) b[i] = static_cast<std::uint8_t>((i * 131 + _seed * 7 + i / 251) & 0xFF);
  return b;
}

// A tree with every kind of stream: empty, mini (1, 64, 4095 bytes), exactly the cutoff, large,
// and storages nested three deep; names whose order by length differs from their order by letter.
std::vector<Node> sampleTree(std::size_t _large) {
  return {
      Node::Stream("Zeta", pattern(1, 1)),
      Node::Stream("alpha", pattern(4095, 2)),
      Node::Stream("B", pattern(4096, 3)),
      Node::Stream("empty", {}),
      Node::Dir("Dgn-Md", {Node::Dir("#000000", {Node::Stream("Dgn~Mh", pattern(200, 4)),
                                                  Node::Dir("Dgn^G", {Node::Stream("x", pattern(64, 5))})})}),
      Node::Stream("big stream", pattern(_large, 6)),
      Node::Stream("\xC3\xA9t\xC3\xA9", pattern(100, 7)),
  };
}

std::string streamBytes(const platform::ole::CompoundStream& _stream) {
  std::string bytes(static_cast<std::size_t>(_stream.Size()), '\0');
  // Read in uneven pieces, so that pieces cross sector and mini-sector boundaries.
  std::size_t at = 0;
  for (std::size_t piece = 1; at < bytes.size(); piece = piece * 3 + 7) {
    const std::size_t got = _stream.ReadAt(at, bytes.data() + at, std::min(piece, bytes.size() - at));
    if (got == 0) break;
    at += got;
  }
  return bytes;
}

// Our reading in the form of olefile_listing.py, and the order of each storage's children.
void list(const Storage& _storage, const std::string& _path, std::vector<std::string>& _lines,
          std::vector<std::string>& _order) {
  for (const platform::ole::StorageChild& child : _storage.Children()) {
    const std::string path = _path.empty() ? child.Name : _path + "/" + child.Name;
    _order.push_back(path);
    if (child.IsStorage) {
      _lines.push_back("D " + path);
      list(_storage.OpenStorage(child.Name), path, _lines, _order);
    } else {
      const std::string bytes = streamBytes(_storage.OpenStream(child.Name));
      const auto crc = crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size()));
      char text[32];
      std::snprintf(text, sizeof text, " %zu %08lx", bytes.size(), static_cast<unsigned long>(crc));
      _lines.push_back("F " + path + text);
    }
  }
}

// The paths of the written tree, each storage's children in the format's name order.
void expectedOrder(const std::vector<Node>& _nodes, const std::string& _path, std::vector<std::string>& _out) {
  std::vector<const Node*> sorted;
  for (const Node& n : _nodes) sorted.push_back(&n);
  std::sort(sorted.begin(), sorted.end(), [](const Node* a, const Node* b) { return ole_test::NameBefore(a->Name, b->Name); });
  for (const Node* n : sorted) {
    const std::string path = _path.empty() ? n->Name : _path + "/" + n->Name;
    _out.push_back(path);
    if (n->IsStorage) expectedOrder(n->Children, path, _out);
  }
}

std::string expectFormatError(const std::function<void()>& _read) {
  try {
    _read();
  } catch (const CompoundFileError& e) {
    EXPECT_EQ(e.ErrorKind(), CompoundFileError::Kind::Format) << e.what();
    return e.what();
  }
  ADD_FAILURE() << "a damaged file was read";
  return {};
}

// Opens the file and reads every stream of it.
void readEverything(const Bytes& _file) {
  const Storage root = CompoundFile::OpenBytes(_file);
  std::vector<std::string> lines, order;
  list(root, "", lines, order);
}

TEST(CompoundFile, ListsTheWrittenTreeInDirectoryOrderWithItsBytes) {
  struct Case {
    std::uint32_t sectorSize;
    std::size_t large;
  };
  // 512-byte sectors with a stream of 7.5 MB need more FAT sectors than the header lists: the
  // DIFAT holds the rest.
  for (const Case& c : {Case{512, 20000}, Case{4096, 70000}, Case{512, 7500000}}) {
    SCOPED_TRACE(c.sectorSize);
    SCOPED_TRACE(c.large);
    const std::vector<Node> tree = sampleTree(c.large);
    const ole_test::Layout layout = ole_test::Writer(c.sectorSize).Write(tree);
    EXPECT_EQ(!layout.DifatSectors.empty(), c.large > 7000000);
    std::vector<std::string> lines, order, expected;
    list(CompoundFile::OpenBytes(layout.File), "", lines, order);
    expectedOrder(tree, "", expected);
    EXPECT_EQ(order, expected);
    EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                           [](const std::string& line) { return line.starts_with("F B 4096 "); }),
              lines.end());

    const Storage root = CompoundFile::OpenBytes(layout.File);
    const auto stream = root.OpenStorage("DGN-MD").OpenStorage("#000000").OpenStream("dgn~mh");
    EXPECT_EQ(streamBytes(stream), std::string(reinterpret_cast<const char*>(pattern(200, 4).data()), 200));

    ScratchFolder folder;
    const std::string path = layout.Save(folder.File("sample.cfb"));
    EXPECT_TRUE(CompoundFile::IsCompoundFile(path));
    std::vector<std::string> fromFile, fileOrder;
    list(CompoundFile::Open(path), "", fromFile, fileOrder);
    EXPECT_EQ(fromFile, lines);

    if (std::system((std::string(kPython) + " -c 'import olefile' >/dev/null 2>&1").c_str()) != 0) {
      ADD_FAILURE() << "python3-olefile is not installed (scripts/install-deps installs it)";
      continue;
    }
    std::sort(lines.begin(), lines.end());
    std::string ours;
    for (const std::string& line : lines) ours += line + "\n";
    EXPECT_EQ(test_support::CommandOutput(std::string(kPython) + " " + CORVAXA_SOURCE_DIR +
                                          "/tests/platform/olefile_listing.py " + path),
              ours);
  }
}

TEST(CompoundFile, MissingEntriesAndForeignFilesAreTold) {
  const ole_test::Layout layout = ole_test::Writer().Write(sampleTree(5000));
  const Storage root = CompoundFile::OpenBytes(layout.File);
  const auto missing = [&](const std::function<void()>& _open, const std::string& _name) {
    try {
      _open();
      ADD_FAILURE() << _name << " opened";
    } catch (const CompoundFileError& e) {
      EXPECT_EQ(e.ErrorKind(), CompoundFileError::Kind::Missing);
      EXPECT_EQ(std::string(e.what()), _name);
    }
  };
  missing([&] { root.OpenStorage("Dgn^Nm"); }, "Dgn^Nm");
  // A stream is not a storage, nor the other way round.
  missing([&] { root.OpenStorage("Zeta"); }, "Zeta");
  missing([&] { root.OpenStream("Dgn-Md"); }, "Dgn-Md");

  ScratchFolder folder;
  EXPECT_FALSE(CompoundFile::IsCompoundFile(folder.Write("plain.txt", "hello\n")));
  EXPECT_FALSE(CompoundFile::IsCompoundFile(folder.File("absent")));
  expectFormatError([] { CompoundFile::OpenBytes(Bytes{'h', 'e', 'l', 'l', 'o'}); });
  try {
    CompoundFile::Open(folder.File("absent"));
    ADD_FAILURE() << "an absent file opened";
  } catch (const CompoundFileError& e) {
    EXPECT_EQ(e.ErrorKind(), CompoundFileError::Kind::Read);
  }
}

TEST(CompoundFile, DamagedFilesFailWithTheFormatError) {
  struct Case {
    const char* what;
    std::uint32_t sectorSize;
    std::size_t large;
    std::function<void(ole_test::Layout&)> damage;
  };
  const std::vector<Case> cases = {
      {"FAT loop", 512, 20000,
       [](ole_test::Layout& l) {
         // The big stream's second sector leads back to its first.
         const std::uint32_t first = l.Get32(l.EntryOffset(l.EntryOf("big stream")) + 116);
         l.Put32(l.FatEntryOffset(first + 1), first);
       }},
      {"sector past the end", 4096, 20000,
       [](ole_test::Layout& l) { l.Put32(l.EntryOffset(l.EntryOf("big stream")) + 116, 0x00FFFFFF); }},
      {"FAT sector past the end", 512, 20000, [](ole_test::Layout& l) { l.Put32(76, 0x7FFFFFFF); }},
      {"directory chain loop", 512, 20000,
       [](ole_test::Layout& l) {
         l.Put32(l.FatEntryOffset(l.DirectorySectors.back()), l.DirectorySectors.front());
       }},
      {"directory cycle", 512, 20000,
       [](ole_test::Layout& l) {
         // A storage's child tree leads back to the storage itself.
         const std::uint32_t storage = l.EntryOf("Dgn-Md/#000000");
         const std::uint32_t child = l.Get32(l.EntryOffset(storage) + 76);
         l.Put32(l.EntryOffset(child) + 72, storage);
       }},
      {"link past the directory", 512, 20000, [](ole_test::Layout& l) { l.Put32(l.EntryOffset(0) + 76, 5000); }},
      {"DIFAT loop", 512, 7500000,
       [](ole_test::Layout& l) {
         l.Put32(l.SectorOffset(l.DifatSectors.back()) + l.SectorSize - 4, l.DifatSectors.front());
         // Claim more FAT sectors than the DIFAT lists, so that the chain is followed round.
         l.Put32(44, l.Get32(44) + 1000);
       }},
      {"huge stream size", 4096, 20000,
       [](ole_test::Layout& l) {
         const std::uint64_t at = l.EntryOffset(l.EntryOf("big stream"));
         l.Put32(at + 120, 0xFFFFFFF0);
         l.Put32(at + 124, 0x7FFFFFFF);
       }},
      {"huge stream size in 32 bits", 512, 20000,
       [](ole_test::Layout& l) { l.Put32(l.EntryOffset(l.EntryOf("big stream")) + 120, 0xFFFFFFF0); }},
      {"mini stream past its end", 512, 20000,
       [](ole_test::Layout& l) { l.Put32(l.EntryOffset(l.EntryOf("Zeta")) + 116, 100000); }},
      {"name too long", 512, 20000, [](ole_test::Layout& l) { l.File[l.EntryOffset(1) + 64] = 66; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ole_test::Layout layout = ole_test::Writer(c.sectorSize).Write(sampleTree(c.large));
    c.damage(layout);
    expectFormatError([&] { readEverything(layout.File); });
  }
}

TEST(CompoundFile, ArbitraryDamageNeverEscapesTheFile) {
  const ole_test::Layout layout = ole_test::Writer().Write(sampleTree(9000));
  std::uint32_t state = 12345;
  for (int round = 0; round < 300; ++round) {
    Bytes file = layout.File;
    for (int k = 0; k < 1 + round % 8; ++k) {
      state = state * 1103515245u + 12345u;
      file[state % file.size()] = static_cast<std::uint8_t>(state >> 24);
    }
    if (round % 50 == 0) file.resize(file.size() / 2);
    try {
      readEverything(file);
    } catch (const CompoundFileError& e) {
      EXPECT_NE(e.ErrorKind(), CompoundFileError::Kind::Read);
    }
  }
}

}  // namespace
