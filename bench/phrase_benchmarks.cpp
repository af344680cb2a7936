// DerivePForms and BuildVerbPhrase over about 2,000 verbs: the strong verbs of
// the list, the same behind separable prefixes, and made-up weak verbs with
// every ending the rules tell apart.
//   phrase_benchmarks [--sverbs=FILE] [--write-verbs=FILE] [benchmark options]
// --write-verbs writes the verbs, one a line, so that peer libraries can be
// timed over the same list. --passes=N derives every verb N times and ends,
// without the benchmark library: two runs under perf stat, at N and at 0,
// give the instructions a verb costs, a figure the machine's load leaves alone.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "lexicon/strong_verb_file.h"
#include "lexicon/strong_verb_lookup.h"
#include "lexicon/strong_verb_tree.h"
#include "phrase/verb_phrase.h"
#include "rules/letter_classes.h"
#include "rules/pform_rules.h"
#include "rules/stress.h"

namespace {

using namespace zentrivo;

constexpr std::size_t VerbCount = 2000;

struct BenchVerb {
  Word stem;
  bool stressed = false;
};

std::vector<BenchVerb> benchVerbs;
// The same verbs split by what the lookup answers, so that the figures show
// where the time goes.
std::vector<BenchVerb> weakVerbs;
std::vector<BenchVerb> strongVerbs;

void AddVerb(std::string_view text) {
  if (benchVerbs.size() >= VerbCount) return;
  BenchVerb verb;
  verb.stem = text;
  // Decided as the quiz decides it, so no question is ever asked.
  verb.stressed = DecideMarkedFinalStress(verb.stem);
  benchVerbs.push_back(verb);
}

void MakeVerbs() {
  for (const StrongVerbNode& node : StrongVerbTree.nodes) AddVerb(ReverseWord(node.key));
  for (const char* prefix : {"re", "under", "over", "mis"}) {
    for (const StrongVerbNode& node : StrongVerbTree.nodes) {
      AddVerb(std::string(prefix) + ReverseWord(node.key).str());
    }
  }
  const char* const onsets[] = {"b",  "bl", "c",  "cr", "d",  "dr", "f",   "fl", "g",  "gr", "h",
                                "j",  "k",  "l",  "m",  "n",  "p",  "pl",  "r",  "s",  "sc", "sh",
                                "sl", "sp", "st", "str", "t", "tr", "v",  "w",  "wh", "z"};
  const char* const rimes[] = {"ap",  "at",  "ell", "ick",   "ip",  "ite", "ake", "ay",
                               "y",   "ow",  "ash", "atch",  "ix",  "ess", "uzz", "ie",
                               "ue",  "ic",  "en",  "it",    "ock", "unt", "ew",  "irt",
                               "oan", "ude", "ob",  "aze",   "ag",  "o",   "ivit", "avel",
                               "efer", "anic", "isten", "ollow", "ury", "egin", "uit", "ibble"};
  while (benchVerbs.size() < VerbCount) {
    const std::size_t before = benchVerbs.size();
    for (const char* rime : rimes) {
      for (const char* onset : onsets) AddVerb(std::string(onset) + rime);
    }
    if (benchVerbs.size() == before) break;
  }
}

void SplitByLookup() {
  for (const BenchVerb& verb : benchVerbs) {
    StrongVerb unused;
    (LookupStrongVerb(verb.stem, unused) ? strongVerbs : weakVerbs).push_back(verb);
  }
}

void DeriveAll(benchmark::State& state, const std::vector<BenchVerb>& verbs) {
  PForms forms;
  PFormRules rules;
  for (auto _ : state) {
    for (const BenchVerb& verb : verbs) {
      FinalSyllableStressed = verb.stressed;
      DerivePForms(verb.stem, forms, rules);
      benchmark::DoNotOptimize(forms);
      benchmark::DoNotOptimize(rules);
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * verbs.size()));
  state.counters["verbs"] = static_cast<double>(verbs.size());
}

void BM_DerivePForms(benchmark::State& state) { DeriveAll(state, benchVerbs); }
BENCHMARK(BM_DerivePForms);

// Only the verbs the strong verb list does not hold.
void BM_DerivePFormsWeak(benchmark::State& state) { DeriveAll(state, weakVerbs); }
BENCHMARK(BM_DerivePFormsWeak);

// Only the verbs found in the list, directly or behind a prefix.
void BM_DerivePFormsStrong(benchmark::State& state) { DeriveAll(state, strongVerbs); }
BENCHMARK(BM_DerivePFormsStrong);

// The lookup alone, which every derivation makes.
void LookUpAll(benchmark::State& state, const std::vector<BenchVerb>& verbs) {
  StrongVerb out;
  for (auto _ : state) {
    for (const BenchVerb& verb : verbs) {
      benchmark::DoNotOptimize(LookupStrongVerb(verb.stem, out));
      benchmark::DoNotOptimize(out);
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * verbs.size()));
}
void BM_LookupStrongVerbWeak(benchmark::State& state) { LookUpAll(state, weakVerbs); }
BENCHMARK(BM_LookupStrongVerbWeak);
void BM_LookupStrongVerbStrong(benchmark::State& state) { LookUpAll(state, strongVerbs); }
BENCHMARK(BM_LookupStrongVerbStrong);

// Each verb in one of the 48 kinds of phrase, with a pronoun of each class.
void BM_BuildVerbPhrase(benchmark::State& state) {
  const char* const pronouns[] = {"i", "you", "he", "she", "it", "they", "we", "one"};
  std::vector<PhraseChoice> choices;
  for (int kind = 0; kind < 48; ++kind) {
    PhraseChoice choice;
    choice.negated = kind / 24 == 1;
    choice.active = kind / 12 % 2 == 1;
    choice.aspect = static_cast<Aspect>(kind / 3 % 4 + 1);
    choice.tense = static_cast<Tense>(kind % 3 + 1);
    choice.pronoun = pronouns[kind % 8];
    choice.modal = "will";
    if (kind % 5 == 0) choice.separablePart = "up";
    choices.push_back(choice);
  }
  VerbPhrase phrase;
  RuleText rule;
  for (auto _ : state) {
    std::size_t kind = 0;
    for (const BenchVerb& verb : benchVerbs) {
      FinalSyllableStressed = verb.stressed;
      BuildVerbPhrase(verb.stem, choices[kind], phrase, rule);
      benchmark::DoNotOptimize(phrase);
      benchmark::DoNotOptimize(rule);
      kind = (kind + 1) % choices.size();
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * benchVerbs.size()));
  state.counters["verbs"] = static_cast<double>(benchVerbs.size());
}
BENCHMARK(BM_BuildVerbPhrase);

}  // namespace

