#include "server/platform/MultipartForm.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace lsn::platform {

namespace {

constexpr std::string_view kCrlf = "\r\n";

std::string partLowered(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

std::string_view partTrimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

// The value of parameter `name` in "type; a=b; c="d"" (names compared
// without regard to case); quoted values lose their quotes.
// `found` says whether the parameter was there at all.
std::string parameter(std::string_view header, std::string_view name, bool& found)
{
    found = false;
    std::size_t at = header.find(';');
    while (at != std::string_view::npos && at < header.size()) {
        std::string_view rest = header.substr(at + 1);
        const auto equals = rest.find('=');
        if (equals == std::string_view::npos) {
            return {};
        }
        const std::string key = partLowered(partTrimmed(rest.substr(0, equals)));
        rest = rest.substr(equals + 1);
        while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) {
            rest.remove_prefix(1);
        }
        std::string value;
        std::size_t used = 0;
        if (!rest.empty() && rest.front() == '"') {
            std::size_t i = 1;
            bool closed = false;
            for (; i < rest.size(); ++i) {
                // Uploaders send the back slashes of a file's folders as
                // they are: only an escaped quote is undone.
                if (rest[i] == '\\' && i + 1 < rest.size() && rest[i + 1] == '"') {
                    value.push_back(rest[++i]);
                } else if (rest[i] == '"') {
                    closed = true;
                    ++i;
                    break;
                } else {
                    value.push_back(rest[i]);
                }
            }
            if (!closed) {
                return {};
            }
            used = i;
        } else {
            const auto semicolon = rest.find(';');
            used = semicolon == std::string_view::npos ? rest.size() : semicolon;
            value = std::string(partTrimmed(rest.substr(0, used)));
        }
        if (key == name) {
            found = true;
            return value;
        }
        const std::size_t next = rest.find(';', used);
        if (next == std::string_view::npos) {
            return {};
        }
        at = static_cast<std::size_t>(rest.data() - header.data()) + next;
    }
    return {};
}

// What is left of a sent file name once every folder part (either kind of
// slash, as uploaders on any system send them) is gone.
std::string withoutFolders(std::string_view name)
{
    const auto slash = name.find_last_of("/\\");
    if (slash != std::string_view::npos) {
        name = name.substr(slash + 1);
    }
    if (name == "." || name == "..") {
        return {};
    }
    return std::string(name);
}

} // namespace

const char* faultName(MultipartForm::Fault fault)
{
    switch (fault) {
    case MultipartForm::Fault::None:
        return "none";
    case MultipartForm::Fault::NotMultipart:
        return "not multipart";
    case MultipartForm::Fault::Malformed:
        return "malformed";
    case MultipartForm::Fault::CutShort:
        return "cut short";
    case MultipartForm::Fault::TooManyParts:
        return "too many parts";
    case MultipartForm::Fault::Duplicate:
        return "duplicate";
    }
    return "unknown";
}

std::string MultipartForm::boundaryOf(std::string_view contentType)
{
    const auto semicolon = contentType.find(';');
    if (partLowered(partTrimmed(contentType.substr(0, semicolon))) != "multipart/form-data") {
        return {};
    }
    bool found = false;
    std::string boundary = parameter(contentType, "boundary", found);
    // 1 to 70 characters of the set RFC 2046 names, not ending in a blank.
    static constexpr std::string_view kAllowed = "0123456789abcdefghijklmnopqrstuvwxyz"
                                                 "ABCDEFGHIJKLMNOPQRSTUVWXYZ'()+_,-./:=? ";
    if (!found || boundary.empty() || boundary.size() > 70 || boundary.back() == ' ' ||
        boundary.find_first_not_of(kAllowed) != std::string::npos) {
        return {};
    }
    return boundary;
}

