#include "web/web_server.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <utility>  // first: Boost 1.74's awaitable.hpp uses std::exchange without it

#include <array>
#include <atomic>
#include <boost/asio.hpp>
#include <boost/asio/generic/seq_packet_protocol.hpp>
#include <boost/beast.hpp>
#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "progress/store_address.h"
#include "progress/store_queue.h"
#include "web/class_export.h"
#include "web/class_page.h"
#include "web/class_store.h"
#include "web/http_checks.h"
#include "web/live_channel.h"
#include "web/live_notice.h"
#include "web/live_view.h"
#include "web/named_close_stream.h"
#include "web/page_message.h"
#include "web/pending_connections.h"
#include "web/record_wire.h"
#include "web/session_spawn.h"
#include "web/session_starter.h"
#include "web/session_wire.h"
#include "web/student_name.h"
#include "web/teacher_live_page.h"
#include "web/teacher_sessions.h"
#include "web/teacher_signin.h"
#include "web/web_page.h"

namespace zentrivo {

namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace net = boost::asio;
using tcp = net::ip::tcp;
using SeqPacket = net::generic::seq_packet_protocol;
using Clock = std::chrono::steady_clock;

// A request's head must arrive within this time, or the connection closes.
constexpr auto RequestTime = std::chrono::seconds(5);
constexpr std::size_t MaxRequestHeadBytes = 8192;
// A session process gets this long to leave once its page has gone.
constexpr auto LingerTime = std::chrono::seconds(3);
// A page that is told to close gets this long to take its last screens and
// the close, whether it reads them or not; then its socket is closed.
constexpr auto CloseGrace = std::chrono::seconds(2);
// Frames up to this size are read and answered; larger ones are cut off by
// the WebSocket layer itself.
constexpr std::size_t MaxFrameBytes = 64 * 1024;
// Screens waiting for a page that does not read them.
constexpr std::size_t MaxQueuedScreens = 512;

// After an accept fails (out of descriptors, say), accepting pauses for a
// time that doubles from the first to the longest, and starts over once an
// accept succeeds.
constexpr auto FirstAcceptPause = std::chrono::milliseconds(10);
constexpr auto LongestAcceptPause = std::chrono::milliseconds(500);

// The close code of a name refused: the page asks for it again, with the reason.
constexpr auto NameRefused = static_cast<websocket::close_code>(4001);

constexpr const char* PageSecurityPolicy =
    "default-src 'none'; script-src 'unsafe-inline'; style-src 'unsafe-inline'; connect-src 'self'; "
    "base-uri 'none'; form-action 'none'; frame-ancestors 'none'";
// The teacher's pages: no script at all, a form that posts here only.
constexpr const char* TeacherSecurityPolicy =
    "default-src 'none'; style-src 'unsafe-inline'; base-uri 'none'; form-action 'self'; frame-ancestors 'none'";

// The teacher's page with its live view: its own script, its own WebSocket.
constexpr const char* TeacherLiveSecurityPolicy =
    "default-src 'none'; script-src 'self'; style-src 'unsafe-inline'; connect-src 'self'; base-uri 'none'; "
    "form-action 'self'; frame-ancestors 'none'";
// A teacher page gets the screens' changes this often, batched.
constexpr auto LiveBatchInterval = std::chrono::milliseconds(250);

// The sign-in form, and what a signed-in teacher gets.
constexpr const char* TeacherSignInPage =
    "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>ZENTRIVO: the teacher's sign-in</title>"
    "<style>body{background:#0000aa;color:#ffff55;font:20px monospace;margin:3em}input,button{font:inherit}</style>"
    "</head><body><form method=\"post\" action=\"/teacher/signin\"><label>The teacher's token: "
    "<input type=\"password\" name=\"token\" autocomplete=\"off\" autofocus></label> "
    "<button type=\"submit\">Sign in</button></form></body></html>\n";
constexpr const char* TeacherSignedInPage =
    "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>ZENTRIVO: signed in</title>"
    "<style>body{background:#0000aa;color:#ffff55;font:20px monospace;margin:3em}a{color:#fff}</style>"
    "</head><body><p>Signed in.</p><p><a href=\"/teacher\">The class</a> - "
    "<a href=\"/teacher/progress.csv\">every asking (CSV)</a></p>"
    "</body></html>\n";

void Log(const std::string& line) { std::fprintf(stderr, "zentrivo-web: %s\n", line.c_str()); }

std::string PeerName(const tcp::socket& socket) {
  beast::error_code error;
  const tcp::endpoint peer = socket.remote_endpoint(error);
  if (error) return "unknown peer";
  const std::string address = peer.address().to_string();
  return (peer.address().is_v6() ? "[" + address + "]" : address) + ":" + std::to_string(peer.port());
}

// The address a client's connections are counted under.
std::string ClientAddress(const tcp::socket& socket) {
  beast::error_code error;
  net::ip::address address = socket.remote_endpoint(error).address();
  if (error) return {};
  if (address.is_v6() && address.to_v6().is_v4_mapped()) {
    address = net::ip::make_address_v4(net::ip::v4_mapped, address.to_v6());
  }
  return address.to_string();
}

// A connection's place among those that are not yet sessions, given up
// when it is destroyed, or earlier when it becomes one.
class PendingSlot {
 public:
  PendingSlot() = default;
  PendingSlot(PendingConnections& pending, std::uint64_t ticket) : pending_(&pending), ticket_(ticket) {}
  PendingSlot(PendingSlot&& other) noexcept
      : pending_(std::exchange(other.pending_, nullptr)), ticket_(other.ticket_) {}
  PendingSlot& operator=(PendingSlot&& other) noexcept {
    Release();
    pending_ = std::exchange(other.pending_, nullptr);
    ticket_ = other.ticket_;
    return *this;
  }
  ~PendingSlot() { Release(); }
  void Rebind(PendingConnections::Closer close) {
    if (pending_ != nullptr) pending_->Rebind(ticket_, std::move(close));
  }
  void Release() {
    if (pending_ != nullptr) pending_->Leave(ticket_);
    pending_ = nullptr;
  }

 private:
  PendingConnections* pending_ = nullptr;
  std::uint64_t ticket_ = 0;
};

// A page's WebSocket, student's or teacher's, before its handshake.
template <class Stream>
void SetPageOptions(websocket::stream<Stream>& page, std::size_t maxMessageBytes) {
  websocket::stream_base::timeout timeouts{};
  timeouts.handshake_timeout = std::chrono::seconds(10);
  // Pings find a page whose machine has gone away without a word.
  timeouts.idle_timeout = std::chrono::seconds(60);
  timeouts.keep_alive_pings = true;
  page.set_option(timeouts);
  page.set_option(websocket::stream_base::decorator(
      [](websocket::response_type& response) { response.set(http::field::server, "zentrivo-web"); }));
  page.read_message_max(maxMessageBytes);
  page.binary(true);
}

class Server;

// One teacher page's live view: a batch of every session's changes at each
// tick, when the last one has been written; nothing is read but the close.
class TeacherLive : public std::enable_shared_from_this<TeacherLive> {
 public:
  TeacherLive(Server& server, tcp::socket socket, std::string teacherId);
  ~TeacherLive();
  void Start(http::request<http::empty_body> request);

