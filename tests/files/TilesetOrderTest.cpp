/*
 * Pins down how tile files get lasting place numbers. naturalLess sorts the names, continuedOrder
 * carries an earlier order over to the names now present, and tilesetOrderText and
 * parseTilesetOrder take an order to text and back. A place is an index into places, and an empty
 * string there is a gap kept so that later tiles don't move.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/TilesetOrder.h"

namespace qw {
namespace {

TEST(TilesetOrder, NaturalOrderTakesDigitRunsByValueAndLettersWithoutCase) {
  // Names equal but for case or leading zeros still need a fixed order, so A.tsv comes before
  // a.tsv and t01 before t1. The last pair has 20 and 21 digits, more than a 64-bit integer can
  // hold.
  const std::vector<std::pair<std::string, std::string>> before = {
      {"tile2.tsv", "tile10.tsv"},
      {"a.tsv", "B.tsv"},
      {"v1.2.tsv", "v1.10.tsv"},
      {"t9", "t010"},
      {"x.tsv", "x1.tsv"},
      {"A.tsv", "a.tsv"},
      {"t01", "t1"},
      {"99999999999999999999", "100000000000000000000"},
  };
  for (const auto& [first, second] : before) {
    EXPECT_TRUE(naturalLess(first, second)) << first << " before " << second;
    EXPECT_FALSE(naturalLess(second, first)) << first << " before " << second;
  }
  EXPECT_FALSE(naturalLess("same", "same"));
}

TEST(TilesetOrder, KeepsEveryNumberLeavesGapsAndPutsNewTilesAtTheEnd) {
  const TilesetOrder first = continuedOrder({}, {"tile10.tsv", "Tile2.tsv", "rock.tsv"});
  EXPECT_EQ(first.places, (std::vector<std::string>{"rock.tsv", "Tile2.tsv", "tile10.tsv"}));
  // Tile2 deleted, rock renamed to stone (so deleted and added), sand added, tile10 now TILE10.
  const TilesetOrder next = continuedOrder(first, {"TILE10.tsv", "sand.tsv", "stone.tsv", "a.tsv"});
  // tile10 held place 2 and keeps it under its new spelling, as case doesn't count in the match.
  // The new names follow from place 3 in natural order.
  EXPECT_EQ(next.places,
            (std::vector<std::string>{"", "", "TILE10.tsv", "a.tsv", "sand.tsv", "stone.tsv"}));
  // A tile back under a deleted name is a new tile: the gap stays.
  EXPECT_EQ(continuedOrder(next, {"rock.tsv", "a.tsv"}).places,
            (std::vector<std::string>{"", "", "", "a.tsv", "", "", "rock.tsv"}));
}

TEST(TilesetOrder, ItsFileReadsBackAndABadOneIsRefused) {
  TilesetOrder order;
  order.places = {"a b.tsv", "", "v1.2.tsv", "%.tsv", ""};
  const std::string text = tilesetOrderText(order);
  // Gaps get no line of their own, so the count of 5 is what brings back the empty last place.
  EXPECT_EQ(text,
            "quiltworks tileset 1\r\nplaces 5\r\nplace 0 a%20b.tsv\r\nplace 2 v1.2.tsv\r\n"
            "place 3 %25.tsv\r\nend\r\n");
  EXPECT_EQ(parseTilesetOrder(text), order);
  const std::string head = "quiltworks tileset 1\nplaces 3\n";
  for (const std::string& bad :
       {std::string(), std::string("quiltworks quilt 1\nend\n"), head + "place 3 a.tsv\nend\n",
        head + "place 0 a.tsv\nplace 0 b.tsv\nend\n", head + "place 0 a.tsv\nplace 1 A.TSV\nend\n",
        head + "place 0 ../a.tsv\nend\n", head + "place 0 a.tsv\n", head + "end\nmore\n",
        std::string("quiltworks tileset 1\nplaces 99999999\nend\n"), head + "place 1 a%2\nend\n"})
    EXPECT_THROW(parseTilesetOrder(bad), TilesetOrderError) << bad;
}

}  // namespace
}  // namespace qw
