// The coordinate-system factory: codes, code strings, names, files and the network seam.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "crs/cs_factory.h"
#include "crs/http_text_fetch.h"
#include "crs/projected_coordinate_system_list.h"
#include "geodesy/projection_list.h"

namespace {

// Feeds codes, texts and files to the factory and compares the EPSG code, and often the authority
// string, of what comes back. Texts mostly go through Resolve, which joins both answers in one
// value, while the file tests write real files and read them through the factory. The fetch hook
// is shared by the whole process, so FetchScope installs it for a block and clears it at the end.
// Systems that a test registers are not removed afterwards.
struct Resolved {
  int code;  // -1: no system at all
  std::string authority;
};

// Looks the text up twice, once for the system and once for its authority, so an address may be
// fetched more than once per call. Code 0 is the unknown system, which differs from -1, a null
// result.
Resolved Resolve(const std::string& _text) {
  const TGIS_CSCoordinateSystem* cs = TGIS_CSFactory::ByWKT(_text);
  return {cs ? cs->EPSG() : -1, TGIS_CSFactory::Authority(_text)};
}

bool HasProjected(int _code) { return GisCSProjectedCoordinateSystemList()->ByEPSG(_code); }

// Installs a fetch for one test and counts its calls.
class FetchScope {
 public:
  // The installed lambda keeps a pointer to this object, so the scope must outlive every lookup
  // made through it.
  explicit FetchScope(std::function<std::optional<std::string>(const std::string&)> _answer) {
    crs::SetHttpTextFetch([this, _answer](const std::string& _url) {
      // Counted before the answer is known, so failed fetches count too.
      ++calls;
      return _answer(_url);
    });
  }
  // Clears the hook instead of restoring an earlier one: after an inner scope ends, an outer one
  // no longer answers.
  ~FetchScope() { crs::SetHttpTextFetch(nullptr); }
  int calls = 0;
};

}  // namespace

TEST(CSFactory, ByEPSG) {
  const struct {
    int code;
    int expected;
  } cases[] = {{0, 0}, {-1, 0}, {4326, 4326}, {23031, 23031}, {900913, 3785}, {99999, 0}};
  // Dereferenced without a null check: an unknown code must give a system with code 0, not null.
  for (const auto& c : cases) EXPECT_EQ(TGIS_CSFactory::ByEPSG(c.code)->EPSG(), c.expected) << c.code;
}

TEST(CSFactory, CodeStringsAndNames) {
  // The authority can differ from the system's own code: 900913 leads to 3785 but keeps its
  // number, and CRS84 leads to 4326 but stays OGC:CRS84. Leading zeros and the URN's version are
  // dropped. Code 0 goes with an empty authority.
  const struct {
    const char* text;
    int code;
    const char* authority;
  } cases[] = {
      {"epsg:4326", 4326, "EPSG:4326"},
      {" EPSG:4326 ", 4326, "EPSG:4326"},
      {"EPSGA:4326", 4326, "EPSG:4326"},
      {"EPSG:04326", 4326, "EPSG:4326"},
      {"EPSG:900913", 3785, "EPSG:900913"},
      {"EPSG:123456789", 0, ""},
      {"EPSG:99999", 0, ""},
      {"EPSG:abc", 0, ""},
      {"", 0, ""},
      {"   ", 0, ""},
      {"wgs 84 utm zone 31n", 32631, "EPSG:32631"},
      {"WGS 84 / UTM zone 31N", 0, ""},
      {"URN:OGC:DEF:CRS:EPSG::4326", 4326, "EPSG:4326"},
      {"urn:ogc:def:crs:EPSG:6.6:4326", 4326, "EPSG:4326"},
      {"URN:X-OGC:DEF:CRS:EPSG:4326", 4326, "EPSG:4326"},
      {"urn:opengis:def:crs:epsg::32631", 32631, "EPSG:32631"},
      {"URN:OGC:DEF:CRS:OGC:1.3:CRS84", 4326, "OGC:CRS84"},
      {"URN:OGC:DEF:CRS:NOBODY:1:4326", 0, ""},
      {"AUTO:42006,9001,10,50", 0, ""},
      {"AUTO:42001,9001", 0, ""},
      {"AUTO:x,9001,10,50", 0, ""},
  };
  for (const auto& c : cases) {
    const Resolved r = Resolve(c.text);
    EXPECT_EQ(r.code, c.code) << '"' << c.text << '"';
    EXPECT_EQ(r.authority, c.authority) << '"' << c.text << '"';
  }
}

