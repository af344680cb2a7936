/*
 * Builds a finite verb phrase in layers, each appending to the phrase the one below has written.
 * BuildVerbPhrase picks the voice and adds the separable part, BuildAspectPhrase turns progressive
 * aspects into a phrase of "be" plus a P3, and BuildBasePhrase joins the pronoun to a simple or
 * perfect verb group. The rule text is overwritten along the way, so the caller sees the rule of
 * the last form derived, which is the main verb's own.
 */
#include "phrase/verb_phrase.h"

namespace zentrivo {

namespace {

constexpr std::string_view Be = "be";

// Clears the second line too, so that no text from an earlier rule stays beside the fixed one.
void SetFixedRule(RuleText& rule, std::string_view text) {
  rule.line1 = text;
  rule.line2.clear();
}

// The verb group of the simple aspect: the form of the verb itself, or of
// "do" and the stem, or of "be" without any "do".
Phrase SimpleGroup(const Word& verb, Tense tense, std::string_view neg, bool negated,
                   bool firstPerson, bool thirdPerson, const Word& modal, RuleText& rule) {
  Phrase group;
  const bool isBe = verb == Be;
  switch (tense) {
    case Tense::Present:
      if (isBe) {
        if (firstPerson) {
          group = DeriveP0(Be, rule);
        } else if (thirdPerson) {
          group = DeriveP2(Be, rule);
        } else {
          group = "are";
          SetFixedRule(rule, "\"be\" is a special case: \"are\"");
        }
        // Here the negation follows the verb itself: "are" becomes "are not ", or "are " when not
        // negated. BuildBasePhrase trims the last blank.
        group += neg;
      } else if (thirdPerson) {
        if (negated) {
          // "does" carries the person, so the verb falls back to its stem and the rule explains P1
          // instead of P2.
          group = "does not ";
          group += DeriveP1(verb, rule);
        } else {
          group = DeriveP2(verb, rule);
        }
      } else {
        if (negated) group = "do not ";
        group += DeriveP1(verb, rule);
      }
      break;
    case Tense::Past:
      if (isBe) {
        if (firstPerson || thirdPerson) {
          group = "was";
          SetFixedRule(rule, "\"be\" is a special case: \"was\"");
        } else {
          group = DeriveP4(Be, rule);
        }
        group += neg;
      } else if (negated) {
        group = "did not ";
        group += DeriveP1(verb, rule);
      } else {
        group = DeriveP4(verb, rule);
      }
      break;
    case Tense::Modal:
      group = modal;
      // neg also separates the words: "will" + " not " + "give", or "will" + " " + "give". A group
      // without it would run the words together.
      group += neg;
      group += DeriveP1(verb, rule);
      break;
  }
  return group;
}

// The verb group of the perfect aspect; "be" has no special case here.
Phrase PerfectGroup(const Word& verb, Tense tense, std::string_view neg, bool thirdPerson,
                    const Word& modal, RuleText& rule) {
  Phrase group;
  switch (tense) {
    case Tense::Present:
      group = thirdPerson ? "has" : "have";
      group += neg;
      break;
    case Tense::Past:
      group = "had";
      group += neg;
      break;
    case Tense::Modal:
      group = modal;
      group += neg;
      group += "have ";
      break;
    default:
      // A tense outside the enum gives an empty group, with no participle and no rule.
      return group;
  }
  group += DeriveP5(verb, rule);
  return group;
}

}  // namespace

bool IsThirdPersonSingular(std::string_view pronoun) {
  const Word word(pronoun);
  return word == "he" || word == "she" || word == "it" || word == "one";
}

bool HasPassiveVoice(std::string_view verb) { return Word(verb) != "be"; }

void BuildBasePhrase(std::string_view verbText, Tense tense, Aspect aspect, bool negated,
                     std::string_view pronounText, std::string_view modalText, VerbPhrase& phrase,
                     RuleText& rule) {
  // Copied first, so that no argument can see the results being written.
  const Word verb(verbText);
  Word pronoun(pronounText);
  const Word modal(modalText);

  // Both values begin and end with a blank, or are just one, so the groups append them without
  // adding blanks of their own.
  const std::string_view neg = negated ? " not " : " ";
  rule.line1.clear();
  rule.line2.clear();
  const bool firstPerson = pronoun == "i";
  const bool thirdPerson = IsThirdPersonSingular(pronoun);

  Phrase group;
  if (aspect == Aspect::Simple) {
    group = SimpleGroup(verb, tense, neg, negated, firstPerson, thirdPerson, modal, rule);
  } else if (aspect == Aspect::Perfect) {
    group = PerfectGroup(verb, tense, neg, thirdPerson, modal, rule);
  }
  // Drops the blank NEG leaves after "are", "am", "is", "was" or "were".
  while (!group.empty() && group.back() == ' ') group.pop_back();

  // Capitalised only now, because the person test above compares with the lower-case "i".
  if (firstPerson) pronoun = "I";
  phrase = pronoun;
  phrase += ' ';
  phrase += group;
}

void BuildAspectPhrase(std::string_view verbText, Tense tense, Aspect aspect, bool negated,
                       std::string_view pronoun, std::string_view modal, VerbPhrase& phrase,
                       RuleText& rule) {
  // The verb is needed again after the phrase has been written, so a view into that phrase must be
  // copied before the first write.
  const Word verb(verbText);
  if (aspect != Aspect::Progressive && aspect != Aspect::PerfectProgressive) {
    BuildBasePhrase(verb, tense, aspect, negated, pronoun, modal, phrase, rule);
    return;
  }
  // The simple or perfect phrase of "be", then the verb's P3.
  const Aspect beAspect = aspect == Aspect::Progressive ? Aspect::Simple : Aspect::Perfect;
  // For "he" and "give" in the present, the progressive builds "he is" and adds "giving"; the
  // perfect progressive builds "he has been" first. DeriveP3 then replaces the rule left by "be".
  BuildBasePhrase(Be, tense, beAspect, negated, pronoun, modal, phrase, rule);
  phrase += ' ';
  phrase += DeriveP3(verb, rule);
}

void BuildVerbPhrase(std::string_view verbText, const PhraseChoice& choice, VerbPhrase& phrase,
                     RuleText& rule) {
  const Word verb(verbText);
  if (choice.active) {
    BuildAspectPhrase(verb, choice.tense, choice.aspect, choice.negated, choice.pronoun,
                      choice.modal, phrase, rule);
  } else {
    // The passive conjugates "be" in the chosen tense and aspect, then adds the verb's P5. In the
    // present progressive with "it" and "give" this runs "it is", "it is being", "it is being
    // given".
    BuildAspectPhrase(Be, choice.tense, choice.aspect, choice.negated, choice.pronoun,
                      choice.modal, phrase, rule);
    phrase += ' ';
    phrase += DeriveP5(verb, rule);
  }
  if (!choice.separablePart.empty()) {
    // The joining blank is added here, whereas ConjugationChartCells appends its part as given and
    // expects the blank in it.
    phrase += ' ';
    phrase += choice.separablePart;
  }
}

}  // namespace zentrivo
