// The page's socket as the WebSocket layer writes through it: whatever the
// pieces, every byte goes out in order, and a bare close frame still gets
// its reason when the frames before it were written in several parts.

#include <utility>  // first: Boost 1.74's headers use std::exchange without it

#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <string>
#include <vector>

#include "web/close_frames.h"
#include "web/named_close_stream.h"

namespace zentrivo {
namespace {

namespace net = boost::asio;
using net::ip::tcp;

// An unmasked binary frame of the given payload, as the server sends it.
std::string BinaryFrame(const std::string& payload) {
  std::string frame{'\x82'};
  if (payload.size() < 126) {
    frame += static_cast<char>(payload.size());
  } else {
    frame += '\x7e';
    frame += static_cast<char>(payload.size() >> 8);
    frame += static_cast<char>(payload.size() & 0xff);
  }
  return frame + payload;
}

struct PieceCase {
  const char* what;
  std::size_t payloadBytes;
  std::size_t pieces;  // the frame is handed over cut into this many
};

class NamedCloseStreamPieces : public testing::TestWithParam<PieceCase> {};

TEST_P(NamedCloseStreamPieces, EveryByteGoesOutAndTheCloseAfterGetsItsReason) {
  const PieceCase& piece = GetParam();
  net::io_context io;
  tcp::acceptor acceptor(io, tcp::endpoint(net::ip::address_v4::loopback(), 0));
  tcp::socket page(io);
  page.connect(acceptor.local_endpoint());
  NamedCloseStream stream(acceptor.accept());
  stream.FramesStartHere();

  std::string payload;
  for (std::size_t i = 0; i < piece.payloadBytes; ++i) payload += static_cast<char>('a' + i % 26);
  const std::string frame = BinaryFrame(payload);
  std::vector<net::const_buffer> buffers;
  const std::size_t step = (frame.size() + piece.pieces - 1) / piece.pieces;
  for (std::size_t at = 0; at < frame.size(); at += step) {
    buffers.push_back(net::buffer(frame.data() + at, std::min(step, frame.size() - at)));
  }
  ASSERT_EQ(buffers.size(), piece.pieces);
  const std::string bareClose{'\x88', '\x02', '\x03', '\xf1'};  // 1009, no reason

  boost::system::error_code frameError, closeError;
  std::size_t frameWritten = 0, closeWritten = 0;
  net::async_write(stream, buffers, [&](boost::system::error_code error, std::size_t written) {
    frameError = error;
    frameWritten = written;
    net::async_write(stream, net::buffer(bareClose), [&](boost::system::error_code error, std::size_t written) {
      closeError = error;
      closeWritten = written;
    });
  });
  io.run();
  ASSERT_FALSE(frameError) << frameError.message();
  ASSERT_FALSE(closeError) << closeError.message();
  EXPECT_EQ(frameWritten, frame.size());
  EXPECT_EQ(closeWritten, bareClose.size());

  const std::string named = NamedCloseFrame(bareClose);
  ASSERT_FALSE(named.empty());
  std::string received(frame.size() + named.size(), '\0');
  net::read(page, net::buffer(received));
  EXPECT_EQ(received.substr(0, frame.size()), frame);
  EXPECT_EQ(received.substr(frame.size()), named);
}

INSTANTIATE_TEST_SUITE_P(Writes, NamedCloseStreamPieces,
                         testing::Values(PieceCase{"one piece", 40, 1}, PieceCase{"head and payload", 300, 2},
                                         PieceCase{"more pieces than one write takes", 300, 12},
                                         PieceCase{"a piece a byte", 20, 22}),
                         [](const testing::TestParamInfo<PieceCase>& info) {
                           std::string name = info.param.what;
                           for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

}  // namespace
}  // namespace zentrivo
