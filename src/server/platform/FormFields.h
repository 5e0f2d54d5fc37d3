#pragma once

#include <cstddef>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lsn::platform {

// What a form field must look like.
struct FieldRule
{
    enum class Kind {
        Text,   // any characters but control characters
        Number, // decimal digits, at most 18 (a row id)
        Key,    // a session key: hexadecimal digits
        Lines,  // text of several lines: tabs and line breaks allowed
    };
    std::string_view name;
    Kind kind = Kind::Text;
    std::size_t maxChars = 50;
    bool required = true;
};

// The fields of a URL-encoded form post whose values are code page 936, as
// the programs send them; values are kept as UTF-8. Parsing and checking
// stop at the first fault, and `faultField()` names the field.
class FormFields
{
public:
    enum class Fault {
        None,
        Malformed,   // a broken %-escape, a field without a name
        Duplicate,   // a field given twice
        BadEncoding, // bytes that are not code page 936
        TooLong,
        Missing,
        BadValue, // not of the field's kind, or a control character
    };

    static FormFields parse(std::string_view body);
    // Fields already split (the text parts of a multipart body), as raw
    // code page 936 bytes; names are unique.
    static FormFields fromPairs(std::vector<std::pair<std::string, std::string>> pairs);
    // Checks the fields the rules name; fields the rules do not name are
    // left alone (and never read).
    bool check(std::span<const FieldRule> rules);

    Fault fault() const { return fault_; }
    const std::string& faultField() const { return faultField_; }
    // The value, empty when absent.
    std::string value(std::string_view name) const;
    bool has(std::string_view name) const;

private:
    std::map<std::string, std::string, std::less<>> raw_;  // name -> GBK bytes
    std::map<std::string, std::string, std::less<>> text_; // name -> UTF-8, checked
    Fault fault_ = Fault::None;
    std::string faultField_;
};

const char* faultName(FormFields::Fault fault);

} // namespace lsn::platform
