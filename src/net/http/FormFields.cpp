#include "net/http/FormFields.h"

#include "core/text/GbkCodec.h"

namespace lsn::net {

namespace {

QByteArray formEscaped(const QString& text)
{
    // Unreserved bytes stay as they are; the rest, GBK's high bytes
    // included, become %XX, so no value can add a field of its own.
    QByteArray out = encodeGbk(text).toPercentEncoding(" ");
    out.replace(' ', '+');
    return out;
}

} // namespace

FormFields::FormFields(std::initializer_list<std::pair<QString, QString>> fields) : fields_(fields)
{}

FormFields& FormFields::add(const QString& name, const QString& value)
{
    fields_.emplace_back(name, value);
    return *this;
}

QByteArray FormFields::encoded() const
{
    QByteArray body;
    for (const auto& [name, value] : fields_) {
        if (!body.isEmpty()) {
            body += '&';
        }
        body += formEscaped(name);
        body += '=';
        body += formEscaped(value);
    }
    return body;
}

} // namespace lsn::net
