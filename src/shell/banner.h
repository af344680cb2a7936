#pragma once

namespace zentrivo {

// Sets the default colours and the letter classes, clears the screen and
// draws the banner with "Reading strong verb list ...".
void ShowBanner();

}  // namespace zentrivo