MultipartForm MultipartForm::parse(std::string_view body, std::string_view contentType)
{
    MultipartForm form;
    const std::string boundary = boundaryOf(contentType);
    if (boundary.empty()) {
        form.fault_ = Fault::NotMultipart;
        return form;
    }
    const std::string delimiter = "--" + boundary;
    // Every delimiter but a first one at the very start follows a line break.
    const std::string innerDelimiter = std::string(kCrlf) + delimiter;
    std::size_t at = 0;
    if (body.substr(0, delimiter.size()) != delimiter) {
        at = body.find(innerDelimiter);
        if (at == std::string_view::npos) {
            form.fault_ = Fault::CutShort;
            return form;
        }
        at += kCrlf.size();
    }
    std::vector<std::pair<std::string, std::string>> texts;
    const auto taken = [&](const std::string& name) {
        return std::any_of(texts.begin(), texts.end(),
                           [&](const auto& t) { return t.first == name; }) ||
               std::any_of(form.files_.begin(), form.files_.end(),
                           [&](const MultipartFile& f) { return f.name == name; });
    };
    std::size_t parts = 0;
    while (true) {
        // `at` is at a delimiter.
        at += delimiter.size();
        if (body.size() - at < 2) {
            form.fault_ = Fault::CutShort;
            return form;
        }
        if (body.substr(at, 2) == "--") {
            break; // the closing delimiter: what follows is an epilogue
        }
        // Blanks may pad the delimiter line.
        while (at < body.size() && (body[at] == ' ' || body[at] == '\t')) {
            ++at;
        }
        if (body.substr(at, 2) != kCrlf) {
            form.fault_ = at >= body.size() ? Fault::CutShort : Fault::Malformed;
            return form;
        }
        at += 2;
        if (++parts > kMaxParts) {
            form.fault_ = Fault::TooManyParts;
            return form;
        }
        const auto headerEnd = body.find("\r\n\r\n", at);
        // A part without headers starts straight with its blank line.
        const bool noHeaders = body.substr(at, 2) == kCrlf;
        std::string_view headers;
        std::size_t dataStart = 0;
        if (noHeaders) {
            dataStart = at + 2;
        } else {
            if (headerEnd == std::string_view::npos) {
                form.fault_ =
                    body.size() - at > kMaxPartHeaderBytes ? Fault::Malformed : Fault::CutShort;
                return form;
            }
            if (headerEnd - at > kMaxPartHeaderBytes) {
                form.fault_ = Fault::Malformed;
                return form;
            }
            headers = body.substr(at, headerEnd - at);
            dataStart = headerEnd + 4;
        }
        // A delimiter is the boundary line itself: the same characters
        // followed by anything else are still data.
        auto next = body.find(innerDelimiter, dataStart);
        while (next != std::string_view::npos) {
            const std::size_t after = next + innerDelimiter.size();
            if (after >= body.size() || body[after] == '\r' || body[after] == ' ' ||
                body[after] == '\t' || body.substr(after, 2) == "--" ||
                (body[after] == '-' && after + 1 == body.size())) {
                break;
            }
            next = body.find(innerDelimiter, next + 1);
        }
        if (next == std::string_view::npos) {
            form.fault_ = Fault::CutShort;
            return form;
        }
        const std::string_view data = body.substr(dataStart, next - dataStart);
        at = next + kCrlf.size();

        std::string name;
        std::string fileName;
        bool hasFileName = false;
        bool hasName = false;
        std::string type;
        while (!headers.empty()) {
            const auto lineEnd = headers.find(kCrlf);
            const std::string_view line = headers.substr(0, lineEnd);
            headers = lineEnd == std::string_view::npos ? std::string_view()
                                                        : headers.substr(lineEnd + 2);
            const auto colon = line.find(':');
            if (colon == std::string_view::npos) {
                form.fault_ = Fault::Malformed;
                return form;
            }
            const std::string field = partLowered(partTrimmed(line.substr(0, colon)));
            const std::string_view value = partTrimmed(line.substr(colon + 1));
            if (field == "content-disposition") {
                if (partLowered(partTrimmed(value.substr(0, value.find(';')))) != "form-data") {
                    form.fault_ = Fault::Malformed;
                    return form;
                }
                name = parameter(value, "name", hasName);
                fileName = parameter(value, "filename", hasFileName);
            } else if (field == "content-type") {
                type = std::string(value);
            }
        }
        if (!hasName || name.empty()) {
            form.fault_ = Fault::Malformed;
            return form;
        }
        if (taken(name)) {
            form.fault_ = Fault::Duplicate;
            return form;
        }
        if (hasFileName) {
            form.files_.push_back(MultipartFile{name, withoutFolders(fileName), type, data});
        } else {
            texts.emplace_back(name, std::string(data));
        }
    }
    form.fields_ = FormFields::fromPairs(std::move(texts));
    return form;
}

const MultipartFile* MultipartForm::file(std::string_view name) const
{
    for (const MultipartFile& file : files_) {
        if (file.name == name) {
            return &file;
        }
    }
    return nullptr;
}

} // namespace lsn::platform
