#pragma once

#include "core/events/EventKinds.h"

#include <QByteArrayView>
#include <array>

namespace lsn {

class MemoryStream;

// Appends one record (header and body in one write) at the end of `stream`,
// with the header's reserved byte zero; the position is left at the new end.
// Returns false and writes nothing when `kind` has no body size or `body` is
// not exactly BodySize(kind) bytes, so a writer can never emit a record that
// readers would lose step on.
bool AppendRecord(MemoryStream& stream, quint8 kind, qint16 time, QByteArrayView body);

// Typed form: `kind` defaults to the body's own kind; pass it for the layouts
// several kinds share (MarkerPoint, RectFigure, EllipseFigure). Returns false
// when `kind` is not one the body's layout serves.
template <typename Body>
bool AppendRecord(MemoryStream& stream, qint16 time, const Body& body, EventKind kind = Body::kKind)
{
    if (!Body::carries(static_cast<quint8>(kind)))
        return false;
    std::array<char, Body::kSize> bytes;
    body.write(bytes.data());
    return AppendRecord(stream, static_cast<quint8>(kind), time,
                        QByteArrayView(bytes.data(), Body::kSize));
}

} // namespace lsn
