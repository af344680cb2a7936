#pragma once

namespace zentrivo {

// Menu item 1: a verb, optionally with a separable part ("give up"), then its
// RULES screen and, after Return, its conjugation chart; until an entry of
// fewer than two characters.
void RunPFormSection();

}  // namespace zentrivo
