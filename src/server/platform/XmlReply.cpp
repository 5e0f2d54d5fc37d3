#include "server/platform/XmlReply.h"

namespace lsn::platform {

namespace {

void appendEscaped(std::string& out, std::string_view value)
{
    for (const char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&apos;";
            break;
        case '\t':
            out += "&#9;";
            break;
        case '\n':
            out += "&#10;";
            break;
        case '\r':
            out += "&#13;";
            break;
        default:
            // The other control characters cannot stand in XML 1.0 at all.
            if (byte >= 0x20) {
                out.push_back(c);
            }
        }
    }
}

} // namespace

XmlReply& XmlReply::record(Attributes attributes)
{
    std::string element = "<r";
    for (const auto& [name, value] : attributes) {
        element += ' ';
        element += name;
        element += "=\"";
        appendEscaped(element, value);
        element += '"';
    }
    element += "/>";
    records_.push_back(std::move(element));
    return *this;
}

std::string XmlReply::failure(std::string_view reason)
{
    XmlReply reply;
    reply.record({{"fault", reason}});
    return reply.text();
}

std::string XmlReply::text() const
{
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<reply><head/><records>";
    for (const std::string& element : records_) {
        out += element;
    }
    out += "</records></reply>\n";
    return out;
}

} // namespace lsn::platform
