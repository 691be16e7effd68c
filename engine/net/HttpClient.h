#pragma once
// Plain-HTTP requests (GET, POST, any method) on the network thread; the completion runs
// on the main thread when the MainThreadQueue is drained at the start of a frame.
//
// Every request gets an answer exactly once: a response of any status, or an error
// (bad address, refused, timed out, ...). A client destroyed with requests in flight
// drops their completions, so a callback never outlives the object that sent it.
#include "engine/core/MainThreadQueue.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class NetworkThread;

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
    std::string method = "GET";
    std::string url; // "http://host[:port]/path?query"
    HttpHeaders headers;
    std::string body;
    // Whole request: resolve, connect, send and receive.
    std::chrono::milliseconds timeout{10000};
    // A longer answer fails with TooLarge instead of filling memory.
    size_t maxBodyBytes = 16 * 1024 * 1024;
};

enum class HttpError : int {
    None = 0,      // a response arrived (whatever its status)
    InvalidRequest = 1, // unusable URL, unsupported scheme, header with a line break
    Resolve = 2,
    Connect = 3,   // refused or unreachable
    Timeout = 4,
    Transfer = 5,  // the connection broke or the answer was not HTTP
    TooLarge = 6,  // the answer exceeded the request's maxBodyBytes
};

struct HttpResponse {
    HttpError error = HttpError::None;
    std::string errorText; // one line for the log; empty when error is None
    int status = 0;        // 0 without a response
    HttpHeaders headers;
    std::string body;

    // A 2xx answer.
    bool Ok() const { return error == HttpError::None && status >= 200 && status < 300; }
    // First header of that name, case-insensitive; empty when absent.
    std::string Header(std::string_view name) const;
};

class HttpClient {
public:
    using Completion = std::function<void(HttpResponse)>;
    HttpClient(NetworkThread& network, MainThreadQueue& mainThread);
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    void Send(HttpRequest request, Completion done);
    void Get(std::string url, Completion done, HttpHeaders headers = {},
             std::chrono::milliseconds timeout = std::chrono::milliseconds(10000));
    void Post(std::string url, std::string body, std::string contentType, Completion done, HttpHeaders headers = {},
              std::chrono::milliseconds timeout = std::chrono::milliseconds(10000));

    // Where requests leave their completions; closed by the destructor so the I/O thread
    // stops posting and completions already queued are skipped.
    struct Outbox;

private:
    NetworkThread& _network;
    std::shared_ptr<Outbox> _outbox;
};

} // namespace engine