int main(int argc, char** argv) {
  std::string strongList = ZENTRIVO_DEFAULT_SVERBS;
  std::string verbsOut;
  long passes = -1;
  if (const char* fromEnvironment = std::getenv("ZENTRIVO_SVERBS")) strongList = fromEnvironment;
  // Our own option is taken out before the benchmark library reads the rest.
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--sverbs=", 9) == 0) {
      strongList = argv[i] + 9;
    } else if (std::strncmp(argv[i], "--write-verbs=", 14) == 0) {
      verbsOut = argv[i] + 14;
    } else if (std::strncmp(argv[i], "--passes=", 9) == 0) {
      passes = std::strtol(argv[i] + 9, nullptr, 10);
    } else {
      argv[kept++] = argv[i];
    }
  }
  argc = kept;

  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;

  FillLetterClasses();
  if (!LoadStrongVerbsFrom(strongList, StrongVerbTree)) {
    std::cout << "Skipping the benchmarks: cannot read the strong verb list " << strongList
              << " (build the verb_lists target, pass --sverbs=FILE or set ZENTRIVO_SVERBS)\n";
    return 0;
  }
  MakeVerbs();
  SplitByLookup();
  if (!verbsOut.empty()) {
    std::ofstream out(verbsOut);
    for (const BenchVerb& verb : benchVerbs) out << verb.stem.str() << '\n';
    if (!out.flush()) {
      std::cerr << "phrase_benchmarks: cannot write " << verbsOut << '\n';
      return 1;
    }
  }
  if (passes >= 0) {
    PForms forms;
    PFormRules rules;
    for (long pass = 0; pass < passes; ++pass) {
      for (const BenchVerb& verb : benchVerbs) {
        FinalSyllableStressed = verb.stressed;
        DerivePForms(verb.stem, forms, rules);
        benchmark::DoNotOptimize(forms);
        benchmark::DoNotOptimize(rules);
      }
    }
    std::cout << passes << " passes over " << benchVerbs.size() << " verbs\n";
    return 0;
  }
  std::cout << "Strong verb list " << strongList << ": " << StrongVerbTree.Size()
            << " verbs; benchmark verbs: " << benchVerbs.size() << " (" << strongVerbs.size()
            << " found in it, " << weakVerbs.size() << " not)\n";
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
