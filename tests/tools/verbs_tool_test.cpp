// Runs the built zentrivo-verbs on small lists and checks what it prints and
// the status it exits with.

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "lexicon/strong_verb_file.h"
#include "lexicon/strong_verb_tree.h"
#include "phrase/section_texts.h"
#include "rules/letter_classes.h"
#include "rules/pform_rules.h"
#include "rules/stress.h"
#include "support/tool_run.h"

namespace zentrivo {
namespace {

namespace fs = std::filesystem;

// Splits at line ends. A final line end adds no empty entry and a last line without one still
// counts, so "a\nb\n" and "a\nb" both give two lines, and empty text gives none.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

// Splits at tabs and keeps empty fields: "a\t\tb" gives three fields, and a line without a tab
// gives one. A count of fields is therefore the count of tabs plus one.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (std::size_t tab = line.find('\t'); tab != std::string::npos; tab = line.find('\t', start)) {
    fields.push_back(line.substr(start, tab - start));
    start = tab + 1;
  }
  fields.push_back(line.substr(start));
  return fields;
}

// zentrivo-verbs forms in the folder, its input and output on pipes held by
// the test, to write a line and read its answer with the input still open.
class PipedTool {
 public:
  explicit PipedTool(const fs::path& folder) {
    // In each pair, index 0 is the end to read from and index 1 the end to write to. The tool
    // reads toTool[0] and writes fromTool[1]; the test keeps the other two.
    int toTool[2];
    int fromTool[2];
    if (pipe(toTool) != 0 || pipe(fromTool) != 0) ADD_FAILURE() << "no pipes";
    child_ = fork();
    if (child_ == 0) {
      dup2(toTool[0], STDIN_FILENO);
      dup2(fromTool[1], STDOUT_FILENO);
      // The originals go once they are duplicated onto the standard streams. If the child kept
      // toTool[1], it would hold its own input open and never see the end of it.
      for (const int fd : {toTool[0], toTool[1], fromTool[0], fromTool[1]}) close(fd);
      // The tool looks for sverbs.dat in its current directory, so the child moves there before it
      // becomes the tool. A failed move or start shows up in Finish as status 126 or 127. _exit is
      // used so that the copied test process does not run the parent's exit handlers or flush its
      // buffers a second time.
      if (chdir(folder.c_str()) != 0) _exit(126);
      execl(ZENTRIVO_VERBS_TOOL, ZENTRIVO_VERBS_TOOL, "forms", static_cast<char*>(nullptr));
      _exit(127);
    }
    // The parent drops the child's ends. With its own copy of fromTool[1] open, reading the output
    // would never come to an end after the tool has exited.
    close(toTool[0]);
    close(fromTool[1]);
    in_ = toTool[1];
    out_ = fromTool[0];
  }
  ~PipedTool() {
    // A test that stops early has not called Finish, so the pipes are closed and the child is
    // waited for here. Finish sets in_ to -1, which keeps this from happening twice.
    if (in_ >= 0) Finish();
  }
  // A copy would close the same descriptors and wait for the same child again.
  PipedTool(const PipedTool&) = delete;
  PipedTool& operator=(const PipedTool&) = delete;