 private:
  void Tick();
  void Read();
  void Close(websocket::close_code code, const char* reason);

  Server& server_;
  websocket::stream<NamedCloseStream> page_;
  net::steady_timer ticker_;
  LiveBatcher batcher_;
  beast::flat_buffer buffer_;
  std::string batch_;  // being written while not empty
  std::string teacherId_;  // the view ends when its sign-in does
  bool open_ = false;
};

// One browser tab and its tutor process. Its whole life is one Phase, and
// each event below is handled in one place, by the phase it finds.
//
// A session is served on one of the sessions' threads (its io_), so that a
// class typing at once is not served one key after another. What the server
// keeps for all (seats, the starter, the pending connections, the register)
// is the server's thread's: a session reaches it by posting there, and the
// server reaches a session by posting to its thread.
class Session : public std::enable_shared_from_this<Session> {
 public:
  enum class Phase {
    Connecting,  // the WebSocket handshake; nothing has been started for it
    Running,     // the tutor runs: keys go to it, its screens to the page
    Closing,     // the page is being told why it ends; the tutor was asked to leave
    Reaping,     // the page has gone; waiting for the tutor's process to be gone
    Ended,       // logged, and its seat given back
  };

  // socket is taken over from the server's thread to io's.
  Session(Server& server, net::io_context& io, tcp::socket socket);
  // On the server's thread.
  void Start(http::request<http::empty_body> request, PendingSlot slot);
  void ShutDown();

 private:
  // Ends the session with a word to its page: refused while Connecting,
  // ended while Running; nothing later.
  void Finish(websocket::close_code code, const std::string& reason);
  // On the server's thread: a seat, a name, and a process.
  void Admit();
  // From the server's thread: Finish, on the session's.
  void FinishOnItsThread(websocket::close_code code, std::string reason);
  // From the session's thread: its pending slot, given back on the server's.
  void GiveSlotBack();

  // Events.
  void OnAccepted(beast::error_code error);
  void OnPageMessage(beast::error_code error, std::size_t size);
  void OnPageWritten(beast::error_code error);
  void OnPageClosed();
  void OnProcessMessage(beast::error_code error, std::size_t size);
  void OnProcessExit(beast::error_code error);
  void OnProcessEnd();
  void OnEvicted();
  void OnStarted(bool started, const SpawnedProcess& process, const std::string& problem, int id, int seats);
  // Transitions.
  void Run(const SpawnedProcess& process, int id, int seats);  // Connecting to Running
  void PageGone(const std::string& why);    // Running or Closing to Reaping
  void End();                               // Reaping to Ended

  void ReadPage();
  void ReadProcess();
  void WatchExit();
  void RestartIdleTimer();
  void AskProcessToLeave();
  void Send(std::string message);
  void WriteNext();
  std::string DescribePageEnd(beast::error_code error) const;
  bool ProcessGone() const { return !process_.is_open() && !exitWatch_.is_open(); }
  // What the end's log line adds for the teacher, beyond the page's reason.
  void AddDetail(const std::string& detail) { detail_ += (detail_.empty() ? "" : "; ") + detail; }

  Server& server_;
  net::io_context& io_;
  Phase phase_ = Phase::Connecting;
  // Until the session runs, or has ended without; given back on the server's
  // thread only, so that a session may end on either.
  PendingSlot slot_;
  int id_ = 0;  // from Running on
  std::string peer_;
  std::string target_;   // the upgrade's, with the student's name
  std::string student_;  // from Admit on; empty for a tab without a name
  websocket::stream<NamedCloseStream> page_;
  // Open until the process hangs up; the exit watch until its exit is reaped.
  SeqPacket::socket process_;
  net::posix::stream_descriptor exitWatch_;
  net::steady_timer idleTimer_;
  net::steady_timer lingerTimer_;
  net::steady_timer graceTimer_;
  pid_t pid_ = -1;
  int exitStatus_ = 0;
  Clock::time_point started_;

  beast::flat_buffer pageBuffer_;
  std::string keyPacket_;
  std::array<char, MaxScreenMessageBytes + 1> processBuffer_{};
  SeqPacket::socket::message_flags processFlags_ = 0;

  // Screens for the page; the front one is being written while any is here.
  std::deque<std::string> outgoing_;
  websocket::close_reason closeReason_;
  std::string endReason_;
  std::string detail_;
};

// Reads requests on one connection and answers them, until one becomes a
// session or the connection ends.
class HttpConnection : public std::enable_shared_from_this<HttpConnection> {
 public:
  HttpConnection(Server& server, tcp::socket socket);
  void Start(PendingSlot slot);

 private:
  void ReadRequest();
  void OnRequest(beast::error_code error);
  void Serve();
  void ServeTeacher();
  void OnSignInBody(beast::error_code error);
  void AnswerSignIn(const std::string& body);
  void Reply(http::status status, std::string body, const char* contentType, const char* securityPolicy = nullptr);
  // Closes the socket should the read or write begun not be over by the deadline.
  void WatchDeadline();

  Server& server_;
  PendingSlot slot_;
  std::string clientAddress_;
  tcp::socket socket_;
  // A request has RequestTime to arrive, and its answer as long to leave.
  net::steady_timer deadlineTimer_;
  Clock::time_point deadline_;
  beast::flat_buffer buffer_{MaxRequestHeadBytes};
  std::optional<http::request_parser<http::empty_body>> parser_;
  // Only a sign-in has a body.
  std::optional<http::request_parser<http::string_body>> bodyParser_;
  http::request<http::empty_body> request_;
  net::steady_timer answerTimer_;
  std::string setCookie_;  // for the next reply
  std::shared_ptr<http::response<http::string_body>> response_;
};

class Server {
 public:
  explicit Server(const WebServerSettings& settings)
      : settings_(settings),
        pending_(PendingBoundsFor(settings.maxSessions, DescriptorLimit())),
        page_(BuildTutorPage()),
        liveScript_(BuildTeacherLiveScript()),
        acceptor_(io_),
        acceptPause_(io_),
        signals_(io_, SIGINT, SIGTERM, SIGQUIT),
        liveTicker_(io_) {}
  ~Server() {
    if (spare_ >= 0) close(spare_);
  }

  int Run();

