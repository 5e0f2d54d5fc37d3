#include "server/platform/HttpServer.h"

#include "core/jobs/UsableCores.h"
#include "server/platform/ByteRanges.h"

#include <array>
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <limits>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace lsn::platform {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

HttpAnswer::HttpAnswer(HttpAnswer&& other) noexcept
    : status(other.status), contentType(std::move(other.contentType)), body(std::move(other.body)),
      fileDescriptor(std::exchange(other.fileDescriptor, -1)), headers(std::move(other.headers))
{}

HttpAnswer& HttpAnswer::operator=(HttpAnswer&& other) noexcept
{
    if (this != &other) {
        if (fileDescriptor >= 0) {
            ::close(fileDescriptor);
        }
        status = other.status;
        contentType = std::move(other.contentType);
        body = std::move(other.body);
        fileDescriptor = std::exchange(other.fileDescriptor, -1);
        headers = std::move(other.headers);
    }
    return *this;
}

HttpAnswer::~HttpAnswer()
{
    if (fileDescriptor >= 0) {
        ::close(fileDescriptor);
    }
}

HttpAnswer HttpAnswer::text(unsigned status, std::string body, std::string contentType)
{
    HttpAnswer answer;
    answer.status = status;
    answer.body = std::move(body);
    answer.contentType = std::move(contentType);
    return answer;
}

namespace {

constexpr std::string_view kServerName = "lsn-platform";
constexpr std::string_view kBoundary = "lsn-platform-byteranges-7d1f";
constexpr std::size_t kDrainBytes = 1024 * 1024;

// A piece of an answer's body: a text, or bytes of the answer's file.
struct Segment
{
    std::string text;
    bool fromFile = false;
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
};

} // namespace

struct HttpServer::Impl
{
    Impl(HttpHandler& h, HttpLimits l) : handler(h), limits(l) {}

    HttpHandler& handler;
    HttpLimits limits;
    asio::io_context ioc;
    tcp::acceptor acceptor{ioc};
    asio::steady_timer acceptPause{ioc};
    // Declared after the io_context so that its waiting work, which holds
    // connections, goes before the io_context does.
    std::unique_ptr<asio::thread_pool> work;
    std::vector<std::thread> threads;
    bool running = false;

    void accept();
};

namespace {

class Connection : public std::enable_shared_from_this<Connection>
{
public:
    Connection(HttpServer::Impl& server, tcp::socket socket)
        : server_(server), stream_(std::move(socket))
    {}

    void start()
    {
        asio::dispatch(stream_.get_executor(), [self = shared_from_this()] { self->readHeader(); });
    }

private:
    const HttpLimits& limits() const { return server_.limits; }

    void readHeader()
    {
        parser_.emplace();
        method_.clear();
        range_.clear();
        parser_->header_limit(static_cast<std::uint32_t>(limits().headerBytes));
        // The body's size is judged once the header says what it is for
        // (onHeader); Beast's own check would refuse it while still reading.
        parser_->body_limit(std::numeric_limits<std::uint64_t>::max());
        stream_.expires_after(limits().idleTimeout);
        http::async_read_header(
            stream_, buffer_, *parser_,
            [self = shared_from_this()](beast::error_code ec, std::size_t) { self->onHeader(ec); });
    }

    void onHeader(beast::error_code ec)
    {
        if (ec == http::error::header_limit) {
            return refuse(431, "request header too large\n");
        }
        if (ec) {
            return close();
        }
        auto& request = parser_->get();
        keepAlive_ = request.keep_alive();
        method_ = std::string(request.method_string());
        const std::string target(request.target());
        const std::size_t limit = server_.handler.bodyLimit(method_, target);
        if (parser_->is_done()) {
            return dispatch();
        }
        const auto announced = parser_->content_length();
        if (limit == 0 || (announced && *announced > limit)) {
            return refuse(413, "request body too large\n");
        }
        parser_->body_limit(limit);
        if (beast::iequals(request[http::field::expect], "100-continue")) {
            continue_ = "HTTP/1.1 100 Continue\r\n\r\n";
            stream_.expires_after(limits().transferTimeout);
            asio::async_write(stream_, asio::buffer(continue_),
                              [self = shared_from_this()](beast::error_code e, std::size_t) {
                                  if (e) {
                                      return self->close();
                                  }
                                  self->readBody();
                              });
            return;
        }
        readBody();
    }

    void readBody()
    {
        stream_.expires_after(limits().transferTimeout);
        http::async_read(stream_, buffer_, *parser_,
                         [self = shared_from_this()](beast::error_code ec, std::size_t) {
                             if (ec == http::error::body_limit) {
                                 return self->refuse(413, "request body too large\n");
                             }
                             if (ec) {
                                 return self->close();
                             }
                             self->dispatch();
                         });
    }

    void dispatch()
    {
        auto& message = parser_->get();
        auto request = std::make_shared<HttpRequest>();
        request->method = method_;
        request->target = std::string(message.target());
        request->host = std::string(message[http::field::host]);
        request->range = std::string(message[http::field::range]);
        request->contentType = std::string(message[http::field::content_type]);
        range_ = request->range;
        request->body = std::move(message.body());
        parser_.reset();
        // The handler's own time is not the client's: no time-out meanwhile.
        stream_.expires_never();
        asio::post(*server_.work, [self = shared_from_this(), request] {
            auto answer = std::make_shared<HttpAnswer>();
            try {
                *answer = self->server_.handler.handle(*request);
            } catch (const std::exception&) {
                *answer = HttpAnswer::text(500, "internal error\n");
            }
            asio::post(self->stream_.get_executor(),
                       [self, answer] { self->answer(std::move(*answer)); });
        });
    }

    // An answer given before the request was read whole: the connection is
    // not reused, and what the client still sends is read away for a while
    // so that it sees the answer rather than a reset.
    void refuse(unsigned status, std::string text)
    {
        keepAlive_ = false;
        draining_ = true;
        answer(HttpAnswer::text(status, std::move(text)));
    }

    void answer(HttpAnswer answer)
    {
        segments_.clear();
        next_ = 0;
        fd_ = answer.fileDescriptor;
        answer.fileDescriptor = -1;
        http::response<http::empty_body> header{static_cast<http::status>(answer.status), 11};
        header.set(http::field::server, kServerName);
        for (const auto& [name, value] : answer.headers) {
            header.set(name, value);
        }
        const bool headOnly = method_ == "HEAD";
        std::uint64_t length = 0;
        if (fd_ >= 0) {
            struct stat info
            {};
            if (::fstat(fd_, &info) != 0 || info.st_size < 0) {
                closeFile();
                return answer500();
            }
            header.set(http::field::accept_ranges, "bytes");
            length =
                fileAnswer(header, answer.contentType, static_cast<std::uint64_t>(info.st_size));
        } else {
            header.set(http::field::content_type, answer.contentType);
            length = answer.body.size();
            segments_.push_back(Segment{std::move(answer.body)});
        }
        header.content_length(length);
        header.keep_alive(keepAlive_);
        if (headOnly) {
            segments_.clear();
        }
        std::ostringstream text;
        text << header.base();
        headerText_ = text.str();
        // The header goes out with the first piece of the body, in one
        // write: two small writes in a row would wait for the client's
        // delayed acknowledgement.
        headerPending_ = true;
        writeNext();
    }

    void answer500()
    {
        keepAlive_ = false;
        answer(HttpAnswer::text(500, "internal error\n"));
    }

    // The segments of a file answer after its Range; the body's length.
    std::uint64_t fileAnswer(http::response<http::empty_body>& header,
                             const std::string& contentType, std::uint64_t size)
    {
        // Ranges are a GET's; a HEAD is told about the whole file.
        const RangeAnswer ranges =
            method_ == "GET" ? ByteRanges::resolve(range_, size) : RangeAnswer{};
        const auto span = [size](const ByteRange& r) {
            return "bytes " + std::to_string(r.first) + "-" + std::to_string(r.last) + "/" +
                   std::to_string(size);
        };
        switch (ranges.kind) {
        case RangeAnswer::Kind::Whole:
            header.set(http::field::content_type, contentType);
            segments_.push_back(Segment{{}, true, 0, size});
            return size;
        case RangeAnswer::Kind::Unsatisfiable: {
            closeFile();
            header.result(http::status::range_not_satisfiable);
            header.set(http::field::content_range, "bytes */" + std::to_string(size));
            header.set(http::field::content_type, "text/plain; charset=utf-8");
            std::string text = "range not satisfiable\n";
            const std::uint64_t length = text.size();
            segments_.push_back(Segment{std::move(text)});
            return length;
        }
        case RangeAnswer::Kind::Partial:
            break;
        }
        header.result(http::status::partial_content);
        if (ranges.ranges.size() == 1) {
            const ByteRange& r = ranges.ranges.front();
            header.set(http::field::content_type, contentType);
            header.set(http::field::content_range, span(r));
            segments_.push_back(Segment{{}, true, r.first, r.length()});
            return r.length();
        }
        header.set(http::field::content_type,
                   "multipart/byteranges; boundary=" + std::string(kBoundary));
        std::uint64_t length = 0;
        for (const ByteRange& r : ranges.ranges) {
            std::string part = "\r\n--" + std::string(kBoundary) +
                               "\r\nContent-Type: " + contentType +
                               "\r\nContent-Range: " + span(r) + "\r\n\r\n";
            length += part.size() + r.length();
            segments_.push_back(Segment{std::move(part)});
            segments_.push_back(Segment{{}, true, r.first, r.length()});
        }
        std::string end = "\r\n--" + std::string(kBoundary) + "--\r\n";
        length += end.size();
        segments_.push_back(Segment{std::move(end)});
        return length;
    }

    void writeNext()
    {
        while (next_ < segments_.size()) {
            Segment& segment = segments_[next_];
            if (!segment.fromFile) {
                if (segment.text.empty()) {
                    ++next_;
                    continue;
                }
                ++next_;
                return send(asio::buffer(segment.text));
            }
            if (segment.length == 0) {
                ++next_;
                continue;
            }
            chunk_.resize(limits().chunkBytes);
            const std::size_t want =
                static_cast<std::size_t>(std::min<std::uint64_t>(segment.length, chunk_.size()));
            const ssize_t got =
                ::pread(fd_, chunk_.data(), want, static_cast<off_t>(segment.offset));
            if (got <= 0) {
                // The file shrank under us: the promised length cannot be kept.
                return close();
            }
            const auto count = static_cast<std::size_t>(got);
            segment.offset += count;
            segment.length -= count;
            return send(asio::buffer(chunk_.data(), count));
        }
        if (headerPending_) {
            return send(asio::const_buffer());
        }
        closeFile();
        segments_.clear();
        if (draining_) {
            return drain();
        }
        if (!keepAlive_) {
            return close();
        }
        readHeader();
    }

    // Writes `piece`, after the header when that has not gone yet, then
    // goes on with the answer.
    void send(asio::const_buffer piece)
    {
        const std::array<asio::const_buffer, 2> buffers = {
            headerPending_ ? asio::buffer(headerText_) : asio::const_buffer(), piece};
        headerPending_ = false;
        stream_.expires_after(limits().transferTimeout);
        asio::async_write(stream_, buffers,
                          [self = shared_from_this()](beast::error_code ec, std::size_t) {
                              if (ec) {
                                  return self->close();
                              }
                              self->writeNext();
                          });
    }

    void drain()
    {
        beast::error_code ignored;
        stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
        chunk_.resize(limits().chunkBytes);
        stream_.expires_after(limits().transferTimeout);
        stream_.async_read_some(asio::buffer(chunk_),
                                [self = shared_from_this()](beast::error_code ec, std::size_t n) {
                                    self->drained_ += n;
                                    if (ec || self->drained_ > kDrainBytes) {
                                        return self->close();
                                    }
                                    self->drain();
                                });
    }

    void closeFile()
    {
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }

    void close()
    {
        closeFile();
        beast::error_code ignored;
        stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
        stream_.socket().close(ignored);
    }

    HttpServer::Impl& server_;
    beast::tcp_stream stream_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    std::string method_;
    std::string range_;
    bool keepAlive_ = false;
    bool draining_ = false;
    std::size_t drained_ = 0;
    std::string continue_;
    std::string headerText_;
    bool headerPending_ = false;
    std::vector<Segment> segments_;
    std::size_t next_ = 0;
    int fd_ = -1;
    std::vector<char> chunk_;

public:
    ~Connection() { closeFile(); }
};

} // namespace

void HttpServer::Impl::accept()
{
    acceptor.async_accept(asio::make_strand(ioc), [this](beast::error_code ec, tcp::socket socket) {
        if (ec == asio::error::operation_aborted || !acceptor.is_open()) {
            return;
        }
        if (ec) {
            // Out of descriptors or memory: the same error would come back at
            // once, so wait a moment instead of spinning.
            acceptPause.expires_after(std::chrono::milliseconds(100));
            acceptPause.async_wait([this](beast::error_code) { accept(); });
            return;
        }
        // Answers are written whole pieces at a time; nothing gains from
        // holding a piece back for the next.
        beast::error_code ignored;
        socket.set_option(tcp::no_delay(true), ignored);
        std::make_shared<Connection>(*this, std::move(socket))->start();
        accept();
    });
}

HttpServer::HttpServer(HttpHandler& handler, HttpLimits limits)
    : impl_(std::make_unique<Impl>(handler, limits))
{}

HttpServer::~HttpServer()
{
    stop();
}

std::string HttpServer::start(const std::string& address)
{
    const auto colon = address.rfind(':');
    if (colon == std::string::npos || colon == 0) {
        throw std::invalid_argument("the listen address must be HOST:PORT");
    }
    std::string host = address.substr(0, colon);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
    }
    const std::string portText = address.substr(colon + 1);
    if (portText.empty() || portText.size() > 5 ||
        portText.find_first_not_of("0123456789") != std::string::npos ||
        std::stoul(portText) > 65535) {
        throw std::invalid_argument("the listen port must be a number from 0 to 65535");
    }
    beast::error_code ec;
    const auto ip = asio::ip::make_address(host, ec);
    if (ec) {
        throw std::invalid_argument("the listen host must be an IP address: " + host);
    }
    const tcp::endpoint endpoint(ip, static_cast<unsigned short>(std::stoul(portText)));
    impl_->acceptor.open(endpoint.protocol());
    impl_->acceptor.set_option(asio::socket_base::reuse_address(true));
    impl_->acceptor.bind(endpoint, ec);
    if (ec) {
        impl_->acceptor.close();
        throw std::runtime_error("cannot listen on " + address + ": " + ec.message());
    }
    impl_->acceptor.listen(asio::socket_base::max_listen_connections);
    impl_->accept();

    const int cores = usableCores();
    impl_->work = std::make_unique<asio::thread_pool>(static_cast<std::size_t>(cores));
    for (int i = 0; i < cores; ++i) {
        impl_->threads.emplace_back([this] { impl_->ioc.run(); });
    }
    impl_->running = true;

    const tcp::endpoint bound = impl_->acceptor.local_endpoint();
    const std::string boundHost = bound.address().is_v6() ? "[" + bound.address().to_string() + "]"
                                                          : bound.address().to_string();
    return boundHost + ":" + std::to_string(bound.port());
}

void HttpServer::stop()
{
    if (!impl_->running) {
        return;
    }
    impl_->running = false;
    impl_->work->stop();
    impl_->work->join();
    impl_->ioc.stop();
    for (std::thread& thread : impl_->threads) {
        thread.join();
    }
    impl_->threads.clear();
    beast::error_code ignored;
    impl_->acceptor.close(ignored);
}

} // namespace lsn::platform
