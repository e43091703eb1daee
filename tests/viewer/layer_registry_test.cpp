/*
 * Registers made-up formats and checks which of them serves a given path. An entry holds a maker
 * function: GisCreateLayer picks entries by the driver after a question mark or by the file's
 * extension, lets the maker build a layer and asks its PreRecognize whether it takes the file,
 * going on to the next entry on refusal. The test layers carry the name of their entry, so a
 * result shows who made it. Entries, the cache of past choices and the counts in Made() outlive
 * each test, so an extension used twice would change another test's outcome.
 */
#include "viewer/layers/layer_registry.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "foundation/exception.h"
#include "foundation/paths.h"
#include "tests/viewer/test_layer.h"
#include "viewer/layers/layer_wms.h"

// The registry is process-wide: every test registers extensions and drivers of its own.

namespace {

// A layer class of the registry tests: it knows which entry made it, and accepts a file when
// its entry says so.
class RegisteredLayer : public TestLayer {
 public:
  RegisteredLayer(std::string _entry, bool _accepts, std::string _referenced)
      : entry(std::move(_entry)), accepts(_accepts), referenced(std::move(_referenced)) {}

  // Both outputs are fixed by the entry: the verdict, and the path of another file this one leads
  // to, which is empty for ordinary formats.
  bool PreRecognize(const std::string&, std::string& _new_path) override {
    _new_path = referenced;
    return accepts;
  }
  // Keeps the path it is given, so that a test can see whether the registry passed on the table
  // that led to the image.
  void SetTablePath(const std::string& _path) override { tablePath = _path; }

  std::string entry;
  bool accepts;
  std::string referenced;
  std::string tablePath;
};

// Takes any file whose name begins with "mine".
class AnyFileLayer : public RegisteredLayer {
 public:
  AnyFileLayer() : RegisteredLayer("any", true, "") {}
  bool PreRecognize(const std::string& _path, std::string& _new_path) override {
    _new_path.clear();
    // rfind with position 0 can match only at the start, which makes it a prefix test. Only the
    // two spellings "mine" and "MINE" are taken, not "Mine".
    return GisExtractName(_path).rfind("mine", 0) == 0 ||
           GisExtractName(_path).rfind("MINE", 0) == 0;
  }
};

// Counts the layers each entry made.
std::map<std::string, int>& Made() {
  // Built on first use and kept for the whole run, so counts add up across tests; compare them
  // before and after a step instead of expecting absolute numbers.
  static std::map<std::string, int> made;
  return made;
}

TGIS_RegisteredLayerAbstract ClassOf(const std::string& _entry, bool _accepts,
                                     const std::string& _referenced = "") {
  // Captures by value, because the registry keeps the maker long after the arguments of Register
  // are gone. The count goes up for every layer built, including those that then refuse the file.
  return [=]() -> std::unique_ptr<TGIS_LayerAbstract> {
    ++Made()[_entry];
    return std::make_unique<RegisteredLayer>(_entry, _accepts, _referenced);
  };
}

void Register(const std::string& _entry, const std::string& _extensions, bool _accepts,
              int32_t _priority, bool _common = false, const std::string& _referenced = "") {
  // The driver name gets the prefix "DRV-", so the entry "by-driver" is asked for as
  // "?DRV-by-driver".
  RegisterLayer("DRV-" + _entry, "Test format " + _entry, ClassOf(_entry, _accepts, _referenced),
                _extensions, gisRegisteredLayerTypeVector, gisRegisteredFormatTypeLocal, 0,
                _priority, _common);
}

// The entry that made the layer for the path, or "" for none.
std::string EntryFor(const std::string& _path) {
  // The cast holds only for layers made by this file's classes, so a web address, which gives a
  // TGIS_LayerWMS, must not be passed here.
  const auto layer = GisCreateLayer("layer", _path);
  return layer ? static_cast<RegisteredLayer&>(*layer).entry : std::string();
}

}  // namespace

