#include "HttpProbe.h"

#include "core/text/GbkCodec.h"

#include <QString>
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

namespace lsn::test {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

struct HttpProbe::Impl
{
    asio::io_context ioc;
    tcp::socket socket{ioc};
    beast::flat_buffer buffer;
    std::string host;
};

std::string HttpProbe::Reply::header(const std::string& name) const
{
    const auto found = headers.find(name);
    return found == headers.end() ? std::string() : found->second;
}

HttpProbe::HttpProbe(const std::string& address) : impl_(new Impl)
{
    const auto colon = address.rfind(':');
    impl_->host = address;
    const tcp::endpoint endpoint(asio::ip::make_address(address.substr(0, colon)),
                                 static_cast<unsigned short>(std::stoi(address.substr(colon + 1))));
    impl_->socket.connect(endpoint);
}

HttpProbe::~HttpProbe()
{
    beast::error_code ignored;
    impl_->socket.close(ignored);
    delete impl_;
}

void HttpProbe::send(const std::string& bytes)
{
    beast::error_code ec;
    asio::write(impl_->socket, asio::buffer(bytes), ec);
}

HttpProbe::Reply HttpProbe::read(bool bodiless)
{
    http::response_parser<http::string_body> parser;
    parser.body_limit(1024 * 1024 * 1024);
    parser.skip(bodiless);
    beast::error_code ec;
    http::read(impl_->socket, impl_->buffer, parser, ec);
    Reply reply;
    if (ec) {
        return reply;
    }
    const auto& message = parser.get();
    reply.status = message.result_int();
    for (const auto& field : message) {
        std::string name(field.name_string());
        for (char& c : name) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        reply.headers[name] = std::string(field.value());
    }
    reply.body = message.body();
    reply.keepAlive = message.keep_alive();
    return reply;
}

bool HttpProbe::closedByServer()
{
    char byte = 0;
    beast::error_code ec;
    const std::size_t n = impl_->socket.read_some(asio::buffer(&byte, 1), ec);
    return n == 0 && ec == asio::error::eof;
}

HttpProbe::Reply HttpProbe::get(const std::string& target, const std::string& range)
{
    std::string request = "GET " + target + " HTTP/1.1\r\nHost: " + impl_->host + "\r\n";
    if (!range.empty()) {
        request += "Range: " + range + "\r\n";
    }
    send(request + "\r\n");
    return read();
}

HttpProbe::Reply HttpProbe::post(const std::string& target, const std::string& body,
                                 const std::string& contentType)
{
    send("POST " + target + " HTTP/1.1\r\nHost: " + impl_->host + "\r\nContent-Type: " +
         contentType + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
    return read();
}

std::string formValue(const std::string& text)
{
    const QByteArray bytes = encodeGbk(QString::fromStdString(text));
    std::string out;
    static const char* kHex = "0123456789ABCDEF";
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (std::isalnum(b) || b == '-' || b == '_' || b == '.' || b == '~') {
            out.push_back(c);
        } else {
            out.push_back('%');
            out.push_back(kHex[b >> 4]);
            out.push_back(kHex[b & 15]);
        }
    }
    return out;
}

std::string formBody(std::initializer_list<std::pair<std::string, std::string>> fields)
{
    std::string body;
    for (const auto& [name, value] : fields) {
        body += (body.empty() ? "" : "&") + name + "=" + formValue(value);
    }
    return body;
}

} // namespace lsn::test