  net::io_context& Io() { return io_; }
  const WebServerSettings& Settings() const { return settings_; }
  const AllowedHosts& Allowed() const { return allowed_; }
  PendingConnections& Pending() { return pending_; }
  const std::string& Page() const { return page_; }
  // A session still starting holds its seat.
  bool SeatsTaken() const {
    return static_cast<int>(sessions_.size()) + starter_.Unanswered() >= settings_.maxSessions;
  }
  SessionStarter& Starter() { return starter_; }
  // From any thread.
  bool Stopping() const { return stopping_.load(std::memory_order_relaxed); }
  // The thread the next session is served on, in turn.
  net::io_context& NextSessionThread() {
    SessionThread& thread = *sessionThreads_[nextSessionThread_++ % sessionThreads_.size()];
    return thread.io;
  }
  int Register(const std::shared_ptr<Session>& session) {
    const int id = nextId_++;
    sessions_.emplace(id, session);
    return id;
  }
  void Unregister(int id) {
    sessions_.erase(id);
    live_.Close(static_cast<std::uint32_t>(id));
    if (stopping_ && sessions_.empty()) io_.stop();
  }
  int SeatsInUse() const { return static_cast<int>(sessions_.size()); }
  TeacherSessions& Teachers() { return teachers_; }
  LiveBoard& Live() { return live_; }
  // What a teacher page shows: this server's sessions, and the other servers' with a shared store.
  const LiveSource& LiveFeed() const { return liveFeed_; }
  const std::string& LiveScript() const { return liveScript_; }
  // Teacher pages watching, counted from their upgrade to their end.
  int& TeachersWatching() { return teachersWatching_; }
  SignInThrottle& Throttle() { return throttle_; }
  // Null unless the server writes the class's store for its sessions.
  StoreQueue* Queue() { return queue_.get(); }
  struct ClassRows {
    std::vector<StoredAsking> askings;
    std::vector<StoredReview> review;
  };
  using ClassRead = std::function<void(bool read, const ClassRows& rows, const std::string& error)>;
  // Reads every asking (and the review, for the page), then answers on the
  // server's thread. A database is read on a thread of its own: it may keep
  // a connect waiting for seconds, and no key may wait with it.
  void ReadClass(bool withReview, ClassRead answer) {
    auto read = [this, withReview, answer = std::move(answer)](bool posted) {
      auto rows = std::make_shared<ClassRows>();
      auto error = std::make_shared<std::string>();
      const bool ok =
          reader_ ? reader_->ReadAskings(rows->askings, *error) &&
                        (!withReview || reader_->ReadReview(rows->review, *error))
                  : ReadClassAskings(settings_.storePath, rows->askings, *error) &&
                        (!withReview || ReadClassReview(settings_.storePath, rows->review, *error));
      if (!posted) return answer(ok, *rows, *error);
      net::post(io_, [answer, ok, rows, error] { answer(ok, *rows, *error); });
    };
    if (queue_) {
      net::post(readers_, [read] { read(true); });
    } else {
      read(false);
    }
  }


 private:
  static std::uint64_t DescriptorLimit() {
    rlimit limit{};
    return getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY ? limit.rlim_cur : 1024;
  }
  void Accept();
  void PauseAccepting(beast::error_code error);
  void ShedOneConnection();
  void WaitForSignal();
  // SIGQUIT: stop accepting and leave once the sessions have ended; the others end them now.
  void Stop(int signal);
  // With a database store: publish this server's screens on its channel and hear the others'.
  bool StartLiveChannel();
  void PublishLive();

