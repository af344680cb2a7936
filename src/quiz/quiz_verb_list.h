#pragma once

// The quiz verb list held open for a quiz, the batches of five verbs drawn
// from it at random, the ring in which missed verbs come back at the end of
// their batch, and the question that closes a batch.

#include <array>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "base/bounded_string.h"
#include "formats/list_file.h"
#include "formats/quiz_verb_record.h"
#include "progress/progress_recorder.h"
#include "rules/pform_rules.h"

namespace zentrivo {

constexpr int QuizBatchSize = 5;

// "averbs.dat" open for reading, its number of whole records, and which of
// them the quiz asks.
struct QuizVerbList {
  ListFile file;
  std::uint16_t count = 0;
  // The entries a quiz can ask; a quiz may narrow it before the open. The
  // others are never drawn, so every question asked can be answered right.
  bool (*canAsk)(std::string_view entry) = IsAnswerableQuizEntry;
  // How many records pass canAsk, and, only when some do not, their numbers.
  std::uint16_t askableCount = 0;
  std::vector<std::uint16_t> askable;
};

// Opens the list, found as FindListFile finds it, or from path, and reads it
// once through to find the records the quiz can ask. On failure the screen
// has been cleared, the reason shown on its first line (not found, no verbs
// in it that can be asked, too many) and Return pressed; the quiz then goes
// back to the menu. The messages name the file "averbs.dat" whatever path
// was opened.
[[nodiscard]] bool OpenQuizVerbList(QuizVerbList& list);
[[nodiscard]] bool OpenQuizVerbList(const std::string& path, QuizVerbList& list);

// The quizzes' random numbers: a standard engine, seeded afresh from its seed
// source at the start of every batch. The tutor's source is the clock; tests
// give a fixed one.
class QuizRandom {
 public:
  using SeedSource = std::function<std::uint32_t()>;
  static std::uint32_t ClockSeed();

  explicit QuizRandom(SeedSource seedSource = ClockSeed) : seedSource_(std::move(seedSource)) { Reseed(); }
  void Reseed() { engine_.seed(seedSource_()); }
  // Uniform from 0 to n - 1; n is at least 1.
  int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(engine_); }

 private:
  SeedSource seedSource_;
  std::mt19937 engine_;
};

// The verbs of one batch in a ring of six slots. The batch starts in slots 1
// to 5 with current 1 and end 0; a missed verb is copied to the end slot.
// Since the verbs still to ask, (end - current) mod 6, never grow beyond the
// five of the start, a requeued verb never overwrites one still to be asked.
struct QuizVerbQueue {
  static constexpr int Slots = QuizBatchSize + 1;
  std::array<Word, Slots> slots{};
  int current = 1;
  int end = 0;

  bool HasVerbsLeft() const { return current != end; }
  const Word& CurrentVerb() const { return slots[static_cast<std::size_t>(current)]; }
  void Advance() { current = (current + 1) % Slots; }
};

void RequeueMissedVerb(QuizVerbQueue& queue);

// Shows "Selecting 5 verbs ..." at (3, 24), reseeds the random source and
// fills slots 1 to 5: first with the verbs due for review, then with records
// drawn uniformly and independently from those the quiz can ask. False when
// a record cannot be read, or no longer passes since the open: the student
// has then been told and has pressed Return, and the quiz goes back to the
// menu.
[[nodiscard]] bool DrawQuizBatch(QuizVerbList& list, QuizVerbQueue& queue, QuizRandom& random,
                                 const std::vector<std::string>& dueVerbs = {});

// "Section complete.  Continue (Y/N)? " at (5, 24) until the first character
// of the reply is Y or N in either case; true for Y.
bool AskContinue();

// How the student did on one verb.
enum class VerbOutcome { Right, Missed, Quit };
// Asks the quiz's questions about one verb, on the restored quiz screen;
// the verb has its stress marker removed and FinalSyllableStressed is set.
// listed is the verb as the list holds it, for the record.
using AskQuizVerb = std::function<VerbOutcome(const Word& verb, const Word& listed)>;

// What a quiz is given of the student's progress: where its askings are
// recorded, and, with review on, where the verbs due come from.
struct QuizProgress {
  ProgressRecorder* recorder = &NoRecording();
  ReviewSource* review = nullptr;
};

// A rule's explanation as an asking records it: both lines as one, the
// second going on from the first.
std::string RecordedRule(const RuleText& rule);

// The loop both quizzes run once their screen is saved in SectionSnapshot:
// batch after batch, each verb on a fresh copy of that screen, a missed verb
// requeued, "Press Return " or "Good. Press Return " after each verb, and the
// closing question after each batch. Returns on N there, at once on Quit,
// and when a record cannot be read. With review on, each batch starts with
// the verbs of the kind that are due.
void RunQuizBatches(QuizVerbList& list, QuizRandom& random, const AskQuizVerb& askVerb, QuizKind kind,
                    ReviewSource* review);

}  // namespace zentrivo
