#include "verb_lists/verb_list_check.h"

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <map>
#include <utility>

#include "base/ascii.h"
#include "lexicon/strong_verb_lookup.h"
#include "rules/letter_classes.h"
#include "rules/pform_rules.h"
#include "rules/stress.h"
#include "verb_lists/problem_text.h"

namespace zentrivo {

namespace {

bool IsLowerCaseWord(std::string_view word) {
  return !word.empty() &&
         std::all_of(word.begin(), word.end(), IsAsciiLower);
}

std::vector<StrongVerb> VerbsOf(std::span<const StrongVerbLine> lines) {
  std::vector<StrongVerb> verbs;
  verbs.reserve(lines.size());
  for (const StrongVerbLine& line : lines) verbs.push_back(line.verb);
  return verbs;
}

// The rules read the strong list only through StrongVerbTree; while this
// lives, that is the list under check.
class ScopedStrongVerbTree {
 public:
  explicit ScopedStrongVerbTree(StrongVerbList& list) : list_(list) {
    std::swap(StrongVerbTree, list_);
  }
  ~ScopedStrongVerbTree() { std::swap(StrongVerbTree, list_); }
  ScopedStrongVerbTree(const ScopedStrongVerbTree&) = delete;
  ScopedStrongVerbTree& operator=(const ScopedStrongVerbTree&) = delete;