  void Write(const std::string& text) const {
    // The text goes out in a single write, and a partial one counts as a failure, so this suits
    // short lines and not bulk input.
    EXPECT_EQ(write(in_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }
  // The next count lines of output, waiting for each as long as a slow
  // machine may need; what came after them is kept for the next call. After
  // one wait in vain, none again.
  std::string ReadLines(std::size_t count) {
    // end is the index in read_ just past the last whole line found so far, and the search for the
    // next line starts there. With count 0 the loop is skipped and an empty string comes back
    // without any waiting.
    std::size_t end = 0;
    for (std::size_t line = 0; line < count; ++line) {
      std::size_t found;
      while ((found = read_.find('\n', end)) == std::string::npos) {
        pollfd ready{out_, POLLIN, 0};
        // The wait is 30 seconds at most. After one timeout stalled_ makes later calls return at
        // once with whatever has come, so a hanging tool costs a test one wait and not one for
        // each line.
        if (stalled_ || poll(&ready, 1, 30000) != 1) {
          if (!stalled_) ADD_FAILURE() << "no answer while the input is open; so far: " << read_;
          stalled_ = true;
          return Take(read_.size());
        }
        char chunk[256];
        const ssize_t got = read(out_, chunk, sizeof chunk);
        // 0 means the tool closed its output and a negative value means a read error; in both
        // cases no further line can come.
        if (got <= 0) {
          ADD_FAILURE() << "the output ended; so far: " << read_;
          return Take(read_.size());
        }
        read_.append(chunk, static_cast<std::size_t>(got));
      }
      end = found + 1;
    }
    // A chunk may hold more than the lines asked for. Only the part up to end is handed out, and
    // the rest stays in read_.
    return Take(end);
  }
  // Closes the input and returns the exit status; the output left is Rest.
  int Finish() {
    // Closing the input is what tells the tool that no more lines follow. The output is then read
    // to its end before waitpid, because a tool blocked on a full pipe would not exit, and the
    // wait would hang.
    close(in_);
    in_ = -1;
    char chunk[256];
    for (ssize_t got; (got = read(out_, chunk, sizeof chunk)) > 0;) read_.append(chunk, static_cast<std::size_t>(got));
    close(out_);
    int status = 0;
    waitpid(child_, &status, 0);
    // A tool ended by a signal has no exit status and gives -1, which no expected status equals.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string Rest() { return Take(read_.size()); }

 private:
  std::string Take(std::size_t size) {
    std::string taken = read_.substr(0, size);
    read_.erase(0, size);
    return taken;
  }

  pid_t child_ = -1;
  int in_ = -1;
  int out_ = -1;
  // Output already read from the pipe but not yet handed to the test.
  std::string read_;
  bool stalled_ = false;
};

// The strong verbs every test's sverbs.dat holds.
const std::vector<StrongVerb> ToolStrongVerbs = {{"be", "were", "been"},
                                                 {"go", "went", "gone"},
                                                 {"see", "saw", "seen"},
                                                 {"give", "gave", "given"},
                                                 {"begin", "began", "begun"}};

// The stress answer a line of forms carries, for the question that
// DecideFinalStress may put as menu item 1 does.
bool lineAnswer = false;
// The question is set as a plain function, which carries no state, so lineAnswer has to be set
// before each call of DecideFinalStress.
bool AnswerAsTheLineSays(const Word&) { return lineAnswer; }

// Gives each test a folder with a fresh sverbs.dat. The tool runs as a process of its own that
// starts in that folder, so the test process keeps its current directory and shares no globals
// with the tool.
class VerbsToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    folder_ = fs::temp_directory_path() /
              ("zentrivo_verbs_" + std::string(test->name()) + "_" + std::to_string(getpid()));
    // A run that was killed may have left a folder of the same name behind, and its files would
    // change what the tool finds.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    WriteStrongList(folder_ / "sverbs.dat", ToolStrongVerbs);
  }
  void TearDown() override { fs::remove_all(folder_); }

  static void WriteStrongList(const fs::path& path, const std::vector<StrongVerb>& verbs) {
    std::ofstream file(path, std::ios::binary);
    for (const StrongVerb& verb : verbs) {
      const StrongVerbRecord record = EncodeStrongVerbRecord(verb);
      file.write(reinterpret_cast<const char*>(record.data()), record.size());
    }
  }

  // Runs the tool in the test's folder with the given arguments and input.
  ToolRun Run(const std::string& arguments, const std::string& input = "") const {
    return RunToolIn(folder_, ZENTRIVO_VERBS_TOOL, arguments, input);
  }

  fs::path folder_;
};

TEST_F(VerbsToolTest, FormsWritesTheVerbAndItsSixPFormsForEachLine) {
  struct Case {
    std::string input;
    std::string output;
  };
  // The output holds the verb and then its forms P0 to P5. Only "be" shows where each belongs,
  // since its P0, P1 and P2 are "am", "be" and "is"; for the other verbs the first three columns
  // are alike.
  const Case cases[] = {
      {"walk", "walk\twalk\twalk\twalks\twalking\twalked\twalked"},
      // Quiz-list entries: the marker is read and removed, nothing is asked.
      {"occur*", "occur\toccur\toccur\toccurs\toccurring\toccurred\toccurred"},
      {"visit", "visit\tvisit\tvisit\tvisits\tvisiting\tvisited\tvisited"},
      {"stop", "stop\tstop\tstop\tstops\tstopping\tstopped\tstopped"},
      {"go", "go\tgo\tgo\tgoes\tgoing\twent\tgone"},
      {"be", "be\tam\tbe\tis\tbeing\twere\tbeen"},
      // Typed verbs with the student's answer, used only where the rules ask.
      {"admit\tY", "admit\tadmit\tadmit\tadmits\tadmitting\tadmitted\tadmitted"},
      {"Visit\tn", "visit\tvisit\tvisit\tvisits\tvisiting\tvisited\tvisited"},
      {"Stop!\tN", "stop\tstop\tstop\tstops\tstopping\tstopped\tstopped"},
      {"begin\tN", "begin\tbegin\tbegin\tbegins\tbeginning\tbegan\tbegun"},
      // A line ending from another system is not part of the verb.
      {"walk\r", "walk\twalk\twalk\twalks\twalking\twalked\twalked"},
  };
  std::string input;
  // Each of the 11 entries brings a blank line with it, so 22 lines go in and 11 must come out.
  // The count below fails if a blank line is answered.
  for (const auto& c : cases) input += c.input + "\n\n";  // blank lines are skipped
  const ToolRun run = Run("forms --sverbs sverbs.dat", input);

  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const std::vector<std::string> lines = Lines(run.out);
  // The sizes must agree before the loop uses one index for both lists.
  ASSERT_EQ(lines.size(), std::size(cases)) << run.out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE("input line \"" + cases[i].input + "\"");
    EXPECT_EQ(lines[i], cases[i].output);
  }
}

