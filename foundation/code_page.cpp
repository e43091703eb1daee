/*
 * Converts text between numbered code pages and UTF-8, the form in which strings are held here. A
 * page number is first freed of its aliases, then picks a path: UTF-8 is only sanitized, UTF-16 is
 * handled by hand, single-byte pages go through a lookup table, and the other listed pages go
 * through iconv. A page that none of these can serve falls back to plain ASCII with substitutes.
 * The byte-span functions cut their range at a zero byte and then use the same decoder. Shared
 * state is the system code page, the table cache and the record of which converters iconv offers.
 */
#include "foundation/code_page.h"

#include <iconv.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "foundation/code_page_tables.h"
#include "foundation/utf8.h"

namespace {

constexpr int kDefaultSystemCodePage = 1252;
constexpr int kUtf8 = 65001;
constexpr int kUtf16LE = 1200;
constexpr int kUtf16BE = 1201;

// Relaxed access is enough because no other data is published through this number.
std::atomic<int> g_system_code_page{kDefaultSystemCodePage};

struct CodePageName {
  int codePage;
  const char* iconvName;  // null: a single-byte page whose table is held as data
  // True sends the page through a SingleByteTable, false through iconv on each conversion. A row
  // with a null iconvName must be true here, because the iconv path hands the name straight to
  // iconv_open.
  bool singleByte;
};

// Code pages served through iconv, or as data where iconv lacks the page or holds another
// table under its name. Single-byte pages are turned into tables once.
constexpr CodePageName kCodePages[] = {
    {437, "CP437", true},        {737, "CP737", true},        {775, "CP775", true},
    {850, "CP850", true},        {852, "CP852", true},        {855, "CP855", true},
    {857, "CP857", true},        {858, "CP858", true},        {860, "CP860", true},
    {861, "CP861", true},        {862, "CP862", true},        {863, "CP863", true},
    {864, "CP864", true},        {865, "CP865", true},        {866, "CP866", true},
    {869, "CP869", true},        {874, "CP874", true},        {1250, "CP1250", true},
    {1251, "CP1251", true},      {1252, "CP1252", true},      {1253, "CP1253", true},
    {1254, "CP1254", true},      {1255, "CP1255", true},      {1256, "CP1256", true},
    {1257, "CP1257", true},      {1258, "CP1258", true},      {10000, "MACINTOSH", true},
    {10007, "MAC-CYRILLIC", true}, {20127, "ASCII", true},    {20866, "KOI8-R", true},
    {21866, "KOI8-U", true},     {28591, "ISO-8859-1", true}, {28592, "ISO-8859-2", true},
    {28593, "ISO-8859-3", true}, {28594, "ISO-8859-4", true}, {28595, "ISO-8859-5", true},
    {28596, "ISO-8859-6", true}, {28597, "ISO-8859-7", true}, {28598, "ISO-8859-8", true},
    {28599, "ISO-8859-9", true}, {28600, "ISO-8859-10", true}, {28601, "ISO-8859-11", true},
    {28603, "ISO-8859-13", true}, {28604, "ISO-8859-14", true}, {28605, "ISO-8859-15", true},
    {28606, "ISO-8859-16", true}, {932, "CP932", false},      {936, "CP936", false},
    {949, "CP949", false},       {950, "CP950", false},       {1361, "JOHAB", false},
    {20932, "EUC-JP", false},    {51932, "EUC-JP", false},    {51936, "GB2312", false},
    {51949, "EUC-KR", false},    {54936, "GB18030", false},   {50220, "ISO-2022-JP", false},
    {65000, "UTF-7", false},     {12000, "UTF-32LE", false},  {12001, "UTF-32BE", false},
    {708, "ISO-8859-6", true},   {720, nullptr, true},        {10006, nullptr, true},
    {10029, "MAC-CENTRALEUROPE", true}, {10079, nullptr, true}, {10081, nullptr, true},
};

// The result points into kCodePages itself, never at a copy; SingleByteTableFor works out its
// cache slot from that address.
const CodePageName* FindCodePage(int codePage) {
  for (const auto& entry : kCodePages) {
    if (entry.codePage == codePage) return &entry;
  }
  return nullptr;
}

// Replaces the aliases 0 to 3 by real pages: 1 becomes 437, 2 becomes 10000, and 0 and 3 follow
// the system setting at the time of the call. Other numbers pass through unchanged, known or not.
// The setting itself is never one of the aliases, so resolving twice gives the same page.
int ResolveCodePage(int codePage) {
  switch (codePage) {
    case 0:
    case 3:
      return GisSystemCodePage();
    case 1:
      return 437;
    case 2:
      return 10000;
    default:
      return codePage;
  }
}

// Owns one iconv descriptor and closes it on destruction, hence no copying. A descriptor carries
// conversion state, so the functions here each open their own as a local variable.
class Iconv {
 public:
  Iconv(const char* to, const char* from) : handle_(iconv_open(to, from)) {}
  ~Iconv() {
    if (valid()) iconv_close(handle_);
  }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;
  // iconv_open reports failure with the value -1, not with null.
  bool valid() const { return handle_ != reinterpret_cast<iconv_t>(-1); }
  // Null arguments put the descriptor back into its initial state, so that nothing from an earlier
  // or failed sequence affects the next one.
  void reset() { iconv(handle_, nullptr, nullptr, nullptr, nullptr); }
  // Converts as much as possible; returns the errno of the stop (0 when all was converted).
  int convert(const char*& in, size_t& inLeft, std::string& out) {
    char buffer[256];
    while (inLeft > 0) {
      char* outPtr = buffer;
      size_t outLeft = sizeof buffer;
      // iconv moves `in` and `inLeft` past what it has converted. After an error they therefore
      // mark the start of the refused sequence, and callers resume from there.
      const size_t rc = iconv(handle_, const_cast<char**>(&in), &inLeft, &outPtr, &outLeft);
      const int error = rc == static_cast<size_t>(-1) ? errno : 0;  // before append may touch it
      out.append(buffer, static_cast<size_t>(outPtr - buffer));
      // E2BIG only means that the 256-byte buffer is full; its bytes are already appended, and the
      // loop goes on with the remaining input.
      if (error != 0 && error != E2BIG) return error;
    }
    // Flush a shift state (stateful encodings such as ISO-2022-JP).
    char* outPtr = buffer;
    size_t outLeft = sizeof buffer;
    iconv(handle_, nullptr, nullptr, &outPtr, &outLeft);
    out.append(buffer, static_cast<size_t>(outPtr - buffer));
    return 0;
  }