// A user-defined system is written "TMP:" but found again by "EPSG:" and its code.
TEST(CSFactory, UserDefinedSystemsAndTheTmpForm) {
  TGIS_CSProjParameters params = TGIS_CSProjectedCoordinateSystemList::DefaultParams(9807);
  params.CentralMeridian = 0.123;
  params.ScaleFactor = 0.9;
  // With -1 the registry picks the code, so the test reads it back from the system.
  TGIS_CSCoordinateSystem* cs =
      GisCSProjectedCoordinateSystemList()->Prepare(-1, "Factory_Test_TM", 4326, 9001, 9807, params);
  const std::string code = std::to_string(cs->EPSG());
  EXPECT_EQ(Resolve("EPSG:" + code).code, cs->EPSG());
  EXPECT_EQ(Resolve("EPSG:" + code).authority, "TMP:" + code);
  EXPECT_EQ(Resolve("TMP:" + code).code, 0) << "TMP: is written, never read as a code";
  // The full definition must lead back to the registered system, not to a second one under a new
  // code.
  EXPECT_EQ(Resolve(cs->FullWKT()).code, cs->EPSG());
  EXPECT_EQ(Resolve(cs->FullWKT()).authority, "TMP:" + code);
}

TEST(CSFactory, AutomaticProjections) {
  if (!HasProjected(32614) || !HasProjected(32714)) GTEST_SKIP() << "UTM zones 14 not registered";
  // Longitude -100 falls in zone 14, as (-100 + 180) / 6 is 13.3 and zones count from 1; the sign
  // of the latitude picks 32614 or 32714. The unit 9001 may be left out, and the authority then
  // omits it too.
  const struct {
    const char* text;
    int code;
    const char* authority;
  } cases[] = {
      {"AUTO:42001,9001,-100,45", 32614, "AUTO:42001,9001,-100,45"},
      {"auto:42001,9001,-100,-45", 32714, "AUTO:42001,9001,-100,-45"},
      {"AUTO:42001,-100,45", 32614, "AUTO:42001,-100,45"},
      {"URN:OGC:DEF:CRS:OGC:1.3:AUTO42001:-100:45", 32614, "AUTO:42001,-100,45"},
  };
  for (const auto& c : cases) {
    const Resolved r = Resolve(c.text);
    EXPECT_EQ(r.code, c.code) << c.text;
    EXPECT_EQ(r.authority, c.authority) << c.text;
  }
}

// A definition no registered system has becomes one user-defined system, found again later.
TEST(CSFactory, AutomaticProjectionRegisteredOnce) {
  if (!GisCSProjList()->ByEPSG(9807)) GTEST_SKIP() << "no Transverse Mercator";
  const TGIS_CSCoordinateSystem* first = TGIS_CSFactory::ByWKT("AUTO:42002,9001,10.25,50");
  ASSERT_NE(first, nullptr);
  EXPECT_GE(first->EPSG(), 7000000);
  EXPECT_EQ(first->WKT(), "AUTO_Transverse_Mercator_WGS_84");
  // Compares pointers, so an equal copy would fail.
  EXPECT_EQ(TGIS_CSFactory::ByWKT("AUTO:42002,9001,10.25,50"), first);
}