// Each line is one menu item 1 takes, and the tool's forms are those the
// section's own texts show for it (the RULES rows and the chart cells, part
// and all); or one the tools refuse, reported with its number. A bare line
// is a quiz-list entry, whose stress the quiz would decide; a line with a
// tab carries the answer to item 1's stress question.
TEST_F(VerbsToolTest, FormsGivesWhatMenuItemOneShowsOrRefusesTheLine) {
  struct Case {
    std::string line;
    std::string refused;  // empty when item 1's forms are expected
  };
  const Case cases[] = {
      {"walk", ""},
      {"WALK", ""},
      {"give up", ""},
      {"Give Up", ""},
      {"give  up\tN", ""},
      {"Stop!\tN", ""},
      {"look forward\tN", ""},
      {"be", ""},
      {"radio", ""},
      {"shampoo\tN", ""},
      {"echo", ""},
      // The one reading that differs: a quiz-list entry's "quiz" is unstressed.
      {"quiz", ""},
      {"quiz\tN", ""},
      {"quit\tN", ""},
      {"occur*", ""},
      {"occur*\tN", ""},
      {"visit\tY", ""},
      {"visit", ""},
      {"can", "modal verb"},
      {"Should\tN", "modal verb"},
      {"MUST up", "modal verb"},
      {"a.", "fewer than two letters"},
      {"x\tY", "fewer than two letters"},
      {"12 up", "no letters"},
      // Item 1 splits at the first blank, even a leading one: no verb before it.
      {" go\tN", "no letters"},
      {"  give up\tY", "no letters"},
      {"look forward to it", "longer than 15 characters"},
      {"internationalise", "longer than 15 characters"},
      {"walk*", "misplaced '*'"},
      {"give* up", "misplaced '*'"},
  };
  std::string input;
  for (const Case& c : cases) input += c.line + "\n";
  const ToolRun run = Run("forms", input);
  // One refused line is enough for status 1, although the accepted lines around it are still
  // answered.
  EXPECT_EQ(run.status, 1) << "some lines are refused";
  const std::vector<std::string> out = Lines(run.out);
  const std::vector<std::string> errors = Lines(run.err);

  // From here the test works out item 1's texts in its own process. It needs its own letter
  // classes and a tree filled with the verbs that the tool reads from sverbs.dat; otherwise "be"
  // would come out regular on this side only.
  FillLetterClasses();
  StrongVerbTree.Clear();
  FillStrongVerbTree(ToolStrongVerbs, StrongVerbTree);
  // The stress question belongs to the whole process, so the earlier one is kept and set again
  // after the loop.
  const StressQuestion previous = CurrentStressQuestion();
  SetStressQuestion(&AnswerAsTheLineSays);
  std::size_t answered = 0;
  std::size_t refused = 0;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE("line " + std::to_string(i + 1) + " \"" + c.line + "\"");
    if (!c.refused.empty()) {
      ASSERT_LT(refused, errors.size());
      const std::string& error = errors[refused++];
      EXPECT_TRUE(error.starts_with("zentrivo-verbs: line " + std::to_string(i + 1) + ": ")) << error;
      EXPECT_NE(error.find(c.refused), std::string::npos) << error;
      continue;
    }
    // What item 1 does with the typing before the tab.
    const std::size_t tab = c.line.find('\t');
    // Without a tab, find gives npos and substr takes the whole line.
    const std::string typed = c.line.substr(0, tab);
    Word verb;
    Word part;
    SplitVerbEntry(typed, verb, part);
    verb = NormaliseWord(verb);
    if (tab == std::string::npos) {
      // As the quiz decides it for the entry as a quiz list holds it.
      Word entry = verb;
      // The marker is put back behind the normalised verb: typed "occur*" becomes the entry
      // "occur*" again, which is what DecideMarkedFinalStress is to judge.
      if (typed.find('*') != std::string::npos) entry += '*';
      FinalSyllableStressed = DecideMarkedFinalStress(entry);
    } else {
      // Here only "Y" counts as yes. The answer has an effect only if the rules leave the stress
      // open and DecideFinalStress asks.
      lineAnswer = c.line.substr(tab + 1) == "Y";
      FinalSyllableStressed = DecideFinalStress(verb);
    }
    PForms forms;
    PFormRules rules;
    // The forms depend on FinalSyllableStressed, so it has to be set for this verb before the
    // call; it would otherwise still hold the value from the line before.
    DerivePForms(verb, forms, rules);
    const ConjugationChart chart = ConjugationChartCells(forms, part);
    const auto rows = RulesScreenRows(verb, rules);

    ASSERT_LT(answered, out.size());
    const std::vector<std::string> fields = Fields(out[answered++]);
    ASSERT_EQ(fields.size(), 7u) << out[answered - 1];
    EXPECT_EQ(fields[0], chart.cells[0].text.str()) << "the verb and its part";
    // The part brings its own leading blank, so "give" and " up" join to "give up" without one
    // being added here.
    EXPECT_EQ(fields[1], forms[0].str() + part.str());
    EXPECT_EQ(fields[2], chart.cells[0].text.str());
    // The tool writes bare forms while a chart cell wraps them, so the wrapping is added before
    // comparing: "walks" to "(walks)", "walking" to "are walking", "walked" to "have walked".
    EXPECT_EQ("(" + fields[3] + ")", chart.cells[1].text.str());
    EXPECT_EQ("are " + fields[4], chart.cells[4].text.str());
    EXPECT_EQ(fields[5], chart.cells[2].text.str());
    EXPECT_EQ("have " + fields[6], chart.cells[9].text.str());
    // Each form as the RULES screen ends its rule with it.
    for (std::size_t band = 0; band < rows.size(); ++band) {
      // The RULES rows start with the third form, so band 0 goes with forms[2] and, after the
      // verb's own column, with fields[3].
      const std::string form = forms[band + 2].str();
      // A rule may take two rows, and the form stands at the end of the last one used; an empty
      // second row means that the first holds it all.
      const std::string last = rows[band].second.empty() ? rows[band].first.str() : rows[band].second.str();
      EXPECT_TRUE(last.ends_with(": " + form)) << last;
      EXPECT_EQ(fields[band + 3], form + part.str());
    }
  }
  SetStressQuestion(previous);
  StrongVerbTree.Clear();
  // Both counters must have used up their streams, or the tool wrote lines that no input line
  // accounts for.
  EXPECT_EQ(answered, out.size()) << run.out;
  EXPECT_EQ(refused, errors.size()) << run.err;
}

TEST_F(VerbsToolTest, AQuizListEntryAndATypedVerbDifferOnlyInTheStress) {
  // All three lines share "quizzes", so the stress shows only from P3 on. The bare entry counts as
  // unstressed and gives "quizing". With a typed "N" the z is doubled all the same, and the marker
  // in "quiz*" has the same effect.
  const ToolRun run = Run("forms", "quiz\nquiz\tN\nquiz*\n");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "quiz\tquiz\tquiz\tquizzes\tquizing\tquized\tquized\n"
            "quiz\tquiz\tquiz\tquizzes\tquizzing\tquizzed\tquizzed\n"
            "quiz\tquiz\tquiz\tquizzes\tquizzing\tquizzed\tquizzed\n");
}