  WebServerSettings settings_;
  AllowedHosts allowed_;
  PendingConnections pending_;
  // Before everything that may hold a session: a session's sockets are its
  // thread's, which must outlive it; and after the pending connections,
  // which a session dropped at the end still leaves.
  struct SessionThread {
    net::io_context io{1};
    net::executor_work_guard<net::io_context::executor_type> work = net::make_work_guard(io);
    std::thread thread;
  };
  std::vector<std::unique_ptr<SessionThread>> sessionThreads_;
  std::size_t nextSessionThread_ = 0;
  std::string page_;
  std::string liveScript_;
  net::io_context io_;
  tcp::acceptor acceptor_;
  net::steady_timer acceptPause_;
  int acceptFailures_ = 0;  // in a row
  // Kept free, to accept and close at once what cannot be served for want of descriptors.
  int spare_ = -1;
  net::signal_set signals_;
  std::map<int, std::shared_ptr<Session>> sessions_;
  SessionStarter starter_{io_};
  int nextId_ = 1;
  std::atomic<bool> stopping_ = false;
  TeacherSessions teachers_;
  SignInThrottle throttle_;
  LiveBoard live_;
  // Empty, and never fed, without a database store.
  RemoteLiveBoard remoteLive_{""};
  LivePublisher publisher_{""};
  JoinedLiveSource liveFeed_{live_, remoteLive_};
  net::steady_timer liveTicker_;
  std::unique_ptr<LiveChannel> liveChannel_;
  int teachersWatching_ = 0;
  std::unique_ptr<StoreQueue> queue_;
  std::unique_ptr<ClassReader> reader_;  // the readers' thread's only
  // After io_ and the reader: stopped and joined before they go.
  net::thread_pool readers_{1};
  void StartSessionThreads();
  void StopSessionThreads();
};

// --- HTTP -------------------------------------------------------------------

HttpConnection::HttpConnection(Server& server, tcp::socket socket)
    : server_(server),
      clientAddress_(ClientAddress(socket)),
      socket_(std::move(socket)),
      deadlineTimer_(server.Io()),
      answerTimer_(server.Io()) {}

void HttpConnection::Start(PendingSlot slot) {
  slot_ = std::move(slot);
  slot_.Rebind([weak = weak_from_this()] {
    beast::error_code ignored;
    if (const auto self = weak.lock()) self->socket_.close(ignored);
  });
  ReadRequest();
}

void HttpConnection::WatchDeadline() {
  deadlineTimer_.expires_at(deadline_);
  deadlineTimer_.async_wait([weak = weak_from_this()](beast::error_code error) {
    beast::error_code ignored;
    if (const auto self = weak.lock(); self && !error) self->socket_.close(ignored);
  });
}

void HttpConnection::ReadRequest() {
  parser_.emplace();
  parser_->header_limit(MaxRequestHeadBytes);
  bodyParser_.reset();
  deadline_ = Clock::now() + RequestTime;
  WatchDeadline();
  http::async_read_header(socket_, buffer_, *parser_, [self = shared_from_this()](beast::error_code error, std::size_t) {
    self->deadlineTimer_.cancel();
    self->OnRequest(error);
  });
}

void HttpConnection::OnRequest(beast::error_code error) {
  if (error == http::error::end_of_stream || error == net::error::eof ||
      error == net::error::operation_aborted || error == net::error::connection_reset) {
    beast::error_code ignored;
    socket_.shutdown(tcp::socket::shutdown_both, ignored);
    return;
  }
  if (error) {
    request_.keep_alive(false);
    Reply(http::status::bad_request, "Bad request\n", "text/plain; charset=utf-8");
    return;
  }
  request_ = http::request<http::empty_body>(parser_->get().base());
  std::vector<std::string_view> hosts;
  for (auto [field, end] = request_.equal_range(http::field::host); field != end; ++field) {
    hosts.push_back(field->value());
  }
  switch (JudgeHost(server_.Allowed(), hosts)) {
    case HostVerdict::Allowed:
      break;
    case HostVerdict::Unusable:
      request_.keep_alive(false);
      Reply(http::status::bad_request, "A request needs exactly one Host.\n", "text/plain; charset=utf-8");
      return;
    case HostVerdict::Foreign:
      request_.keep_alive(false);
      Reply(http::status::misdirected_request, "This server does not answer to that name.\n",
            "text/plain; charset=utf-8");
      return;
  }
  if (server_.Stopping()) {
    request_.keep_alive(false);
    Reply(http::status::service_unavailable, "The server is shutting down.\n", "text/plain; charset=utf-8");
    return;
  }
  if (parser_->is_done()) {
    Serve();
    return;
  }
  // A body: only a sign-in has one, and only a short one.
  if (request_.method() != http::verb::post || RouteFor(request_.target()) != Route::Teacher ||
      request_.target() != TeacherSignInPath) {
    request_.keep_alive(false);
    Reply(http::status::bad_request, "Bad request\n", "text/plain; charset=utf-8");
    return;
  }
  bodyParser_.emplace(std::move(*parser_));
  bodyParser_->body_limit(MaxSignInBodyBytes);
  WatchDeadline();
  http::async_read(socket_, buffer_, *bodyParser_, [self = shared_from_this()](beast::error_code error, std::size_t) {
    self->deadlineTimer_.cancel();
    self->OnSignInBody(error);
  });
}

void HttpConnection::Serve() {
  switch (RouteFor(request_.target())) {
    case Route::TutorPage:
      if (request_.method() != http::verb::get && request_.method() != http::verb::head) {
        Reply(http::status::method_not_allowed, "Only GET is served here.\n", "text/plain; charset=utf-8");
      } else if (server_.SeatsTaken()) {
        Reply(http::status::service_unavailable, SeatsTakenPage(server_.Settings().maxSessions),
              "text/html; charset=utf-8", PageSecurityPolicy);
      } else {
        Reply(http::status::ok, server_.Page(), "text/html; charset=utf-8", PageSecurityPolicy);
      }
      return;
    case Route::Teacher:
      ServeTeacher();
      return;
    case Route::Session:
      if (!websocket::is_upgrade(request_)) {
        Reply(http::status::bad_request, "This address takes WebSocket connections only.\n",
              "text/plain; charset=utf-8");
      } else if (request_.count(http::field::origin) != 1 ||
                 !OriginAllowed(server_.Allowed(), request_[http::field::origin])) {
        request_.keep_alive(false);
        Reply(http::status::forbidden, "Refused: the page's origin does not match this server.\n",
              "text/plain; charset=utf-8");
      } else {
        std::make_shared<Session>(server_, server_.NextSessionThread(), std::move(socket_))
            ->Start(std::move(request_), std::move(slot_));
      }
      return;
    case Route::Unknown:
      Reply(http::status::not_found, "Not found\n", "text/plain; charset=utf-8");
      return;
  }
}

void HttpConnection::ServeTeacher() {
  const std::string_view path = request_.target().substr(0, request_.target().find('?'));
  const bool get = request_.method() == http::verb::get || request_.method() == http::verb::head;
  if (path == TeacherSignInPath && request_.method() == http::verb::post) {
    AnswerSignIn({});  // a sign-in without a body
    return;
  }
  if (path == TeacherSignInPath && get) {
    Reply(http::status::ok, TeacherSignInPage, "text/html; charset=utf-8", TeacherSecurityPolicy);
    return;
  }
  bool signedIn = false;
  std::string teacherId;  // the signed-in session, for the live view to look at again
  for (auto [field, end] = request_.equal_range(http::field::cookie); field != end && !signedIn; ++field) {
    const auto id = TeacherSessionIdFromCookies(field->value());
    signedIn = id && server_.Teachers().IsSignedIn(*id, Clock::now());
    if (signedIn) teacherId = *id;
  }
  if (!signedIn) {
    Reply(http::status::forbidden, "Forbidden: sign in at /teacher/signin first.\n", "text/plain; charset=utf-8");
    return;
  }
  if (path == TeacherLivePath) {
    if (!websocket::is_upgrade(request_)) {
      Reply(http::status::bad_request, "This address takes WebSocket connections only.\n", "text/plain; charset=utf-8");
    } else if (request_.count(http::field::origin) != 1 ||
               !OriginAllowed(server_.Allowed(), request_[http::field::origin])) {
      request_.keep_alive(false);
      Reply(http::status::forbidden, "Refused: the page's origin does not match this server.\n",
            "text/plain; charset=utf-8");
    } else if (server_.TeachersWatching() >= server_.Settings().maxTeachers) {
      request_.keep_alive(false);
      Reply(http::status::service_unavailable,
            "At most " + std::to_string(server_.Settings().maxTeachers) +
                " teacher pages may watch at once; close one and try again.\n",
            "text/plain; charset=utf-8");
    } else {
      std::make_shared<TeacherLive>(server_, std::move(socket_), std::move(teacherId))->Start(std::move(request_));
    }
    return;
  }
  if (path == TeacherLiveScriptPath && get) {
    Reply(http::status::ok, server_.LiveScript(), "text/javascript; charset=utf-8", TeacherSecurityPolicy);
    return;
  }
  const bool csv = path == "/teacher/progress.csv";
  if ((csv || path == "/teacher") && get) {
    server_.ReadClass(!csv, [self = shared_from_this(), csv](bool read, const Server::ClassRows& rows,
                                                                  const std::string& error) {
      if (!read) {
        Log("the class's store cannot be read: " + error);
        self->Reply(http::status::internal_server_error, "The class's store cannot be read.\n",
                    "text/plain; charset=utf-8");
        return;
      }
      if (csv) {
        self->Reply(http::status::ok, ClassProgressCsv(rows.askings), "text/csv; charset=utf-8");
        return;
      }
      std::string page = WithLiveSection(ClassPage(rows.askings, rows.review, SystemProgressTime(),
                                                   ClassOrderFromTarget(self->request_.target())));
      if (StoreQueue* queue = self->server_.Queue()) InsertBeforeBodyEnd(page, StoreQueueLine(*queue));
      self->Reply(http::status::ok, std::move(page), "text/html; charset=utf-8", TeacherLiveSecurityPolicy);
    });
    return;
  }
  Reply(http::status::not_found, "Not found\n", "text/plain; charset=utf-8");
}

void HttpConnection::OnSignInBody(beast::error_code error) {
  if (error == http::error::body_limit) {
    request_.keep_alive(false);
    Reply(http::status::payload_too_large, "A sign-in is at most 2048 bytes.\n", "text/plain; charset=utf-8");
    return;
  }
  if (error) {
    beast::error_code ignored;
    socket_.shutdown(tcp::socket::shutdown_both, ignored);
    return;
  }
  AnswerSignIn(bodyParser_->release().body());
}

// Every attempt from an address waits its turn, so that a guesser gets one
// answer a second however many it sends; the token is compared only then.
void HttpConnection::AnswerSignIn(const std::string& body) {
  const auto answerAt = server_.Throttle().Reserve(clientAddress_, Clock::now());
  if (!answerAt) {
    request_.keep_alive(false);
    Reply(http::status::too_many_requests, "Too many sign-in attempts from this address; wait a few seconds.\n",
          "text/plain; charset=utf-8");
    return;
  }
  answerTimer_.expires_at(*answerAt);
  answerTimer_.async_wait([self = shared_from_this(), body](beast::error_code error) {
    if (error) return;
    std::string token;
    switch (ParseSignInBody(body, token)) {
      case SignInBody::Token:
        break;
      case SignInBody::TooLong:
        self->Reply(http::status::payload_too_large, "A sign-in is at most 2048 bytes.\n", "text/plain; charset=utf-8");
        return;
      case SignInBody::Malformed:
      case SignInBody::NoToken:
        self->Reply(http::status::bad_request, "A sign-in needs one token field.\n", "text/plain; charset=utf-8");
        return;
    }
    if (!SecretsMatch(token, self->server_.Settings().teacherToken)) {
      Log("a teacher's sign-in from " + self->clientAddress_ + " was refused: wrong token");
      self->Reply(http::status::forbidden, "Refused: that is not the teacher's token.\n", "text/plain; charset=utf-8");
      return;
    }
    const auto id = self->server_.Teachers().SignIn(Clock::now());
    if (!id) {
      self->Reply(http::status::service_unavailable, "No random bytes for a session; try again.\n",
                  "text/plain; charset=utf-8");
      return;
    }
    Log("a teacher signed in from " + self->clientAddress_);
    const auto life = std::chrono::duration_cast<std::chrono::seconds>(self->server_.Teachers().life()).count();
    self->setCookie_ = TeacherSessionCookie(*id, life, false);
    self->Reply(http::status::ok, TeacherSignedInPage, "text/html; charset=utf-8", TeacherSecurityPolicy);
  });
}

void HttpConnection::Reply(http::status status, std::string body, const char* contentType,
                           const char* securityPolicy) {
  response_ = std::make_shared<http::response<http::string_body>>(status, request_.version());
  auto& response = *response_;
  response.set(http::field::server, "zentrivo-web");
  response.set(http::field::content_type, contentType);
  response.set(http::field::cache_control, "no-store");
  response.set("X-Content-Type-Options", "nosniff");
  response.set("Referrer-Policy", "no-referrer");
  response.set("X-Frame-Options", "DENY");
  if (securityPolicy != nullptr) response.set("Content-Security-Policy", securityPolicy);
  if (!setCookie_.empty()) response.set(http::field::set_cookie, std::exchange(setCookie_, {}));
  if (status == http::status::method_not_allowed) response.set(http::field::allow, "GET, HEAD");
  response.keep_alive(request_.keep_alive());
  response.content_length(body.size());
  if (request_.method() != http::verb::head) response.body() = std::move(body);
  deadline_ = Clock::now() + RequestTime;
  WatchDeadline();
  http::async_write(socket_, response, [self = shared_from_this()](beast::error_code error, std::size_t) {
    self->deadlineTimer_.cancel();
    if (!error && self->response_->keep_alive()) {
      self->ReadRequest();
      return;
    }
    beast::error_code ignored;
    self->socket_.shutdown(tcp::socket::shutdown_both, ignored);
  });
}

// --- The teacher's live view ------------------------------------------------

TeacherLive::TeacherLive(Server& server, tcp::socket socket, std::string teacherId)
    : server_(server), page_(std::move(socket)), ticker_(server.Io()), teacherId_(std::move(teacherId)) {
  ++server_.TeachersWatching();
}

TeacherLive::~TeacherLive() { --server_.TeachersWatching(); }

void TeacherLive::Start(http::request<http::empty_body> request) {
  SetPageOptions(page_, MaxPageMessageBytes);
  page_.auto_fragment(false);  // a batch is one frame, however large
  page_.async_accept(request, [self = shared_from_this()](beast::error_code error) {
    if (error) return;
    self->page_.next_layer().FramesStartHere();
    self->open_ = true;
    Log("a teacher's page is watching (" + std::to_string(self->server_.TeachersWatching()) + " of " +
        std::to_string(self->server_.Settings().maxTeachers) + ")");
    self->Read();
    self->Tick();
  });
}

void TeacherLive::Tick() {
  if (!open_) return;
  if (server_.Stopping()) {
    Close(websocket::close_code::going_away, "The server is shutting down.");
    return;
  }
  if (!server_.Teachers().IsSignedIn(teacherId_, Clock::now())) {
    Close(websocket::close_code::policy_error, "The teacher's sign-in has expired; sign in again.");
    return;
  }
  // A page still taking the last batch gets the next one's changes later, together.
  if (batch_.empty()) {
    batch_ = batcher_.NextBatch(server_.LiveFeed(), Clock::now());
    if (!batch_.empty()) {
      page_.async_write(net::buffer(batch_), [self = shared_from_this()](beast::error_code error, std::size_t) {
        self->batch_.clear();
        if (error) self->open_ = false;
      });
    }
  }
  ticker_.expires_after(LiveBatchInterval);
  ticker_.async_wait([self = shared_from_this()](beast::error_code error) {
    if (!error) self->Tick();
  });
}

// The page has nothing to say: any message it sends ends its view.
void TeacherLive::Read() {
  page_.async_read(buffer_, [self = shared_from_this()](beast::error_code error, std::size_t) {
    if (error) {
      self->open_ = false;
      self->ticker_.cancel();
      return;
    }
    self->buffer_.consume(self->buffer_.size());
    self->Close(websocket::close_code::policy_error, "The live view takes no messages.");
  });
}

void TeacherLive::Close(websocket::close_code code, const char* reason) {
  if (!open_) return;
  open_ = false;
  ticker_.cancel();
  // Sent after any batch being written, since Beast queues the close behind it.
  page_.async_close(websocket::close_reason(code, reason), [self = shared_from_this()](beast::error_code) {
    beast::error_code ignored;
    beast::get_lowest_layer(self->page_).close(ignored);
  });
}

// --- Sessions ---------------------------------------------------------------

// The same connection, served from now on by io's thread; closed when it cannot be.
tcp::socket TakenOver(net::io_context& io, tcp::socket socket) {
  tcp::socket taken(io);
  beast::error_code error;
  const tcp::endpoint local = socket.local_endpoint(error);
  if (error) return taken;
  const int handle = socket.release(error);
  if (error) return taken;
  taken.assign(local.protocol(), handle, error);
  if (error) close(handle);
  return taken;
}

Session::Session(Server& server, net::io_context& io, tcp::socket socket)
    : server_(server),
      io_(io),
      peer_(PeerName(socket)),
      page_(TakenOver(io, std::move(socket))),
      process_(io),
      exitWatch_(io),
      idleTimer_(io),
      lingerTimer_(io),
      graceTimer_(io) {}

void Session::Start(http::request<http::empty_body> request, PendingSlot slot) {
  slot_ = std::move(slot);
  target_ = std::string(request.target());
  slot_.Rebind([weak = weak_from_this(), &io = io_] {
    net::post(io, [weak] {
      if (const auto self = weak.lock()) self->OnEvicted();
    });
  });
  net::post(io_, [self = shared_from_this(), request = std::move(request)] {
    SetPageOptions(self->page_, MaxFrameBytes);
    self->page_.async_accept(request, [self](beast::error_code error) { self->OnAccepted(error); });
  });
}

void Session::ShutDown() { FinishOnItsThread(websocket::close_code::going_away, "The server is shutting down."); }

void Session::OnAccepted(beast::error_code error) {
  if (error) {
    phase_ = Phase::Ended;  // not a WebSocket after all; nothing was started
    GiveSlotBack();
    return;
  }
  page_.next_layer().FramesStartHere();
  net::post(server_.Io(), [self = shared_from_this()] { self->Admit(); });
}

void Session::FinishOnItsThread(websocket::close_code code, std::string reason) {
  net::post(io_, [self = shared_from_this(), code, reason = std::move(reason)] { self->Finish(code, reason); });
}

void Session::GiveSlotBack() {
  net::post(server_.Io(), [self = shared_from_this()] { self->slot_.Release(); });
}

void Session::Admit() {
  if (server_.Stopping()) {
    FinishOnItsThread(websocket::close_code::going_away, "The server is shutting down.");
    return;
  }
  if (server_.SeatsTaken()) {
    FinishOnItsThread(websocket::close_code::try_again_later, "All seats are taken. Please try again in a few minutes.");
    return;
  }
  std::string typed;
  if (QueryName(target_, typed) || !server_.Settings().anonymous) {
    // Read on the session's thread only once its process has started, after this.
    const std::string_view refusal = CheckStudentName(typed, student_);
    if (!refusal.empty()) {
      FinishOnItsThread(NameRefused, std::string(refusal));
      return;
    }
  }
  server_.Starter().Start(server_.Settings(), [self = shared_from_this()](bool started, const SpawnedProcess& process,
                                                                         const std::string& problem) {
    // Counted here, where seats are counted, the moment the starter stops counting it.
    int id = 0;
    if (started) {
      self->slot_.Release();
      id = self->server_.Register(self);
    }
    net::post(self->io_, [self, started, process, problem, id, seats = self->server_.SeatsInUse()] {
      self->OnStarted(started, process, problem, id, seats);
    });
  });
}

void Session::OnStarted(bool started, const SpawnedProcess& process, const std::string& problem, int id,
                        int seats) {
  if (!started) {
    Log(problem);
    Finish(websocket::close_code::internal_error, "The tutor could not be started.");
    return;
  }
  Run(process, id, seats);
  // Told to stop while it started: it ends with the others.
  if (server_.Stopping()) Finish(websocket::close_code::going_away, "The server is shutting down.");
}

// Closed as one of the oldest connections that are not yet sessions: the
// handshake or the refusal ends as the socket does.
void Session::OnEvicted() {
  beast::error_code ignored;
  beast::get_lowest_layer(page_).close(ignored);
}

void Session::Run(const SpawnedProcess& process, int id, int seats) {
  phase_ = Phase::Running;
  id_ = id;
  pid_ = process.pid;
  process_.assign(SeqPacket(AF_UNIX, 0), process.socket);
  exitWatch_.assign(process.exitWatch);
  started_ = Clock::now();
  server_.Live().Open(static_cast<std::uint32_t>(id_), student_, started_);
  // The tutor's first packet, before any key: where it records, and for whom.
  beast::error_code error;
  // No path when the server writes for it: the session hands its records over.
  const std::string storePath = server_.Queue() != nullptr ? std::string() : server_.Settings().storePath;
  process_.send(net::buffer(EncodeStartPacket({storePath, student_})), 0, error);
  // The one line that names the student.
  Log("session " + std::to_string(id_) + " started for " + peer_ +
      (student_.empty() ? " without a name" : " as \"" + student_ + "\"") + " (process " + std::to_string(pid_) +
      ", " + std::to_string(seats) + " of " + std::to_string(server_.Settings().maxSessions) + " seats taken)");
  WatchExit();
  ReadProcess();
  ReadPage();
  RestartIdleTimer();
}

void Session::Finish(websocket::close_code code, const std::string& reason) {
  if (phase_ != Phase::Connecting && phase_ != Phase::Running) return;
  if (phase_ == Phase::Running) {
    endReason_ = reason;
    AskProcessToLeave();
  }
  phase_ = Phase::Closing;
  closeReason_ = websocket::close_reason(code, reason);
  graceTimer_.expires_after(CloseGrace);
  graceTimer_.async_wait([self = shared_from_this()](beast::error_code error) {
    if (error || self->phase_ != Phase::Closing) return;
    self->AddDetail("its page did not take the close in time");
    self->PageGone(self->endReason_);
  });
  // The screen being written goes out whole; the close follows it.
  if (outgoing_.size() > 1) outgoing_.resize(1);
  if (outgoing_.empty()) WriteNext();
}

void Session::PageGone(const std::string& why) {
  if (phase_ == Phase::Running) {
    endReason_ = why;
    AskProcessToLeave();
  }
  phase_ = Phase::Reaping;
  graceTimer_.cancel();
  beast::error_code ignored;
  beast::get_lowest_layer(page_).close(ignored);
  if (ProcessGone()) End();
}

void Session::End() {
  phase_ = Phase::Ended;
  if (id_ == 0) {  // refused before it ran: never counted, never logged; its slot held until now
    GiveSlotBack();
    return;
  }
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - started_).count();
  std::string reason = endReason_;
  if (!reason.empty() && reason.back() == '.') reason.pop_back();
  if (!reason.empty()) reason[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(reason[0])));
  Log("session " + std::to_string(id_) + " ended after " + std::to_string(seconds) + " s: " + reason +
      (detail_.empty() ? "" : " (" + detail_ + ")"));
  net::post(server_.Io(), [&server = server_, id = id_] { server.Unregister(id); });
}

