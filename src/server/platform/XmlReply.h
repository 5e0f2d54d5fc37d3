#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lsn::platform {

// The reply layout both programs read: a UTF-8 XML document whose root holds
// a head element first and, as its second child, the records, each an
// element whose values are attributes. The clients look at no element
// names; ours are `reply`, `head`, `records` and `r`.
class XmlReply
{
public:
    using Attributes = std::initializer_list<std::pair<std::string_view, std::string_view>>;

    XmlReply& record(Attributes attributes);
    // A reply the clients count as failed: its one record has none of the
    // attributes any path expects. `reason` says why, for whoever reads it.
    static std::string failure(std::string_view reason);

    std::string text() const;

private:
    std::vector<std::string> records_;
};

} // namespace lsn::platform