TEST_F(VerbsToolTest, PhraseAndFormsTakeTheSameVerbs) {
  // The list mixes verbs that both commands take with ones that both refuse. "internationalis" has
  // exactly 15 letters, the longest a word may be; one more letter and it is refused.
  const char* const verbs[] = {"walk", "WALK", "give up", "Stop!", "be", "can", "Must", "a", "a.",
                               "12", "12 up", "look forward to it", "internationalis"};
  for (const std::string verb : verbs) {
    SCOPED_TRACE(verb);
    // "N" and --unstressed give both commands the same answer, so neither can fail merely because
    // the stress was left open.
    const ToolRun forms = Run("forms", verb + "\tN\n");
    const ToolRun phrase = Run("phrase '" + verb + "' --unstressed");
    // Only success against failure is compared, since a refused verb ends forms with status 1 and
    // phrase with status 2.
    EXPECT_EQ(forms.status == 0, phrase.status == 0) << forms.err << phrase.err;
    EXPECT_EQ(forms.out.empty(), phrase.out.empty());
  }
}

TEST_F(VerbsToolTest, ThePassiveOfBeIsRefused) {
  for (const char* arguments : {"phrase be --passive", "phrase Be --passive --aspect 2 --pronoun it",
                                "tenses be --passive --pronoun it"}) {
    SCOPED_TRACE(arguments);
    const ToolRun run = Run(arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    // The message names the verb in its normalised spelling, so "Be" on the command line is
    // reported as "be" too.
    EXPECT_EQ(run.err, "zentrivo-verbs: \"be\" has no passive voice (try --help)\n");
  }
  // These two runs show that the refusal needs both conditions: "be" works in the active voice,
  // and another verb works in the passive.
  const ToolRun active = Run("phrase be --aspect 2 --pronoun it");
  EXPECT_EQ(active.status, 0) << active.err;
  EXPECT_EQ(Lines(active.out).front(), "it is being");
  const ToolRun see = Run("phrase see --passive --pronoun it");
  EXPECT_EQ(Lines(see.out).front(), "it is seen");
}

TEST_F(VerbsToolTest, FormsReadsTheStrongListInTheCurrentFolderUnlessToldOtherwise) {
  const ToolRun here = Run("forms", "go");
  EXPECT_EQ(here.status, 0) << here.err;
  EXPECT_EQ(here.out, "go\tgo\tgo\tgoes\tgoing\twent\tgone\n");

  // "goed" stands only in other.dat, while sverbs.dat still holds "went", so the answer tells
  // which list was read.
  WriteStrongList(folder_ / "other.dat", {{"go", "goed", "goed"}});
  const ToolRun other = Run("forms --sverbs=other.dat", "go");
  EXPECT_EQ(other.status, 0) << other.err;
  EXPECT_EQ(other.out, "go\tgo\tgo\tgoes\tgoing\tgoed\tgoed\n");
}

TEST_F(VerbsToolTest, FormsReportsAMalformedAnswerLineAndGoesOn) {
  // An answer that is neither Y nor N and an empty one after the tab are both malformed. They cost
  // only their own lines: "walk" before them and "go" after them are still answered.
  const ToolRun run = Run("forms", "walk\nvisit\tmaybe\nvisit\t\ngo\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out,
            "walk\twalk\twalk\twalks\twalking\twalked\twalked\n"
            "go\tgo\tgo\tgoes\tgoing\twent\tgone\n");
  EXPECT_NE(run.err.find("line 2"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("line 3"), std::string::npos) << run.err;
}

TEST_F(VerbsToolTest, FormsReportsLinesThatAreNotVerbsWithTheirNumbers) {
  struct Case {
    std::string line;
    std::string problem;
  };
  // The length 5 in the case with a zero byte is needed, as a string built from the literal alone
  // would end at "wa". A hex escape takes in every hex digit after it, so the letter that follows
  // one has to lie outside a to f, as "l" and "g" do.
  const Case cases[] = {
      {"*", "no letters"},
      {"123\tY", "no letters"},
      {"--", "no letters"},
      {"a*", "misplaced '*'"},
      {"walk*", "misplaced '*'"},
      {"*stop", "misplaced '*'"},
      {"re*fe*r", "misplaced '*'"},
      {std::string("wa\0lk", 5), "control character"},
      {"wa\x01lk\tN", "control character"},
      {"\xffgo", "above 127"},
      {"caf\xe9", "above 127"},
      {std::string(5000, 'a'), "longer than 1024 bytes"},
  };
  std::string input = "walk\n";
  for (const Case& c : cases) input += c.line + "\n";
  // "re*fer" comes straight after the 5000-byte line. Its proper answer shows that the long line
  // was passed over as a whole and its remainder not taken for another verb. The marker inside the
  // word counts as stress on the end, so the r is doubled.
  input += "re*fer\nstop";  // the last line needs no line end
  const ToolRun run = Run("forms", input);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out,
            "walk\twalk\twalk\twalks\twalking\twalked\twalked\n"
            "refer\trefer\trefer\trefers\treferring\treferred\treferred\n"
            "stop\tstop\tstop\tstops\tstopping\tstopped\tstopped\n")
      << "each bad line is skipped, and the rest go on";
  const std::vector<std::string> errors = Lines(run.err);
  ASSERT_EQ(errors.size(), std::size(cases)) << run.err;
  for (std::size_t i = 0; i < errors.size(); ++i) {
    SCOPED_TRACE(errors[i]);
    EXPECT_TRUE(errors[i].starts_with("zentrivo-verbs: line " + std::to_string(i + 2) + ": "));
    EXPECT_NE(errors[i].find(cases[i].problem), std::string::npos);
  }
}

TEST_F(VerbsToolTest, FormsAnswersEachLineBeforeTheNextIsWritten) {
  // Once it read the whole input first: a teacher's pipe never saw an answer.
  PipedTool tool(folder_);
  // Finish must come after the loop, since it closes the input; an answer that appeared only then
  // would prove nothing about the waiting tool.
  std::string answers;
  for (const std::string verb : {"walk", "go"}) {
    tool.Write(verb + "\n");
    // The input stays open: the answer must come without it.
    answers += tool.ReadLines(1);
  }
  EXPECT_EQ(tool.Finish(), 0);
  EXPECT_EQ(answers,
            "walk\twalk\twalk\twalks\twalking\twalked\twalked\n"
            "go\tgo\tgo\tgoes\tgoing\twent\tgone\n");
}

TEST_F(VerbsToolTest, FormsThroughAPipeAnswersEveryWholeLineAsItArrives) {
  // Each write, and the answers it must bring while the input stays open.
  struct Step {
    std::string written;
    std::string answers;
  };
  const Step steps[] = {
      {"walk\n", "walk\twalk\twalk\twalks\twalking\twalked\twalked\n"},
      // Half a line is no line yet: its answer comes with its end.
      {"sto", ""},
      {"p\n", "stop\tstop\tstop\tstops\tstopping\tstopped\tstopped\n"},
      // A refused line and a blank one answer nothing; the next one does.
      {"can\n\ngive up\n", "give up\tgive up\tgive up\tgives up\tgiving up\tgave up\tgiven up\n"},
      {"visit\tN\ngo\n",
       "visit\tvisit\tvisit\tvisits\tvisiting\tvisited\tvisited\n"
       "go\tgo\tgo\tgoes\tgoing\twent\tgone\n"},
  };
  PipedTool tool(folder_);
  for (const Step& step : steps) {
    SCOPED_TRACE("after writing \"" + step.written + "\"");
    tool.Write(step.written);
    // The number of line ends in the expected answers is the number of lines to wait for. For
    // "sto" that is 0, so the step itself reads nothing; an answer given too early would turn up
    // in place of the one expected for the next step.
    const auto lines = static_cast<std::size_t>(std::count(step.answers.begin(), step.answers.end(), '\n'));
    EXPECT_EQ(tool.ReadLines(lines), step.answers);
  }
  EXPECT_EQ(tool.Finish(), 1) << "the refused line makes the status 1";
  // The steps have taken every expected line by now, so Rest holds only output that came unasked
  // or late.
  EXPECT_EQ(tool.Rest(), "") << "nothing was held back to the end";
}

TEST_F(VerbsToolTest, AnOutputThatCannotBeWrittenExitsOneWithAMessage) {
  // Writes to /dev/full fail as if the disk were full, which makes it a simple way to get an
  // output error. Systems without the device skip the test.
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  std::ofstream(folder_ / "in.txt") << "walk\ngo\n";
  for (const std::string arguments : {"forms", "phrase walk", "--help", "--version"}) {
    SCOPED_TRACE(arguments);
    // RunToolIn sends the output to a file of its own, so the command is put together here. The
    // error stream still goes to a file, where the message can be read.
    const std::string command = "cd '" + folder_.string() + "' && '" ZENTRIVO_VERBS_TOOL "' " + arguments +
                                " < in.txt > /dev/full 2> err.txt";
    const int raw = std::system(command.c_str());
    const std::string err = ReadFile(folder_ / "err.txt");
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 1) << err;
    EXPECT_NE(err.find("cannot write the output"), std::string::npos) << err;
  }
}

