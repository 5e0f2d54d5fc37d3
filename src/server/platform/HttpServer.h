#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace lsn::platform {

// A request as the server hands it to its handler once it has been read.
struct HttpRequest
{
    std::string method; // "GET", "HEAD", "POST", ...
    std::string target; // path and query, as sent
    std::string host;   // the Host field
    std::string range;  // the Range field, empty when none
    std::string contentType;
    std::string body;
};

// The handler's answer: a text, or a file of the data folder whose bytes the
// server streams itself (Range resolved there, never read whole).
struct HttpAnswer
{
    unsigned status = 200;
    std::string contentType = "text/plain; charset=utf-8";
    std::string body;
    int fileDescriptor = -1; // an open file the server reads and closes
    std::vector<std::pair<std::string, std::string>> headers;

    HttpAnswer() = default;
    HttpAnswer(const HttpAnswer&) = delete;
    HttpAnswer& operator=(const HttpAnswer&) = delete;
    HttpAnswer(HttpAnswer&& other) noexcept;
    HttpAnswer& operator=(HttpAnswer&& other) noexcept;
    ~HttpAnswer();

    static HttpAnswer text(unsigned status, std::string body,
                           std::string contentType = "text/plain; charset=utf-8");
};

// What the server decides from the request line and header alone, before
// any byte of a body is read.
class HttpHandler
{
public:
    virtual ~HttpHandler() = default;
    // The largest body `method` on `target` takes; a request announcing more
    // is refused with 413 and its body never read. 0: no body at all.
    virtual std::size_t bodyLimit(const std::string& method, const std::string& target) = 0;
    // Runs on the work pool, not on the connections' threads, so a slow
    // answer (a password hash) holds no connection up.
    virtual HttpAnswer handle(const HttpRequest& request) = 0;
};

struct HttpLimits
{
    std::size_t headerBytes = 8 * 1024;
    // A connection waiting for its next request, or one whose request (or
    // the reading of an answer chunk) takes longer, is closed.
    std::chrono::milliseconds idleTimeout{30000};
    std::chrono::milliseconds transferTimeout{30000};
    std::size_t chunkBytes = 64 * 1024;
};

// An asynchronous HTTP/1.1 server: keep-alive, limits on header and body
// sizes, time-outs for idle and slow connections, file answers streamed in
// chunks with single and multiple ranges. Connection threads and work
// threads are both sized by the processors the process may use.
class HttpServer
{
public:
    HttpServer(HttpHandler& handler, HttpLimits limits = {});
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds `address` ("host:port", port 0 for one the kernel picks) and
    // starts the threads; the address actually bound, as "host:port".
    // Throws std::invalid_argument for an address of another form,
    // std::runtime_error when it cannot listen there.
    std::string start(const std::string& address);
    // Stops accepting, drops every connection and joins the threads.
    void stop();

    struct Impl; // the connections reach their server through it

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace lsn::platform