 private:
  iconv_t handle_;
};

// A single-byte code page as a table in both directions.
struct SingleByteTable {
  std::array<char32_t, 256> toUnicode{};
  std::unordered_map<char32_t, std::uint8_t> fromUnicode;
  // The bytes the code page gives a character of its own.
  std::array<bool, 256> assigned{};
};

// Bytes that iconv maps otherwise than the platform does: glibc's MACINTOSH keeps the Greek
// capital delta and a private-use character where Mac OS 8.5 and later (and every other
// converter) have the increment sign and the Apple logo.
struct TableCorrection {
  int codePage;
  std::uint8_t byte;
  char32_t unicode;
};

constexpr TableCorrection kTableCorrections[] = {
    {10000, 0xC6, U'\u2206'},
    {10000, 0xF0, U'\uF8FF'},
};

// The bytes of a single-byte page as iconv decodes them; false when iconv lacks the page.
bool FillFromIconv(SingleByteTable& table, const char* iconvName) {
  // Naming the byte order keeps iconv from writing a byte order mark, so one character comes out
  // as exactly four bytes.
  Iconv conv("UTF-32LE", iconvName);
  if (!conv.valid()) return false;
  for (int b = 0; b < 256; ++b) {
    const char byte = static_cast<char>(b);
    const char* in = &byte;
    size_t inLeft = 1;
    std::string out;
    conv.reset();
    char32_t cp = static_cast<char32_t>(b);  // unassigned bytes keep their value
    // A byte counts as assigned only when it yields exactly one character. If iconv refuses 0x81,
    // for example, the table maps it to U+0081 and leaves its flag false.
    if (conv.convert(in, inLeft, out) == 0 && out.size() == 4) {
      table.assigned[static_cast<size_t>(b)] = true;
      // Output bytes AC 20 00 00 become 0x20AC. The last byte is widened to unsigned first, since
      // shifting it by 24 as an int could reach the sign bit.
      cp = static_cast<char32_t>(static_cast<std::uint8_t>(out[0]) |
                                 static_cast<std::uint8_t>(out[1]) << 8 |
                                 static_cast<std::uint8_t>(out[2]) << 16 |
                                 static_cast<std::uint32_t>(static_cast<std::uint8_t>(out[3])) << 24);
    }
    table.toUnicode[static_cast<size_t>(b)] = cp;
  }
  return true;
}

// Builds the table from the data held in the program when there is no iconv name, otherwise by
// asking iconv about each byte. Returns null when the chosen source lacks the page.
std::unique_ptr<SingleByteTable> BuildSingleByteTable(int codePage, const char* iconvName) {
  auto table = std::make_unique<SingleByteTable>();
  if (iconvName == nullptr) {
    const foundation::UpperHalf* upper = foundation::GeneratedUpperHalf(codePage);
    if (upper == nullptr) return nullptr;
    for (int b = 0; b < 128; ++b)
      table->toUnicode[static_cast<size_t>(b)] = static_cast<char32_t>(b);
    for (int b = 128; b < 256; ++b)
      table->toUnicode[static_cast<size_t>(b)] = (*upper)[static_cast<size_t>(b - 128)];
    table->assigned.fill(true);  // the tables held as data give every byte its character
  } else if (!FillFromIconv(*table, iconvName)) {
    return nullptr;
  }
  // Corrections come before the reverse map is built, so both directions agree: on page 10000 byte
  // 0xC6 decodes to U+2206, and U+2206 encodes to 0xC6.
  for (const TableCorrection& correction : kTableCorrections)
    if (correction.codePage == codePage) {
      table->toUnicode[correction.byte] = correction.unicode;
      table->assigned[correction.byte] = true;
    }
  for (int b = 0; b < 256; ++b) {
    // emplace keeps the first entry, so when two bytes decode to the same character the lower byte
    // is used for encoding. Unassigned bytes get an entry too.
    table->fromUnicode.emplace(table->toUnicode[static_cast<size_t>(b)],
                               static_cast<std::uint8_t>(b));
  }
  return table;
}

// Tables are built on first use and live for the whole process; after that a lookup takes no
// lock.
const SingleByteTable* SingleByteTableFor(const CodePageName& entry) {
  static std::array<std::atomic<const SingleByteTable*>, std::size(kCodePages)> cache{};
  static std::mutex mutex;
  static std::vector<std::unique_ptr<SingleByteTable>> owned;
  // The slot number is the entry's index in kCodePages, so `entry` must refer to an element of
  // that array.
  auto& slot = cache[static_cast<size_t>(&entry - kCodePages)];
  // The acquire load pairs with the release store below: a thread that sees the pointer also sees
  // the completely filled table.
  if (const SingleByteTable* table = slot.load(std::memory_order_acquire)) return table;
  std::lock_guard lock(mutex);
  // Another thread may have built the table while this one waited for the lock.
  if (const SingleByteTable* table = slot.load(std::memory_order_acquire)) return table;
  auto table = BuildSingleByteTable(entry.codePage, entry.iconvName);
  // A failure is not remembered; the slot stays null and the next call tries again.
  if (table == nullptr) return nullptr;
  // Growing the vector moves the owning pointers but not the tables, so addresses already handed
  // out stay valid.
  owned.push_back(std::move(table));
  slot.store(owned.back().get(), std::memory_order_release);
  return owned.back().get();
}

// Tells whether a listed page can be converted. The first question about an iconv page opens a
// converter as a trial, and the answer, yes or no, is kept for the rest of the process.
bool IconvAvailable(const CodePageName& entry) {
  if (entry.iconvName == nullptr) return foundation::GeneratedUpperHalf(entry.codePage) != nullptr;
  static std::mutex mutex;
  static std::map<int, bool> known;
  std::lock_guard lock(mutex);
  auto it = known.find(entry.codePage);
  if (it == known.end()) {
    const Iconv conv("UTF-8", entry.iconvName);
    it = known.emplace(entry.codePage, conv.valid()).first;
  }
  return it->second;
}

// Decodes whole 16-bit units in the given byte order. A byte order mark gets no special treatment
// and is decoded like any other unit.
std::string DecodeUtf16(std::string_view bytes, bool bigEndian) {
  std::string out;
  out.reserve(bytes.size());
  const size_t units = bytes.size() / 2;
  auto unitAt = [&](size_t i) {
    const auto b0 = static_cast<std::uint8_t>(bytes[2 * i]);
    const auto b1 = static_cast<std::uint8_t>(bytes[2 * i + 1]);
    return static_cast<char32_t>(bigEndian ? (b0 << 8 | b1) : (b1 << 8 | b0));
  };
  for (size_t i = 0; i < units; ++i) {
    char32_t u = unitAt(i);
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units) {
      const char32_t low = unitAt(i + 1);
      // A high and a low surrogate join into one character: D83D DE00 gives 0x10000 + (0x3D << 10)
      // + 0x200 = 0x1F600. The extra increment skips the low half.
      if (low >= 0xDC00 && low <= 0xDFFF) {
        foundation::AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
        ++i;
        continue;
      }
    }
    // A surrogate without its partner becomes one replacement character, and the unit after it is
    // still read on its own.
    if (u >= 0xD800 && u <= 0xDFFF) u = foundation::kReplacementCharacter;
    foundation::AppendUtf8(out, u);
  }
  // An odd last byte cannot form a unit and shows as one replacement character.
  if (bytes.size() % 2 != 0) foundation::AppendUtf8(out, foundation::kReplacementCharacter);
  return out;
}

