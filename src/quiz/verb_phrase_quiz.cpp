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

constexpr const TensesFormCells& Form = TensesForm;
constexpr int PronounCount = static_cast<int>(PronounTable.size());

enum class Reply { Right, Wrong, Quit };

// The phrase rows, one a tense: present, past, future.
FormCell AnswerCell(Tense tense) { return Form.PhraseLine(static_cast<int>(tense) - 1); }

// A passive variant never draws a verb without a passive ("it is been").
bool CanAskInThePassive(std::string_view entry) {
  Word verb;
  for (const char c : entry) {
    if (c != '*') verb += c;
  }
  return IsAnswerableQuizEntry(entry) && HasPassiveVoice(verb);
}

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

// One tense of the verb for the pronoun: the phrase the answer must give,
// its rule pattern and rule, and the row the answer is read on.
struct PhraseQuestion {
  VerbPhrase expected;
  RuleText rule;
  std::string_view pattern;
  std::string_view pronoun;  // as drawn, "I" capitalised
  FormCell answer;
};

PhraseQuestion BuildPhraseQuestion(const Word& verb, std::string_view pronoun, Tense tense,
                                   const QuizVariantPlan& plan) {
  PhraseChoice choice;
  choice.tense = tense;
  choice.aspect = plan.aspect;
  choice.active = plan.active;
  choice.negated = plan.negated;
  choice.pronoun = NormaliseWord(pronoun);
  choice.modal = "will";
  PhraseQuestion question;
  BuildVerbPhrase(verb, choice, question.expected, question.rule);
  question.pattern = PhraseRulePattern(plan.negated, plan.active, plan.aspect, tense);
  question.pronoun = pronoun;
  question.answer = AnswerCell(tense);
  return question;
}

// The typed line after the pronoun, asked again while it is exactly l (the
// look-up) or p (the pattern, which counts as missed); the asking's record
// notes which of them the student asked for.
std::string ReadPhraseAnswer(const PhraseQuestion& question, bool& missed, Asking& asking) {
  for (;;) {
    const FormCell& cell = question.answer;
    EraseReadingLine(cell.column, cell.row);
    MoveCursor(cell.column, cell.row);
    WriteText(question.pronoun);
    WriteText(" ");
    const std::string typed = ReadAnswer(CursorColumn(), cell.row, static_cast<int>(Phrase::capacity), cell.lastColumn);
    // Only exactly as typed: "L", or "l" among blanks, is an answer.
    if (typed == "l") {
      StrongVerbLookupDialog();
      asking.lookedUp = true;
    } else if (typed == "p") {
      asking.patternShown = true;
      missed = true;
      ClearRuleArea();
      WriteAt(4, Form.firstRuleRow, question.pattern);
    } else {
      return typed;
    }
  }
}

// The answer as judged: normalised, with the pronoun in front unless empty.
Phrase JudgedAnswer(std::string_view typed, std::string_view pronoun) {
  Phrase answer = NormalisePhrase(typed);
  if (answer.empty()) return answer;
  Phrase withPronoun(pronoun);
  withPronoun += ' ';
  withPronoun += answer;
  return withPronoun;
}

Reply Judge(const Phrase& answer, const PhraseQuestion& question) {
  if (NormalisePhrase(answer) == NormalisePhrase(question.expected)) return Reply::Right;
  return answer.empty() ? Reply::Quit : Reply::Wrong;
}

// The pattern and the expected phrase in the rule area, and the answer on
// its row, blinking from where it goes wrong.
void ShowWrongAnswer(Phrase answer, const PhraseQuestion& question) {
  ClearRuleArea();
  const FormCell pattern = Form.RuleLine(1);
  const FormCell expected = Form.RuleLine(2);
  WriteAt(pattern.column, pattern.row, question.pattern);
  WriteAt(expected.column, expected.row, question.expected);
  const std::size_t wrongFrom = FindPhraseDifference(answer, question.expected);
  const std::string_view shown = answer.view();
  const std::size_t right = std::min(wrongFrom - 1, shown.size());
  WriteAt(question.answer.column, question.answer.row, shown.substr(0, right));
  SetForeground(Blinking(PcColour::Cyan));
  WriteText(shown.substr(right));
  SetForeground(PcColour::Cyan);
  WriteText(" -- incorrect");
  SetForeground(PcColour::White);
  // Whatever of a longer typed line is left beside the verdict goes.
  const int rest = question.answer.lastColumn - CursorColumn() + 1;
  if (rest > 0) WriteText(std::string(static_cast<std::size_t>(rest), ' '));
}

// The asking's record gets the answer, the right one and the verdict.
Reply AskPhrase(const Word& verb, std::string_view pronoun, Tense tense, const QuizVariantPlan& plan,
                bool& missed, Asking& asking) {
  const PhraseQuestion question = BuildPhraseQuestion(verb, pronoun, tense, plan);
  asking.expected = question.expected.str();
  asking.pattern = question.pattern;
  asking.rule = RecordedRule(question.rule);
  asking.answer = ReadPhraseAnswer(question, missed, asking);
  const Phrase answer = JudgedAnswer(asking.answer, pronoun);
  const Reply reply = Judge(answer, question);
  asking.right = reply == Reply::Right;
  if (reply == Reply::Wrong) {
    missed = true;
    ShowWrongAnswer(answer, question);
  }
  return reply;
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
  for (int line = 0; line < 3; ++line) WriteAt(4, Form.firstRuleRow + line, std::string(71, ' '));
}

void RunVerbPhraseQuiz(QuizVariant variant, QuizRandom& random, const QuizProgress& progress) {
  QuizVariantPlan plan;
  if (!PlanQuizVariant(variant, plan)) return;
  QuizVerbList list;
  if (!plan.active) list.canAsk = CanAskInThePassive;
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
    WriteAt(Form.verb.column, Form.verb.row, verb);
    WriteAt(Form.aspect.column, Form.aspect.row, AspectName(plan.aspect));
    WriteAt(Form.voice.column, Form.voice.row, plan.active ? "Active" : "Passive");
    if (plan.negated) WriteAt(Form.negated.column, Form.negated.row, "NEGATED");
    // Drawn at every asking, so a verb that comes back may have another.
    const std::string_view pronoun = PronounName(1 + random.Below(PronounCount));
    WriteAt(Form.pronoun.column, Form.pronoun.row, pronoun);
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
