#pragma once

// The P-form rule tables read the plain way: the first row whose condition
// holds, its pieces appended one by one, each form and line cut to its bound
// as a bounded string cuts. Slow and obvious; the fast interpreter in
// pform_rules.cpp must give the same forms and explanations on every input.

#include <string_view>

#include "base/bounded_string.h"
#include "rules/pform_rules.h"

namespace zentrivo::testing {

// Form 0 to 5 of the stem, as DeriveP0 to DeriveP5 give it.
Word PlainDerive(int form, std::string_view stem, RuleText& explanation);

// As DerivePForms: slot 1 of the forms is the verb, rules[1] is left alone.
void PlainDerivePForms(std::string_view verb, PForms& forms, PFormRules& rules);

}  // namespace zentrivo::testing