std::string EncodeUtf16(std::string_view text, bool bigEndian) {
  std::string out;
  out.reserve(text.size() * 2);
  // Writes one 16-bit unit as two bytes: 0x20AC goes out as AC 20 in little-endian order and as 20
  // AC in big-endian order.
  auto put = [&](char32_t unit) {
    const char hi = static_cast<char>(unit >> 8), lo = static_cast<char>(unit & 0xFF);
    out.push_back(bigEndian ? hi : lo);
    out.push_back(bigEndian ? lo : hi);
  };
  foundation::ForEachUtf16Unit(text, put);
  return out;
}

// The bytes of a code page that cannot be decoded: ASCII stays, every other byte becomes the
// replacement character, so that what is readable is read and the rest shows as lost.
std::string DecodeAsciiOnly(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes) {
    if (static_cast<std::uint8_t>(c) < 0x80) {
      out.push_back(c);
    } else {
      foundation::AppendUtf8(out, foundation::kReplacementCharacter);
    }
  }
  return out;
}

// A text for a code page that cannot be encoded: its ASCII, "?" for anything else.
std::string EncodeAsciiOnly(std::string_view text) {
  // A character above U+FFFF gives two question marks here, whereas EncodeWithIconv writes one.
  const std::vector<std::uint8_t> bytes = GisStrToAsciiBytes(text);
  return std::string(bytes.begin(), bytes.end());
}

