#pragma once

// Every rules test starts from the state start-up leaves: letter classes
// filled, no stress decided, an empty strong verb tree, no question
// installed; and puts the globals back afterwards.

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "lexicon/strong_verb_tree.h"
#include "rules/letter_classes.h"
#include "rules/stress.h"

namespace zentrivo::testing {

class RulesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FillLetterClasses();
    FinalSyllableStressed = false;
    StrongVerbTree.Clear();
    previousQuestion_ = CurrentStressQuestion();
    SetStressQuestion(nullptr);
  }
  void TearDown() override {
    SetStressQuestion(previousQuestion_);
    StrongVerbTree.Clear();
    FinalSyllableStressed = false;
  }

  // Fills StrongVerbTree in the order given, which shapes the tree.
  static void UseStrongVerbs(std::initializer_list<StrongVerb> verbs) {
    const std::vector<StrongVerb> list(verbs);
    FillStrongVerbTree(list, StrongVerbTree);
  }

 private:
  StressQuestion previousQuestion_ = nullptr;
};

}  // namespace zentrivo::testing