TEST(LayerRegistry, PriorityOrderAndFallBackOnRefusal) {
  // The lower number is tried first: 100 wins over 110 although it was registered later.
  Register("prio110", ".rga", true, 110);
  Register("prio100", ".rga", true, 100);
  EXPECT_EQ(EntryFor("/data/a.rga"), "prio100");
  // The entry of priority 100 is asked first and refuses, so the trial goes on to 110.
  Register("refuses", ".rgb", false, 100);
  Register("accepts", ".rgb", true, 110);
  EXPECT_EQ(EntryFor("/data/a.rgb"), "accepts");
}

TEST(LayerRegistry, EqualPriorityCommonFirstThenByExtensionList) {
  Register("plain", ".rgc", true, 105, false);
  Register("common", ".rgc", true, 105, true);
  EXPECT_EQ(EntryFor("a.rgc"), "common");
  // With equal priority and neither entry common, the extension lists decide and not the order of
  // registration: ".RGD;.rgz" goes ahead of ".rgz;.rgd".
  Register("later", ".rgz;.rgd", true, 104);
  Register("earlier", ".RGD;.rgz", true, 104);
  EXPECT_EQ(EntryFor("a.rgd"), "earlier");
}

TEST(LayerRegistry, ExtensionsMatchInAnyLetterCaseAndNamesWithoutExtension) {
  Register("shp-like", ".rge", true, 100, true);
  EXPECT_EQ(EntryFor("/DATA/ROADS.RGE"), "shp-like");
  Register("named", "hdr.adf;.x", true, 100);
  EXPECT_EQ(EntryFor("/data/grid/HDR.ADF"), "");  // has an extension: the name is no key
  EXPECT_EQ(EntryFor("/data/grid/hdr"), "");
  // An item without a dot is compared with the whole name of a file that has no extension, again
  // in any letter case.
  Register("bare", "rgfile", true, 100);
  EXPECT_EQ(EntryFor("/data/RGFILE"), "bare");
}

TEST(LayerRegistry, LayerGetsTheAbsolutePathAndTheName) {
  Register("named-layer", ".rgn", true, 100);
  const auto layer = GisCreateLayer("Roads", "relative/a.rgn");
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->Name(), "Roads");
  // The relative path is made absolute before the layer gets it.
  EXPECT_EQ(layer->Path(), GisAbsolutePath("", "relative/a.rgn"));
}

TEST(LayerRegistry, DriverNamedAfterTheQuestionMark) {
  Register("by-driver", ".rgq", true, 100);
  // No entry lists the extension .unregistered, so only the driver name can lead to this layer;
  // the path then loses the question mark and what follows.
  const auto layer = GisCreateLayer("x", "/data/a.unregistered?DRV-by-driver");
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(static_cast<RegisteredLayer&>(*layer).entry, "by-driver");
  EXPECT_EQ(layer->Path(), "/data/a.unregistered");
  EXPECT_EQ(layer->Driver(), "DRV-by-driver");

  // A driver that refuses: the file's extension decides, and the whole text is the path.
  Register("refusing-driver", ".none", false, 100);
  Register("by-extension", ".rgr", true, 100);
  const auto fallback = GisCreateLayer("y", "/data/a.rgr?DRV-refusing-driver");
  ASSERT_NE(fallback, nullptr);
  EXPECT_EQ(static_cast<RegisteredLayer&>(*fallback).entry, "by-extension");
  // The name of the refused driver stays on the layer, though another entry made it.
  EXPECT_EQ(fallback->Driver(), "DRV-refusing-driver");
}

TEST(LayerRegistry, AnyFileEntry) {
  // Its class takes only its own files, so that the entry leaves other tests' paths alone.
  RegisterLayer(
      "DRV-any", "Any file", [] { return std::make_unique<AnyFileLayer>(); }, ".*",
      gisRegisteredLayerTypeVector, gisRegisteredFormatTypeLocal, 0, 10000, false);
  // Priority 10000 places this entry behind the others registered here, so it is reached only when
  // they do not serve the path. The second name shows that ".*" covers files without an extension
  // too.
  EXPECT_EQ(EntryFor("/data/mine.rgw"), "any");
  EXPECT_EQ(EntryFor("/data/MINE"), "any");
}