std::string DecodeWithIconv(std::string_view bytes, const char* iconvName) {
  Iconv conv("UTF-8", iconvName);
  if (!conv.valid()) return DecodeAsciiOnly(bytes);
  std::string out;
  out.reserve(bytes.size() * 2);
  const char* in = bytes.data();
  size_t inLeft = bytes.size();
  // Each failure consumes exactly one input byte, so the loop ends even on input that is invalid
  // throughout.
  while (inLeft > 0) {
    const int err = conv.convert(in, inLeft, out);
    if (err == 0) break;
    // An invalid or incomplete sequence: one replacement character per offending byte.
    foundation::AppendUtf8(out, foundation::kReplacementCharacter);
    ++in;
    --inLeft;
    conv.reset();
  }
  return out;
}

std::string EncodeWithIconv(std::string_view text, const char* iconvName) {
  Iconv conv(iconvName, "UTF-8");
  if (!conv.valid()) return EncodeAsciiOnly(text);
  // The skip below takes a character's length from its lead byte, so the text is sanitized before
  // iconv sees it.
  const std::string clean = foundation::SanitizeUtf8(text);
  std::string out;
  out.reserve(clean.size());
  const char* in = clean.data();
  size_t inLeft = clean.size();
  while (inLeft > 0) {
    const int err = conv.convert(in, inLeft, out);
    if (err == 0) break;
    // A character the code page cannot hold: "?" in its place.
    out.push_back('?');
    const size_t skip = foundation::Utf8SequenceLength(static_cast<std::uint8_t>(*in));
    // Steps over the whole refused character, so a three-byte one leaves a single "?". A length of
    // 0, or one beyond the remaining input, becomes 1, which keeps the loop moving and `inLeft`
    // from wrapping below zero.
    const size_t step = skip == 0 || skip > inLeft ? 1 : skip;
    in += step;
    inLeft -= step;
  }
  return out;
}

