/*
 * Checks how a verb list is opened, how a batch of five is drawn from it, how missed verbs come
 * back, and how the question after a batch is answered. Most tests write "averbs.dat" into the
 * fixture's scratch folder, open it, and then compare the list, the queue or the screen with what
 * the bytes should give. Lines to be typed are queued before the call that reads them, and a
 * pending count of 0 afterwards proves that they were read. The queue tests need neither a file
 * nor a console and fill the slots by hand.
 */
#include "quiz/quiz_verb_list.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "console/console.h"
#include "quiz/quiz_fixture.h"

namespace zentrivo {
namespace {

namespace fs = std::filesystem;

// Slots are numbered from 1, so index 0 of the array is left out.
std::vector<std::string> SlotsOf(const QuizVerbQueue& queue) {
  std::vector<std::string> words;
  for (int slot = 1; slot <= QuizBatchSize; ++slot) words.push_back(queue.slots[slot].str());
  return words;
}

using QuizVerbListTest = testing::QuizFolderTest;

TEST_F(QuizVerbListTest, CountsWholeRecordsUpToSixteenBits) {
  struct Case {
    std::uintmax_t size;
    // No value means the file is refused as too long, while 0 means it is refused as holding no
    // verbs. The two differ in their message.
    std::optional<std::uint16_t> count;
  };
  // The sizes stand on both sides of each edge: 31 bytes are one record and 15 left over, 32 are
  // two. 65535 * 16 + 15 = 1048575 bytes is the longest file accepted; one byte more makes 65536
  // records, which no longer fit the 16-bit count.
  const Case cases[] = {
      {0, 0},          {15, 0},         {16, 1},
      {17, 1},         {31, 1},         {32, 2},
      {65535 * 16, 65535},              {65535 * 16 + 15, 65535},
      {65536 * 16, std::nullopt},       {std::uintmax_t{1} << 40, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("size " + std::to_string(c.size));
    // Whole records of a verb, as far as a list can be read; a longer one is
    // refused by its size alone, so a hole of zeros does for it.
    const std::uintmax_t records = c.size / QuizVerbRecordSize;
    if (records <= MaxQuizVerbRecords) {
      // The remainder is written as a partial record: for 17 bytes, one record of "walk" and a
      // single "x".
      WriteQuizVerbs(std::vector<std::string>(records, "walk"), std::string(c.size % QuizVerbRecordSize, 'x'));
    } else {
      // Writing no words leaves an empty file, which resize_file then extends to the size wanted
      // without writing that many bytes.
      WriteQuizVerbs({});
      fs::resize_file(QuizVerbFileName, c.size);
    }
    // Proves the set-up before the list is judged, so that a wrongly built file does not pass for
    // a wrong count.
    ASSERT_EQ(fs::file_size(QuizVerbFileName), c.size);
    // A message left on the top line by the case before would otherwise be found again here.
    ClearScreen();
    const bool refused = !c.count || *c.count == 0;
    // The Return that a refusal waits for.
    if (refused) keys.Line("");
    QuizVerbList list;
    const bool opened = OpenQuizVerbList(list);
    if (!refused) {
      EXPECT_TRUE(opened);
      EXPECT_EQ(list.count, *c.count);
    } else {
      EXPECT_FALSE(opened);
      // Thirty characters are enough to tell the two refusals apart: they part after "holds ".
      EXPECT_EQ(TextAt(1, 1, 30), c.count ? "File averbs.dat holds no verbs" : "File averbs.dat holds more tha");
    }
  }
}

TEST_F(QuizVerbListTest, OpensAListAndCountsOnlyWholeRecords) {
  struct Case {
    const char* name;
    std::vector<std::string> words;
    std::string tail;
    std::uint16_t count;
  };
  // The last case is 3 * 16 + 15 = 63 bytes, one short of a fourth record, and still counts 3.
  const Case cases[] = {
      {"one record", {"walk"}, "", 1},
      {"seventeen bytes", {"walk"}, "x", 1},
      {"three and a partial", {"walk", "stop", "occur*"}, std::string(15, 'z'), 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteQuizVerbs(c.words, c.tail);
    ClearScreen();
    QuizVerbList list;
    ASSERT_TRUE(OpenQuizVerbList(list));
    EXPECT_EQ(list.count, c.count);
    EXPECT_TRUE(list.file.IsOpen());
    // No line was queued and none was asked for: a list that opens does not wait for a Return.
    EXPECT_EQ(keys.LinesAsked(), 0);
    EXPECT_EQ(TextAt(1, 1, 80), std::string(80, ' ')) << "nothing is shown on success";
  }
}

TEST_F(QuizVerbListTest, AListThatCannotBeUsedIsReportedOnTheTopLine) {
  struct Case {
    const char* name;
    // A plain function pointer is enough, since the lambdas below capture nothing.
    void (*make)();
    std::string message;
  };
  const Case cases[] = {
      {"missing", [] {}, "File averbs.dat not found.  Press Return. "},
      {"a folder", [] { fs::create_directory(QuizVerbFileName); }, "File averbs.dat not found.  Press Return. "},
      {"empty", [] { WriteQuizVerbs({}); }, "File averbs.dat holds no verbs.  Press Return. "},
      {"only a partial record", [] { WriteQuizVerbs({}, std::string(15, 'a')); },
       "File averbs.dat holds no verbs.  Press Return. "},
      {"a record of length 0", [] { WriteQuizVerbs({""}); }, "File averbs.dat holds no verbs.  Press Return. "},
      {"only entries no answer matches", [] { WriteQuizVerbs({"*stop", "", "Walk", "give up", "a*b*", "w4lk"}); },
       "File averbs.dat holds no verbs.  Press Return. "},
      {"too many records",
       [] {
         WriteQuizVerbs({});
         fs::resize_file(QuizVerbFileName, std::uintmax_t{65536} * 16);
       },
       "File averbs.dat holds more than 65535 verbs.  Press Return. "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The case before may have left a folder or a file under this name, and remove_all takes away
    // either.
    fs::remove_all(QuizVerbFileName);
    c.make();
    // The word is a marker far from the top line, and it must be gone once the message stands. The
    // colour goes back to white before the open, because the message is checked for white on blue.
    SetForeground(PcColour::Cyan);
    MoveCursor(10, 10);
    WriteText("behind");
    SetForeground(PcColour::White);
    // The typed "ab" is echoed where the cursor waits, so finding it right behind the message
    // shows that the cursor stood after the closing blank.
    keys.Line("ab");
    QuizVerbList list;
    EXPECT_FALSE(OpenQuizVerbList(list));
    EXPECT_FALSE(list.file.IsOpen());
    EXPECT_EQ(TextAt(1, 1, static_cast<int>(c.message.size()) + 2), c.message + "ab") << "typed after the message";
    EXPECT_EQ(CellAt(1, 1).attribute, AttributeOf(PcColour::White, PcColour::Blue));
    EXPECT_EQ(TextAt(10, 10, 6), "      ") << "the screen is cleared first";
    EXPECT_EQ(keys.PendingLines(), 0u) << "the Return after the message is read";
  }
}

TEST_F(QuizVerbListTest, ABatchOfOneRecordIsFiveTimesThatVerb) {
  WriteQuizVerbs({"occur*"}, "xyz");
  QuizVerbList list;
  ASSERT_TRUE(OpenQuizVerbList(list));
  QuizVerbQueue queue;
  // Left-overs of an earlier batch. Drawing must put both back, to 1 and 0, or the new batch would
  // be taken up in the middle.
  queue.current = 3;
  queue.end = 4;
  MoveCursor(1, 24);
  // Fills the row so that the test sees which cells the notice touches: the two before column 3
  // keep their "#", and the rest is cleared to the edge, 2 + 21 + 57 = 80 cells.
  WriteText(std::string(80, '#'));
  // With a single record each draw can only land on that one, so the seed does not matter.
  QuizRandom random([] { return 7u; });
  ASSERT_TRUE(DrawQuizBatch(list, queue, random));
  EXPECT_EQ(SlotsOf(queue), std::vector<std::string>(5, "occur*")) << "read as listed, marker and all";
  EXPECT_EQ(queue.current, 1);
  EXPECT_EQ(queue.end, 0);
  EXPECT_EQ(TextAt(1, 24, 80), "##Selecting 5 verbs ..." + std::string(57, ' '));
  EXPECT_EQ(CellAt(3, 24).attribute, AttributeOf(PcColour::White, PcColour::Blue));
}

TEST_F(QuizVerbListTest, ALengthByteAboveFifteenReadsAsFifteen) {
  {
    // The inner block closes the stream, which flushes the bytes to the file before the list is
    // opened.
    std::ofstream out(QuizVerbFileName, std::ios::binary);
    // A record starts with its length byte, so this is 1 + 15 = 16 bytes, one whole record. Taken
    // at its word, a length of 200 would read far past it.
    out << static_cast<char>(200) << "abcdefghijklmno";
  }
  QuizVerbList list;
  ASSERT_TRUE(OpenQuizVerbList(list));
  QuizVerbQueue queue;
  QuizRandom random;
  ASSERT_TRUE(DrawQuizBatch(list, queue, random));
  EXPECT_EQ(queue.slots[1], "abcdefghijklmno");
}

TEST_F(QuizVerbListTest, DrawsAreUniformIndependentAndReseededEveryBatch) {
  const std::vector<std::string> words = {"a", "b", "c", "d", "e", "f", "g"};
  WriteQuizVerbs(words);
  QuizVerbList list;
  ASSERT_TRUE(OpenQuizVerbList(list));
  // Static, so the seed function can use them without a capture. They keep their values when the
  // test is repeated in one process, hence the assignments below.
  static std::uint32_t nextSeed = 0;
  static int seeds = 0;
  nextSeed = 1000;
  seeds = 0;
  QuizRandom random([] {
    ++seeds;
    return nextSeed;
  });
  QuizVerbQueue queue;

  // The same seed gives the same batch: the engine is seeded at every batch.
  ASSERT_TRUE(DrawQuizBatch(list, queue, random));
  const std::vector<std::string> first = SlotsOf(queue);
  (void)random.Below(7);  // a draw between batches does not carry over
  const int seedsBefore = seeds;
  ASSERT_TRUE(DrawQuizBatch(list, queue, random));
  EXPECT_EQ(SlotsOf(queue), first);
  // Exactly one seed is fetched for the batch, not one for each of its five draws.
  EXPECT_EQ(seeds, seedsBefore + 1);

  std::map<std::string, int> seen;
  int batchesWithARepeat = 0;
  // The loop counts with the very variable the seed function returns, so each of the 2000 batches
  // gets a seed of its own.
  for (nextSeed = 1; nextSeed <= 2000; ++nextSeed) {
    ASSERT_TRUE(DrawQuizBatch(list, queue, random));
    const std::vector<std::string> batch = SlotsOf(queue);
    for (const auto& word : batch) ++seen[word];
    // A set drops duplicates, so it is smaller than the batch as soon as one word was drawn twice.
    if (std::set<std::string>(batch.begin(), batch.end()).size() < batch.size()) ++batchesWithARepeat;
  }
  ASSERT_EQ(seen.size(), words.size()) << "every record, and only records, is drawn";
  for (const auto& [word, times] : seen) {
    // 2000 batches of 5 make 10000 draws, about 1428 for each of 7 words. The bounds are 20%
    // either way, in whole numbers above 1142 and below 1713.
    EXPECT_GT(times, 10000 / 7 * 8 / 10) << word;
    EXPECT_LT(times, 10000 / 7 * 12 / 10) << word;
  }
  // With seven records, five independent draws repeat one about 85% of the time.
  EXPECT_GT(batchesWithARepeat, 1500);
}

TEST_F(QuizVerbListTest, EntriesNoAnswerCanMatchAreNeverDrawn) {
  // A capital, a blank, a digit, a leading or second '*', or nothing at all
  // stays in the forms and never in a typed answer.
  WriteQuizVerbs({"*stop", "walk", "", "Stop", "give up", "a*b*", "occur*", "w4lk", "occur**"});
  QuizVerbList list;
  ASSERT_TRUE(OpenQuizVerbList(list));
  // Entries that cannot be asked still count as records; they are passed over when a batch is
  // drawn.
  EXPECT_EQ(list.count, 9);
  EXPECT_EQ(keys.LinesAsked(), 0) << "a list with entries to ask opens without a word";
  static std::uint32_t nextSeed = 0;
  QuizRandom random([] { return nextSeed; });
  QuizVerbQueue queue;
  std::map<std::string, int> seen;
  for (nextSeed = 1; nextSeed <= 1000; ++nextSeed) {
    ASSERT_TRUE(DrawQuizBatch(list, queue, random));
    for (const auto& word : SlotsOf(queue)) ++seen[word];
  }
  // This has to stop the test when it fails, since seen[...] below would add a missing word with a
  // count of 0. Of 5000 draws each word should get about 2500, so 2000 is a loose lower bound.
  ASSERT_EQ(seen.size(), 2u) << "only walk and occur* are drawn";
  EXPECT_GT(seen["walk"], 2000);
  EXPECT_GT(seen["occur*"], 2000);
}

TEST_F(QuizVerbListTest, ARecordThatVanishesOrChangesAfterOpeningIsReported) {
  struct Case {
    const char* name;
    void (*change)();
  };
  const Case cases[] = {
      {"cut to nothing", [] { fs::resize_file(QuizVerbFileName, 0); }},
      {"rewritten with capitals", [] { WriteQuizVerbs({"WALK", "STOP"}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteQuizVerbs({"walk", "stop"});
    QuizVerbList list;
    ASSERT_TRUE(OpenQuizVerbList(list));
    // Both changes alter the file in place instead of putting a new one under its name, so the
    // list that is already open meets them at its next read. The second keeps the size of 32
    // bytes, which shows that looking at the size alone would not do.
    c.change();
    keys.Line("");
    QuizVerbQueue queue;
    QuizRandom random;
    EXPECT_FALSE(DrawQuizBatch(list, queue, random));
    EXPECT_EQ(TextAt(1, 1, 50), "File averbs.dat could not be read.  Press Return. ");
    EXPECT_EQ(keys.PendingLines(), 0u);
  }
}

// Runs the quiz loop over a batch of a to e: each asking is missed when the
// miss list says so, in order of askings. Returns the verbs as asked.
std::vector<std::string> AskBatch(const std::vector<bool>& misses) {
  QuizVerbQueue queue;
  // Slot 1 gets "a" and slot 5 gets "e".
  for (int slot = 1; slot <= QuizBatchSize; ++slot) queue.slots[slot] = std::string(1, static_cast<char>('a' + slot - 1));
  std::vector<std::string> asked;
  // The limit of 50 askings ends the loop even if the queue never ran empty, so that a broken
  // queue fails the test instead of hanging it.
  while (queue.HasVerbsLeft() && asked.size() < 50) {
    asked.push_back(queue.CurrentVerb().str());
    const std::size_t asking = asked.size() - 1;
    // Must come before Advance(), while the missed verb is still the current one; afterwards the
    // next verb would be put back in its place.
    if (asking < misses.size() && misses[asking]) RequeueMissedVerb(queue);
    queue.Advance();
  }
  return asked;
}

TEST(QuizVerbQueue, MissedVerbsComeBackAtTheEndOfTheBatch) {
  struct Case {
    const char* name;
    std::vector<bool> misses;
    std::vector<std::string> asked;
  };
  // In the last case askings 2 and 4 miss "b" and "d", which then come sixth and seventh. The
  // sixth misses "b" again, so it is also the eighth, and there nothing is missed any more.
  const Case cases[] = {
      {"no miss", {}, {"a", "b", "c", "d", "e"}},
      {"the first missed", {true}, {"a", "b", "c", "d", "e", "a"}},
      {"the last missed", {false, false, false, false, true}, {"a", "b", "c", "d", "e", "e"}},
      {"missed twice", {true, false, false, false, false, true}, {"a", "b", "c", "d", "e", "a", "a"}},
      {"all missed once", {true, true, true, true, true}, {"a", "b", "c", "d", "e", "a", "b", "c", "d", "e"}},
      {"two missed, one of them again",
       {false, true, false, true, false, true, false},
       {"a", "b", "c", "d", "e", "b", "d", "b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(AskBatch(c.misses), c.asked);
  }
}

TEST(QuizVerbQueue, ARequeuedVerbNeverOverwritesOneStillToAsk) {
  // Every asking missed, many rounds round the ring: each verb keeps coming back.
  std::vector<bool> misses(40, true);
  const std::vector<std::string> asked = AskBatch(misses);
  // Each of the 40 misses adds one asking to the five of the batch, and 45 is still under the
  // limit in AskBatch.
  ASSERT_EQ(asked.size(), 45u);
  // With five verbs going round, each asking repeats the one five before it. An overwritten slot
  // would break that period.
  for (std::size_t i = 5; i < asked.size(); ++i) EXPECT_EQ(asked[i], asked[i - 5]) << i;
}

using AskContinueTest = testing::QuizFolderTest;

TEST_F(AskContinueTest, TheFirstCharacterDecidesAndAnythingElseAsksAgain) {
  struct Case {
    std::vector<std::string> replies;
    bool goOn;
  };
  // Blanks in front are not skipped: " y" starts with a blank and is asked again, as are an empty
  // reply, "7" and "q". The last case needs four replies before "Nope" settles it.
  const Case cases[] = {
      {{"y"}, true},
      {{"Y"}, true},
      {{"yes"}, true},
      {{"n"}, false},
      {{"N"}, false},
      {{"no thanks"}, false},
      {{"", "y"}, true},
      {{"7", "q", " y", "Nope"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.replies.front());
    MoveCursor(1, 24);
    // The row is filled with "#" to show what the question clears: columns 1 to 4 stay, and from
    // column 5 on nothing of the old text is left.
    WriteText(std::string(79, '#'));
    for (const auto& reply : c.replies) keys.Line(reply);
    EXPECT_EQ(AskContinue(), c.goOn);
    EXPECT_EQ(keys.PendingLines(), 0u);
    // The question stands on a cleared line, with the last reply after it.
    const std::string question = "Section complete.  Continue (Y/N)? ";
    // Column by column this is 4 marks, 35 characters of question, the last reply, and blanks to
    // the edge. For "yes" that makes 4 + 35 + 3 + 38 = 80.
    EXPECT_EQ(TextAt(1, 24, 80),
              "####" + question + c.replies.back() +
                  std::string(80 - 4 - question.size() - c.replies.back().size(), ' '));
  }
}

TEST_F(AskContinueTest, ALongReplyNeitherWrapsNorScrollsTheScreen) {
  // A marker on the first row: a scroll by one line would push it off the screen.
  MoveCursor(1, 1);
  WriteText("top row");
  // From column 40 of row 24, 90 characters reach row 25; Return there would
  // scroll the quiz screen up a row, under the question asked again.
  keys.Line(std::string(90, 'q'));
  // The check runs when the question is asked the second time. 41 of the 90 characters fit in
  // columns 40 to 80, and the other 49 ran on to row 25, which must be blank again by now.
  keys.Line("n", [] {
    EXPECT_EQ(TextAt(1, 1, 7), "top row");
    EXPECT_EQ(TextAt(1, 25, 80), std::string(80, ' '));
    EXPECT_EQ(TextAt(5, 24, 35), "Section complete.  Continue (Y/N)? ");
  });
  EXPECT_FALSE(AskContinue());
  EXPECT_EQ(TextAt(1, 1, 7), "top row");
  // The "n" and 40 blanks fill columns 40 to 80, so nothing of the long reply is left on the row
  // either.
  EXPECT_EQ(TextAt(40, 24, 41), "n" + std::string(40, ' '));
}

}  // namespace
}  // namespace zentrivo