// The tutor reads end of input and leaves through its usual way out; one
// that lingers is killed.
void Session::AskProcessToLeave() {
  idleTimer_.cancel();
  beast::error_code ignored;
  // Its records still on the way are read until it hangs up.
  if (process_.is_open()) process_.shutdown(SeqPacket::socket::shutdown_send, ignored);
  if (!exitWatch_.is_open()) return;
  lingerTimer_.expires_after(LingerTime);
  lingerTimer_.async_wait([self = shared_from_this()](beast::error_code error) {
    if (error || !self->exitWatch_.is_open()) return;
    self->AddDetail("its process did not leave in time and was killed");
    kill(self->pid_, SIGKILL);
  });
}

void Session::RestartIdleTimer() {
  idleTimer_.expires_after(server_.Settings().idleTime);
  idleTimer_.async_wait([self = shared_from_this()](beast::error_code error) {
    if (error) return;
    const auto minutes = std::chrono::duration<double, std::ratio<60>>(self->server_.Settings().idleTime).count();
    char text[96];
    std::snprintf(text, sizeof text, "The session ended after %g minutes without a key.", minutes);
    self->Finish(websocket::close_code::normal, text);
  });
}

// --- the page's side

void Session::ReadPage() {
  page_.async_read(pageBuffer_, [self = shared_from_this()](beast::error_code error, std::size_t size) {
    self->OnPageMessage(error, size);
  });
}

