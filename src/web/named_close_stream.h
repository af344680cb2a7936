#pragma once

// The page's socket, as the WebSocket layer's next layer: everything passes
// through, except that a close the layer sends with a code and no reason
// goes out with the reason for its code (close_frames.h).

#include <utility>  // first: Boost 1.74's headers use std::exchange without it

#include <array>
#include <boost/asio/compose.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/buffers_prefix.hpp>
#include <boost/beast/core/error.hpp>
#include <boost/beast/core/role.hpp>
#include <boost/beast/websocket/teardown.hpp>
#include <string>
#include <string_view>

#include "web/close_frames.h"

namespace zentrivo {

class NamedCloseStream {
 public:
  using socket_type = boost::asio::ip::tcp::socket;
  using executor_type = socket_type::executor_type;
  using next_layer_type = socket_type;

  explicit NamedCloseStream(socket_type socket) : socket_(std::move(socket)) {}

  // Called once the handshake's HTTP response has gone: frames follow.
  void FramesStartHere() { frames_ = OutgoingFrames(); }

  executor_type get_executor() noexcept { return socket_.get_executor(); }
  socket_type& next_layer() noexcept { return socket_; }
  const socket_type& next_layer() const noexcept { return socket_; }

  template <class MutableBuffers, class Token>
  auto async_read_some(const MutableBuffers& buffers, Token&& token) {
    return socket_.async_read_some(buffers, std::forward<Token>(token));
  }

  template <class ConstBuffers, class Token>
  auto async_write_some(const ConstBuffers& buffers, Token&& token) {
    return boost::asio::async_compose<Token, void(boost::beast::error_code, std::size_t)>(
        WriteOp{*this, WritePieces(buffers)}, token, socket_);
  }

 private:
  // The first pieces of whatever the layer above writes, as one type: a
  // write may take less than all it is given, and one type of write here
  // instead of one for each of the layer's buffer sequences keeps the
  // server's compile a good deal shorter.
  struct WritePieces {
    using value_type = boost::asio::const_buffer;
    using const_iterator = const boost::asio::const_buffer*;

    template <class ConstBuffers>
    explicit WritePieces(const ConstBuffers& buffers) {
      for (auto it = boost::asio::buffer_sequence_begin(buffers);
           it != boost::asio::buffer_sequence_end(buffers) && count < pieces.size(); ++it) {
        const boost::asio::const_buffer piece = *it;
        if (piece.size() != 0) pieces[count++] = piece;
      }
    }
    const_iterator begin() const { return pieces.data(); }
    const_iterator end() const { return pieces.data() + count; }

    std::array<boost::asio::const_buffer, 8> pieces{};
    std::size_t count = 0;
  };

  struct WriteOp {
    NamedCloseStream& stream;
    WritePieces buffers;
    std::array<char, BareCloseFrameBytes> start{};
    bool replacing = false;
    bool started = false;

    template <class Self>
    void operator()(Self& self, boost::beast::error_code error = {}, std::size_t written = 0) {
      if (!started) {
        started = true;
        if (stream.frames_.AtFrameStart()) {
          const std::size_t size = boost::asio::buffer_copy(boost::asio::buffer(start), buffers);
          stream.named_ = NamedCloseFrame(std::string_view(start.data(), size));
          replacing = !stream.named_.empty();
        }
        if (replacing) {
          boost::asio::async_write(stream.socket_, boost::asio::buffer(stream.named_), std::move(self));
        } else {
          stream.socket_.async_write_some(buffers, std::move(self));
        }
        return;
      }
      if (replacing) {
        // As far as the layer above knows, its own frame went out.
        if (!error) stream.frames_.Passed(std::string_view(start.data(), start.size()));
        self.complete(error, error ? 0 : start.size());
        return;
      }
      const auto passed = boost::beast::buffers_prefix(written, buffers);
      for (auto it = boost::asio::buffer_sequence_begin(passed); it != boost::asio::buffer_sequence_end(passed); ++it) {
        const boost::asio::const_buffer piece = *it;
        stream.frames_.Passed(std::string_view(static_cast<const char*>(piece.data()), piece.size()));
      }
      self.complete(error, written);
    }
  };

  socket_type socket_;
  OutgoingFrames frames_;
  std::string named_;  // the close frame being written in place of a bare one
};

// The WebSocket layer's teardown, found by argument-dependent lookup: that
// of the socket underneath.
template <class TeardownHandler>
void async_teardown(boost::beast::role_type role, NamedCloseStream& stream, TeardownHandler&& handler) {
  boost::beast::websocket::async_teardown(role, stream.next_layer(), std::forward<TeardownHandler>(handler));
}

inline void teardown(boost::beast::role_type role, NamedCloseStream& stream, boost::beast::error_code& error) {
  boost::beast::websocket::teardown(role, stream.next_layer(), error);
}

}  // namespace zentrivo
