// Draws the screens of kestrin and tulvan, as a terminal shows them, into
// SVG pictures for the README: `screen_pictures OUTPUT_DIRECTORY`.
#include <cstdio>
#include <fstream>
#include <string>

#include "tests/support/pty_screen.h"
#include "tests/support/temporary_directory.h"

namespace {

using testing_support::PtyScreen;
using testing_support::TemporaryDirectory;

// The 16 colours of the PC text palette in ANSI order, as terminals commonly show them.
const char* const PALETTE[16] = {"#000000", "#aa0000", "#00aa00", "#aa5500", "#0000aa", "#aa00aa",
                                 "#00aaaa", "#aaaaaa", "#555555", "#ff5555", "#55ff55", "#ffff55",
                                 "#5555ff", "#ff55ff", "#55ffff", "#ffffff"};

// Replaces the three characters that would be read as markup in element text. Quotes stay as they
// are, so the result does not suit an attribute value. Bytes of multi-byte UTF-8 characters pass
// through unchanged.
std::string escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '&')
      out += "&amp;";
    else if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else
      out += c;
  }
  return out;
}

// Draws the first `rows` rows of an 80-column screen, cell by cell, with a margin of 8 on each
// side. With 25 rows the picture is 80 * 9 + 16 = 736 wide and 25 * 18 + 16 = 466 high.
void write_svg(const PtyScreen& screen, int rows, const std::string& path) {
  const int cell_width = 9;
  const int cell_height = 18;
  std::ofstream svg(path);
  svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << 80 * cell_width + 16 << "\" height=\""
      << rows * cell_height + 16 << "\" font-family=\"DejaVu Sans Mono, monospace\" font-size=\"15\">\n"
      << "<rect width=\"100%\" height=\"100%\" fill=\"#000000\"/>\n";
  for (int row = 1; row <= rows; ++row) {
    for (int column = 1; column <= 80; ++column) {
      auto cell = screen.cell(row, column);
      int x = 8 + (column - 1) * cell_width;
      int y = 8 + (row - 1) * cell_height;
      // Colour 0 and the negative default need no box, since the whole picture is already black.
      if (cell.background > 0) {
        svg << "<rect x=\"" << x << "\" y=\"" << y << "\" width=\"" << cell_width << "\" height=\""
            << cell_height << "\" fill=\"" << PALETTE[cell.background] << "\"/>\n";
      }
      // Skipped only after the background is drawn, so a coloured blank still shows.
      if (cell.text.empty() || cell.text == " ") continue;
      // A negative value means the default colour, drawn as grey, entry 7.
      int foreground = cell.foreground < 0 ? 7 : cell.foreground;
      // Bold is shown as the bright colour: 7 becomes 15. Colours from 8 up stay, which keeps the
      // index inside the 16 entries.
      if (cell.bold && foreground < 8) foreground += 8;
      // SVG places text by its baseline, so y + 14 sets it near the bottom of the 18-high cell.
      svg << "<text x=\"" << x << "\" y=\"" << y + 14 << "\" fill=\"" << PALETTE[foreground] << "\">"
          << escaped(cell.text) << "</text>\n";
    }
  }
  if (screen.cursor_visible()) {
    // A bar 2 high near the foot of the cell: in row 1 the cell runs from 8 to 26 and the bar
    // starts at 23.
    svg << "<rect x=\"" << 8 + (screen.cursor_column() - 1) * cell_width << "\" y=\""
        << 8 + screen.cursor_row() * cell_height - 3 << "\" width=\"" << cell_width
        << "\" height=\"2\" fill=\"#aaaaaa\"/>\n";
  }
  svg << "</svg>\n";
}

// Waits for the question and then for the screen to settle before typing, so that the answers stay
// in step with the questions. The added carriage return enters the line.
void answer(PtyScreen& screen, const std::string& question, const std::string& typed) {
  screen.wait_for(question);
  screen.settle(30);
  screen.type(typed + "\r");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: screen_pictures OUTPUT_DIRECTORY\n");
    return 2;
  }
  std::string out = argv[1];
  TemporaryDirectory directory;

  {
    PtyScreen screen;
    screen.start(PROGRAM_DIR "/tulvan", {}, directory.path());
    answer(screen, "Filename?", "travel.cd");
    answer(screen, "Default Artist?", "The Wayfarers");
    answer(screen, "CD Title?", "Roads and Rivers");
    answer(screen, "Track 1----", "");
    answer(screen, "Song?", "Morning Ferry");
    // This form is turned down with "Redo from start", so the same time follows in seconds: 3 * 60
    // + 35 = 215.
    answer(screen, "Time (seconds) ?", "3:35");
    answer(screen, "Redo from start", "215");
    answer(screen, "Track 2----", "Ada Mirren");
    answer(screen, "Song? ", "Salt on the Wind");
    // The last question is left unanswered, so the picture shows the program waiting for input.
    screen.wait_for("Time (seconds) ?");
    screen.settle(100);
    write_svg(screen, 25, out + "/tulvan.svg");
  }
  {
    // A small picture in the screen's own line-drawing symbols, 40 bytes a line.
    const char* const art[] = {
        "\xc9\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd"
        "\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xbb",
        "\xba  Harbour master's log, week 12       \xba",
        "\xba  \x0e tide  \x18 high 06:10  \x19 low 12:25   \xba",
        "\xba  \xb0\xb0\xb1\xb1\xb2\xb2\xdb\xdb\xdb\xdb\xb2\xb2\xb1\xb1\xb0\xb0  depth 4.2 m       \xba",
        "\xba  \x03 crew 7   \x0f lamps lit  \x04 all well  \xba",
        "\xc8\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd"
        "\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xbc",
    };
    std::string text;
    // Joined without line ends: the width of 40 given to kestrin breaks the text back into these
    // lines.
    for (const char* line : art) text += line;
    directory.write("log.txt", text);
    PtyScreen screen;
    // Puts a prompt and the command on the screen, as if typed in a shell.
    screen.show_before_start("$ kestrin log.txt 40\r\n");
    screen.start(PROGRAM_DIR "/kestrin", {"log.txt", "40"}, directory.path());
    screen.wait_for("(Hit key to begin dumping file to screen)");
    screen.type(" ");
    // No further key is needed, as the six lines are fewer than the 24 after which the dump
    // pauses.
    screen.wait_exit();
    // Called after the exit this time, to add the prompt that follows a finished command.
    screen.show_before_start("$ ");
    write_svg(screen, 18, out + "/kestrin.svg");
  }
  return 0;
}