std::string Session::DescribePageEnd(beast::error_code error) const {
  // A page that sent its close has closed, however the teardown after it went.
  if (error == websocket::error::closed || page_.reason().code != websocket::close_code::none) {
    return "the page closed";
  }
  if (error == net::error::eof || error == net::error::connection_reset || error == net::error::not_connected ||
      error == net::error::broken_pipe) {
    return "the page went away without closing";
  }
  return "the page's connection failed: " + error.message();
}

void Session::OnPageMessage(beast::error_code error, std::size_t size) {
  // While Closing the read ends with the close or the grace; later, nothing is read.
  if (phase_ != Phase::Running) return;
  if (error) {
    PageGone(DescribePageEnd(error));
    return;
  }
  const std::string frame = beast::buffers_to_string(pageBuffer_.data());
  pageBuffer_.consume(pageBuffer_.size());
  if (!page_.got_text()) {
    Finish(websocket::close_code::unknown_data, "The page sent a message the tutor does not take.");
    return;
  }
  if (size > MaxPageMessageBytes) {
    Finish(websocket::close_code::too_big, "A message from the page was too long.");
    return;
  }
  PageMessage message;
  if (!ParsePageMessage(frame, message)) {
    Finish(websocket::close_code::bad_payload, "A message from the page was malformed.");
    return;
  }
  RestartIdleTimer();
  server_.Live().Key(static_cast<std::uint32_t>(id_), Clock::now());
  keyPacket_ = EncodeKeyPacket(message);
  if (keyPacket_.empty()) {
    ReadPage();
    return;
  }
  // The next message is read only once these keys are with the tutor, so a
  // page that types faster than the tutor reads simply waits.
  process_.async_send(net::buffer(keyPacket_), 0, [self = shared_from_this()](beast::error_code error, std::size_t) {
    if (!error && self->phase_ == Phase::Running) self->ReadPage();
  });
}