TEST(CSFactory, AddressesAreFetchedOneLevelDeepAndNeverFromFiles) {
  FetchScope fetch([](const std::string& _url) -> std::optional<std::string> {
    if (_url == "http://example.test/a") return "EPSG:4326";
    // Answers with an address that would itself give 4326; code 0 shows that the second step is
    // not taken.
    if (_url == "http://example.test/b") return "http://example.test/a";
    if (_url == "HTTPS://example.test/c") return "EPSG:32631";
    return std::nullopt;
  });
  EXPECT_EQ(Resolve("http://example.test/a").code, 4326);
  const Resolved secure = Resolve("HTTPS://example.test/c");
  EXPECT_EQ(secure.code, 32631);
  EXPECT_EQ(secure.authority, "EPSG:32631");
  EXPECT_EQ(Resolve("http://example.test/b").code, 0);
  EXPECT_EQ(Resolve("http://example.test/none").code, 0);
  // A baseline, not a fixed number, because Resolve may fetch more than once.
  const int direct = fetch.calls;
  EXPECT_EQ(TGIS_CSFactory::ByWKTFromFile("http://example.test/a")->EPSG(), 0);
  EXPECT_EQ(fetch.calls, direct);
  // An answer is decoded as a text file is: a UTF-8 mark, UTF-16 in either order.
  for (const std::string& answer : {std::string("\xEF\xBB\xBF") + "EPSG:4326",
                                   std::string("\xFF\xFE" "E\0P\0S\0G\0:\0" "4\0" "3\0" "2\0" "6\0", 20),
                                   std::string("\xFE\xFF\0E\0P\0S\0G\0:\0" "4\0" "3\0" "2\0" "6", 20)}) {
    // The UTF-16 answers need their explicit length of 20, a 2-byte mark plus 9 characters of 2
    // bytes, or the string would end at its first zero byte.
    FetchScope marked([answer](const std::string&) { return std::optional<std::string>(answer); });
    EXPECT_EQ(Resolve("http://example.test/marked").code, 4326);
  }
}

TEST(CSFactory, NoFetchInstalledMeansNoSystem) {
  EXPECT_EQ(Resolve("HTTP://example.test/a").code, 0);
}

class FactoryFile : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = std::filesystem::temp_directory_path() /
             ("corvaxa_factory_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Clears what an interrupted run may have left behind.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
  }
  void TearDown() override { std::filesystem::remove_all(folder); }
  std::string Write(const char* _name, const std::string& _bytes) const {
    const std::string path = (folder / _name).string();
    // Binary mode keeps line ends and zero bytes as given. The temporary stream closes at the end
    // of this statement, so the file is complete before its path is returned.
    std::ofstream(path, std::ios::binary) << _bytes;
    return path;
  }
  std::filesystem::path folder;
};

TEST_F(FactoryFile, EncodingsGiveTheSameSystem) {
  const std::string wkt = TGIS_CSFactory::ByEPSG(23031)->FullWKT();
  std::string utf16 = "\xFF\xFE";
  // Adding a zero high byte gives little-endian UTF-16 for ASCII characters only.
  for (char ch : wkt + "\r\n") utf16 += std::string{ch, '\0'};
  const struct {
    const char* name;
    std::string bytes;
  } files[] = {{"ansi.prj", wkt + "\r\n"}, {"utf8.prj", "\xEF\xBB\xBF" + wkt}, {"utf16.prj", utf16}};
  for (const auto& f : files)
    EXPECT_EQ(TGIS_CSFactory::ByWKTFile(Write(f.name, f.bytes))->EPSG(), 23031) << f.name;
}

TEST_F(FactoryFile, MissingLargeAndAddressFilesGiveTheUnknownSystem) {
  EXPECT_EQ(TGIS_CSFactory::ByWKTFile((folder / "missing.prj").string())->EPSG(), 0);
  // Valid text for 4326 padded past the limit, so code 0 comes from the size and not from the
  // content.
  const std::string large =
      TGIS_CSFactory::ByEPSG(4326)->FullWKT() + std::string(TGIS_CSFactory::kMaxWKTFileSize, ' ');
  EXPECT_EQ(TGIS_CSFactory::ByWKTFile(Write("large.prj", large))->EPSG(), 0);
  // The hook would answer with 4326, so following the address in the file would show in both the
  // code and the count.
  FetchScope fetch([](const std::string&) { return std::optional<std::string>("EPSG:4326"); });
  EXPECT_EQ(TGIS_CSFactory::ByWKTFile(Write("address.prj", "HTTP://example.test/a\r\n"))->EPSG(), 0);
  EXPECT_EQ(fetch.calls, 0);
}
