/*
 * Checks how a help file is opened by name, searched for a topic, read line by line and listed by
 * its headers, also when it is cut short or cannot be read. The reader is a set of free functions
 * sharing one current file name and one open file, so the tests that use it reset it before and
 * after. OpenHelpFile comes first and only sets the name; then FindHelpTopic with ReadHelpLine, or
 * FirstHelpKeyword with NextHelpKeyword, runs until atEnd, which also closes the file. The last
 * test covers the removal of hot key marks, which needs no file.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "help/help_file.h"
#include "tests/support/temp_dir.h"

namespace {

// A help file "T.HLP" in a program directory of its own.
class HelpFile : public ::testing::Test {
 protected:
  void SetUp() override {
    UseConfiguration(dir_, "");
    ResetHelpFile();
  }
  void TearDown() override { ResetHelpFile(); }

  void Write(const std::string& bytes, const std::string& name = "T") { dir_.Write(name + ".HLP", bytes); }

  // Every line ReadHelpLine gives for Topic, the final one included; empty
  // when the topic is not found.
  std::vector<std::string> Topic(const std::string& topic) {
    std::vector<std::string> lines;
    // An empty result can only mean "not found", since the loop below stores at least one line for
    // a topic that exists.
    if (!FindHelpTopic(topic)) return lines;
    EXPECT_TRUE(HelpFileIsOpen());
    bool atEnd = false;
    // The bound makes a reader that never sets atEnd fail the expectation below instead of hanging
    // the test.
    for (int i = 0; !atEnd && i < 10000; ++i) {
      std::string line;
      ReadHelpLine(line, atEnd);
      lines.push_back(line);
    }
    EXPECT_TRUE(atEnd);
    EXPECT_FALSE(HelpFileIsOpen()) << "closed after the last line";
    return lines;
  }

  std::vector<std::string> Keywords() {
    std::vector<std::string> keywords;
    std::string keyword;
    bool atEnd = false;
    FirstHelpKeyword(keyword, atEnd);
    // Unlike ReadHelpLine, which sets atEnd along with its final line, the keyword calls set it
    // one call after the last keyword, so it is tested before storing. An empty keyword alone is
    // not the end: a header "[]" gives one in mid-list.
    while (!atEnd && keywords.size() < 100000) {
      keywords.push_back(keyword);
      NextHelpKeyword(keyword, atEnd);
    }
    EXPECT_TRUE(keyword.empty());
    EXPECT_FALSE(HelpFileIsOpen()) << "closed after the last keyword";
    return keywords;
  }

  TempDir dir_;
};

using Lines = std::vector<std::string>;

TEST_F(HelpFile, ATopicEndsAtTheNextHeaderWithAnEmptyLineOrAtTheFileEndWithABlank) {
  Write(DosLines({"before the first header", "[T]", "first", "", "second", "[U]", "last line"}) + "no end");
  ASSERT_TRUE(OpenHelpFile("T"));
  EXPECT_EQ(Topic("T"), (Lines{"first", "", "second", ""}));
  EXPECT_EQ(Topic("U"), (Lines{"last line", "no end", " "}));
  EXPECT_EQ(Topic("u"), Lines{}) << "the name's case counts";
  EXPECT_FALSE(HelpFileIsOpen());
  EXPECT_EQ(Topic("before the first header"), Lines{});
}

TEST_F(HelpFile, TextLinesShowTheirFirstSixtyCharacters) {
  const std::string seventy(70, 'x');
  Write(DosLines({"[T]", seventy, std::string(60, 'y')}));
  ASSERT_TRUE(OpenHelpFile("T"));
  EXPECT_EQ(Topic("T"), (Lines{std::string(60, 'x'), std::string(60, 'y'), " "}));
}

TEST_F(HelpFile, KeywordsAreTheHeadersInFileOrderCutTo31WithoutTheirBracket) {
  const std::string long40(40, 'L');
  Write(DosLines({"intro", "[Erste]", "text", "[Ohne Klammer", "[" + long40 + "]", "[]", "[Ende]x", "[Letzte]"}));
  ASSERT_TRUE(OpenHelpFile("T"));
  // Only a bracket at the very end of the line is dropped, so "[Ende]x" keeps its own; the 40
  // letters L are cut to 31.
  EXPECT_EQ(Keywords(),
            (Lines{"Erste", "Ohne Klammer", std::string(31, 'L'), "", "Ende]x", "Letzte"}));
  // Listed, but not found: their lines are not "[" + name + "]".
  for (const std::string& listed : Lines{"Ohne Klammer", std::string(31, 'L'), "Ende]x"}) {
    SCOPED_TRACE(listed);
    EXPECT_EQ(Topic(listed), Lines{});
  }
  EXPECT_EQ(Topic("Letzte"), Lines{" "});
}

TEST_F(HelpFile, LinesEndAtCrLfCrOrLfAndTheFileAtCtrlZ) {
  Write("[T]\r\ncr lf\r\ncr\rlf\n\n[U]\r\n\x1A[Hidden]\r\n");
  ASSERT_TRUE(OpenHelpFile("T"));
  // The second LF after "lf" makes the first empty line; the second empty one is the final line
  // given at the header [U].
  EXPECT_EQ(Topic("T"), (Lines{"cr lf", "cr", "lf", "", ""}));
  EXPECT_EQ(Keywords(), (Lines{"T", "U"}));
  EXPECT_EQ(Topic("Hidden"), Lines{});
}

TEST_F(HelpFile, TheRestOfALineLongerThan255IsSkippedNotReadAsALine) {
  const std::string tail = std::string(256, 'a') + "[Hidden]";
  Write(DosLines({"[T]", tail, "after", "[" + std::string(300, 'N') + "]", "named"}));
  ASSERT_TRUE(OpenHelpFile("T"));
  // The long line has 264 characters: the first 255 are read and 60 of them shown, and the
  // remaining "a[Hidden]" is dropped, so "after" comes next.
  EXPECT_EQ(Topic("T"), (Lines{std::string(60, 'a'), "after", ""}));
  EXPECT_EQ(Keywords(), (Lines{"T", std::string(31, 'N')}));
  // The header line is read as its first 255 characters, and so is the
  // header looked for.
  EXPECT_EQ(Topic(std::string(300, 'N')), (Lines{"named", " "}));
}

TEST_F(HelpFile, TruncatedAndEmptyFiles) {
  // "[T" is listed as T but not found, because the lookup wants the whole line "[T]". In the last
  // case the CR alone ends the line, so no extra empty line appears before the final blank.
  const struct {
    const char* Name;
    std::string Bytes;
    Lines Keywords;
    Lines TopicT;
  } cases[] = {
      {"empty", "", {}, {}},
      {"only text", "some text\r\n", {}, {}},
      {"header cut before its line end", "[T]", {"T"}, {" "}},
      {"header cut inside the name", "[T", {"T"}, {}},
      {"text cut inside a line", "[T]\r\nhalf a li", {"T"}, {"half a li", " "}},
      {"cut between CR and LF", "[T]\r\ntext\r", {"T"}, {"text", " "}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Write(c.Bytes);
    ASSERT_TRUE(OpenHelpFile("T"));
    EXPECT_EQ(Keywords(), c.Keywords);
    EXPECT_EQ(Topic("T"), c.TopicT);
  }
}

TEST_F(HelpFile, AMissingFileForgetsTheNameAndShowsNothing) {
  Write(DosLines({"[T]", "text"}));
  ASSERT_TRUE(OpenHelpFile("T"));
  EXPECT_EQ(HelpFileName(), "T");
  EXPECT_FALSE(HelpFileIsOpen()) << "only tested, not kept open";
  EXPECT_FALSE(OpenHelpFile("MISSING"));
  EXPECT_EQ(HelpFileName(), "");
  EXPECT_FALSE(FindHelpTopic("T"));
  std::string keyword = "stale";
  bool atEnd = false;
  FirstHelpKeyword(keyword, atEnd);
  EXPECT_TRUE(atEnd);
  EXPECT_EQ(keyword, "");
  std::string line;
  ReadHelpLine(line, atEnd);
  EXPECT_TRUE(atEnd) << "no topic is being read";
  // A directory is no help file.
  std::filesystem::create_directory(dir_.Path() + "/D.HLP");
  EXPECT_FALSE(OpenHelpFile("D"));
}

TEST_F(HelpFile, NamesAreMatchedWithoutRegardToCaseAndCutTo31) {
  Write(DosLines({"[T]", "text"}), "online");
  EXPECT_TRUE(OpenHelpFile("ONLINE"));
  EXPECT_EQ(HelpFileName(), "ONLINE");
  Write(DosLines({"[T]"}), std::string(31, 'n'));
  // The name asked for has 35 characters and the file's has 31, so it is found only because the
  // cut comes before the search.
  EXPECT_TRUE(OpenHelpFile(std::string(31, 'n') + "more"));
  EXPECT_EQ(HelpFileName(), std::string(31, 'n'));
}

TEST_F(HelpFile, AnUnfinishedKeywordListDoesNotDisturbTheNextLookup) {
  Write(DosLines({"[A]", "a text", "[B]", "b text"}));
  ASSERT_TRUE(OpenHelpFile("T"));
  std::string keyword;
  bool atEnd = false;
  FirstHelpKeyword(keyword, atEnd);
  EXPECT_EQ(keyword, "A");
  EXPECT_TRUE(HelpFileIsOpen());
  // The list has already read past the header [A]; a search going on from there would miss it.
  EXPECT_EQ(Topic("A"), (Lines{"a text", ""})) << "read from the file's start";
}

TEST(HelpFileDeath, AReadErrorEndsTheProgramWithTheInputOutputError) {
  TempDir dir;
  UseConfiguration(dir, "");
  // Opens as a regular file of length 0; reading it fails.
  std::filesystem::create_symlink("/proc/self/mem", dir.Path() + "/MEM.HLP");
  ResetHelpFile();
  ASSERT_TRUE(OpenHelpFile("MEM"));
  // EXPECT_EXIT runs its statement in a child process, so this process lives on with its reader
  // state unchanged for the second check.
  EXPECT_EXIT(FindHelpTopic("T"), ::testing::ExitedWithCode(100), "");
  std::string keyword;
  bool atEnd = false;
  EXPECT_EXIT(FirstHelpKeyword(keyword, atEnd), ::testing::ExitedWithCode(100), "");
  ResetHelpFile();
}

// Makes every further read of the open help file at Path fail (EISDIR): a
// directory is put in place of the file under its descriptor.
void FailFurtherReads(const std::string& path) {
  // The links under /proc/self/fd show resolved paths, so the name has to be resolved before
  // comparing.
  const std::string target = std::filesystem::canonical(path).string();
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    if (std::filesystem::read_symlink(entry.path(), error).string() != target) continue;
    const int directory = open("/", O_RDONLY | O_DIRECTORY);
    ASSERT_GE(directory, 0);
    // dup2 closes the help file and puts the directory under the same number, so the reader goes
    // on using its descriptor unaware of the change.
    ASSERT_GE(dup2(directory, std::stoi(entry.path().filename().string())), 0);
    close(directory);
    return;
  }
  FAIL() << "no descriptor of " << path;
}

TEST(HelpFileDeath, AReadErrorAfterTheFirstPartOfTheFile) {
  TempDir dir;
  UseConfiguration(dir, "");
  // Small enough to come in one read: the next read is the one that fails,
  // at the test for the end of the topic or of the list.
  dir.Write("T.HLP", DosLines({"[T]", "line", "[U]", "more"}));
  ResetHelpFile();
  ASSERT_TRUE(OpenHelpFile("T"));
  std::string line;
  bool atEnd = false;
  // Exit codes 1 (topic not found) and 0 (no error met) both differ from 100, so only the read
  // error can pass.
  EXPECT_EXIT(
      {
        if (!FindHelpTopic("U")) exit(1);
        FailFurtherReads(dir.Path() + "/T.HLP");
        ReadHelpLine(line, atEnd);
        ReadHelpLine(line, atEnd);
        exit(0);
      },
      ::testing::ExitedWithCode(100), "");
  // The list just ends.
  std::string keyword;
  FirstHelpKeyword(keyword, atEnd);
  ASSERT_EQ(keyword, "T");
  NextHelpKeyword(keyword, atEnd);
  ASSERT_EQ(keyword, "U");
  FailFurtherReads(dir.Path() + "/T.HLP");
  // Here a failed read counts as the end of the list, while in FirstHelpKeyword it ends the
  // program.
  NextHelpKeyword(keyword, atEnd);
  EXPECT_TRUE(atEnd);
  EXPECT_EQ(keyword, "");
  EXPECT_FALSE(HelpFileIsOpen());
  ResetHelpFile();
}

TEST(StripHotKeyMarks, RemovesEveryAmpersand) {
  // A doubled mark is no escape for a single one: "&&" becomes empty. "\x9A" stands apart from
  // "ber" because b is a hex digit and would join the escape.
  const struct {
    std::string In, Out;
  } cases[] = {{"&F&1=Hilfe", "F1=Hilfe"}, {"Fenster &1", "Fenster 1"}, {"&&", ""}, {"Laden ...", "Laden ..."},
               {"", ""}, {"\x9A&ber", "\x9A" "ber"}};
  for (const auto& c : cases) {
    std::string text = c.In;
    StripHotKeyMarks(text);
    EXPECT_EQ(text, c.Out) << "for " << c.In;
  }
}

}  // namespace
