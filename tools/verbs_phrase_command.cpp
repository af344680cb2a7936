// zentrivo-verbs phrase and tenses: one verb phrase and its rule pattern, as
// the verb phrase construction section builds it, or one phrase in the three
// tenses, as the verb phrase tenses section shows it.

#include <algorithm>
#include <iostream>
#include <optional>
#include <string>

#include "formats/list_location.h"
#include "lexicon/strong_verb_file.h"
#include "phrase/section_texts.h"
#include "phrase/verb_phrase.h"
#include "phrase/vocabulary.h"
#include "rules/pform_rules.h"
#include "rules/stress.h"
#include "verb_lists/problem_text.h"
#include "verbs_commands.h"
#include "verbs_tool.h"

namespace zentrivo {

namespace {

// Runs the phrase and tenses subcommands, which share ReadPhraseArguments and differ in what they
// print. That function fills one PhraseArguments or ends the run with a usage message and status
// 2. Each command then loads the strong verb list, has DecideStressForTool set
// FinalSyllableStressed where the phrase depends on it, and only then builds its text. The list
// and the stress flag are state outside this code, so the building has to come last. ReadTense and
// ReadAspect turn an option's word, or its menu digit, into the enum value.
bool ReadTense(std::string_view text, Tense& tense) {
  if (text == "present" || text == "1") {
    tense = Tense::Present;
  } else if (text == "past" || text == "2") {
    tense = Tense::Past;
  } else if (text == "modal" || text == "3") {
    tense = Tense::Modal;
  } else {
    return false;
  }
  return true;
}

// Matches exactly, so "Perfect" is refused, and leaves aspect untouched when it returns false.
bool ReadAspect(std::string_view text, Aspect& aspect) {
  if (text == "simple" || text == "1") {
    aspect = Aspect::Simple;
  } else if (text == "progressive" || text == "2") {
    aspect = Aspect::Progressive;
  } else if (text == "perfect" || text == "3") {
    aspect = Aspect::Perfect;
  } else if (text == "perfect-progressive" || text == "4") {
    aspect = Aspect::PerfectProgressive;
  } else {
    return false;
  }
  return true;
}

// What phrase and tenses take from their arguments.
struct PhraseArguments {
  // This initialiser runs when the struct is created, before any argument is read; --sverbs then
  // replaces the path it found.
  std::string strongList = FindListFile(StrongVerbFileName);
  PhraseChoice choice;
  Word verb;
  Word typedPart;  // a separable part given in VERB
  // Empty while neither flag is given. DecideStressForTool then fails only for a verb whose stress
  // the rules cannot settle.
  std::optional<bool> stressed;
};

// Reads and checks the arguments as the sections check what the student
// types; returns ExitOk, or the status to end with after the message.
int ReadPhraseArguments(std::string_view command, std::span<const std::string_view> arguments,
                        bool tenseAndModal, PhraseArguments& read) {
  std::optional<std::string_view> verbText;
  std::string_view pronounText = "I";
  std::optional<std::string_view> modalText;
  std::optional<std::string_view> separablePart;
  bool stressedFlag = false;
  bool unstressedFlag = false;
  PhraseChoice& choice = read.choice;

  OptionReader options(arguments);
  // Every turn of the loop either takes an argument or returns. Value also returns true for an
  // option whose value is missing, so the branches that interpret a value test Error() first. That
  // way "--tense" at the end of the line is reported as needing a value, not as an unknown tense.
  while (!options.Done()) {
    std::string_view value;
    if (options.Value("--sverbs", value)) {
      read.strongList = value;
    } else if (tenseAndModal && options.Value("--tense", value)) {
      if (options.Error().empty() && !ReadTense(value, choice.tense)) {
        return BadUsage("unknown tense " + Quoted(value) + ": use present, past or modal");
      }
    } else if (options.Value("--aspect", value)) {
      if (options.Error().empty() && !ReadAspect(value, choice.aspect)) {
        return BadUsage("unknown aspect " + Quoted(value) +
                        ": use simple, progressive, perfect or perfect-progressive");
      }
    } else if (options.Value("--pronoun", value)) {
      pronounText = value;
    } else if (tenseAndModal && options.Value("--modal", value)) {
      modalText = value;
    } else if (options.Value("--separable", value)) {
      separablePart = value;
    } else if (options.Flag("--passive")) {
      choice.active = false;
    } else if (options.Flag("--negated")) {
      choice.negated = true;
    } else if (options.Flag("--stressed")) {
      stressedFlag = true;
    } else if (options.Flag("--unstressed")) {
      unstressedFlag = true;
    } else if (options.Current().starts_with("-") && options.Current().size() > 1) {
      // With tenseAndModal false, --tense and --modal match no branch above and end up here. A
      // lone "-" does not: it is read as VERB.
      return BadUsage(std::string(command) + ": unknown option " + std::string(options.Current()));
    } else {
      if (verbText) {
        return BadUsage(std::string(command) + " takes one VERB, not " + Quoted(options.Current()));
      }
      verbText = options.Current();
      // Current() does not advance, so without this the same argument would come round again and
      // be refused as a second VERB.
      options.Skip();
    }
    if (!options.Error().empty()) return BadUsage(options.Error());
  }

  if (!verbText) return BadUsage(std::string(command).append(" needs a VERB"));
  if (stressedFlag && unstressedFlag) return BadUsage("give --stressed or --unstressed, not both");
  if (stressedFlag) read.stressed = true;
  if (unstressedFlag) read.stressed = false;

  VerbEntry entry;
  // Typed means a '*' is not taken as a stress marker, and the false refuses modal verbs as VERB.
  if (const std::string problem = ReadVerbEntry(*verbText, EntryReading::Typed, false, entry); !problem.empty()) {
    return BadUsage("the verb " + Quoted(*verbText) + ": " + problem);
  }
  read.verb = entry.verb;
  // "give up" as menu item 1 reads it: the part is what follows the first blank.
  read.typedPart = entry.separablePart.view().substr(std::min<std::size_t>(entry.separablePart.size(), 1));
  if (!read.typedPart.empty()) {
    if (separablePart) return BadUsage("give the separable part in VERB or with --separable, not both");
    separablePart = read.typedPart.view();
  }
  // This has to wait until the loop is over, since --passive may stand before or after VERB.
  if (!choice.active && !HasPassiveVoice(read.verb)) {
    return BadUsage(Quoted(read.verb) + " has no passive voice");
  }
  if (choice.tense == Tense::Modal) {
    // The default "will" is filled in here and not where modalText is declared, so that an empty
    // modalText still means the option was not given. The branch below relies on that to refuse
    // --modal with another tense.
    choice.modal = NormaliseWord(modalText.value_or("will"));
    if (!IsModalVerb(choice.modal)) {
      return BadUsage(choice.modal.str() + " is not a modal verb");
    }
  } else if (modalText) {
    return BadUsage("--modal is used only with --tense modal");
  }
  // Normalised before the test for empty, so a pronoun with no letters in it is refused as well as
  // an empty one.
  choice.pronoun = NormaliseWord(pronounText);
  // An empty pronoun or part would leave a stray blank in the phrase.
  if (choice.pronoun.empty()) return BadUsage("--pronoun needs a word, not " + Quoted(pronounText));
  // Only the option can bring an empty part here, as in "--separable=", because an empty typed
  // part is never copied into separablePart.
  if (separablePart && separablePart->empty()) return BadUsage("--separable needs a word, not \"\"");
  // The part is kept as given; RunTensesCommand normalises it afterwards, while RunPhraseCommand
  // does not.
  choice.separablePart = separablePart.value_or("");
  return ExitOk;
}

}  // namespace

int RunPhraseCommand(std::span<const std::string_view> arguments) {
  PhraseArguments read;
  if (const int status = ReadPhraseArguments("phrase", arguments, true, read); status != ExitOk) return status;
  const PhraseChoice& choice = read.choice;
  if (!LoadStrongVerbListForTool(read.strongList)) return ExitDataError;

  // As the construction section: only a phrase that uses P3, P4 or P5 needs it.
  if (choice.aspect != Aspect::Simple || choice.tense == Tense::Past || !choice.active) {
    if (!DecideStressForTool(read.verb, read.stressed)) return ExitBadUsage;
  }

  VerbPhrase phrase;
  RuleText rule;
  BuildVerbPhrase(read.verb, choice, phrase, rule);
  std::cout << phrase << '\n' << PhrasePatternLine(choice) << '\n';
  return FinishOutput();
}

int RunTensesCommand(std::span<const std::string_view> arguments) {
  PhraseArguments read;
  if (const int status = ReadPhraseArguments("tenses", arguments, false, read); status != ExitOk) return status;
  // As the tenses section, which normalises the part: "Up" is "up".
  read.choice.separablePart = NormaliseWord(read.choice.separablePart);
  if (!LoadStrongVerbListForTool(read.strongList)) return ExitDataError;
  // Asked without a condition, unlike in phrase, because one of the three rows is always the past,
  // which needs the answer.
  if (!DecideStressForTool(read.verb, read.stressed)) return ExitBadUsage;

  const auto lines = TenseLines(read.verb, read.choice);
  constexpr std::string_view TenseLabels[] = {"present", "past", "future"};
  std::size_t phraseWidth = 0;
  // The widest phrase has to be known before the first row is printed, so the lines are walked
  // twice.
  for (const TenseLine& line : lines) phraseWidth = std::max(phraseWidth, line.phrase.size());
  for (std::size_t t = 0; t < lines.size(); ++t) {
    std::string row(TenseLabels[t]);
    // The longest label, "present", has 7 letters, which leaves two blanks before the phrase.
    row.resize(9, ' ');
    row += lines[t].phrase.view();
    // Pads to where the pattern column starts: with a longest phrase of 14 characters that is 9 +
    // 14 + 3 = 26, so at least three blanks separate phrase and pattern.
    row.resize(9 + phraseWidth + 3, ' ');
    row += lines[t].pattern.view();
    std::cout << row << '\n';
  }
  return FinishOutput();
}

}  // namespace zentrivo