// Common path of the byte-span functions: takes at most `maxLen` bytes from `start`, stops before
// the first zero byte and decodes the rest. A start at or past the end gives an empty string.
std::string StrFromBytes(std::span<const std::uint8_t> bytes, size_t start, size_t maxLen,
                         int codePage) {
  if (start >= bytes.size()) return {};
  // Limiting the length before adding it keeps the sum from overflowing: start 2 and maxLen 10
  // over 8 bytes give end 8.
  size_t end = start + std::min(maxLen, bytes.size() - start);
  for (size_t i = start; i < end; ++i) {
    if (bytes[i] == 0) {
      end = i;
      break;
    }
  }
  return GisAnsiToWideCP(
      std::string_view(reinterpret_cast<const char*>(bytes.data()) + start, end - start),
      codePage);
}

// A negative count becomes 0 and so an empty text; a plain cast would turn it into a huge length.
size_t NonNegative(int n) { return n < 0 ? 0 : static_cast<size_t>(n); }

}  // namespace

int GisSystemCodePage() { return g_system_code_page.load(std::memory_order_relaxed); }

// 0 restores the default page. The aliases 1 to 3, negative numbers and unsupported pages leave
// the setting as it was, without a report. Storing 3 would make ResolveCodePage return an alias
// instead of a real page.
void GisSetSystemCodePage(int codePage) {
  if (codePage == 0) {
    g_system_code_page.store(kDefaultSystemCodePage, std::memory_order_relaxed);
  } else if (codePage > 3 && GisCodePageSupported(codePage)) {
    g_system_code_page.store(codePage, std::memory_order_relaxed);
  }
}

bool GisCodePageSupported(int codePage) {
  codePage = ResolveCodePage(codePage);
  if (codePage == kUtf8 || codePage == kUtf16LE || codePage == kUtf16BE) return true;
  const CodePageName* entry = FindCodePage(codePage);
  return entry != nullptr && IconvAvailable(*entry);
}

// Aliases are resolved first, so page 0 gives 0 while the system page is 1252. Pages without a
// case of their own give 1.
int GisCodePageToCharset(int codePage) {
  switch (ResolveCodePage(codePage)) {
    case 1252: return 0;
    case 932: return 128;
    case 949: return 129;
    case 1361: return 130;
    case 936: return 134;
    case 950: return 136;
    case 1253: return 161;
    case 1254: return 162;
    case 1258: return 163;
    case 1255: return 177;
    case 1256: return 178;
    case 1257: return 186;
    case 1251: return 204;
    case 874: return 222;
    case 1250: return 238;
    default: return 1;
  }
}

// The result is UTF-8. Bytes that cannot be decoded do not raise an error; on the iconv and ASCII
// paths they show as replacement characters, and on a table page an unassigned byte yields the
// character of its own value.
std::string GisAnsiToWideCP(std::string_view bytes, int codePage) {
  codePage = ResolveCodePage(codePage);
  if (bytes.empty()) return {};
  if (codePage == kUtf8) return foundation::SanitizeUtf8(bytes);
  if (codePage == kUtf16LE || codePage == kUtf16BE) return DecodeUtf16(bytes, codePage == kUtf16BE);
  const CodePageName* entry = FindCodePage(codePage);
  if (entry == nullptr) return DecodeAsciiOnly(bytes);
  if (!entry->singleByte) return DecodeWithIconv(bytes, entry->iconvName);
  const SingleByteTable* table = SingleByteTableFor(*entry);
  if (table == nullptr) return DecodeAsciiOnly(bytes);
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 2);
  for (char c : bytes) {
    const char32_t cp = table->toUnicode[static_cast<std::uint8_t>(c)];
    // The test looks at the decoded character rather than the byte, since a table may map a low
    // byte to a character outside ASCII.
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else {
      foundation::AppendUtf8(out, cp);
    }
  }
  return out;
}

