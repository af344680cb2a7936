// What the display sections record: each verb whose forms or phrases were
// shown, in which item, with its separable part; nothing for an entry that
// only leaves.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "section_fixture.h"
#include "sections/phrase_construction_section.h"
#include "sections/phrase_tenses_section.h"
#include "sections/pform_section.h"
#include "support/recorded_progress.h"

namespace zentrivo {
namespace {

// Drives the sections through the scripted session of SectionTest with a recorder that is read
// back as text.
class SectionRecordingTest : public testing::SectionTest {
 protected:
  // Gives back one line per record, as item number, verb and bracketed part: "3 give [up]". If the
  // keys run out first, EndOfInput becomes a test failure, and what was recorded until then is
  // still returned and compared.
  std::vector<std::string> Recorded(const std::function<void(ProgressRecorder&)>& section) {
    testing::RecordedProgress recorded;
    try {
      section(recorded);
    } catch (const EndOfInput&) {
      ADD_FAILURE() << "the section was still waiting for keys";
    }
    std::vector<std::string> lines;
    for (const LookedAt& looked : recorded.looked) {
      // An empty part keeps its brackets, so "1 stop []" cannot be mistaken for a verb with a
      // part.
      lines.push_back(std::to_string(looked.item) + " " + looked.verb + " [" + looked.separablePart + "]");
    }
    return lines;
  }
};

TEST_F(SectionRecordingTest, EachVerbShownIsRecordedInItsItem) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    std::function<void(ProgressRecorder&)> section;
    std::vector<std::string> recorded;
  };
  // The lines of a case must also lead out of the section, hence the empty ones at the end;
  // otherwise Recorded fails it.
  const Case cases[] = {
      {"item 1, a verb with its part and one without",
       {"Give up", "", "stop", "", ""},
       [](ProgressRecorder& r) { RunPFormSection(r); },
       {"1 give [up]", "1 stop []"}},
      {"item 1, letters only count", {"12", "", "x"}, [](ProgressRecorder& r) { RunPFormSection(r); }, {}},
      {"item 2, after its seven questions",
       {"Walk", "1", "3", "will", "a", "n", "she", "", "", ""},
       [](ProgressRecorder& r) { RunPhraseConstructionSection(r); },
       {"2 walk []"}},
      {"item 2, a modal refused is no verb looked at",
       {"must", "", "", ""},
       [](ProgressRecorder& r) { RunPhraseConstructionSection(r); },
       {}},
      {"item 3, the part normalised",
       {"give", "2", "a", "n", "we", "Up", "", ""},
       [](ProgressRecorder& r) { RunPhraseTensesSection(r); },
       {"3 give [up]"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new backend drops any keys the case before left unread, which would otherwise be typed
    // into this one.
    StartSession();
    for (const std::string& line : c.lines) keys().TypeLine(line);
    EXPECT_EQ(Recorded(c.section), c.recorded);
  }
}

}  // namespace
}  // namespace zentrivo
