/*
 * Tests the global layer table, which gives a name its colour, through its three sources: direct
 * adds, the configuration file and the TABLES section of a drawing. New entries go to the end and
 * the first entry of a name wins, so the configuration, loaded first, takes precedence over the
 * drawing. Drawing a file does not empty the table, so a test begins by clearing it or loading its
 * defaults. Once the table is full, further layers are dropped and their names get the colour of
 * unknown layers.
 */
#include "dxf/layers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/config.h"
#include "platform/text.h"
#include "tests/dxf/dxf_test_util.h"

namespace {

using dxftest::CrLf;

// The configuration of a test: ORBANEX.INI with Body in a directory of its own.
void UseConfiguration(const std::string& folder, const std::string* body) {
  const std::filesystem::path dir = dxftest::TempDir() / folder;
  std::filesystem::create_directories(dir);
  // The directory may be left from an earlier case or run; without this a case that wants no file
  // could find an old one.
  std::filesystem::remove(dir / "ORBANEX.INI");
  // The stream is a temporary, so the file is closed and complete at the end of the statement.
  // Binary mode keeps the line ends as given.
  if (body) std::ofstream(dir / "ORBANEX.INI", std::ios::binary) << *body;
  ApplicationDir = dxftest::DosPath(dir) + "\\";
  ApplicationName = "ORBANEX";
}

std::vector<std::pair<std::string, std::int16_t>> UsedEntries() {
  std::vector<std::pair<std::string, std::int16_t>> used;
  // An empty name marks a free entry; the others come out in table order, which the comparisons
  // depend on.
  for (const LayerEntry& e : LayerTable())
    if (!e.Name.empty()) used.emplace_back(e.Name, e.Colour);
  return used;
}

TEST(LayerTableTest, AddAndLookUp) {
  ClearLayerTable();
  AddLayer("0", 15);
  AddLayer("WALLS", 4);
  AddLayer("walls", 2);
  AddLayer("WALLS", 9);  // a second definition occupies a further entry but never wins
  AddLayer("A_VERY_LONG_NAME_1", 5);
  struct Case {
    const char* Name;
    std::int16_t Colour;
  };
  // Names are cut to 15 characters when added and when looked up: A_VERY_LONG_NAME_2 and the
  // stored _1 both become A_VERY_LONG_NAM and give 5, while the 14 characters of A_VERY_LONG_NA
  // match nothing. The empty name matches a free entry and gives its colour 0.
  const std::vector<Case> cases = {
      {"0", 15},         {"WALLS", 4},  {"walls", 2}, {"Walls", UnknownLayerColour}, {"A_VERY_LONG_NAME_2", 5},
      {"A_VERY_LONG_NA", UnknownLayerColour},          {"", 0}, {"UNKNOWN", UnknownLayerColour},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(LayerColour(c.Name), c.Colour);
  }
  EXPECT_EQ(UsedEntries().size(), 5u);
  EXPECT_EQ(LayerTable()[4].Name, "A_VERY_LONG_NAM");
}

TEST(LayerTableTest, FullTableDropsNewLayers) {
  ClearLayerTable();
  for (int i = 0; i < 40; ++i) AddLayer("L" + std::to_string(i), static_cast<std::int16_t>(i + 2));
  EXPECT_EQ(UsedEntries().size(), LayerTableSize);
  // The table has 32 places: L31 gets the last one, with colour 31 + 2 = 33, and L32 to L39 are
  // lost.
  EXPECT_EQ(LayerColour("L31"), 33);
  EXPECT_EQ(LayerColour("L32"), UnknownLayerColour);
}

// The look-up goes by an index of the names; it must find what a scan of
// the table in order finds, for names that share long prefixes, differ only
// past the 15th character or in a NUL byte, and repeat.
TEST(LayerTableTest, LookUpAgreesWithAScanOfTheTable) {
  ClearLayerTable();
  std::vector<std::string> names;
  for (int i = 0; i < 12; ++i) names.push_back("LAYER-" + std::to_string(i));
  for (int i = 0; i < 6; ++i) names.push_back("ABCDEFGHIJKLMNO" + std::to_string(i));
  // The length is given because construction from the plain literal would end at the NUL.
  names.push_back(std::string("NUL\0A", 5));
  names.push_back(std::string("NUL\0B", 5));
  // The odd names from LAYER-1 to LAYER-11 come a second time here, and the last four of the 36
  // names no longer fit.
  for (int i = 0; i < 16; ++i) names.push_back(i % 2 ? "LAYER-" + std::to_string(i) : "x" + std::to_string(i));
  // Every add gets a colour of its own, so a look-up that picks the wrong one of two equal names
  // shows.
  for (std::size_t i = 0; i < names.size(); ++i) AddLayer(names[i], static_cast<std::int16_t>(100 + i));
  names.push_back("");
  names.push_back("LAYER-99");
  names.push_back(std::string("NUL\0C", 5));
  for (const std::string& name : names) {
    std::int16_t want = UnknownLayerColour;
    const std::string key = name.substr(0, MaxLayerName);
    for (const LayerEntry& e : LayerTable())
      if (e.Name == key) {
        want = e.Colour;
        break;
      }
    EXPECT_EQ(LayerColour(name), want) << name;
  }
}

TEST(LoadLayerDefaultsTest, SeedsFromTheConfiguration) {
  struct Case {
    const char* Name;
    const char* Ini;  // nullptr: no configuration file
    std::vector<std::pair<std::string, std::int16_t>> Want;
  };
  // WIDE 65539 keeps only its low 16 bits: 65539 - 65536 = 3. Lines that lack a name or a numeric
  // colour are skipped, and text after the colour is ignored. The last list has no layer 0, since
  // that entry with colour 15 appears only where the configuration gives no layer.
  const std::vector<Case> cases = {
      {"no configuration file", nullptr, {{"0", 15}}},
      {"no AutoCad block", "[PATHS]\r\nDXFDir=C:\\\r\n", {{"0", 15}}},
      {"no Layer key", "[AutoCad]\r\nOther=1\r\n", {{"0", 15}}},
      {"names, colours and linetypes",
       "[AutoCad]\r\nLayer=WALLS 4\r\nLayer=DOORS\t2 DASHED\r\nLayer=ONLYNAME\r\nLayer=BAD x\r\n"
       "Layer=\r\nLayer=WIDE 65539\r\n",
       {{"WALLS", 4}, {"DOORS", 2}, {"WIDE", 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string body = c.Ini ? c.Ini : "";
    UseConfiguration("layers-ini", c.Ini ? &body : nullptr);
    // STALE must be gone afterwards: loading the defaults starts from an empty table.
    AddLayer("STALE", 3);
    LoadLayerDefaults();
    EXPECT_EQ(UsedEntries(), c.Want);
  }
}

// A TABLES section with a linetype table and a layer table of the given entries.
std::string Tables(const std::string& layerEntries, const std::string& layerTableEnd = "ENDTAB") {
  // The STYLE table at the end holds a LAYER entry, which must not be taken for a layer because it
  // stands in another table.
  return CrLf({"0", "SECTION", "2", "TABLES", "0", "TABLE", "2", "VPORT", "70", "1", "0", "VPORT", "2", "*ACTIVE",
               "0", "ENDTAB", "0", "TABLE", "2", "LTYPE", "70", "2", "0", "LTYPE", "2", "CONTINUOUS", "70", "0",
               "3", "Solid line", "72", "65", "73", "0", "40", "0.0", "0", "LTYPE", "2", "DASHED", "70", "0", "3",
               "__ __", "72", "65", "73", "2", "40", "0.75", "49", "0.5", "49", "-0.25", "0", "ENDTAB", "0",
               "TABLE", "2", "LAYER", "70", "3"}) +
         layerEntries + CrLf({"0", layerTableEnd.c_str()}) +
         CrLf({"0", "TABLE", "2", "STYLE", "70", "1", "0", "LAYER", "2", "STYLELAYER", "70", "0", "62", "6", "6",
               "CONTINUOUS", "0", "ENDTAB", "0", "ENDSEC"});
}

// Below this point the plain name LayerEntry means this function and hides the type from the
// header, so the code that uses the type stands above.
std::string LayerEntry(const char* name, const char* colour, const char* linetypeCode = "6") {
  return CrLf({"0", "LAYER", "2", name, "70", "0", "62", colour, linetypeCode, "CONTINUOUS"});
}

TEST(ReadTablesSectionTest, LayerEntries) {
  struct Case {
    const char* Name;
    std::string Bytes;
    std::uint8_t Result;
    std::vector<std::pair<std::string, std::int16_t>> Want;
  };
  const std::string eof = CrLf({"0", "EOF"});
  std::string forty;
  for (int i = 0; i < 40; ++i) forty += LayerEntry(("F" + std::to_string(i)).c_str(), "3");
  std::vector<std::pair<std::string, std::int16_t>> fortyWant = {{"0", 15}};
  for (int i = 0; i < 31; ++i) fortyWant.emplace_back("F" + std::to_string(i), 3);
  // An entry is read as four groups: 2, 70, 62 and 6. NOTYPE lacks the fourth, so the 0/LAYER that
  // opens NEXT is taken in its place, and with its start gone NEXT is lost too. With forty layers,
  // the one entry already present leaves 31 places, for F0 to F30.
  const std::vector<Case> cases = {
      {"entries after the configuration's",
       Tables(LayerEntry("0", "7") + LayerEntry("WALLS", "4") + LayerEntry("DOORS", "-2")) + eof, DxfDrawn,
       {{"0", 15}, {"0", 7}, {"WALLS", 4}, {"DOORS", -2}}},
      {"an entry without a linetype group is dropped",
       Tables(CrLf({"0", "LAYER", "2", "NOTYPE", "70", "0", "62", "5"}) + LayerEntry("NEXT", "2")) + eof,
       DxfDrawn, {{"0", 15}}},
      {"an entry with another fourth code is dropped", Tables(LayerEntry("ODD", "5", "7")) + eof, DxfDrawn,
       {{"0", 15}}},
      {"a layer table ended by EOF", Tables(LayerEntry("LAST", "6"), "EOF"), DxfUnreadable,
       {{"0", 15}, {"LAST", 6}}},
      {"forty layers fill the table", Tables(forty) + eof, DxfDrawn, fortyWant},
      {"table name in lower case", CrLf({"0", "SECTION", "2", "TABLES", "0", "TABLE", "2", "layer", "70", "1"}) +
                                      LayerEntry("LOWER", "4") + CrLf({"0", "ENDTAB", "0", "ENDSEC"}) + eof,
       DxfDrawn, {{"0", 15}}},
      {"a linetype with more than eight dashes",
       CrLf({"0", "SECTION", "2", "TABLES", "0", "TABLE", "2", "LTYPE", "70", "1", "0", "LTYPE", "2", "MANY", "70",
             "0", "3", "", "72", "65", "73", "20", "40", "1.0", "49", "1", "49", "1", "49", "1", "49", "1", "49",
             "1", "49", "1", "49", "1", "49", "1", "0", "ENDTAB", "0", "TABLE", "2", "LAYER", "70", "1"}) +
           LayerEntry("AFTER", "2") + CrLf({"0", "ENDTAB", "0", "ENDSEC"}) + eof,
       DxfDrawn, {{"0", 15}, {"AFTER", 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    dxftest::StandardLayers();
    EXPECT_EQ(dxftest::DrawBytes(c.Bytes).Result, c.Result);
    EXPECT_EQ(UsedEntries(), c.Want);
  }
}

// The line crosses the default limits of 15 by 11.25 from corner to corner; on a viewport of 150
// by 90 it runs from 0,90 to 150,0.
std::string LineOn(const char* layer) {
  return CrLf({"0", "LINE", "8", layer, "10", "0.0", "20", "0.0", "11", "15.0", "21", "11.25"});
}

std::string DrawingWithLayers(int first, int count, const char* entityLayer) {
  std::string entries;
  for (int i = first; i < first + count; ++i) entries += LayerEntry(("P" + std::to_string(i)).c_str(), "3");
  return Tables(entries) + CrLf({"0", "SECTION", "2", "ENTITIES"}) + LineOn(entityLayer) +
         CrLf({"0", "ENDSEC", "0", "EOF"});
}

TEST(ReadTablesSectionTest, TableGrowsAcrossRedraws) {
  const std::string ini = "[AutoCad]\r\nLayer=0 15\r\nLayer=P0 12\r\n";
  UseConfiguration("layers-growth", &ini);
  LoadLayerDefaults();
  const std::string first = DrawingWithLayers(0, 10, "P0");
  const std::string second = DrawingWithLayers(100, 1, "P100");
  // Every redraw appends the file's ten entries again; the configuration's colour of P0 stays.
  const std::size_t used[] = {12, 22, 32, 32};
  // The configuration gives 2 entries and each drawing adds 10: 12, 22, 32. Then the table is
  // full, and the fourth drawing leaves it at 32. The drawing's P0 has colour 3, but the 12 ahead
  // of it wins.
  for (std::size_t redraw = 0; redraw < 4; ++redraw) {
    SCOPED_TRACE("redraw " + std::to_string(redraw + 1));
    const dxftest::Drawn drawn = dxftest::DrawBytes(first, 150, 90);
    EXPECT_EQ(drawn.Result, DxfDrawn);
    EXPECT_EQ(UsedEntries().size(), used[redraw]);
    EXPECT_EQ(drawn.Calls, std::vector<std::string>{"Line 0 90 150 0 12"});
  }
  // A file with a new layer, loaded once the table is full: drawn in the unknown layers' colour.
  const dxftest::Drawn later = dxftest::DrawBytes(second, 150, 90);
  EXPECT_EQ(later.Calls, std::vector<std::string>{"Line 0 90 150 0 1"});
}

}  // namespace