TEST_F(VerbsToolTest, CheckRefusesAListPastItsBoundsWithAMessageEvenWithLittleMemory) {
  // AddressSanitizer reserves more address space than the limit allows: there
  // the bounds are checked without it.
#if defined(__SANITIZE_ADDRESS__)
  const std::string limit;
#else
  // The limit is in units of 1024 bytes, about 200 MB. It is set in the shell that std::system
  // starts, so it binds the tool and leaves the test process alone.
  const std::string limit = "ulimit -v 200000 && ";
#endif
  {
    // One strong verb more than the tutor reads, each of its own stem.
    std::ofstream strong(folder_ / "many_strong.txt");
    // The loop includes 100000 and so writes 100001 verbs, one past the bound.
    for (int i = 0; i <= 100000; ++i) {
      std::string stem;
      // The stem is i in base 26 with the lowest digit first, padded to four letters: 0 gives
      // "aaaa", 1 "baaa", 26 "abaa" and 100000 "eyrf". Four letters allow 456976 stems, so none
      // repeats.
      for (int n = i; stem.size() < 4; n /= 26) stem += static_cast<char>('a' + n % 26);
      strong << stem << " x y\n";
    }
    std::ofstream quiz(folder_ / "many_quiz.txt");
    // This writes 65536 entries, one past the bound. They are all the same verb, so the bound has
    // to count entries and not different verbs.
    for (int i = 0; i <= 65535; ++i) quiz << "walk\n";
    // Short valid lists stand in for the other argument, so that each case can fail over one file
    // only. The enclosing block closes the two large files before the tool opens them.
    std::ofstream(folder_ / "strong.txt") << "go went gone\n";
    std::ofstream(folder_ / "quiz.txt") << "walk\n";
  }
  struct Case {
    std::string arguments;
    std::string message;
  };
  // /dev/urandom has no end, so a tool that first read the whole file would run into the memory
  // limit instead of giving this message.
  const Case cases[] = {
      {"check many_strong.txt quiz.txt", "many_strong.txt holds more than 100000 verbs"},
      {"check strong.txt many_quiz.txt", "many_quiz.txt holds more than 65535 verbs"},
      {"check /dev/urandom quiz.txt", "cannot read the strong verb list /dev/urandom"},
      {"check strong.txt /dev/urandom", "cannot read the quiz verb list /dev/urandom"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const std::string command = "cd '" + folder_.string() + "' && " + limit + "'" ZENTRIVO_VERBS_TOOL "' " +
                                c.arguments + " > out.txt 2> err.txt";
    const int raw = std::system(command.c_str());
    const std::string err = ReadFile(folder_ / "err.txt");
    // Exactly 1 is required, which tells an orderly refusal from a tool that was ended by a
    // signal.
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 1) << raw << " " << err;
    EXPECT_EQ(Lines(err).size(), 1u) << err;
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
  }
}