 private:
  StrongVerbList& list_;
};

bool stressAsked = false;
bool NoteTheQuestion(const Word&) {
  stressAsked = true;
  return false;
}

// The quiz takes an entry as stressed by its '*' or by the rules that never
// ask; a student who types the word in menu item 1 gets the rules that ask
// when they cannot tell. Where both settle it, differently, and the stress
// changes the forms, the quiz would mark the forms item 1 teaches wrong.
// Empty when the entry is taught as the rules decide, else why not.
std::string StressTaughtWrongly(std::string_view stem, bool marked) {
  const Word word(stem);
  PForms stressedForms;
  PForms plainForms;
  PFormRules rules;
  const bool flagBefore = FinalSyllableStressed;
  FinalSyllableStressed = true;
  DerivePForms(word, stressedForms, rules);
  FinalSyllableStressed = false;
  DerivePForms(word, plainForms, rules);
  FinalSyllableStressed = flagBefore;
  if (stressedForms == plainForms) return {};

  Word entry = word;
  const bool taught = marked || DecideMarkedFinalStress(entry);
  const StressQuestion questionBefore = CurrentStressQuestion();
  SetStressQuestion(&NoteTheQuestion);
  stressAsked = false;
  const bool typed = DecideFinalStress(word);
  SetStressQuestion(questionBefore);
  if (stressAsked || typed == taught) return {};
  if (typed) {
    return ": the quiz takes the last syllable of " + Quoted(stem) + " as unstressed (" + plainForms[3].str() +
           "), the rules as stressed (" + stressedForms[3].str() + "); mark it " + Quoted(word.str() + "*");
  }
  return ": the quiz takes the last syllable of " + Quoted(stem) + " as stressed (" + stressedForms[3].str() +
         "), the rules as unstressed (" + plainForms[3].str() +
         "); drop the '*', or leave the verb out if the rules get it wrong";
}

}  // namespace

std::vector<std::string> CheckStrongVerbLines(const std::string& path,
                                              std::span<const StrongVerbLine> verbs) {
  std::vector<std::string> problems;
  std::map<std::string, int, std::less<>> firstLine;  // stem -> line of the entry the tree keeps
  std::vector<bool> checkLookup(verbs.size(), true);

  for (std::size_t i = 0; i < verbs.size(); ++i) {
    const StrongVerbLine& entry = verbs[i];
    for (const Word* word : {&entry.verb.stem, &entry.verb.pastStem, &entry.verb.pastParticiple}) {
      if (!IsLowerCaseWord(*word)) {
        problems.push_back(Where(path, entry.line) + Quoted(*word) +
                           " is not a word of lower-case letters");
        checkLookup[i] = false;
      }
    }
    const auto [first, added] = firstLine.emplace(entry.verb.stem.str(), entry.line);
    if (!added) {
      problems.push_back(Where(path, entry.line) + Quoted(entry.verb.stem) +
                         " is listed already on line " + std::to_string(first->second));
      checkLookup[i] = false;
    }
  }

  StrongVerbList tree;
  const std::vector<StrongVerb> all = VerbsOf(verbs);
  FillStrongVerbTree(all, tree);
  // Where each stem is listed, every time.
  std::map<std::string, std::vector<std::size_t>, std::less<>> stemIndices;
  for (std::size_t i = 0; i < verbs.size(); ++i) stemIndices[verbs[i].verb.stem.str()].push_back(i);

  for (std::size_t i = 0; i < verbs.size(); ++i) {
    if (!checkLookup[i]) continue;
    const StrongVerbLine& entry = verbs[i];
    const std::string_view stem = entry.verb.stem;

    StrongVerb found;
    if (LookupStrongVerb(stem, found, tree) && found.stem != entry.verb.stem) {
      if (found.pastStem == entry.verb.pastStem &&
          found.pastParticiple == entry.verb.pastParticiple) {
        problems.push_back(Where(path, entry.line) + Quoted(stem) +
                           " needs no entry: the list gives the same forms through " +
                           Quoted(found.stem));
        continue;
      }
      const std::string_view prefix = stem.substr(0, stem.size() - found.stem.size());
      problems.push_back(
          Where(path, entry.line) + Quoted(stem) + " looks up to " + Quoted(found.stem) +
          " (line " + std::to_string(firstLine.find(found.stem.view())->second) +
          ") through the prefix " + Quoted(prefix) + ": list it before " + Quoted(found.stem));
      continue;
    }

    // An entry that ends in a later, shorter one without being it behind a
    // prefix is never needed up there, and it hides the shorter one from
    // prefixed words whose keys sort after its own. Only the stem's own
    // endings can be such an entry, which keeps a long list quick.
    std::vector<std::size_t> endings;
    for (std::size_t length = 1; length < stem.size(); ++length) {
      const auto found = stemIndices.find(stem.substr(stem.size() - length));
      if (found == stemIndices.end()) continue;
      for (const std::size_t later : found->second) {
        if (later > i) endings.push_back(later);
      }
    }
    std::sort(endings.begin(), endings.end());
    for (const std::size_t later : endings) {
      const std::string_view shorter = verbs[later].verb.stem;
      if (IsSeparablePrefix(stem.substr(0, stem.size() - shorter.size()))) continue;
      problems.push_back(Where(path, entry.line) + Quoted(stem) + " comes before " +
                         Quoted(shorter) + " (line " + std::to_string(verbs[later].line) +
                         "), which it ends in: list it after " + Quoted(shorter));
    }

    // Whether the list still gives these forms once the entry is gone; an
    // entry that serves only because a shorter one is cut off is needed.
    // Only a stem that ends in another listed one can be served by another.
    bool endsInAnother = false;
    for (std::size_t length = 0; length < stem.size() && !endsInAnother; ++length) {
      endsInAnother = stemIndices.contains(stem.substr(stem.size() - length));
    }
    if (!endsInAnother) continue;
    std::vector<StrongVerb> others = all;
    others.erase(others.begin() + static_cast<std::ptrdiff_t>(i));
    StrongVerbList without;
    FillStrongVerbTree(others, without);
    StrongVerb through;
    if (LookupStrongVerb(stem, through, without) && through.stem != entry.verb.stem &&
        through.pastStem == entry.verb.pastStem &&
        through.pastParticiple == entry.verb.pastParticiple) {
      problems.push_back(Where(path, entry.line) + Quoted(stem) +
                         " needs no entry: the list gives the same forms through " +
                         Quoted(through.stem));
    }
  }
  return problems;
}

std::vector<std::string> CheckQuizVerbLines(const std::string& path,
                                            std::span<const QuizVerbLine> entries,
                                            std::span<const StrongVerbLine> strongVerbs) {
  std::vector<std::string> problems;
  StrongVerbList tree;
  FillStrongVerbTree(VerbsOf(strongVerbs), tree);
  const ScopedStrongVerbTree scoped(tree);

  std::map<std::string, int, std::less<>> firstLine;
  for (const QuizVerbLine& entry : entries) {
    const std::string_view text = entry.entry;
    const std::string where = Where(path, entry.line);
    const bool marked = text.ends_with('*');
    const std::string_view stem = marked ? text.substr(0, text.size() - 1) : text;

    if (!IsLowerCaseWord(stem)) {
      if (stem.find('*') != std::string_view::npos || (marked && stem.empty())) {
        problems.push_back(where + Quoted(text) +
                           ": a '*' marks the stress only right after the last letter");
      } else {
        problems.push_back(where + Quoted(text) +
                           " is not a word of lower-case letters with an optional '*'");
      }
      continue;
    }
    const auto [first, added] = firstLine.emplace(std::string(stem), entry.line);
    if (!added) {
      problems.push_back(where + Quoted(stem) + " is listed already on line " +
                         std::to_string(first->second));
    }
    if (IsModalVerb(stem)) {
      problems.push_back(where + Quoted(stem) +
                         " is a modal verb, which has no P-forms to practise");
    }
    if (!marked) {
      if (const std::string taught = StressTaughtWrongly(stem, false); !taught.empty()) {
        problems.push_back(where + Quoted(text) + taught);
      }
      continue;
    }

    if (!EndsInVowelAndDoubling(stem)) {
      problems.push_back(where + Quoted(text) + ": the '*' doubles the last letter, and " +
                         Quoted(stem) + " does not end in a vowel and a doubling consonant");
      continue;
    }
    Word unmarked(stem);
    if (DecideMarkedFinalStress(unmarked)) {
      problems.push_back(where + Quoted(text) + ": the rules already take the last syllable of " +
                         Quoted(stem) + " as stressed; drop the '*'");
      continue;
    }
    if (const std::string taught = StressTaughtWrongly(stem, true); !taught.empty()) {
      problems.push_back(where + Quoted(text) + taught);
    }
  }
  return problems;
}

int CheckVerbLists(const std::string& strongPath, const std::string& quizPath, std::ostream& out,
                   std::ostream& errors) {
  std::vector<std::string> problems;
  std::vector<std::string> quizProblems;
  std::vector<StrongVerbLine> strongVerbs;
  std::vector<QuizVerbLine> quizVerbs;
  const ListText strongRead = ReadStrongVerbText(strongPath, strongVerbs, problems);
  if (strongRead != ListText::Read) {
    errors << "zentrivo-verbs: " << ListTextProblem(strongRead, strongPath, "strong verb") << "\n";
    return 1;
  }
  const ListText quizRead = ReadQuizVerbText(quizPath, quizVerbs, quizProblems);
  if (quizRead != ListText::Read) {
    errors << "zentrivo-verbs: " << ListTextProblem(quizRead, quizPath, "quiz verb") << "\n";
    return 1;
  }
  // A list cut to nothing parses without a problem on any line.
  if (strongVerbs.empty()) problems.push_back(strongPath + ": no strong verbs in the list");
  FillLetterClasses();
  for (std::string& problem : CheckStrongVerbLines(strongPath, strongVerbs)) {
    problems.push_back(std::move(problem));
  }
  // The quiz list's problems in line order, whichever step found them.
  for (std::string& problem : CheckQuizVerbLines(quizPath, quizVerbs, strongVerbs)) {
    quizProblems.push_back(std::move(problem));
  }
  const auto lineOf = [&quizPath](const std::string& problem) {
    return std::atoi(problem.c_str() + quizPath.size() + 1);
  };
  std::stable_sort(quizProblems.begin(), quizProblems.end(),
                   [&lineOf](const std::string& a, const std::string& b) { return lineOf(a) < lineOf(b); });
  // A list cut to nothing, with no line to report either.
  if (quizVerbs.empty() && quizProblems.empty()) quizProblems.push_back(quizPath + ": no quiz verbs in the list");
  for (std::string& problem : quizProblems) problems.push_back(std::move(problem));

  for (const std::string& problem : problems) out << problem << "\n";
  out << strongPath << ": " << strongVerbs.size() << " strong verbs; " << quizPath << ": "
      << quizVerbs.size() << " quiz verbs; " << problems.size()
      << (problems.size() == 1 ? " problem\n" : " problems\n");
  return problems.empty() ? 0 : 1;
}

}  // namespace zentrivo
