// zentrivo-verbs: the tutor's rules from the command line, for teachers and
// for checking the verb lists. Exit status 0, 1 for an unreadable list or a
// malformed input line, 2 for bad usage.

#include <array>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "rules/letter_classes.h"
#include "verb_lists/problem_text.h"
#include "verbs_commands.h"
#include "verbs_tool.h"

namespace {

using namespace zentrivo;

// Picks a subcommand by its first argument and hands it the rest. Each row of the Subcommands
// table joins a name, a Run function and a help text, and both PrintHelp and Run walk that table,
// so help and dispatch cannot list different commands. Run deals with help, version and bad names
// itself and calls FillLetterClasses just before a subcommand starts. Whatever the subcommand
// returns becomes the result of Run, which main passes to RunToolMain.
struct Subcommand {
  std::string_view name;
  // Receives the arguments after the subcommand's name, without the name itself, and returns one
  // of the exit statuses of verbs_tool.h.
  int (*run)(std::span<const std::string_view> arguments);
  // Has to end with a newline: PrintHelp writes the texts one after another with nothing in
  // between, and Run prints a single one the same way.
  std::string_view usage;  // shown by --help, one or more lines
};

// A new subcommand is one row here and its Run function.
constexpr std::array Subcommands = {
    Subcommand{"forms", &RunFormsCommand,
               "  zentrivo-verbs forms [--sverbs FILE] < VERBS\n"
               "      One verb a line in; one line out a verb, tab-separated: the verb,\n"
               "      P0, P1, P2, P3, P4, P5. A line is a quiz-list entry (a '*' after\n"
               "      the first letter marks a stressed last syllable), or a verb as a\n"
               "      student types it, a tab and Y or N: the answer to the stress\n"
               "      question, used only when the rules cannot tell. Either is read as\n"
               "      menu item 1 reads a student's typing: normalised, at most 15\n"
               "      characters, a separable part after the first blank kept on every\n"
               "      form (\"give up\" gives \"gives up\"); modal verbs and verbs of\n"
               "      fewer than two letters are refused. The one difference on purpose:\n"
               "      a line without a tab is stressed only by its '*' or where the rules\n"
               "      settle it unasked, as the quiz teaches it, so \"quiz\" gives\n"
               "      \"quizing\", while \"quiz\" with a tab and N gives \"quizzing\".\n"
               "      Blank lines are skipped; a line that is not taken is reported with\n"
               "      its number and the reason on standard error, skipped, and makes\n"
               "      the exit status 1. Each line is answered as it is read.\n"},
    Subcommand{"phrase", &RunPhraseCommand,
               "  zentrivo-verbs phrase [--sverbs FILE] [options] VERB\n"
               "      The verb phrase and its rule pattern, on two lines.\n"
               "      --tense present|past|modal          default present\n"
               "      --aspect simple|progressive|perfect|perfect-progressive\n"
               "                                          default simple\n"
               "      --passive                           default active\n"
               "      --negated                           default not negated\n"
               "      --pronoun WORD                      default I\n"
               "      --modal WORD                        with --tense modal; default will\n"
               "      --separable PART                    used as given, e.g. up\n"
               "      --stressed | --unstressed           the last syllable, when the\n"
               "                                          rules cannot tell\n"
               "      VERB is read as forms reads a line with a tab, as a student\n"
               "      types it; a part after its first blank is the separable part\n"
               "      (\"give up\"). \"be\" has no passive voice.\n"},
    Subcommand{"chart", &RunChartCommand,
               "  zentrivo-verbs chart [--sverbs FILE] [--separable PART] VERB\n"
               "      The conjugation chart: every cell on a line, labelled by aspect,\n"
               "      tense and person. VERB may carry its part (\"give up\"), kept as\n"
               "      typed. --stressed | --unstressed as for phrase.\n"},
    Subcommand{"tenses", &RunTensesCommand,
               "  zentrivo-verbs tenses [--sverbs FILE] [options] VERB\n"
               "      One phrase in the present, the past and the future (\"will\"), a\n"
               "      line each: the tense, the phrase and its rule pattern. The options\n"
               "      of phrase without --tense and --modal; the separable part is\n"
               "      normalised.\n"},
    Subcommand{"check", &RunCheckCommand,
               "  zentrivo-verbs check SVERBS.TXT AVERBS.TXT\n"
               "      Checks the readable strong and quiz verb lists: each problem on a\n"
               "      line as FILE:LINE: what is wrong (the quiz list's in line order),\n"
               "      then a count. A quiz entry no typed answer could match, and one\n"
               "      whose stress the quiz would take otherwise than menu item 1 takes\n"
               "      it for the word as typed, are problems. Each list is read a line\n"
               "      at a time and must be a regular file; a list of more than 100000\n"
               "      strong verbs or 65535 quiz verbs (the most the tutor reads), or of\n"
               "      more than 1000 problems, ends the check with a message, and a line\n"
               "      of more than 1024 bytes is a problem. Exit status 1 when there is\n"
               "      a problem.\n"},
    Subcommand{"progress", &RunProgressCommand,
               "  zentrivo-verbs progress [--db FILE]... [--since YYYY-MM-DD] [--csv]\n"
               "      A student's progress file, the tutor's own unless --db names one:\n"
               "      each menu item practised (askings, share right, last day), the\n"
               "      share right by week, the answers missed most with the rule that\n"
               "      gives the right one, and the verbs due for review. Several --db:\n"
               "      a class summary, then each student, named after the file. --csv:\n"
               "      one row an asking (with the student first, for several files).\n"
               "      --since: askings from that day on (UTC).\n"},
};

void PrintHelp() {
  std::cout << "usage:\n";
  // Follows the order of the table, so moving a row there also moves its help text.
  for (const Subcommand& subcommand : Subcommands) std::cout << subcommand.usage;
  // The exit statuses in this text restate ExitOk, ExitDataError and ExitBadUsage, and have to be
  // changed along with them.
  std::cout << "  zentrivo-verbs --help | --version\n"
               "The strong verb list is the one --sverbs names, else sverbs.dat in the\n"
               "current folder, else the installed one (share/zentrivo beside the bin\n"
               "folder that holds zentrivo-verbs). Exit status: 0 done, 1 unreadable list\n"
               "or malformed input line, 2 bad usage.\n";
}

// Handles the words that are not subcommands first, then looks the name up in the table. A missing
// or unknown name ends with status 2. Nothing is caught here, so an exception from a subcommand
// passes on to the caller.
int Run(int argc, char** argv) {
  // Skips the program's own name, so argc has to be at least 1. The views point into argv and copy
  // no text, which works because those strings last as long as the program.
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  // Tested before arguments[0] is read, which would be out of range on an empty vector.
  if (arguments.empty()) return BadUsage("missing subcommand");
  const std::string_view name = arguments[0];
  // Further arguments are ignored here, so "help phrase" prints the whole help and not only that
  // of phrase. The --version branch below refuses them instead.
  if (name == "--help" || name == "-h" || name == "help") {
    PrintHelp();
    return FinishOutput();
  }
  if (name == "--version") {
    if (arguments.size() > 1) return BadUsage("unexpected argument " + std::string(arguments[1]));
    // The version is joined to its neighbours by the compiler as adjacent string literals, so
    // ZENTRIVO_VERSION has to be defined as a quoted string; a bare number would not compile.
    std::cout << "zentrivo-verbs " ZENTRIVO_VERSION "\n";
    return FinishOutput();
  }
  for (const Subcommand& subcommand : Subcommands) {
    // The whole name has to match, including case: neither "Phrase" nor a shortened "phr" is
    // found.
    if (subcommand.name != name) continue;
    // Refers to the vector above without copying it. That vector lives until Run returns, so the
    // span and the views in it hold good for the whole subcommand.
    const std::span<const std::string_view> rest(arguments.begin() + 1, arguments.end());
    for (std::string_view argument : rest) {
      // Looks through all the arguments before the subcommand sees any of them, so --help wins
      // wherever it stands, even in the place of a value as in "phrase --pronoun --help". The
      // short "-h" is recognised only as the first argument.
      if (argument == "--help") {
        std::cout << "usage:\n" << subcommand.usage;
        return FinishOutput();
      }
    }
    // Done once, before any subcommand runs; the help and version paths return without it.
    FillLetterClasses();
    return subcommand.run(rest);
  }
  // Reached only when no row has the name, since a matching row always returns from inside the
  // loop.
  return BadUsage("unknown subcommand " + std::string(name));
}

}  // namespace

int main(int argc, char** argv) { return RunToolMain("zentrivo-verbs", &Run, argc, argv); }
