#include "quiz/verb_phrase_quiz.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/drawing.h"
#include "panels/strong_verb_lookup_dialog.h"
#include "phrase/phrase_comparison.h"
#include "phrase/verb_phrase.h"
#include "rules/stress.h"
#include "sections/phrase_panels.h"
#include "sections/section_steps.h"

namespace zentrivo {

namespace {

constexpr int AnswerColumn = 14;
// Inside the frame, whose right side is column 79.
constexpr int LastAnswerColumn = 78;
constexpr int PronounCount = static_cast<int>(PronounTable.size());

enum class Reply { Right, Wrong, Quit };

int AnswerRow(Tense tense) { return 19 + static_cast<int>(tense); }

// What one asking of the variant asks for, as recorded: "present simple
// active", "future perfect passive negated".
std::string AskedPhrase(Tense tense, const QuizVariantPlan& plan) {
  std::string asked = tense == Tense::Modal ? "future" : std::string(TenseName(tense));
  asked += ' ';
  asked += AspectName(plan.aspect);
  asked += ' ';
  asked += VoiceName(plan.active);
  if (plan.negated) asked += " negated";
  return asked;
}

// One tense of the verb for the pronoun: asks until the answer is neither l
// nor p, and judges it. The asking's record gets the answer, the right one,
// and what the student asked for before answering.
Reply AskPhrase(const Word& verb, std::string_view pronoun, Tense tense, const QuizVariantPlan& plan,
                bool& missed, Asking& asking) {
  PhraseChoice choice;
  choice.tense = tense;
  choice.aspect = plan.aspect;
  choice.active = plan.active;
  choice.negated = plan.negated;
  choice.pronoun = NormaliseWord(pronoun);
  choice.modal = "will";
  VerbPhrase expected;
  RuleText rule;
  BuildVerbPhrase(verb, choice, expected, rule);
  const std::string_view pattern = PhraseRulePattern(plan.negated, plan.active, plan.aspect, tense);
  asking.expected = expected.str();
  asking.pattern = pattern;
  asking.rule = RecordedRule(rule);

  const int row = AnswerRow(tense);
  for (;;) {
    WriteAt(AnswerColumn, row, std::string(43, ' '));
    MoveCursor(AnswerColumn, row);
    WriteText(pronoun);
    WriteText(" ");
    const std::string typed = ReadAnswer(CursorColumn(), row, static_cast<int>(Phrase::capacity), LastAnswerColumn);
    // Only exactly as typed: "L", or "l" among blanks, is an answer.
    if (typed == "l") {
      StrongVerbLookupDialog();
      asking.lookedUp = true;
      continue;
    }
    if (typed == "p") {
      asking.patternShown = true;
      missed = true;
      ClearRuleArea();
      WriteAt(4, 14, pattern);
      continue;
    }
    asking.answer = typed;
    Phrase answer = NormalisePhrase(typed);
    if (!answer.empty()) {
      Phrase withPronoun(pronoun);
      withPronoun += ' ';
      withPronoun += answer;
      answer = withPronoun;
    }
    asking.right = NormalisePhrase(answer) == NormalisePhrase(expected);
    if (asking.right) return Reply::Right;
    if (answer.empty()) return Reply::Quit;

    missed = true;
    ClearRuleArea();
    WriteAt(AnswerColumn, 15, pattern);
    WriteAt(AnswerColumn, 16, expected);
    const std::size_t wrongFrom = FindPhraseDifference(answer, expected);
    const std::string_view shown = answer.view();
    const std::size_t right = std::min(wrongFrom - 1, shown.size());
    WriteAt(AnswerColumn, row, shown.substr(0, right));
    SetForeground(Blinking(PcColour::Cyan));
    WriteText(shown.substr(right));
    SetForeground(PcColour::Cyan);
    WriteText(" -- incorrect");
    SetForeground(PcColour::White);
    // Whatever of a longer typed line is left beside the verdict goes.
    const int rest = LastAnswerColumn - CursorColumn() + 1;
    if (rest > 0) WriteText(std::string(static_cast<std::size_t>(rest), ' '));
    return Reply::Wrong;
  }
}

}  // namespace

bool PlanQuizVariant(QuizVariant variant, QuizVariantPlan& plan) {
  if (variant < 1 || variant > 20) return false;
  plan = QuizVariantPlan{};
  if (variant <= 4) {
    plan.firstTense = Tense::Present;
    plan.lastTense = Tense::Past;
  } else if (variant <= 8) {
    plan.firstTense = Tense::Modal;
    plan.lastTense = Tense::Modal;
  }
  plan.aspect = static_cast<Aspect>((variant - 1) % 4 + 1);
  plan.active = !((variant >= 9 && variant <= 12) || variant >= 17);
  plan.negated = variant >= 13;
  return true;
}

std::string QuizVariantTitle(QuizVariant variant, const QuizVariantPlan& plan) {
  std::string title = "Verb phrase quiz: ";
  if (variant <= 4) title += "present and past ";
  if (variant >= 5 && variant <= 8) title += "modal ";
  title += AspectName(plan.aspect);
  title += ' ';
  title += VoiceName(plan.active);
  if (plan.negated) title += " negated";
  return title;
}

void ClearRuleArea() {
  for (int row = 14; row <= 16; ++row) WriteAt(4, row, std::string(71, ' '));
}

void RunVerbPhraseQuiz(QuizVariant variant, QuizRandom& random, const QuizProgress& progress) {
  QuizVariantPlan plan;
  if (!PlanQuizVariant(variant, plan)) return;
  QuizVerbList list;
  if (!OpenQuizVerbList(list)) return;
  DrawTensesScreen();
  const std::string title = QuizVariantTitle(variant, plan);
  WriteAt(3, 2, title);
  WriteAt(55, 4, "Enter verb phrase or:");
  WriteAt(55, 5, "L  strong verb lookup");
  WriteAt(55, 6, "P  phrase rule lookup");
  WriteAt(55, 8, "Return to exit");
  SaveScreen(SectionSnapshot);
  RunQuizBatches(list, random, [&](const Word& verb, const Word& listed) {
    WriteAt(19, 4, verb);
    WriteAt(19, 6, AspectName(plan.aspect));
    WriteAt(19, 8, plan.active ? "Active" : "Passive");
    if (plan.negated) WriteAt(36, 8, "NEGATED");
    // Drawn at every asking, so a verb that comes back may have another.
    const std::string_view pronoun = PronounName(1 + random.Below(PronounCount));
    WriteAt(19, 10, pronoun);
    bool missed = false;
    for (int tense = static_cast<int>(plan.firstTense); tense <= static_cast<int>(plan.lastTense); ++tense) {
      Asking asking;
      asking.item = variant + 4;
      asking.title = title;
      asking.verb = listed.str();
      asking.pronoun = pronoun;
      asking.asked = AskedPhrase(static_cast<Tense>(tense), plan);
      if (AskPhrase(verb, pronoun, static_cast<Tense>(tense), plan, missed, asking) == Reply::Quit) {
        return VerbOutcome::Quit;
      }
      asking.review = ReviewMoveOf(asking, tense == static_cast<int>(plan.lastTense), missed);
      progress.recorder->RecordAsking(asking);
    }
    return missed ? VerbOutcome::Missed : VerbOutcome::Right;
  }, QuizKind::Phrases, progress.review);
}

void RunVerbPhraseQuiz(QuizVariant variant) {
  QuizRandom random;
  RunVerbPhraseQuiz(variant, random);
}

}  // namespace zentrivo