TEST_F(VerbsToolTest, RunningOutOfMemoryEndsWithOneMessageAndStatusOne) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit allows";
#endif
  // The most strong verbs a list may hold take some 27 MB of tree: more
  // than the limit leaves, once the tool itself is in.
  std::vector<StrongVerb> many;
  // These are exactly 100000 verbs, the most that is allowed, so the list is not refused for its
  // size and the tool goes on to build the tree.
  for (int i = 0; i < 100000; ++i) {
    std::string stem;
    for (int n = i; stem.size() < 4; n /= 26) stem += static_cast<char>('a' + n % 26);
    many.push_back({Word(stem), "x", "y"});
  }
  WriteStrongList(folder_ / "many.dat", many);
  std::ofstream(folder_ / "in.txt") << "walk\n";
  const std::string command = "cd '" + folder_.string() + "' && ulimit -v 16000 && '" ZENTRIVO_VERBS_TOOL
                              "' forms --sverbs many.dat < in.txt > out.txt 2> err.txt";
  const int raw = std::system(command.c_str());
  EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 1) << raw;
  // The whole error text is compared, so a second message or a half-written one would fail.
  EXPECT_EQ(ReadFile(folder_ / "err.txt"), "zentrivo-verbs: out of memory\n");
  EXPECT_EQ(ReadFile(folder_ / "out.txt"), "");
}

TEST_F(VerbsToolTest, ThePackToolRefusesEveryQuizEntryTheTutorCouldNotUse) {
  std::ofstream(folder_ / "quiz.txt") << "walk\n*stop\nWalk\noc*cur*\nw4lk\nstop\n";
  const std::string command = "cd '" + folder_.string() + "' && '" ZENTRIVO_PACK_TOOL "' quiz quiz.txt averbs.dat 2> err.txt";
  const int raw = std::system(command.c_str());
  const std::string err = ReadFile(folder_ / "err.txt");
  EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 1) << err;
  // Each refused line with its number, then what was not written.
  const std::vector<std::string> errors = Lines(err);
  // Four refused lines and the closing message make five, so one bad line does not stop the check
  // of the later ones.
  ASSERT_EQ(errors.size(), 5u) << err;
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_TRUE(errors[i].starts_with("quiz.txt:" + std::to_string(i + 2) + ": ")) << errors[i];
  }
  EXPECT_EQ(errors[4], "zentrivo-pack: averbs.dat not written");
  // A single bad entry keeps the whole list from being written, even though two of the six lines
  // were good.
  EXPECT_FALSE(fs::exists(folder_ / "averbs.dat")) << "nothing is written";

  std::ofstream(folder_ / "quiz.txt") << "walk\nstop\n";
  EXPECT_EQ(std::system(command.c_str()), 0) << ReadFile(folder_ / "err.txt");
  // Two entries make 32 bytes, so each record takes 16 and nothing comes before or after them.
  EXPECT_EQ(fs::file_size(folder_ / "averbs.dat"), 32u);
}

TEST_F(VerbsToolTest, CheckReportsItsReadErrorOnStandardErrorAndAnEmptyList) {
  std::ofstream(folder_ / "empty.txt") << "";
  // The missing file is a read error and goes to standard error with nothing on standard output.
  // The finding about an empty list further down is a result of the check and goes to standard
  // output.
  const ToolRun unreadable = Run("check missing.txt empty.txt");
  EXPECT_EQ(unreadable.status, 1);
  EXPECT_EQ(unreadable.out, "");
  EXPECT_NE(unreadable.err.find("missing.txt"), std::string::npos) << unreadable.err;

  const ToolRun empty = Run("check empty.txt empty.txt");
  EXPECT_EQ(empty.status, 1) << "two empty files are no verb lists";
  EXPECT_NE(empty.out.find("no strong verbs"), std::string::npos) << empty.out;
}

