#include "backend/server/BackendServer.h"

#include "backend/api/ApiError.h"
#include "backend/server/BackendRoutes.h"
#include "backend/storage/ContentSeed.h"
#include "backend/storage/StorageOpener.h"
#include "engine/log/Log.h"

#include <fmt/format.h>
#include <httplib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cmath>

namespace backend {
namespace {

constexpr int kListenBacklog = 1024;

ApiError ErrorForStatus(int status) {
  switch (status) {
    case 404:
      return {404, "not_found", "no such route"};
    case 405:
      return {405, "method_not_allowed", "this route does not take that method"};
    case 413:
      return {413, "payload_too_large",
              fmt::format("request bodies are limited to {} bytes", BackendServer::kMaxBodyBytes)};
    case 414:
      return {414, "uri_too_long", "the request line is too long"};
    case 500:
      return InternalError("the service failed to answer");
    default:
      return {status, "bad_request", "the request could not be read"};
  }
}

}  // namespace

BackendServer::BackendServer(BackendServerOptions options) : _options(std::move(options)) {}

BackendServer::~BackendServer() {
  Stop();
}

bool BackendServer::Start(std::string* error) {
  if (_http) {
    *error = "the backend service is already running";
    return false;
  }
  if (_options.sessionHours <= 0) {
    *error = "session hours must be positive";
    return false;
  }
  _http = std::make_unique<httplib::Server>();
  httplib::Server& http = *_http;
  // Each keep-alive connection occupies a pool thread for its life; the pool size is a run-time setting.
  int threads = std::max(2, _options.threads);
  http.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
  http.set_tcp_nodelay(true);
  http.set_keep_alive_max_count(100000);
  http.set_keep_alive_timeout(5);
  http.set_payload_max_length(kMaxBodyBytes);
  // SO_REUSEADDR only: the library's default also sets SO_REUSEPORT, which would let a second service share a
  // busy port. The callback also learns the listening socket so the backlog can be raised after bind.
  int listenSocket = -1;
  http.set_socket_options([&listenSocket](socket_t sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    listenSocket = sock;
  });
  http.set_error_handler(
      httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& res) {
        if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
        res.set_content(ErrorForStatus(res.status).ToJson().dump(), "application/json");
        return httplib::Server::HandlerResponse::Handled;
      }));
  http.set_exception_handler([](const httplib::Request& req, httplib::Response& res, std::exception_ptr ep) {
    std::string what = "unknown";
    try {
      std::rethrow_exception(ep);
    } catch (const std::exception& e) {
      what = e.what();
    } catch (...) {
    }
    engine::log::Error("BackendServer: {} {} failed: {}", req.method, req.path, what);
    res.status = 500;
    res.set_content(InternalError("the service failed to answer").ToJson().dump(), "application/json");
  });
  // The library enforces the body limit only on bodies with a Content-Length; a chunked body would be read
  // into memory whole. Every client we have sends a length, so chunked bodies are refused before they are
  // read.
  http.set_pre_routing_handler([](const httplib::Request& req, httplib::Response& res) {
    if (req.get_header_value("Transfer-Encoding").empty()) return httplib::Server::HandlerResponse::Unhandled;
    res.status = 411;
    res.set_header("Connection", "close");
    res.set_content(
        ApiError{411, "length_required", "send request bodies with a Content-Length"}.ToJson().dump(),
        "application/json");
    return httplib::Server::HandlerResponse::Handled;
  });
  // The port is bound before the database is opened: a busy port must not leave a new database file behind.
  if (_options.port == 0) {
    int port = http.bind_to_any_port(_options.host);
    _port = port > 0 ? static_cast<uint16_t>(port) : 0;
  } else if (http.bind_to_port(_options.host, _options.port)) {
    _port = _options.port;
  }
  if (_port == 0) {
    *error =
        fmt::format("cannot listen on {}:{} (address busy or not available)", _options.host, _options.port);
    _http.reset();
    return false;
  }
  // The library listens with a backlog of 5, which overflows when many clients reconnect at once.
  if (listenSocket >= 0) ::listen(listenSocket, kListenBacklog);
  http.set_socket_options([](socket_t) {});

  if (_options.openStorage) {
    _storage = _options.openStorage(error);
  } else {
    _storage =
        StorageOpener::Open(StoreSettings{_options.dbPath, _options.dbConnections, _options.fullSync}, error);
  }
  if (_storage && _storage->WasCreated() && !_options.seedContentDir.empty()) {
    if (SeedFromContent(*_storage, _options.seedContentDir, _options.versionText, error)) {
      engine::log::Info("BackendServer: seeded new database from {}", _options.seedContentDir);
    } else {
      _storage.reset();
    }
  }
  if (!_storage) {
    // The library closes its socket only when it stops listening, and it never started.
    if (listenSocket >= 0) ::close(listenSocket);
    _http.reset();
    _port = 0;
    return false;
  }
  RouteSettings settings{_options.adminKey, std::llround(_options.sessionHours * 3600.0), _options.clock};
  _routes = std::make_unique<BackendRoutes>(*_storage, settings);
  _routes->Register(http);

  _thread = std::thread([this] { _http->listen_after_bind(); });
  // Stop() only works once the accept loop runs; wait for it so an early Stop cannot hang.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!_http->is_running() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

void BackendServer::Stop() {
  if (!_http) return;
  _http->stop();
  if (_thread.joinable()) _thread.join();
  _http.reset();
  _routes.reset();
  _storage.reset();
}

}  // namespace backend