bool GisCodePageHolds(int codePage, char32_t character) {
  codePage = ResolveCodePage(codePage);
  if (codePage == kUtf8 || codePage == kUtf16LE || codePage == kUtf16BE) return true;
  const CodePageName* entry = FindCodePage(codePage);
  if (entry == nullptr) return false;
  if (entry->singleByte) {
    const SingleByteTable* table = SingleByteTableFor(*entry);
    if (table == nullptr) return false;
    const auto it = table->fromUnicode.find(character);
    // The map also lists unassigned bytes under their own value, so finding the character is not
    // enough; the flag tells whether the page really gives it a byte.
    return it != table->fromUnicode.end() && table->assigned[it->second];
  }
  std::string text;
  foundation::AppendUtf8(text, character);
  const std::string bytes = EncodeWithIconv(text, entry->iconvName);
  // A character the page lacks is encoded as "?" and comes back as "?", which differs from the
  // original text. The question mark itself survives the round trip and counts as held.
  return !bytes.empty() && DecodeWithIconv(bytes, entry->iconvName) == text;
}

// The reverse of GisAnsiToWideCP, choosing its path in the same order. Characters the page cannot
// hold come out as "?" instead of causing a failure.
std::string GisWideToAnsiCP(std::string_view text, int codePage) {
  codePage = ResolveCodePage(codePage);
  if (text.empty()) return {};
  if (codePage == kUtf8) return foundation::SanitizeUtf8(text);
  if (codePage == kUtf16LE || codePage == kUtf16BE) return EncodeUtf16(text, codePage == kUtf16BE);
  const CodePageName* entry = FindCodePage(codePage);
  if (entry == nullptr) return EncodeAsciiOnly(text);
  if (!entry->singleByte) return EncodeWithIconv(text, entry->iconvName);
  const SingleByteTable* table = SingleByteTableFor(*entry);
  if (table == nullptr) return EncodeAsciiOnly(text);
  std::string out;
  out.reserve(text.size());
  foundation::ForEachCodePoint(text, [&](char32_t cp) {
    // The shortcut applies only where the byte decodes to itself; on a page that uses that byte
    // for another character, the map decides.
    if (cp < 0x80 && table->toUnicode[cp] == cp) {
      out.push_back(static_cast<char>(cp));
      return;
    }
    const auto it = table->fromUnicode.find(cp);
    out.push_back(it == table->fromUnicode.end() ? '?' : static_cast<char>(it->second));
  });
  return out;
}

std::vector<std::uint8_t> GisStrToAsciiBytes(std::string_view text) {
  std::vector<std::uint8_t> out;
  out.reserve(text.size());
  foundation::ForEachCodePoint(text, [&](char32_t cp) {
    if (cp < 0x80) {
      out.push_back(static_cast<std::uint8_t>(cp));
    } else {
      out.push_back('?');
      if (cp >= 0x10000) out.push_back('?');  // a surrogate pair is two characters
    }
  });
  return out;
}

std::string GisAnsiBytesToStr(std::span<const std::uint8_t> bytes) {
  // The limit is the whole span, so only a zero byte can end the text earlier.
  return StrFromBytes(bytes, 0, bytes.size(), GisSystemCodePage());
}

std::string GisAnsiBytesToStrMax(std::span<const std::uint8_t> bytes, int maxLen) {
  return StrFromBytes(bytes, 0, NonNegative(maxLen), GisSystemCodePage());
}

std::string GisBytesToStrCP(std::span<const std::uint8_t> bytes, int maxLen, int codePage) {
  // The page may be an alias; GisAnsiToWideCP resolves it.
  return StrFromBytes(bytes, 0, NonNegative(maxLen), codePage);
}

std::string GisBytesToStrCPAt(std::span<const std::uint8_t> bytes, int byteIndex, int count,
                              int codePage) {
  // A negative index gives an empty text and is not moved to 0, which would return bytes from the
  // wrong place. An index past the end is caught in StrFromBytes.
  if (byteIndex < 0) return {};
  return StrFromBytes(bytes, static_cast<size_t>(byteIndex), NonNegative(count), codePage);
}
