// Every command that the README's "Using the programs" and the manual pages'
// EXAMPLES show is run here as written, in a fresh folder, and must end as
// the document says: the documents cannot drift from the programs.
//
// A command is a line of a ```sh block of the README or of an .EX block of a
// page's EXAMPLES, with an optional comment behind " # ". The comment's
// "exit status N" is the status the command must end with (0 when it names
// none), and every text that it quotes must be in what the command writes.
// A comment that begins with "at a terminal" marks a command that needs a
// person at a terminal: it is not run here. The folder of the installed
// examples stands for examples/ of the source.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/read_file.h"
#include "tests/support/redirected_run.h"
#include "tests/support/temporary_directory.h"

namespace {

using testing_support::read_file;
using testing_support::Redirection;
using testing_support::run_redirected;
using testing_support::TemporaryDirectory;

const std::string BIN = PROGRAM_DIR;
const std::string INSTALLED_EXAMPLES = "/usr/share/doc/dos-console-tools/examples";

struct Command {
  std::string line;  // as the document shows it, for the messages
  std::string command;
  std::string comment;
};

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The command and its comment: the comment starts at the first " #" that
// stands outside quotes.
Command split_comment(const std::string& line) {
  char quote = 0;
  for (std::size_t at = 0; at < line.size(); ++at) {
    const char c = line[at];
    if (quote != 0) {
      if (c == quote) quote = 0;
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == '#' && at > 0 && line[at - 1] == ' ') {
      std::string command = line.substr(0, at);
      command.erase(command.find_last_not_of(' ') + 1);
      std::string comment = line.substr(at + 1);
      comment.erase(0, comment.find_first_not_of(' '));
      return {line, command, comment};
    }
  }
  return {line, line, ""};
}

// The lines of the ```sh blocks of the README's section `heading`.
std::vector<std::string> readme_commands(const std::string& readme, const std::string& heading) {
  std::vector<std::string> commands;
  bool in_section = false;
  bool in_block = false;
  for (const std::string& line : lines_of(readme)) {
    if (line.rfind("## ", 0) == 0) in_section = line == "## " + heading;
    if (!in_section) continue;
    if (line.rfind("```", 0) == 0) {
      in_block = !in_block && line == "```sh";
    } else if (in_block) {
      commands.push_back(line);
    }
  }
  return commands;
}

// A line of a manual page as the reader sees it: the escapes that the
// examples use turned into their characters.
std::string unescape_roff(const std::string& line) {
  static const std::pair<std::string, std::string> ESCAPES[] = {
      {"\\-", "-"}, {"\\e", "\\"}, {"\\(aq", "'"}, {"\\(dq", "\""}, {"\\(ti", "~"}, {"\\&", ""},
  };
  std::string text;
  for (std::size_t at = 0; at < line.size();) {
    bool replaced = false;
    for (const auto& [escape, character] : ESCAPES) {
      if (line.compare(at, escape.size(), escape) == 0) {
        text += character;
        at += escape.size();
        replaced = true;
        break;
      }
    }
    if (!replaced) text += line[at++];
  }
  return text;
}

// The lines of the .EX blocks of a manual page's EXAMPLES.
std::vector<std::string> page_commands(const std::string& page) {
  std::vector<std::string> commands;
  bool in_section = false;
  bool in_block = false;
  for (const std::string& line : lines_of(page)) {
    if (line.rfind(".SH ", 0) == 0) in_section = line == ".SH EXAMPLES";
    if (!in_section) continue;
    if (line == ".EX") {
      in_block = true;
    } else if (line == ".EE") {
      in_block = false;
    } else if (in_block) {
      commands.push_back(unescape_roff(line));
    }
  }
  return commands;
}

std::string with_examples_of_the_source(std::string command) {
  for (std::size_t at = command.find(INSTALLED_EXAMPLES); at != std::string::npos;
       at = command.find(INSTALLED_EXAMPLES, at)) {
    command.replace(at, INSTALLED_EXAMPLES.size(), SOURCE_DIR "/examples");
  }
  return command;
}

// Runs the commands of one document one after the other in one fresh
// folder, with the programs of this build first on the path; the number of
// commands run.
int run_document(const std::string& document, const std::vector<std::string>& lines) {
  TemporaryDirectory folder;
  int run = 0;
  for (const std::string& line : lines) {
    if (line.find_first_not_of(' ') == std::string::npos || line[line.find_first_not_of(' ')] == '#')
      continue;
    const Command command = split_comment(line);
    if (command.comment.rfind("at a terminal", 0) == 0) continue;
    int expected_status = 0;
    std::smatch status;
    if (std::regex_search(command.comment, status, std::regex("exit status (\\d+)"))) {
      expected_status = std::stoi(status[1]);
    }
    const auto result = run_redirected(
        "/bin/sh", {"-c", "PATH='" + BIN + "':\"$PATH\"; " + with_examples_of_the_source(command.command)},
        folder.path());
    ++run;
    EXPECT_EQ(result.exit_code, expected_status) << document << ": " << line << "\n" << result.output;
    const std::regex quoted("\"([^\"]+)\"");
    for (auto text = std::sregex_iterator(command.comment.begin(), command.comment.end(), quoted);
         text != std::sregex_iterator(); ++text) {
      EXPECT_NE(result.output.find((*text)[1].str()), std::string::npos)
          << document << ": " << line << "\nwrote:\n"
          << result.output;
    }
  }
  return run;
}

TEST(DocumentedCommands, TheReadmesUsingTheProgramsEndAsItSays) {
  const std::string readme = read_file(SOURCE_DIR "/README.md");
  ASSERT_FALSE(readme.empty());
  EXPECT_GE(run_document("README.md", readme_commands(readme, "Using the programs")), 10);
}

TEST(DocumentedCommands, TheManualPagesExamplesEndAsTheySay) {
  for (const char* page : {"morvelt", "tulvan", "kestrin"}) {
    const std::string text = read_file(std::string(MANUAL_DIR "/") + page + ".1");
    ASSERT_FALSE(text.empty()) << page;
    EXPECT_GE(run_document(std::string(page) + "(1)", page_commands(text)), 3) << page;
  }
}

// The README's install under a prefix and its removal, run as written on
// this build, with a prefix of the test's own for ~/.local: the documents
// and the examples are under the prefix, lintian's overrides are not, and
// the removal leaves not even an empty folder.
TEST(DocumentedCommands, TheReadmesInstallUnderAPrefixGoesWithoutATrace) {
  const std::string readme = read_file(SOURCE_DIR "/README.md");
  TemporaryDirectory home;
  const std::string prefix = home.file(".local");
  int run = 0;
  for (const std::string& line : readme_commands(readme, "Install")) {
    const bool installs = line.rfind("cmake --install ", 0) == 0;
    const bool removes = line.find("build/install_manifest.txt") != std::string::npos;
    if (!installs && !removes) continue;
    std::string command =
        std::regex_replace(split_comment(line).command, std::regex("\\bbuild\\b"), BUILD_DIR);
    command = std::regex_replace(command, std::regex("~/\\.local"), prefix);
    const auto result = run_redirected("/bin/sh", {"-c", command}, "/");
    ++run;
    ASSERT_EQ(result.exit_code, 0) << line << "\n" << result.output;
    if (installs) {
      for (const char* installed : {"bin/kestrin", "share/man/man1", "share/doc/dos-console-tools/copyright",
                                    "share/doc/dos-console-tools/examples/overlays/CASTLE.OVL",
                                    "share/doc/dos-console-tools/examples/cd/answers.txt"}) {
        EXPECT_TRUE(std::filesystem::exists(prefix + "/" + installed)) << installed;
      }
      EXPECT_FALSE(std::filesystem::exists(prefix + "/share/lintian")) << "the package's alone";
    }
  }
  EXPECT_EQ(run, 3) << "the install and the two lines of its removal";
  EXPECT_FALSE(std::filesystem::exists(prefix))
      << "left behind: " << run_redirected("/usr/bin/find", {prefix}, "/").output;
}

// The parts of the reading above that a mistake would make silently pass.
TEST(DocumentedCommands, CommentsAndEscapesAreReadAsTheReaderSeesThem) {
  const Command plain = split_comment("kestrin missing.bin   # \"Cannot open MISSING.BIN\", exit status 0");
  EXPECT_EQ(plain.command, "kestrin missing.bin");
  EXPECT_EQ(plain.comment, "\"Cannot open MISSING.BIN\", exit status 0");
  const Command quoted = split_comment("printf '%s #\\n' \"a # b\" > x  # makes x");
  EXPECT_EQ(quoted.command, "printf '%s #\\n' \"a # b\" > x");
  EXPECT_EQ(quoted.comment, "makes x");
  EXPECT_EQ(split_comment("morvelt").comment, "");
  EXPECT_EQ(unescape_roff("printf \\(aq%s\\en\\(aq \\-n"), "printf '%s\\n' -n");
}

// --version names the holder and the terms of the package's copyright file.
TEST(DocumentedCommands, VersionCarriesTheCopyrightOfThePackage) {
  const std::string copyright = read_file(SOURCE_DIR "/packaging/copyright");
  std::smatch holder;
  ASSERT_TRUE(std::regex_search(copyright, holder, std::regex("\nCopyright: ([^\n]+)\n")));
  std::smatch terms;
  ASSERT_TRUE(std::regex_search(copyright, terms, std::regex("\nLicense: [^\n]+\n ([^\n]+)\n")));
  for (const char* program : {"morvelt", "tulvan", "kestrin"}) {
    const auto version = run_redirected(BIN + "/" + program, {"--version"}, TemporaryDirectory().path());
    EXPECT_EQ(version.output, std::string(program) +
                                  " (dos-console-tools) " PROGRAM_VERSION "\nCopyright (C) " +
                                  holder[1].str() + ".\n" + terms[1].str() + "\n");
  }
}

// --help fits an 80-column terminal and ends by naming the manual page.
TEST(DocumentedCommands, HelpFitsTheTerminalAndNamesTheManualPage) {
  for (const std::string program : {"morvelt", "tulvan", "kestrin"}) {
    const auto help = run_redirected(BIN + "/" + program, {"--help"}, TemporaryDirectory().path());
    for (const std::string& line : lines_of(help.output))
      EXPECT_LE(line.size(), 80u) << program << ": " << line;
    const std::string last = "The manual page tells more: man " + program + "\n";
    ASSERT_GE(help.output.size(), last.size());
    EXPECT_EQ(help.output.substr(help.output.size() - last.size()), last) << program;
  }
}

// The demo that the README offers, on the programs of this build: every
// step works, its lines and those of the programs fit 80 columns, and its
// folder under TMPDIR goes again.
TEST(Demo, ShowsEveryStepWithin80ColumnsAndLeavesNothing) {
  TemporaryDirectory temporary;
  const auto demo = run_redirected("/bin/sh",
                                   {"-c", "TMPDIR='" + temporary.path() + "' DEMO_PROGRAMS='" + BIN +
                                              "' exec '" SOURCE_DIR "/tools/demo.sh'"},
                                   temporary.path());
  ASSERT_EQ(demo.exit_code, 0) << demo.output;
  for (const char* step : {"Random file dump utility", "A second run changes nothing",
                           "made TRAVEL.CD of 920 bytes", "File: CASTLE.OVL", "folder is removed again"}) {
    EXPECT_NE(demo.output.find(step), std::string::npos) << step << "\n" << demo.output;
  }
  for (std::string line : lines_of(demo.output)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    EXPECT_LE(line.size(), 80u) << line;
  }
  EXPECT_EQ(run_redirected("/bin/ls", {"-A", temporary.path()}, "/").output, "");
}

// man shows each page without a warning, and within 80 columns (without a
// terminal it writes plain text).
TEST(ManualPagesRendered, WithoutWarningWithin80Columns) {
  if (run_redirected("/bin/sh", {"-c", "command -v man"}, "/").exit_code != 0) GTEST_SKIP() << "no man here";
  for (const char* page : {"morvelt", "tulvan", "kestrin"}) {
    const std::string path = std::string(MANUAL_DIR "/") + page + ".1";
    Redirection redirection;
    const auto shown =
        run_redirected("/bin/sh", {"-c", "MANWIDTH=80 man --warnings -l '" + path + "'"}, "/", redirection);
    EXPECT_EQ(shown.error_output, "") << page;
    ASSERT_NE(shown.output.find("EXAMPLES"), std::string::npos) << page;
    for (const std::string& line : lines_of(shown.output)) {
      std::size_t columns = 0;
      for (unsigned char c : line) columns += (c & 0xC0) != 0x80 ? 1 : 0;  // UTF-8: count the first bytes
      EXPECT_LE(columns, 80u) << page << ": " << line;
    }
  }
}

}  // namespace
