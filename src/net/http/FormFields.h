#pragma once

#include <QByteArray>
#include <QString>
#include <utility>
#include <vector>

namespace lsn::net {

// The fields of a form post in the order the platform expects them. Values
// go out in code page 936 as typed, percent-encoded byte by byte.
class FormFields
{
public:
    FormFields() = default;
    FormFields(std::initializer_list<std::pair<QString, QString>> fields);

    FormFields& add(const QString& name, const QString& value);
    const std::vector<std::pair<QString, QString>>& fields() const { return fields_; }

    // "name=value&..." with the GBK bytes of each name and value
    // percent-encoded; a space becomes "+", as browsers send forms.
    QByteArray encoded() const;

private:
    std::vector<std::pair<QString, QString>> fields_;
};

} // namespace lsn::net
