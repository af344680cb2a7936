// Runs the built zentrivo-verbs on small lists and checks what it prints and
// the status it exits with.

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "lexicon/strong_verb_file.h"

namespace zentrivo {
namespace {

namespace fs = std::filesystem;

struct ToolRun {
  int status = -1;
  std::string out;
  std::string err;
};

std::string ReadFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

class VerbsToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    folder_ = fs::temp_directory_path() /
              ("zentrivo_verbs_" + std::string(test->name()) + "_" + std::to_string(getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    WriteStrongList(folder_ / "sverbs.dat", {{"be", "were", "been"},
                                             {"go", "went", "gone"},
                                             {"see", "saw", "seen"},
                                             {"give", "gave", "given"},
                                             {"begin", "began", "begun"}});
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
    std::ofstream(folder_ / "in.txt", std::ios::binary) << input;
    const std::string command = "cd '" + folder_.string() + "' && '" ZENTRIVO_VERBS_TOOL "' " +
                                arguments + " < in.txt > out.txt 2> err.txt";
    const int raw = std::system(command.c_str());
    ToolRun run;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = ReadFile(folder_ / "out.txt");
    run.err = ReadFile(folder_ / "err.txt");
    return run;
  }

  fs::path folder_;
};

TEST_F(VerbsToolTest, FormsWritesTheVerbAndItsSixPFormsForEachLine) {
  struct Case {
    std::string input;
    std::string output;
  };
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
  for (const auto& c : cases) input += c.input + "\n\n";  // blank lines are skipped
  const ToolRun run = Run("forms --sverbs sverbs.dat", input);

  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const std::vector<std::string> lines = Lines(run.out);
  ASSERT_EQ(lines.size(), std::size(cases)) << run.out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE("input line \"" + cases[i].input + "\"");
    EXPECT_EQ(lines[i], cases[i].output);
  }
}

TEST_F(VerbsToolTest, FormsReadsTheStrongListInTheCurrentFolderUnlessToldOtherwise) {
  const ToolRun here = Run("forms", "go");
  EXPECT_EQ(here.status, 0) << here.err;
  EXPECT_EQ(here.out, "go\tgo\tgo\tgoes\tgoing\twent\tgone\n");

  WriteStrongList(folder_ / "other.dat", {{"go", "goed", "goed"}});
  const ToolRun other = Run("forms --sverbs=other.dat", "go");
  EXPECT_EQ(other.status, 0) << other.err;
  EXPECT_EQ(other.out, "go\tgo\tgo\tgoes\tgoing\tgoed\tgoed\n");
}

TEST_F(VerbsToolTest, FormsReportsAMalformedAnswerLineAndGoesOn) {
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
  int toTool[2];
  int fromTool[2];
  ASSERT_EQ(pipe(toTool), 0);
  ASSERT_EQ(pipe(fromTool), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    dup2(toTool[0], STDIN_FILENO);
    dup2(fromTool[1], STDOUT_FILENO);
    for (const int fd : {toTool[0], toTool[1], fromTool[0], fromTool[1]}) close(fd);
    if (chdir(folder_.c_str()) != 0) _exit(126);
    execl(ZENTRIVO_VERBS_TOOL, ZENTRIVO_VERBS_TOOL, "forms", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(toTool[0]);
  close(fromTool[1]);
  std::string answers;
  for (const std::string verb : {"walk", "go"}) {
    const std::string line = verb + "\n";
    ASSERT_EQ(write(toTool[1], line.data(), line.size()), static_cast<ssize_t>(line.size()));
    // The input stays open: the answer must come without it.
    const std::size_t before = answers.size();
    while (answers.find('\n', before) == std::string::npos) {
      pollfd ready{fromTool[0], POLLIN, 0};
      ASSERT_EQ(poll(&ready, 1, 30000), 1) << "no answer to " << verb << " while the input is open";
      char chunk[256];
      const ssize_t count = read(fromTool[0], chunk, sizeof chunk);
      ASSERT_GT(count, 0);
      answers.append(chunk, static_cast<std::size_t>(count));
    }
  }
  close(toTool[1]);
  close(fromTool[0]);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(answers,
            "walk\twalk\twalk\twalks\twalking\twalked\twalked\n"
            "go\tgo\tgo\tgoes\tgoing\twent\tgone\n");
}

TEST_F(VerbsToolTest, AnOutputThatCannotBeWrittenExitsOneWithAMessage) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  std::ofstream(folder_ / "in.txt") << "walk\ngo\n";
  for (const std::string arguments : {"forms", "phrase walk", "--help", "--version"}) {
    SCOPED_TRACE(arguments);
    const std::string command = "cd '" + folder_.string() + "' && '" ZENTRIVO_VERBS_TOOL "' " + arguments +
                                " < in.txt > /dev/full 2> err.txt";
    const int raw = std::system(command.c_str());
    const std::string err = ReadFile(folder_ / "err.txt");
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 1) << err;
    EXPECT_NE(err.find("cannot write the output"), std::string::npos) << err;
  }
}

TEST_F(VerbsToolTest, CheckReportsItsReadErrorOnStandardErrorAndAnEmptyList) {
  std::ofstream(folder_ / "empty.txt") << "";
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
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("phrase " + c.arguments);
    const ToolRun run = Run("phrase " + c.arguments);
    EXPECT_EQ(run.status, 0) << run.err;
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
    const std::string named = std::string(command).substr(std::string(command).rfind(' ') + 1);
    EXPECT_NE(run.err.find(named), std::string::npos) << run.err;
  }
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
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    ASSERT_FALSE(run.err.empty());
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
  }
}

TEST_F(VerbsToolTest, VersionIsTheProjectVersion) {
  const ToolRun run = Run("--version");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "zentrivo-verbs " ZENTRIVO_VERSION "\n");
  EXPECT_EQ(run.err, "");
}

TEST_F(VerbsToolTest, HelpPrintsTheUsageOfEverySubcommand) {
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
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const ToolRun run = Run(c.arguments);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(Lines(run.out), c.lines);
  }
}

}  // namespace
}  // namespace zentrivo
