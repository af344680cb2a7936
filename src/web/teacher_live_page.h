#pragma once

// The live section of the teacher's page and its script, built into the
// executable like the student's page.

#include <string>
#include <string_view>

namespace zentrivo {

constexpr std::string_view TeacherLivePath = "/teacher/live";
constexpr std::string_view TeacherLiveScriptPath = "/teacher/live.js";

// teacher_live.html and teacher_live.js as built in.
extern const std::string_view TeacherLiveSection;
extern const std::string_view TeacherLiveScriptTemplate;

// The teacher's page with the live section first in its body (at the end
// when it has no body element).
std::string WithLiveSection(std::string page);

// The script, its glyph and colour tables filled as the student page's are.
std::string BuildTeacherLiveScript();

}  // namespace zentrivo
