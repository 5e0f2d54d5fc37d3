#include "server/platform/FormFields.h"

#include "core/text/GbkCodec.h"

#include <QList>
#include <QString>
#include <optional>

namespace lsn::platform {

namespace {

int hexValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

std::optional<std::string> percentDecoded(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out.push_back(' ');
        } else if (c == '%') {
            if (i + 2 >= text.size()) {
                return std::nullopt;
            }
            const int high = hexValue(text[i + 1]);
            const int low = hexValue(text[i + 2]);
            if (high < 0 || low < 0) {
                return std::nullopt;
            }
            out.push_back(static_cast<char>(high * 16 + low));
            i += 2;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

} // namespace

const char* faultName(FormFields::Fault fault)
{
    switch (fault) {
    case FormFields::Fault::None:
        return "none";
    case FormFields::Fault::Malformed:
        return "malformed";
    case FormFields::Fault::Duplicate:
        return "duplicate";
    case FormFields::Fault::BadEncoding:
        return "encoding";
    case FormFields::Fault::TooLong:
        return "length";
    case FormFields::Fault::Missing:
        return "missing";
    case FormFields::Fault::BadValue:
        return "value";
    }
    return "unknown";
}

FormFields FormFields::parse(std::string_view body)
{
    FormFields form;
    while (!body.empty()) {
        const auto amp = body.find('&');
        const std::string_view pair = body.substr(0, amp);
        body = amp == std::string_view::npos ? std::string_view() : body.substr(amp + 1);
        if (pair.empty()) {
            continue;
        }
        const auto equals = pair.find('=');
        auto name = percentDecoded(pair.substr(0, equals));
        auto value = percentDecoded(equals == std::string_view::npos ? std::string_view()
                                                                     : pair.substr(equals + 1));
        if (!name || !value || name->empty()) {
            form.fault_ = Fault::Malformed;
            return form;
        }
        if (form.raw_.count(*name) > 0) {
            form.fault_ = Fault::Duplicate;
            form.faultField_ = *name;
            return form;
        }
        form.raw_.emplace(std::move(*name), std::move(*value));
    }
    return form;
}

FormFields FormFields::fromPairs(std::vector<std::pair<std::string, std::string>> pairs)
{
    FormFields form;
    for (auto& [name, value] : pairs) {
        form.raw_.emplace(std::move(name), std::move(value));
    }
    return form;
}

bool FormFields::check(std::span<const FieldRule> rules)
{
    if (fault_ != Fault::None) {
        return false;
    }
    auto failed = [this](Fault fault, std::string_view field) {
        fault_ = fault;
        faultField_ = std::string(field);
        return false;
    };
    for (const FieldRule& rule : rules) {
        const auto found = raw_.find(rule.name);
        if (found == raw_.end() || found->second.empty()) {
            if (rule.required) {
                return failed(Fault::Missing, rule.name);
            }
            text_[std::string(rule.name)] = std::string();
            continue;
        }
        const std::string& bytes = found->second;
        // A character of code page 936 takes at most two bytes: a longer
        // value is refused before it is decoded.
        if (bytes.size() > rule.maxChars * 2) {
            return failed(Fault::TooLong, rule.name);
        }
        bool ok = true;
        const QString decoded =
            decodeGbk(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())), &ok);
        if (!ok || bytes.find('\0') != std::string::npos) {
            return failed(Fault::BadEncoding, rule.name);
        }
        const QList<uint> characters = decoded.toUcs4();
        if (static_cast<std::size_t>(characters.size()) > rule.maxChars) {
            return failed(Fault::TooLong, rule.name);
        }
        for (const uint c : characters) {
            const bool lineBreak = c == '\r' || c == '\n' || c == '\t';
            const bool control =
                (c < 0x20 || c == 0x7F) && !(rule.kind == FieldRule::Kind::Lines && lineBreak);
            const bool digit = c >= '0' && c <= '9';
            const bool hex = digit || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
            if (control || (rule.kind == FieldRule::Kind::Number && !digit) ||
                (rule.kind == FieldRule::Kind::Key && !hex)) {
                return failed(Fault::BadValue, rule.name);
            }
        }
        if (rule.kind == FieldRule::Kind::Number && characters.size() > 18) {
            return failed(Fault::TooLong, rule.name);
        }
        const QByteArray utf8 = decoded.toUtf8();
        text_[std::string(rule.name)] =
            std::string(utf8.constData(), static_cast<std::size_t>(utf8.size()));
    }
    return true;
}

std::string FormFields::value(std::string_view name) const
{
    const auto found = text_.find(name);
    return found == text_.end() ? std::string() : found->second;
}

bool FormFields::has(std::string_view name) const
{
    const auto found = text_.find(name);
    return found != text_.end() && !found->second.empty();
}

} // namespace lsn::platform
