/*
 * Puts the live section into a finished teacher's page and fills the tables into its script, each
 * call working on its own copy of the text.
 */
#include "web/teacher_live_page.h"

#include "web/web_page.h"

namespace zentrivo {

std::string WithLiveSection(std::string page) {
  const auto body = page.find("<body");
  const auto bodyEnd = body == std::string::npos ? std::string::npos : page.find('>', body);
  const auto at = bodyEnd == std::string::npos ? page.size() : bodyEnd + 1;
  page.insert(at, "\n" + std::string(TeacherLiveSection));
  return page;
}

std::string BuildTeacherLiveScript() {
  std::string script(TeacherLiveScriptTemplate);
  for (const auto& [placeholder, value] : {std::pair<std::string_view, std::string>{"/*GLYPHS*/", GlyphTable()},
                                          std::pair<std::string_view, std::string>{"/*PALETTE*/", PaletteTable()}}) {
    // Only the first occurrence of each placeholder is filled, and a script without it stays
    // unchanged.
    const auto at = script.find(placeholder);
    if (at != std::string::npos) script.replace(at, placeholder.size(), value);
  }
  return script;
}

}  // namespace zentrivo
