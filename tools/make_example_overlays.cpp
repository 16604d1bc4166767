// Writes the example overlay files in the old layout (one value per line,
// 20 columns per wide-table row, bare code lines) into a directory:
//   make_example_overlays examples/overlays
// The output is fixed: the same files every run.
#include <array>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr int ENTRY_COUNT = 51;
constexpr int GROUP_COUNT = 11;
constexpr int GROUP_LINE_COUNT = 21;
constexpr int KIND_INDEX = 7;

// A small fixed sequence of pseudo-random numbers.
class Sequence {
 public:
  explicit Sequence(std::uint32_t seed) : state_(seed) {}
  int next(int low, int high) {
    state_ = state_ * 1103515245u + 12345u;
    return low + static_cast<int>((state_ >> 8) % static_cast<std::uint32_t>(high - low + 1));
  }

 private:
  std::uint32_t state_;
};

// The number text of hundredths / 100: a blank or "-", no zero in front of
// the point, no trailing zeros. Values stay far inside 7 digits.
std::string number_text(int hundredths) {
  std::string text = hundredths < 0 ? "-" : " ";
  const int magnitude = hundredths < 0 ? -hundredths : hundredths;
  const int whole = magnitude / 100;
  int fraction = magnitude % 100;
  if (whole != 0 || fraction == 0) text += std::to_string(whole);
  if (fraction != 0) {
    std::string digits = std::to_string(fraction + 100).substr(1);
    if (digits.back() == '0') digits.pop_back();
    text += "." + digits;
  }
  return text;
}

struct Place {
  const char* label;
  int kind;
};

struct OverlayFile {
  const char* file_name;
  const char* title;
  std::uint32_t seed;
  int selected_entry;
  std::vector<Place> places;       // the first entries; the rest are spare markers
  std::vector<std::string> codes;  // bare code lines, as the old writer left them
  std::vector<const char*> group_titles;
};

// Marker symbols of the screen's character set, escaped as the old writer
// did: a carriage return stands as byte 1, a NUL as byte 2.
const std::vector<std::string> COMMON_CODES = {
    "\x0f*",    "\x1e^",    "\x04\x04", "\x03 ",    "++",    "##",
    "\xdb\xdb", "\xb0\xb1", "\x18\x19", "\x01\x02", "\x10>", "()",
};

void write_file(const std::string& directory, const OverlayFile& overlay) {
  Sequence random(overlay.seed);
  std::string out;
  auto number = [&](int hundredths) { out += number_text(hundredths) + " \r\n"; };
  auto line = [&](const std::string& text) { out += text + "\r\n"; };

  for (int e = 0; e < ENTRY_COUNT; ++e) {
    const bool named = e < static_cast<int>(overlay.places.size());
    // x, y, width, height, colour, layer, scale, kind, link, shown, angle
    number(100 * random.next(0, 639));
    number(100 * random.next(0, 349));
    number(100 * random.next(8, 120));
    number(100 * random.next(8, 80));
    number(100 * random.next(1, 15));
    number(100 * random.next(0, 3));
    number(random.next(25, 400));
    number(100 * (named ? overlay.places[e].kind : 0));
    number(100 * (named ? random.next(-1, 50) : -1));
    number(named ? 100 : 0);
    number(random.next(-18000, 18000));
    line(named ? overlay.places[e].label : "");
    line(e < static_cast<int>(overlay.codes.size()) ? overlay.codes[e]
                                                    : COMMON_CODES[e % COMMON_CODES.size()]);
  }
  for (int g = 0; g < GROUP_COUNT; ++g) {
    const bool titled = g < static_cast<int>(overlay.group_titles.size());
    for (int l = 0; l < GROUP_LINE_COUNT; ++l) {
      if (!titled || l > 6) {
        line("");
      } else if (l == 0) {
        line(overlay.group_titles[g]);
      } else {
        line("  " + std::string(overlay.places[(g * 5 + l) % overlay.places.size()].label) + ", see marker " +
             std::to_string((g * 5 + l) % overlay.places.size()));
      }
    }
    number(100 * (titled ? random.next(1, 15) : 0));
  }
  for (int k = 0; k < 18; ++k) number(100 * random.next(0, 63));  // palette: red, green, blue
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 20; ++column) number(100 * random.next(-2000, 2000));  // route points
  }
  const int trailer[10] = {150, 12500, -4075, 100 * 640, 100 * 350, 1, 0, 2, 100 * 1989, 50};
  for (int value : trailer) number(value);
  line(overlay.title);
  number(100 * overlay.selected_entry);

  std::ofstream file(directory + "/" + overlay.file_name, std::ios::binary);
  file << out;
  if (!file) std::cerr << "cannot write " << overlay.file_name << "\n";
}

const std::vector<OverlayFile> EXAMPLES = {
    {"CASTLE.OVL",
     "Castle Verrin, upper floors",
     1201,
     2,
     {{"Gatehouse", 1},
      {"Great Hall", 2},
      {"Chapel", 2},
      {"Kitchens", 3},
      {"North Tower", 4},
      {"Armoury", 3},
      {"Well", 5},
      {"Library, west stair", 2},
      {"Battlements", 4},
      {"Stables", 3}},
     {"\x0f*", "\xdb\xdb", "+", "", "\x1e\x1e tower", "\x18 "},
     {"Ground floor", "First floor", "Towers and walls"}},
    {"HARBOUR.OVL",
     "Harbour of Oskeby",
     3307,
     7,
     {{"Lighthouse", 4},
      {"Pier 1", 6},
      {"Pier 2", 6},
      {"Customs house", 2},
      {"Fish market", 3},
      {"Dry dock", 6},
      {"Ferry landing", 6},
      {"Harbour master", 2},
      {"Breakwater", 4}},
     {"\x0f\x0f", "==", "==", "$$", "\x01>", "\x02<"},
     {"Quays", "Ferries and timetables"}},
    {"MINES.OVL",
     "Old copper mines, levels 1 to 3",
     5011,
     12,
     {{"Shaft head", 4},
      {"Lift", 6},
      {"Level 1 gallery", 2},
      {"Pump room", 3},
      {"Ore chute", 6},
      {"Level 2 gallery", 2},
      {"Flooded drift", 5},
      {"Level 3 gallery", 2},
      {"Powder store", 3},
      {"Air shaft", 4},
      {"Survey office", 2},
      {"Miners' bath", 3},
      {"MINES.REC", 13}},
     {"\x1f\x1f", "\x12 ", "--", "~~", "\xb2\xb2", "--", "~~", "--", "!!", "\x18\x18", "[]", "()", "\x08R"},
     {"Level 1", "Level 2", "Level 3", "Safety notes"}},
    {"FOREST.OVL",
     "Hallin forest trails",
     7919,
     40,
     {{"Car park", 1},
      {"Visitor hut", 2},
      {"Birch trail", 6},
      {"Lookout", 4},
      {"Beaver pond", 5},
      {"Old oak", 5},
      {"Picnic place", 3},
      {"Pine trail", 6},
      {"Shelter", 3},
      {"Spring", 5}},
     {"\x06\x06", "\x05 ", ".."},
     {"Short walks", "Long walks", "Winter routes"}},
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_example_overlays DIRECTORY\n";
    return 2;
  }
  for (const OverlayFile& overlay : EXAMPLES) write_file(argv[1], overlay);
  return 0;
}
