/*
 * Checks the packets that carry a student's work from a session process to the server. A fixed
 * time and a fixed Asking are encoded, decoded into a QueuedRecord and compared field by field,
 * and a LookedAt goes the same way. The other tests damage good packets at known offsets, which
 * must then fail to decode, and ask for records too long to send, which must come back as an empty
 * string. The byte offsets used here follow the packet layout, so a change to that layout has to
 * be matched in them.
 */
#include <gtest/gtest.h>

#include <string>

#include "progress/utc_time.h"
#include "web/record_wire.h"
#include "web/session_wire.h"

namespace zentrivo {
namespace {

const ProgressTime When = *ParseUtcTime("2026-12-24T09:15:02Z");

Asking Sample() {
  Asking asking;
  asking.item = 12;
  asking.title = "Phrase quiz";
  asking.verb = "gi've";
  asking.pronoun = "they";
  asking.asked = "past perfect";
  asking.expected = "they had given";
  // The length is given because a plain literal would end at the NUL: 8 bytes, the NUL and 5 more
  // make 14.
  asking.answer = std::string("they had\0given", 14);  // bytes as typed, a NUL among them
  asking.right = false;
  asking.lookedUp = true;
  asking.patternShown = true;
  asking.pattern = "had + P5";
  asking.rule = "strong verb: see the list";
  asking.review = ReviewMove::Miss;
  return asking;
}

TEST(RecordWire, AnAskingAndAVerbLookedAtArriveAsSent) {
  const std::string packet = EncodeAskingRecord(When, Sample(), MaxScreenMessageBytes);
  ASSERT_FALSE(packet.empty());
  EXPECT_TRUE(IsRecordPacket(packet));
  EXPECT_FALSE(IsValidSessionMessage(packet)) << "never taken for a screen";
  QueuedRecord record;
  ASSERT_TRUE(DecodeRecordPacket(packet, record));
  EXPECT_EQ(record.time, When);
  EXPECT_TRUE(record.student.empty()) << "the server fills in the name it checked";
  const Asking& got = std::get<Asking>(record.record);
  const Asking sent = Sample();
  EXPECT_EQ(got.item, sent.item);
  EXPECT_EQ(got.answer, sent.answer);
  EXPECT_EQ(got.pattern, sent.pattern);
  EXPECT_EQ(got.rule, sent.rule);
  EXPECT_EQ(got.pronoun, sent.pronoun);
  EXPECT_EQ(got.review, ReviewMove::Miss);
  EXPECT_FALSE(got.right);
  EXPECT_TRUE(got.lookedUp && got.patternShown);

  // The record that held the Asking is used again, so decoding has to replace the variant's
  // alternative as well as its values.
  ASSERT_TRUE(DecodeRecordPacket(EncodeLookedAtRecord(When, {3, "give", "up"}, MaxScreenMessageBytes), record));
  const LookedAt& looked = std::get<LookedAt>(record.record);
  EXPECT_EQ(looked.item, 3);
  EXPECT_EQ(looked.verb, "give");
  EXPECT_EQ(looked.separablePart, "up");
}

TEST(RecordWire, ABrokenOrForeignPacketIsRefused) {
  const std::string asking = EncodeAskingRecord(When, Sample(), MaxScreenMessageBytes);
  const std::string looked = EncodeLookedAtRecord(When, {1, "walk", ""}, MaxScreenMessageBytes);
  std::string badItem = asking;
  badItem[9] = 3;  // no quiz is item 3
  std::string badMove = asking;
  // Writes 24, which is 3 above the lowest three bits and clears those three.
  badMove[10] = static_cast<char>(3 << 3);
  std::string badLookedItem = looked;
  // Item 3 is accepted for a LookedAt, as the first test shows, so the bad value here is 4.
  badLookedItem[9] = 4;
  const std::string cases[] = {
      asking.substr(0, asking.size() - 1),  // cut short
      asking + "x",                          // something left over
      asking.substr(0, 9),
      badItem,
      badMove,
      badLookedItem,
      looked.substr(0, looked.size() - 1),
      "",
      "S\x01\x01",
  };
  for (const std::string& packet : cases) {
    QueuedRecord record;
    EXPECT_FALSE(DecodeRecordPacket(packet, record)) << testing::PrintToString(packet);
  }
}

TEST(RecordWire, ARecordTooLongForAPacketIsNotSent) {
  Asking asking = Sample();
  // The answer alone fills the limit, leaving no room for the bytes around it.
  asking.answer = std::string(MaxScreenMessageBytes, 'x');
  EXPECT_TRUE(EncodeAskingRecord(When, asking, MaxScreenMessageBytes).empty());
  asking.answer = std::string(70000, 'x');  // past a length field
  // 1 << 20 is 1048576 bytes, far more than 70000, so the packet limit cannot be what refuses this
  // one.
  EXPECT_TRUE(EncodeAskingRecord(When, asking, 1 << 20).empty());
}

}  // namespace
}  // namespace zentrivo
