#include "support/CoursewareBuilder.h"

#include "core/events/EventBodies.h"
#include "core/events/EventWriter.h"
#include "core/format/MemoryStream.h"
#include "core/format/PasswordDigest.h"

#include <random>

namespace lsn::test {

CoursewareBuilder::CoursewareBuilder() : courseware_(std::make_unique<TStreamZLibListV3ListV3>())
{
    courseware_->Header.setCanvasWidth(900);
    courseware_->Header.setCanvasHeight(600);
    courseware_->Header.setCanvasColorIndex(39);
}

CoursewareBuilder& CoursewareBuilder::page(const QString& title, qint32 width, qint32 height,
                                           quint8 colorIndex)
{
    // The page joins the courseware while still empty; later calls fill it through page_, which
    // shares ownership.
    page_ = std::make_shared<TStreamZLibListV3>();
    page_->ensureStreams();
    page_->Entry.setTitle(title);
    page_->Entry.setWidth(width);
    page_->Entry.setHeight(height);
    page_->Entry.setColorIndex(colorIndex);
    courseware_->AddPage(page_);
    return *this;
}

CoursewareBuilder& CoursewareBuilder::events(const QByteArray& bytes)
{
    // Needs an earlier page() call, as page_ is null until then. The same holds for audio(),
    // duration() and resource().
    page_->EventStream->assign(bytes);
    return *this;
}

CoursewareBuilder& CoursewareBuilder::audio(const QByteArray& bytes)
{
    page_->AudioStream->assign(bytes);
    return *this;
}

CoursewareBuilder& CoursewareBuilder::duration(qint16 seconds)
{
    page_->Entry.setDuration(seconds);
    return *this;
}

CoursewareBuilder& CoursewareBuilder::resource(qint32 id, const QByteArray& bytes,
                                               ResourceState state)
{
    page_->AddResource(std::make_unique<TStreamZLibV3>(id, state, bytes));
    return *this;
}

CoursewareBuilder& CoursewareBuilder::password(const QString& password)
{
    // The header receives the digest, not the password text.
    courseware_->Header.setPasswordDigest(PasswordDigest(password));
    return *this;
}

QByteArray CoursewareBuilder::bytes()
{
    MemoryStream out;
    courseware_->SaveToStream(out);
    return out.bytes();
}

bool CoursewareBuilder::save(const QString& path)
{
    return courseware_->SaveToFile(path);
}

QByteArray noiseBytes(qint64 size, quint32 seed)
{
    // The standard fixes the output of mt19937, so a seed gives the same bytes everywhere. Taking
    // the low eight bits directly avoids distributions, whose results differ between libraries.
    std::mt19937 random(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(random() & 0xFF);
    return bytes;
}

QByteArray heavyPenEvents(int segments, QSize size, qint16 second)
{
    MemoryStream events;
    const qint16 right = qint16(size.width() - 1);
    const qint16 bottom = qint16(size.height() - 1);
    for (int i = 0; i <= segments; ++i) {
        const bool far = i % 2 != 0;
        AppendRecord(events, second,
                     PenPoint{far ? right : qint16(0), far ? bottom : qint16(0), 0, 255, 1, 0});
    }
    return events.bytes();
}

} // namespace lsn::test