void Session::Send(std::string message) {
  if (outgoing_.size() >= MaxQueuedScreens) {
    Finish(websocket::close_code::policy_error, "The page did not keep up with the tutor's screens.");
    return;
  }
  outgoing_.push_back(std::move(message));
  if (outgoing_.size() == 1) WriteNext();
}

// Writes the front screen, or once none is left while Closing, the close.
void Session::WriteNext() {
  if (!outgoing_.empty()) {
    page_.async_write(net::buffer(outgoing_.front()), [self = shared_from_this()](beast::error_code error, std::size_t) {
      self->OnPageWritten(error);
    });
    return;
  }
  if (phase_ != Phase::Closing) return;
  page_.async_close(closeReason_, [self = shared_from_this()](beast::error_code) { self->OnPageClosed(); });
}

void Session::OnPageWritten(beast::error_code error) {
  outgoing_.pop_front();
  if (phase_ != Phase::Running && phase_ != Phase::Closing) {
    outgoing_.clear();
    return;
  }
  if (error) {
    PageGone(phase_ == Phase::Running ? DescribePageEnd(error) : endReason_);
    return;
  }
  WriteNext();
}

void Session::OnPageClosed() {
  if (phase_ == Phase::Closing) PageGone(endReason_);
}

// --- the process's side

void Session::ReadProcess() {
  process_.async_receive(net::buffer(processBuffer_), processFlags_,
                         [self = shared_from_this()](beast::error_code error, std::size_t size) {
                           self->OnProcessMessage(error, size);
                         });
}

void Session::WatchExit() {
  exitWatch_.async_wait(net::posix::stream_descriptor::wait_read,
                        [self = shared_from_this()](beast::error_code error) { self->OnProcessExit(error); });
}

void Session::OnProcessMessage(beast::error_code error, std::size_t size) {
  if (error == net::error::operation_aborted) return;
  beast::error_code ignored;
  if (error || size == 0) {
    process_.close(ignored);  // hung up
    OnProcessEnd();
    return;
  }
  const std::string_view message(processBuffer_.data(), size);
  QueuedRecord record;
  if ((processFlags_ & MSG_TRUNC) == 0 && IsRecordPacket(message) && server_.Queue() != nullptr &&
      !student_.empty() && DecodeRecordPacket(message, record)) {
    record.student = student_;
    (void)server_.Queue()->Push(std::move(record));
    ReadProcess();
    return;
  }
  if ((processFlags_ & MSG_TRUNC) != 0 || !IsValidSessionMessage(message)) {
    AddDetail("its process sent a broken screen and was killed");
    kill(pid_, SIGKILL);
    process_.close(ignored);  // nothing more is taken from it
    Finish(websocket::close_code::internal_error, "The tutor stopped unexpectedly.");
    OnProcessEnd();
    return;
  }
  if (phase_ == Phase::Running) {
    Send(std::string(message));
    server_.Live().Screen(static_cast<std::uint32_t>(id_), message);
  }
  ReadProcess();
}

void Session::OnProcessExit(beast::error_code error) {
  if (error == net::error::operation_aborted) return;
  const pid_t reaped = waitpid(pid_, &exitStatus_, WNOHANG);
  if (reaped == 0) {
    WatchExit();  // readable before the status is there should not happen; look again
    return;
  }
  if (reaped < 0) exitStatus_ = W_EXITCODE(1, 0);  // reaped elsewhere: its status is lost
  exitWatch_.close();
  lingerTimer_.cancel();
  if (phase_ == Phase::Running && !(WIFEXITED(exitStatus_) && WEXITSTATUS(exitStatus_) == 0)) {
    AddDetail("its process " + (WIFSIGNALED(exitStatus_)
                                    ? "was ended by signal " + std::to_string(WTERMSIG(exitStatus_))
                                    : "exited with status " + std::to_string(WEXITSTATUS(exitStatus_))));
  }
  OnProcessEnd();
}

// Both its exit and its hang-up have to be in: a tutor's last screen may
// still be on its way when its exit is seen.
void Session::OnProcessEnd() {
  if (!ProcessGone()) return;
  switch (phase_) {
    case Phase::Running:
      if (WIFEXITED(exitStatus_) && WEXITSTATUS(exitStatus_) == 0) {
        Finish(websocket::close_code::normal, "The tutor has ended.");
      } else {
        Finish(websocket::close_code::internal_error, "The tutor stopped unexpectedly.");
      }
      return;
    case Phase::Reaping:
      End();
      return;
    case Phase::Connecting:
    case Phase::Closing:
    case Phase::Ended:
      return;  // Closing ends once the page has gone too
  }
}

// --- Server -----------------------------------------------------------------

