#pragma once

#include "core/format/StreamZLibListV3ListV3.h"

#include <QByteArray>
#include <QSize>
#include <QString>
#include <memory>

namespace lsn::test {

// Builds coursewares in code for tests, samples and benchmarks:
//   CoursewareBuilder b; b.page("第 1 节").events(bytes).audio(voice); b.save(path);
class CoursewareBuilder
{
public:
    CoursewareBuilder();

    // Starts a new page with every slot present and empty.
    CoursewareBuilder& page(const QString& title, qint32 width = 900, qint32 height = 600,
                            quint8 colorIndex = 39);
    CoursewareBuilder& events(const QByteArray& bytes);
    CoursewareBuilder& audio(const QByteArray& bytes);
    CoursewareBuilder& duration(qint16 seconds);
    CoursewareBuilder& resource(qint32 id, const QByteArray& bytes,
                                ResourceState state = ResourceState::Plain);
    CoursewareBuilder& password(const QString& password);

    std::shared_ptr<TStreamZLibListV3> currentPage() const { return page_; }
    TStreamZLibListV3ListV3& courseware() { return *courseware_; }

    QByteArray bytes();
    bool save(const QString& path);

private:
    std::unique_ptr<TStreamZLibListV3ListV3> courseware_;
    std::shared_ptr<TStreamZLibListV3> page_;
};

// The records of a page that takes long to draw: `segments` pen segments of
// width 255 from corner to corner of a `size` page, all at `second`. Work
// that must end early (a closing program, a cancel) is started on it.
QByteArray heavyPenEvents(int segments, QSize size = {4096, 2048}, qint16 second = 0);

// Deterministic pseudo-random bytes (incompressible payloads of a given size).
QByteArray noiseBytes(qint64 size, quint32 seed = 1);

} // namespace lsn::test