TEST(LayerRegistry, SecondLayerOfAnExtensionComesFromTheCache) {
  Register("cache-refuses", ".rgk", false, 100);
  Register("cache-accepts", ".rgk", true, 110);
  EXPECT_EQ(EntryFor("a.rgk"), "cache-accepts");
  // The first creation had to build and drop a refusing layer. If the second one searched again
  // instead of using the cache, this count would grow.
  const int refusedBefore = Made()["cache-refuses"];
  EXPECT_EQ(EntryFor("b.rgk"), "cache-accepts");
  EXPECT_EQ(Made()["cache-refuses"], refusedBefore);

  // A class that served one file without extension is not offered other such files.
  Register("bare-name", "rgbare", true, 100);
  EXPECT_EQ(EntryFor("/data/rgbare"), "bare-name");
  EXPECT_EQ(EntryFor("/data/otherbare"), "");
}

TEST(LayerRegistry, RasterTableLeadsToTheImageReaders) {
  // The table entry refuses the file but names /data/image.rgi, so the search starts again with
  // that path and finds the .rgi entry. The layer's path is then the image, and the table reaches
  // it through SetTablePath.
  Register("table", ".tab", false, 100, false, "/data/image.rgi");
  Register("image", ".rgi", true, 100);
  const auto layer = GisCreateLayer("img", "/data/image.tab");
  ASSERT_NE(layer, nullptr);
  const auto& image = static_cast<RegisteredLayer&>(*layer);
  EXPECT_EQ(image.entry, "image");
  EXPECT_EQ(image.tablePath, "/data/image.tab");
  EXPECT_EQ(layer->Path(), "/data/image.rgi");
}

// A path that no format accepts gives no layer, except a web address, which the web-map layer
// takes (it is asked nothing of the service until it is opened).
TEST(LayerRegistry, UnrecognisedPathsGiveNoLayerAndAddressesAWebMap) {
  // The ftp address shows that not every scheme counts as a web address; http and https do, in any
  // letter case.
  for (const char* path : {"/data/a.unknown-extension", "ftp://example.org/wms"}) {
    EXPECT_EQ(GisCreateLayer("x", path), nullptr) << path;
    try {
      GisCreateLayerOrRaise("x", path);
      ADD_FAILURE() << path;
    } catch (const EGIS_Exception& e) {
      // Only the start of the message is compared, so the rest of the text may vary.
      EXPECT_EQ(std::string(e.what()).rfind("0036 Unrecognized file extension for", 0), 0u);
    }
  }
  for (const char* path : {"http://example.org/wms?service=WMS", "HTTPS://example.org/wfs"}) {
    const std::unique_ptr<TGIS_LayerAbstract> layer = GisCreateLayer("x", path);
    ASSERT_TRUE(dynamic_cast<TGIS_LayerWMS*>(layer.get())) << path;
    // The query stays part of the path, as no driver is split off a web address.
    EXPECT_EQ(layer->Path(), path);
    EXPECT_EQ(layer->Name(), "x");
  }
}

namespace {

// Semicolons around both texts make only whole items match: "*.rs" is not found in "*.rsa;rsfile",
// since ";*.rs;" does not occur there.
bool Has(const std::string& _list, const std::string& _item) {
  return (";" + _list + ";").find(";" + _item + ";") != std::string::npos;
}

}  // namespace

