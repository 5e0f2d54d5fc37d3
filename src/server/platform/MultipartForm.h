#pragma once

#include "server/platform/FormFields.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace lsn::platform {

// One file of a multipart/form-data body. `data` points into the body the
// form was parsed from, which must outlive it.
struct MultipartFile
{
    std::string name;     // the field's name
    std::string baseName; // the sender's file name without any folder part
    std::string contentType;
    std::string_view data;
};

// A multipart/form-data body as the programs' uploaders send it: text
// fields (code page 936, checked through FormFields like a URL-encoded form)
// and files. Every offset is checked against the body; a body that stops
// before its closing delimiter is refused whole, so a cut-short upload
// never reaches a file.
class MultipartForm
{
public:
    enum class Fault {
        None,
        NotMultipart, // another Content-Type, or no usable boundary
        Malformed,    // a part without a name, a header block too long
        CutShort,     // the closing delimiter never came
        TooManyParts,
        Duplicate, // a field or file given twice
    };

    static constexpr std::size_t kMaxParts = 32;
    static constexpr std::size_t kMaxPartHeaderBytes = 4096;

    static MultipartForm parse(std::string_view body, std::string_view contentType);

    Fault fault() const { return fault_; }
    bool ok() const { return fault_ == Fault::None; }
    // The text fields, to be checked with FieldRules.
    FormFields& fields() { return fields_; }
    // The file sent as `name`, null when none.
    const MultipartFile* file(std::string_view name) const;

    // The boundary parameter of a multipart/form-data Content-Type; empty
    // when it is another type or the boundary is not one RFC 2046 allows.
    static std::string boundaryOf(std::string_view contentType);

private:
    Fault fault_ = Fault::None;
    FormFields fields_;
    std::vector<MultipartFile> files_;
};

const char* faultName(MultipartForm::Fault fault);

} // namespace lsn::platform