int Server::Run() {
  beast::error_code error;
  const auto address = net::ip::make_address(settings_.address, error);
  if (error) {
    Log("bad address " + settings_.address);
    return 2;
  }
  const tcp::endpoint endpoint(address, static_cast<unsigned short>(settings_.port));
  acceptor_.open(endpoint.protocol(), error);
  if (!error) acceptor_.set_option(net::socket_base::reuse_address(true), error);
  if (!error) acceptor_.bind(endpoint, error);
  if (!error) acceptor_.listen(net::socket_base::max_listen_connections, error);
  if (error) {
    Log("cannot listen on " + settings_.address + ":" + std::to_string(settings_.port) + ": " + error.message());
    return 1;
  }
  acceptor_.native_non_blocking(true, error);
  spare_ = open("/dev/null", O_RDONLY | O_CLOEXEC);
  allowed_ = {settings_.address, acceptor_.local_endpoint().port(), settings_.allowedHosts};
  const std::string shown = address.is_v6() ? "[" + settings_.address + "]" : settings_.address;
  Log("serving the tutor at http://" + shown + ":" + std::to_string(acceptor_.local_endpoint().port()) +
      "/ with the verb lists in " + settings_.listsFolder);
  if (!address.is_loopback()) {
    Log("listening beyond this machine: anyone who can reach this address can start sessions");
  }
  // The one line that may hold the token.
  std::fputs(TeacherSignInLine("http://" + shown + ":" + std::to_string(acceptor_.local_endpoint().port()),
                               settings_.teacherToken, settings_.teacherTokenFile)
                 .c_str(),
             stderr);
  if (IsPostgresAddress(settings_.storePath)) {
    queue_ = MakeClassStoreQueue(settings_.storePath, [](const std::string& line) { Log(line); });
    reader_ = std::make_unique<ClassReader>(settings_.storePath);
  }
  Log("the class's store: " + MaskAddressPassword(settings_.storePath));
  if (IsPostgresAddress(settings_.storePath) && !StartLiveChannel()) return 1;
  WaitForSignal();
  StartSessionThreads();
  Accept();
  {
    // The sessions' own work is on their threads: this one runs until stopped.
    const auto work = net::make_work_guard(io_);
    io_.run();
  }
  StopSessionThreads();
  if (liveChannel_) {
    // Every session has ended: the other servers hear so before this one goes.
    liveChannel_->Publish(publisher_.Notices(live_, Clock::now()));
    liveChannel_.reset();
  }
  queue_.reset();  // writes what waits, for a while
  Log("stopped");
  return 0;
}

void Server::StartSessionThreads() {
  const int count = std::max(1, std::min(settings_.sessionThreads, settings_.maxSessions));
  for (int i = 0; i < count; ++i) {
    auto& thread = *sessionThreads_.emplace_back(std::make_unique<SessionThread>());
    thread.thread = std::thread([&io = thread.io] { io.run(); });
  }
}

// Every session has ended. What is left for their threads is dropped with
// the server, on this thread alone.
void Server::StopSessionThreads() {
  for (auto& thread : sessionThreads_) {
    thread->work.reset();
    thread->io.stop();
    thread->thread.join();
  }
}

bool Server::StartLiveChannel() {
  std::string name = settings_.serverName;
  if (name.empty()) {
    std::array<char, 256> host{};
    if (gethostname(host.data(), host.size() - 1) != 0) host[0] = 0;
    name = std::string(host.data()) + ":" + std::to_string(acceptor_.local_endpoint().port());
  }
  if (!IsValidServerName(name)) {
    Log("this machine's name does not make a server name for the live view; give one with --server-name NAME");
    return false;
  }
  live_.NameServer(name);
  remoteLive_ = RemoteLiveBoard(name);
  publisher_ = LivePublisher(name);
  LiveChannelHooks hooks;
  hooks.heard = [this](std::string notice) {
    net::post(io_, [this, notice = std::move(notice)] {
      if (remoteLive_.Take(notice, Clock::now()) == LiveNoticeTaken::WholeAsked) publisher_.SendWholeNext();
    });
  };
  hooks.listening = [this] {
    net::post(io_, [this] {
      // What was sent while away is lost both ways: everyone sends whole.
      publisher_.SendWholeNext();
      liveChannel_->Publish({publisher_.WholeRequest()});
    });
  };
  hooks.log = [](const std::string& line) { Log(line); };
  liveChannel_ = LiveChannel::Open(settings_.storePath, std::move(hooks));
  if (!liveChannel_) {
    Log("this build has no PostgreSQL for the live view's channel");
    return false;
  }
  Log("the live view: this server is \"" + name + "\" on the class's database's channel");
  PublishLive();
  return true;
}

void Server::PublishLive() {
  const auto now = Clock::now();
  std::vector<std::string> notices = publisher_.Notices(live_, now);
  if (!notices.empty()) liveChannel_->Publish(std::move(notices));
  remoteLive_.Expire(now);
  liveTicker_.expires_after(LiveBatchInterval);
  liveTicker_.async_wait([this](beast::error_code error) {
    if (!error) PublishLive();
  });
}

void Server::Accept() {
  acceptor_.async_accept(io_, [this](beast::error_code error, tcp::socket socket) {
    if (stopping_) return;
    if (error) {
      PauseAccepting(error);
      return;
    }
    if (acceptFailures_ > 0) {
      Log("accepting connections again after " + std::to_string(acceptFailures_) + " failed attempts");
      acceptFailures_ = 0;
    }
    const std::string address = ClientAddress(socket);
    auto connection = std::make_shared<HttpConnection>(*this, std::move(socket));
    connection->Start(PendingSlot(pending_, pending_.Admit(address, nullptr)));
    Accept();
  });
}

// Never retried at once: an accept that fails for want of descriptors fails
// again until some are given back, and would spin.
void Server::PauseAccepting(beast::error_code error) {
  if (error == net::error::operation_aborted) return;
  if (error == net::error::no_descriptors || error.value() == ENFILE) ShedOneConnection();
  const auto pause = std::min(LongestAcceptPause, FirstAcceptPause * (1 << std::min(acceptFailures_, 8)));
  if (acceptFailures_ == 0) Log("cannot accept a connection (" + error.message() + "); pausing, then again");
  ++acceptFailures_;
  acceptPause_.expires_after(pause);
  acceptPause_.async_wait([this](beast::error_code timerError) {
    if (!timerError && !stopping_) Accept();
  });
}

// The oldest connection waiting to be accepted is accepted and closed at
// once, so that its client hears no rather than nothing.
void Server::ShedOneConnection() {
  if (spare_ >= 0) close(spare_);
  const int shed = accept4(acceptor_.native_handle(), nullptr, nullptr, SOCK_CLOEXEC);
  if (shed >= 0) close(shed);
  spare_ = open("/dev/null", O_RDONLY | O_CLOEXEC);
}

void Server::WaitForSignal() {
  signals_.async_wait([this](beast::error_code signalError, int signal) {
    if (!signalError) Stop(signal);
  });
}

void Server::Stop(int signal) {
  const bool draining = signal == SIGQUIT;
  if (draining && stopping_) {  // already on its way out
    WaitForSignal();
    return;
  }
  Log(draining ? "taken out of the pool on SIGQUIT: no new connections; leaving once the " +
                     std::to_string(sessions_.size()) + " sessions have ended"
               : std::string("ending every session on ") + (signal == SIGINT ? "SIGINT" : "SIGTERM"));
  stopping_ = true;
  acceptPause_.cancel();
  beast::error_code ignored;
  acceptor_.close(ignored);
  if (sessions_.empty()) {
    io_.stop();
    return;
  }
  if (draining) {
    WaitForSignal();  // a SIGTERM still ends them at once
    return;
  }
  const auto sessions = sessions_;
  for (const auto& [id, session] : sessions) session->ShutDown();
}

}  // namespace

int RunWebServer(const WebServerSettings& settings) {
  // A page that goes away mid-write must not end the server.
  std::signal(SIGPIPE, SIG_IGN);
  Server server(settings);
  return server.Run();
}

}  // namespace zentrivo