TEST(LayerRegistry, SupportedFilesByKindAndForSaving) {
  // The extension .rsa is listed here and by the writable format below, to show that it comes out
  // only once.
  RegisterLayer("DRV-sup-read", "Read only", ClassOf("sup-read", true), ".rsa;.RSB;rsfile",
                gisRegisteredLayerTypePixel, gisRegisteredFormatTypeLocal, 22, 100, true);
  RegisterLayer("DRV-sup-write", "Writable", ClassOf("sup-write", true), ".rsw;.rsa",
                gisRegisteredLayerTypeVector, gisRegisteredFormatTypeLocal,
                kRegisteredOperationWrite | 2, 100, true);
  RegisterLayer("DRV-sup-server", "Server", ClassOf("sup-server", true), ".rss",
                gisRegisteredLayerTypeVector, gisRegisteredFormatTypeServer, 22, 100, true);

  const std::string all = GisSupportedFiles({gisFileTypeAll}, false);
  for (const char* pattern : {"*.rsa", "*.RSB", "rsfile", "*.rsw"})
    EXPECT_TRUE(Has(all, pattern)) << pattern << " in " << all;
  EXPECT_FALSE(Has(all, "*.rss"));  // servers have no files to pick
  EXPECT_FALSE(Has(all, "*.*"));    // the any-file entry of another test adds nothing
  // Equal first and last positions mean a single occurrence; the loop above has already shown that
  // there is one, as two failed searches would be equal too.
  EXPECT_EQ(all.find("*.rsa"), all.rfind("*.rsa"));  // once, though two formats read it

  const std::string pixel = GisSupportedFiles({gisFileTypePixel}, false);
  EXPECT_TRUE(Has(pixel, "*.rsa"));
  EXPECT_FALSE(Has(pixel, "*.rsw"));

  // For saving, *.rsw comes from the entry registered with kRegisteredOperationWrite, while *.RSB,
  // listed only by the read-only format, is left out.
  const std::string save = TGIS_RegistredLayers::GisSupportedFiles({}, true);
  EXPECT_TRUE(Has(save, "*.rsw"));
  EXPECT_FALSE(Has(save, "*.RSB"));

  // The third argument asks for file dialog text instead of a plain list: a first group for all
  // files, then one per format after ";;", with its patterns separated by spaces.
  const std::string filter = GisSupportedFiles({gisFileTypePixel}, false, true);
  EXPECT_EQ(filter.rfind("All supported files (", 0), 0u) << filter;
  EXPECT_NE(filter.find(";;Read only (*.rsa *.RSB rsfile)"), std::string::npos) << filter;
}

TEST(LayerRegistry, DriverPriorityReordersTheTrial) {
  Register("prio-first", ".rgp", true, 100);
  Register("prio-second", ".rgp", true, 105);
  EXPECT_EQ(EntryFor("a.rgp"), "prio-first");
  // The driver is found in any letter case, and 90 now comes before the 100 of prio-first.
  EXPECT_TRUE(SetDriverPriority("drv-PRIO-second", 90));
  // The cache that remembered the first entry is dropped with the new order.
  EXPECT_EQ(EntryFor("b.rgp"), "prio-second");
  EXPECT_FALSE(TGIS_RegistredLayers::SetDriverPriority("DRV-no-such-driver", 1));
}

TEST(LayerRegistry, RegistrationWithoutCommonAndThroughTheClass) {
  TGIS_RegistredLayers::RegisterLayer("DRV-cls-plain", "Plain", ClassOf("cls-plain", true), ".rgx",
                                      gisRegisteredLayerTypeVector, gisRegisteredFormatTypeLocal,
                                      0, 107);
  // The type of the last argument picks the overload: a number is the priority and leaves Common
  // false, while a bool is Common and leaves the priority at 100.
  TGIS_RegistredLayers::RegisterLayer("DRV-cls-common", "Common", ClassOf("cls-common", true),
                                      ".rgy", gisRegisteredLayerTypeVector,
                                      gisRegisteredFormatTypeLocal, 0, true);
  std::map<std::string, TGIS_RegistredLayer> byDriver;
  // operator[] adds an empty entry for a driver that is not there, so a failed registration would
  // show as wrong values in the checks below.
  for (const TGIS_RegistredLayer& e : TGIS_RegistredLayers::Entries()) byDriver[e.DriverName] = e;
  EXPECT_EQ(byDriver["DRV-cls-plain"].Priority, 107);
  EXPECT_FALSE(byDriver["DRV-cls-plain"].Common);
  EXPECT_EQ(byDriver["DRV-cls-common"].Priority, 100);
  EXPECT_TRUE(byDriver["DRV-cls-common"].Common);
  const auto layer = TGIS_RegistredLayers::GisCreateLayer("x", "a.rgx");
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(static_cast<RegisteredLayer&>(*layer).entry, "cls-plain");
}
