#pragma once

#include <map>
#include <string>

namespace lsn::test {

// A plain HTTP/1.1 client over one TCP connection to the server under test,
// so what goes over the wire is exactly what the test wrote.
class HttpProbe
{
public:
    struct Reply
    {
        unsigned status = 0;                        // 0: the connection closed without an answer
        std::map<std::string, std::string> headers; // names in lower case
        std::string body;
        bool keepAlive = false;
        std::string header(const std::string& name) const;
    };

    explicit HttpProbe(const std::string& address); // "127.0.0.1:PORT"
    ~HttpProbe();
    HttpProbe(const HttpProbe&) = delete;
    HttpProbe& operator=(const HttpProbe&) = delete;

    // Writes raw bytes.
    void send(const std::string& bytes);
    // Reads one answer; status 0 when the server closed first. `bodiless`:
    // the answer to a HEAD, whose length field tells of a body not sent.
    Reply read(bool bodiless = false);
    // Blocks until the server closes the connection; true when it did (not
    // a reset or a stray answer).
    bool closedByServer();

    Reply get(const std::string& target, const std::string& range = {});
    // A form post; `body` is sent as it stands.
    Reply post(const std::string& target, const std::string& body,
               const std::string& contentType = "application/x-www-form-urlencoded");

private:
    struct Impl;
    Impl* impl_;
};

// URL-encodes the code page 936 bytes of UTF-8 `text`, as the programs send
// form values.
std::string formValue(const std::string& text);
// "name=value&..." of UTF-8 texts.
std::string formBody(std::initializer_list<std::pair<std::string, std::string>> fields);

} // namespace lsn::test
