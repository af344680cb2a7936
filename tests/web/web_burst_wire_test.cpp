#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "web_burst_wire.h"

namespace zentrivo {
namespace {

std::string Frame(int opcode, const std::string& payload) {
  std::string frame(1, static_cast<char>(0x80 | opcode));
  const std::size_t size = payload.size();
  if (size < 126) {
    frame += static_cast<char>(size);
  } else if (size < 65536) {
    frame += static_cast<char>(126);
    frame += static_cast<char>(size >> 8);
    frame += static_cast<char>(size & 0xff);
  } else {
    frame += static_cast<char>(127);
    for (int shift = 56; shift >= 0; shift -= 8) frame += static_cast<char>((size >> shift) & 0xff);
  }
  return frame + payload;
}

struct Received {
  int opcode;
  std::string payload;
  bool operator==(const Received&) const = default;
};

// Feeds STREAM in pieces of PIECE bytes and collects every frame it yields.
std::vector<Received> ReadAll(const std::string& stream, std::size_t piece) {
  BurstFrameReader reader;
  std::vector<Received> frames;
  for (std::size_t at = 0; at < stream.size(); at += piece) {
    reader.Feed(std::string_view(stream).substr(at, piece));
    int opcode = 0;
    std::string_view payload;
    while (reader.Next(opcode, payload)) frames.push_back({opcode, std::string(payload)});
  }
  EXPECT_EQ(reader.Buffered(), 0u);
  return frames;
}

// Every length form, cut at every size of read: a header split from its
// length bytes, a payload split across reads, several frames in one read.
TEST(BurstFrameReader, YieldsTheSameFramesHoweverTheStreamIsCut) {
  const std::vector<Received> sent = {
      {0x2, "S\x01\x01"},
      {0x9, ""},
      {0x2, std::string(125, 'a')},
      {0x2, std::string(126, 'b')},
      {0x2, std::string(65535, 'c')},
      {0x2, std::string(65536, 'd')},
      {0x8, "\x03\xe8"},
  };
  std::string stream;
  for (const auto& frame : sent) stream += Frame(frame.opcode, frame.payload);
  for (std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7}, std::size_t{4096},
                            stream.size()}) {
    EXPECT_EQ(ReadAll(stream, piece), sent) << "read in pieces of " << piece;
  }
}

TEST(BurstFrameReader, HoldsAnUnfinishedFrameBack) {
  BurstFrameReader reader;
  const std::string frame = Frame(0x2, std::string(300, 'x'));
  reader.Feed(std::string_view(frame).substr(0, frame.size() - 1));
  int opcode = 0;
  std::string_view payload;
  EXPECT_FALSE(reader.Next(opcode, payload));
  reader.Feed(std::string_view(frame).substr(frame.size() - 1));
  ASSERT_TRUE(reader.Next(opcode, payload));
  EXPECT_EQ(payload.size(), 300u);
}

std::string CellRun(unsigned start, const std::string& characters) {
  std::string run = {static_cast<char>(start & 0xff), static_cast<char>(start >> 8),
                     static_cast<char>(characters.size() & 0xff), static_cast<char>(characters.size() >> 8)};
  for (char c : characters) run += std::string{c, '\x07'};
  return run;
}

// Runs land at their cells, little-endian starts above 255 included, and the
// attribute bytes never reach the characters.
TEST(BurstScreen, AppliesRunsAndTheCursor) {
  BurstScreen screen;
  screen.Apply("S\x36\x17" + CellRun(0, "ab") + CellRun(22 * 80 + 53, "1") + CellRun(24 * 80 + 78, "yz"));
  EXPECT_EQ(screen.cursorColumn, 0x36);
  EXPECT_EQ(screen.cursorRow, 0x17);
  EXPECT_EQ(screen.Row(1).substr(0, 3), "ab ");
  EXPECT_EQ(screen.At(54, 23), '1');
  EXPECT_EQ(screen.Row(25).substr(77), " yz");

  // Cells past the last one are dropped, and a run cut short by the
  // payload's end stops there, never reading beyond it.
  BurstScreen cut;
  cut.Apply("S\x01\x01" + CellRun(1999, "pq") + CellRun(0, "uv").substr(0, 6));
  EXPECT_EQ(cut.At(80, 25), 'p');
  EXPECT_EQ(cut.Row(1), "u" + std::string(79, ' '));
}

}  // namespace
}  // namespace zentrivo