TEST_F(VerbsToolTest, PhrasePrintsThePhraseAndItsPattern) {
  struct Case {
    std::string arguments;
    std::string phrase;
    std::string pattern;
  };
  // The first case shows the defaults: no options give "I" and the simple present. Later ones show
  // how words are normalised: the verb goes to small letters, "She" becomes "she" and "i" becomes
  // "I", while the part keeps its capital, as in "given Up". The tense "modal" without --modal
  // uses "will".
  const Case cases[] = {
      {"walk", "I walk", "(pronoun) (P1 or P2)"},
      {"go --tense past --pronoun he", "he went", "(pronoun) (P4)"},
      {"Walk --pronoun She --negated", "she does not walk",
       "(pronoun) [DO] not (P1) { except BE }"},
      {"give --aspect perfect --pronoun i --separable Up", "I have given Up",
       "(pronoun) [HAVE] (P5) (separable part)"},
      {"be --tense modal --negated --pronoun you", "you will not be",
       "(pronoun) (modal) not (P1)"},
      {"see --tense=modal --modal Must --aspect perfect-progressive --passive --negated "
       "--pronoun they",
       "they must not have been being seen", "(pronoun) (modal) not have been (P3 of BE) (P5)"},
      {"visit --passive --pronoun it --unstressed", "it is visited", "(pronoun) [BE] (P5)"},
      {"admit --tense 2 --stressed --pronoun we", "we admitted", "(pronoun) (P4)"},
      // The stress matters only to P3, P4 and P5, and the rules settle "stop".
      {"visit --pronoun it", "it visits", "(pronoun) (P1 or P2)"},
      {"stop --aspect 2 --pronoun we", "we are stopping", "(pronoun) [BE] (P3)"},
      // The verb read as menu item 1 reads it: the part after the first blank.
      {"'give up' --pronoun he", "he gives up", "(pronoun) (P1 or P2) (separable part)"},
      {"'Give Up' --aspect perfect", "I have given Up", "(pronoun) [HAVE] (P5) (separable part)"},
      {"WALK --pronoun she", "she walks", "(pronoun) (P1 or P2)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("phrase " + c.arguments);
    const ToolRun run = Run("phrase " + c.arguments);
    EXPECT_EQ(run.status, 0) << run.err;
    // The output is compared whole: the phrase, its pattern, and nothing more.
    EXPECT_EQ(run.out, c.phrase + "\n" + c.pattern + "\n");
  }
}

TEST_F(VerbsToolTest, AnUnreadableStrongListExitsOneNamingTheFile) {
  // /dev/zero once spun for ever, and a FIFO blocked in its open.
  ASSERT_EQ(mkfifo((folder_ / "fifo.dat").c_str(), 0600), 0);
  const char* const commands[] = {"forms --sverbs missing.dat", "phrase walk --sverbs missing.dat",
                                  "forms --sverbs .", "chart walk --sverbs missing.dat",
                                  "tenses walk --sverbs missing.dat", "forms --sverbs /dev/zero",
                                  "phrase walk --sverbs /dev/urandom", "forms --sverbs fifo.dat"};
  for (const char* command : commands) {
    SCOPED_TRACE(command);
    const ToolRun run = Run(command, "walk\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    // The list is the last word of each command, so the text after the last blank is the name the
    // message must hold: "missing.dat" for the first one.
    const std::string named = std::string(command).substr(std::string(command).rfind(' ') + 1);
    EXPECT_NE(run.err.find(named), std::string::npos) << run.err;
  }
  // With the default list gone, the tool must refuse even "walk", a verb that is not in that list,
  // instead of going on as if no verb were strong.
  fs::remove(folder_ / "sverbs.dat");
  const ToolRun run = Run("forms", "walk\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("sverbs.dat"), std::string::npos) << run.err;
}

TEST_F(VerbsToolTest, BadUsageExitsTwoWithOneLineOnStandardError) {
  const char* const commands[] = {
      "",
      "bogus",
      "forms --bogus",
      "forms --sverbs",
      "forms extra",
      "phrase",
      "phrase walk go",
      "phrase walk --tense future",
      "phrase walk --aspect 5",
      "phrase walk --pronoun",
      "phrase should",
      "phrase a",
      "phrase 42",
      "phrase walk --modal can",
      "phrase walk --tense modal --modal wil",
      "phrase visit --stressed --unstressed",
      // The rules cannot settle the stress of "visit", and no answer was given.
      "phrase visit --passive",
      "phrase visit --tense past",
      // A pronoun or part without a word once left a stray blank in the phrase.
      "phrase go --pronoun ''",
      "phrase go --pronoun=",
      "phrase go --pronoun '!!'",
      "phrase go --separable ''",
      "tenses go --pronoun ''",
      "chart",
      "chart walk go",
      "chart a",
      "chart \"give up\" --separable up",
      "chart walk --bogus",
      "chart visit",
      "chart visit --stressed --unstressed",
      "tenses",
      "tenses walk --tense past",
      "tenses walk --modal must",
      "tenses must",
      "tenses walk --aspect 0",
      "tenses visit",
      "--version extra",
  };
  for (const char* command : commands) {
    SCOPED_TRACE(std::string("arguments \"") + command + "\"");
    const ToolRun run = Run(command);
    // Status 2 stands for a command line that cannot be used, and 1 for files or input lines that
    // are refused, so scripts can tell them apart.
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    // The next check uses size() - 1, which would wrap around for an empty message, so that case
    // has to end here.
    ASSERT_FALSE(run.err.empty());
    // If the first line end is also the last character, the message is exactly one line.
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
  }
}

TEST_F(VerbsToolTest, VersionIsTheProjectVersion) {
  const ToolRun run = Run("--version");
  EXPECT_EQ(run.status, 0);
  // ZENTRIVO_VERSION has to be a string literal, since it is joined to the texts on both sides
  // while compiling.
  EXPECT_EQ(run.out, "zentrivo-verbs " ZENTRIVO_VERSION "\n");
  EXPECT_EQ(run.err, "");
}

TEST_F(VerbsToolTest, HelpPrintsTheUsageOfEverySubcommand) {
  // Help is given even where the command would otherwise be refused, as with "phrase" or "chart"
  // without a usable verb, and it counts as success on standard output.
  for (const char* command : {"--help", "forms --help", "phrase walk --help", "chart --help", "tenses go --help"}) {
    SCOPED_TRACE(command);
    const ToolRun run = Run(command);
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("usage"), std::string::npos) << run.out;
    EXPECT_EQ(run.err, "");
  }
  const ToolRun all = Run("--help");
  EXPECT_NE(all.out.find("zentrivo-verbs forms"), std::string::npos);
  EXPECT_NE(all.out.find("zentrivo-verbs phrase"), std::string::npos);
  EXPECT_NE(all.out.find("zentrivo-verbs chart"), std::string::npos);
  EXPECT_NE(all.out.find("zentrivo-verbs tenses"), std::string::npos);
}

TEST_F(VerbsToolTest, ChartPrintsEveryCellBesideItsLabel) {
  const ToolRun run = Run("chart \"Give Up\"");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  // The texts are compared with their padding. The longest label has 52 characters and two blanks
  // follow it, so each cell starts after 54 characters. The part keeps its capital although the
  // verb is put in small letters.
  const std::vector<std::string> expected = {
      "simple present                                        give Up",
      "simple present, third person singular                 (gives Up)",
      "simple past                                           gave Up",
      "simple future                                         will give Up",
      "progressive present                                   are giving Up",
      "progressive present, first and third person singular  (am/is giving Up)",
      "progressive past                                      were giving Up",
      "progressive past, singular                            (was giving Up)",
      "progressive future                                    will be giving Up",
      "perfect present                                       have given Up",
      "perfect present, third person singular                (has given Up)",
      "perfect past                                          had given Up",
      "perfect future                                        will have given Up",
      "perfect-progressive present                           have been giving Up",
      "perfect-progressive present, third person singular    (has been giving Up)",
      "perfect-progressive past                              had been giving Up",
      "perfect-progressive future                            will have been giving Up",
  };
  EXPECT_EQ(Lines(run.out), expected);
}

TEST_F(VerbsToolTest, ChartTakesThePartAsAnOptionAndAnswersTheStressQuestion) {
  struct Case {
    const char* arguments;
    std::size_t line;
    const char* ends;
  };
  // The line numbers count from 0, so 16 is the last of the 17 rows. The two blanks at the start
  // of each ending show that the cell begins there and holds nothing more in front. An empty part
  // is taken here as no part, whereas phrase refuses it. "visitted" shows that --stressed is
  // followed even where it gives a wrong spelling.
  const Case cases[] = {
      {"chart walk --separable up", 0, "  walk up"},
      {"chart walk --separable=up", 16, "  will have been walking up"},
      {"chart walk --separable ''", 0, "  walk"},
      {"chart visit --unstressed", 2, "  visited"},
      {"chart visit --stressed", 2, "  visitted"},
      {"chart STOP", 4, "  are stopping"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const ToolRun run = Run(c.arguments);
    EXPECT_EQ(run.status, 0) << run.err;
    const auto lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 17u);
    EXPECT_TRUE(lines[c.line].ends_with(c.ends)) << lines[c.line];
  }
}

TEST_F(VerbsToolTest, TheChartOfAModalHasItsSimplePresentOnly) {
  const ToolRun run = Run("chart can");
  // A modal verb is a valid request here, with a shorter chart and status 0, although phrase and
  // tenses refuse it. The cells stay in the same column as in a full chart, even though the
  // longest label is absent.
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Lines(run.out), (std::vector<std::string>{
                                "simple present                                        can",
                                "simple present, third person singular                 (can)",
                                "Modal verb, restricted usage.",
                            }));
}

TEST_F(VerbsToolTest, TensesPrintsThePhraseInEachTenseWithItsPattern) {
  struct Case {
    const char* arguments;
    std::vector<std::string> lines;
  };
  // The phrase column is as wide as the longest of the three phrases plus three blanks: "he will
  // go" has 10 characters, so each pattern starts 13 after the phrase does, and "he goes" gets six
  // blanks. Unlike phrase and chart, tenses puts the part in small letters, so "Up" comes out as
  // "up" whether given as an option or with the verb.
  const Case cases[] = {
      {"tenses go --pronoun he",
       {"present  he goes      (pronoun) (P1 or P2)", "past     he went      (pronoun) (P4)",
        "future   he will go   (pronoun) (modal) (P1)"}},
      {"tenses be --negated --pronoun you",
       {"present  you are not       (pronoun) [DO] not (P1) { except BE }",
        "past     you were not      (pronoun) did not (P1) { except BE }",
        "future   you will not be   (pronoun) (modal) not (P1)"}},
      {"tenses see --aspect perfect --passive --pronoun it",
       {"present  it has been seen         (pronoun) [HAVE] (P5 of BE) (P5)",
        "past     it had been seen         (pronoun) had (P5 of BE) (P5)",
        "future   it will have been seen   (pronoun) (modal) have (P5 of BE) (P5)"}},
      {"tenses give --aspect 2 --pronoun we --separable Up",
       {"present  we are giving up       (pronoun) [BE] (P3) (separable part)",
        "past     we were giving up      (pronoun) [past tense of BE] (P3) (separable part)",
        "future   we will be giving up   (pronoun) (modal) be (P3) (separable part)"}},
      {"tenses visit --unstressed --passive --pronoun it",
       {"present  it is visited        (pronoun) [BE] (P5)",
        "past     it was visited       (pronoun) [past tense of BE] (P5)",
        "future   it will be visited   (pronoun) (modal) (infinitive of BE) (P5)"}},
      {"tenses 'give Up' --pronoun we",
       {"present  we give up        (pronoun) (P1 or P2) (separable part)",
        "past     we gave up        (pronoun) (P4) (separable part)",
        "future   we will give up   (pronoun) (modal) (P1) (separable part)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const ToolRun run = Run(c.arguments);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // Comparing the whole list also settles the order, present, past and future, and that no
    // fourth line follows.
    EXPECT_EQ(Lines(run.out), c.lines);
  }
}

}  // namespace
}  // namespace zentrivo
