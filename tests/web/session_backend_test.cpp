// A session process's console backend, with the test as its server.

#include "web/session_backend.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <optional>
#include <string>

#include "web/session_wire.h"

namespace zentrivo {
namespace {

// Joins the backend to the test through a socket pair. SOCK_SEQPACKET keeps message borders, so
// one send is one recv and a test can compare whole messages.
class SessionBackendTest : public testing::Test {
 protected:
  void SetUp() override {
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_SEQPACKET, 0, pair), 0);
    // The backend is built here, not with the fixture, because it needs a descriptor that exists
    // only now. The fixture closes its own end alone.
    backend_.emplace(pair[0]);
    server_ = pair[1];
    for (int cell = 0; cell < ScreenCells; ++cell) screen_.bytes[static_cast<std::size_t>(2 * cell)] = ' ';
  }
  void TearDown() override {
    // A test that closes the server's end sets -1, so that the descriptor is not closed twice.
    if (server_ >= 0) close(server_);
  }

  // The next message the server would get; empty when none is waiting.
  std::string Received() {
    // One byte over the limit, so a message that is too long shows its excess instead of being cut
    // to a permitted size.
    std::array<char, MaxScreenMessageBytes + 1> buffer{};
    // Without MSG_DONTWAIT a test that expects silence would hang here.
    const ssize_t got = recv(server_, buffer.data(), buffer.size(), MSG_DONTWAIT);
    return got > 0 ? std::string(buffer.data(), static_cast<std::size_t>(got)) : std::string();
  }

  void SendKeys(const std::string& packet) {
    ASSERT_EQ(send(server_, packet.data(), packet.size(), 0), static_cast<ssize_t>(packet.size()));
  }

  std::optional<SessionBackend> backend_;
  int server_ = -1;
  ScreenSnapshot screen_{};
};

TEST_F(SessionBackendTest, SendsTheWholeScreenFirstThenOnlyWhatChanged) {
  backend_->Present(screen_, 1, 1);
  EXPECT_EQ(Received(), EncodeWholeScreen(screen_, 1, 1));

  const ScreenSnapshot before = screen_;
  // Each cell is a character byte and then an attribute byte, so byte 170 is the character of cell
  // 85, counted from 0: column 6 of row 2.
  screen_.bytes[2 * 85] = 'x';
  backend_->Present(screen_, 7, 2);
  const std::string change = Received();
  EXPECT_EQ(change, EncodeScreenMessage(before, screen_, 7, 2));
  // Type and cursor take 3 bytes, the run's header 4 and its single cell 2: 9 in all.
  EXPECT_EQ(change.size(), 3u + 4 + 2);

  backend_->Present(screen_, 7, 2);
  EXPECT_EQ(Received(), "") << "nothing new, nothing sent";
  backend_->Present(screen_, 8, 2);
  EXPECT_EQ(Received(), std::string("S\x08\x02", 3)) << "the cursor alone moved";
}

TEST_F(SessionBackendTest, ACursorOffTheScreenIsSentOnIt) {
  backend_->Present(screen_, 81, 0);
  const std::string message = Received();
  ASSERT_TRUE(IsValidSessionMessage(message));
  EXPECT_EQ(message[1], 80);
  EXPECT_EQ(message[2], 1);
}

TEST_F(SessionBackendTest, ReadsTheServersKeysInOrderAndDropsABrokenPacket) {
  PageMessage message;
  ASSERT_TRUE(ParsePageMessage("tgo", message));
  SendKeys(EncodeKeyPacket(message));
  // It lies between two good packets, so the Enter read last shows that a bad packet is skipped
  // without ending the input.
  SendKeys(std::string{static_cast<char>(Key::Kind::Character), 1});  // not a key the server builds
  ASSERT_TRUE(ParsePageMessage("kEnter", message));
  SendKeys(EncodeKeyPacket(message));
  EXPECT_EQ(backend_->ReadKey().character, 'g');
  EXPECT_EQ(backend_->ReadKey().character, 'o');
  EXPECT_EQ(backend_->ReadKey().kind, Key::Kind::Enter);
}

TEST_F(SessionBackendTest, TheServerGoingEndsTheInput) {
  backend_->Bell();
  EXPECT_EQ(Received(), "B");
  close(server_);
  server_ = -1;
  EXPECT_EQ(backend_->ReadKey().kind, Key::Kind::EndOfInput);
  // ReadKey reports the end as a key, while Present has no result to carry it and throws.
  EXPECT_THROW(backend_->Present(screen_, 1, 1), EndOfInput);
}

}  // namespace
}  // namespace zentrivo
