// Pictures, the page picture and blend pads on the recording canvas. Every
// change is drawn by the replay engine from the record the player will read,
// so a picture looks in the editor as it will in the lesson (a compressed
// one with its JPEG's pixels).
#include "core/events/EventKinds.h"
#include "core/events/EventReader.h"
#include "core/events/PagePictureRecord.h"
#include "core/format/StreamZLibListV3.h"
#include "core/raster/PageSurface.h"
#include "core/raster/PictureLoader.h"
#include "core/record/DrawCanvas.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QtEndian>
#include <algorithm>
#include <cmath>

namespace lsn {
namespace {

constexpr int kPageObjectTag = kPagePictureResId; // the page picture's layer tag
// A file declaring more pixels than this is decoded scaled by its reader
// rather than whole and scaled afterwards.
constexpr qint64 kWholeDecodePixels = qint64(64) << 20;
// Where a key colour is needed for a picture with see-through pixels.
constexpr QRgb kKeyColour = qRgb(255, 0, 255);

bool isObjectTag(int tag)
{
    return tag > 0 || tag <= kFirstBlendPadTag;
}

bool isBlendPad(int tag)
{
    return tag <= kFirstBlendPadTag;
}

qint16 field(double v)
{
    return static_cast<qint16>(std::clamp(std::nearbyint(v), -32768.0, 32767.0));
}

QSize limitedSize(QSize size, const PictureOptions& options)
{
    const int limit = std::max(1, options.limitSize);
    const int side = options.limitWidth ? size.width() : size.height();
    if (side <= limit)
        return size;
    const double scale = double(limit) / side;
    return {std::max(1, int(std::lround(size.width() * scale))),
            std::max(1, int(std::lround(size.height() * scale)))};
}

// A picture with see-through pixels becomes opaque over a key colour that
// its top-left pixel then names, so keying brings the see-through back.
QImage keyedOpaque(const QImage& image)
{
    if (!image.hasAlphaChannel() || qAlpha(image.pixel(0, 0)) == 255)
        return image;
    QImage opaque(image.size(), QImage::Format_RGB32);
    opaque.fill(kKeyColour);
    QPainter painter(&opaque);
    painter.drawImage(0, 0, image);
    painter.end();
    opaque.setPixel(0, 0, kKeyColour);
    return opaque;
}

// The bitmap's own 32 bits a pixel, rows bottom-up as a device-independent
// bitmap keeps them (blue, green, red, alpha), so nothing is lost.
QByteArray bitmap32(const QImage& image)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    const qint64 w = argb.width();
    const qint64 h = argb.height();
    constexpr int kHeaders = 14 + 40;
    QByteArray bytes(kHeaders + w * h * 4, '\0');
    char* d = bytes.data();
    d[0] = 'B';
    d[1] = 'M';
    qToLittleEndian<quint32>(quint32(bytes.size()), d + 2);
    qToLittleEndian<quint32>(kHeaders, d + 10);
    qToLittleEndian<quint32>(40, d + 14);
    qToLittleEndian<qint32>(qint32(w), d + 18);
    qToLittleEndian<qint32>(qint32(h), d + 22);
    qToLittleEndian<quint16>(1, d + 26);
    qToLittleEndian<quint16>(32, d + 28);
    qToLittleEndian<quint32>(quint32(w * h * 4), d + 34);
    qToLittleEndian<qint32>(2835, d + 38); // 72 dpi
    qToLittleEndian<qint32>(2835, d + 42);
    char* out = d + kHeaders;
    for (qint64 y = h - 1; y >= 0; --y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(argb.constScanLine(int(y)));
        for (qint64 x = 0; x < w; ++x) {
            *out++ = char(qBlue(row[x]));
            *out++ = char(qGreen(row[x]));
            *out++ = char(qRed(row[x]));
            *out++ = char(qAlpha(row[x]));
        }
    }
    return bytes;
}

} // namespace

QString pictureProblemText(PictureProblem problem, const QString& name)
{
    switch (problem) {
    case PictureProblem::None:
        break;
    case PictureProblem::Missing:
        return QCoreApplication::translate("CanvasObjects", "图片文件不存在：%1").arg(name);
    case PictureProblem::Undecodable:
        return QCoreApplication::translate("CanvasObjects", "无法读取图片：%1").arg(name);
    case PictureProblem::TooLarge:
        return QCoreApplication::translate("CanvasObjects", "图片太大，无法插入：%1").arg(name);
    case PictureProblem::NoRoom:
        return QCoreApplication::translate("CanvasObjects", "本页的对象太多，无法再插入图片：%1")
            .arg(name);
    }
    return {};
}

LoadedPicture loadPicture(const QByteArray& bytes, const PictureOptions& options, qint64 maxPixels)
{
    LoadedPicture loaded;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    if (bytes.isEmpty() || !reader.canRead()) {
        loaded.problem = PictureProblem::Undecodable;
        return loaded;
    }
    const bool gif = reader.format() == "gif";
    const QSize declared = reader.size();
    QSize wanted;
    if (declared.isValid()) {
        // A GIF keeps its size: its frames are played as they are.
        wanted = fittedPictureSize(gif ? declared : limitedSize(declared, options), maxPixels);
        if (wanted.isEmpty()) {
            loaded.problem = PictureProblem::Undecodable;
            return loaded;
        }
        if (qint64(declared.width()) * declared.height() > kWholeDecodePixels)
            reader.setScaledSize(wanted);
    }
    QImage image = reader.read();
    if (image.isNull()) {
        const bool huge =
            declared.isValid() && qint64(declared.width()) * declared.height() > kWholeDecodePixels;
        loaded.problem = huge ? PictureProblem::TooLarge : PictureProblem::Undecodable;
        return loaded;
    }
    if (!wanted.isValid())
        wanted =
            fittedPictureSize(gif ? image.size() : limitedSize(image.size(), options), maxPixels);
    if (image.size() != wanted)
        image = image.scaled(wanted, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    loaded.image = std::move(image);
    if (gif)
        loaded.gifBytes = bytes;
    return loaded;
}

QByteArray encodeStoredPicture(const QImage& image, int id, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (id > kLosslessIdOffset)
        return bitmap32(image);
    QImage flat = image;
    if (flat.hasAlphaChannel()) {
        flat = QImage(image.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        QPainter painter(&flat);
        painter.drawImage(0, 0, image);
    }
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(std::clamp(quality, 0, 100));
    writer.write(flat);
    return bytes;
}

PictureInsert DrawCanvas::insertPictureFile(const QString& path, PictureMode mode)
{
    finishDrawing();
    commitPendingEdits();
    QFile file(path);
    if (path.isEmpty() || !QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return {std::nullopt, PictureProblem::Missing};
    const QByteArray bytes = file.readAll();
    const LoadedPicture picture =
        loadPicture(bytes, pictureOptions_, painter_.surface().layerPixelCap());
    if (picture.problem != PictureProblem::None)
        return {std::nullopt, picture.problem};
    const int id = nextObjectId() + (mode == PictureMode::Lossless ? kLosslessIdOffset : 0);
    return placeNewPicture(picture, id, mode == PictureMode::Transparent,
                           QRect(QPoint(1, 1), QSize()), false);
}

PictureInsert DrawCanvas::insertPictureBytes(const QByteArray& bytes, const QRect& at)
{
    finishDrawing();
    commitPendingEdits();
    const LoadedPicture picture =
        loadPicture(bytes, PictureOptions{true, PageSurface::maxPageSide, 100},
                    painter_.surface().layerPixelCap());
    if (picture.problem != PictureProblem::None)
        return {std::nullopt, picture.problem};
    LoadedPicture keyed = picture;
    if (!keyed.isGif())
        keyed.image = keyedOpaque(picture.image);
    return placeNewPicture(keyed, nextObjectId() + kLosslessIdOffset, true, at, true);
}

PictureInsert DrawCanvas::insertPicture(const QImage& image, const QRect& at)
{
    finishDrawing();
    commitPendingEdits();
    if (image.isNull())
        return {std::nullopt, PictureProblem::Undecodable};
    LoadedPicture picture;
    const QSize fitted = fittedPictureSize(image.size(), painter_.surface().layerPixelCap());
    picture.image = keyedOpaque(fitted == image.size() ? image
                                                       : image.scaled(fitted, Qt::IgnoreAspectRatio,
                                                                      Qt::FastTransformation));
    return placeNewPicture(picture, nextObjectId() + kLosslessIdOffset, true, at, true);
}

// The picture goes into the page's resources first, as the engine draws
// it from there; its record is then drawn and offered to the gate (before
// recording on a page without voice it is left out: the object is
// announced where it stands when recording starts).
PictureInsert DrawCanvas::placeNewPicture(const LoadedPicture& picture, int id, bool transparent,
                                          const QRect& at, bool forcedPlacement)
{
    const QByteArray stored =
        picture.isGif()
            ? picture.gifBytes
            : encodeStoredPicture(picture.image, id, pictureOptions_.compressionQuality);
    page_->AddResource(std::make_unique<TStreamZLibV3>(id, ResourceState::Plain, stored));
    const QRect rect(at.topLeft(), at.size().isEmpty() ? picture.image.size() : at.size());

    ImageLayerOp op;
    op.resId = static_cast<quint16>(id);
    op.x = field(rect.left());
    op.y = field(rect.top());
    op.w = field(rect.width());
    op.h = field(rect.height());
    op.op = transparent ? 6 : 0;
    op.delay = takeDelay();
    std::array<char, ImageLayerOp::kSize> body;
    op.write(body.data());
    const QByteArrayView view(body.data(), body.size());
    drawObjectRecord(EventKind::ImageLayerOp, view, id, false);
    bool placed = false;
    {
        const PageSurface::Guard guard = painter_.surface().lock();
        placed = painter_.surface().findByTag(id) != nullptr;
    }
    if (!placed) {
        page_->RemoveResource(id);
        return {std::nullopt, PictureProblem::NoRoom};
    }
    appendRecord(recordBytes(static_cast<quint8>(EventKind::ImageLayerOp), view), false);
    if (forcedPlacement) {
        op.op = 2;
        op.delay = takeDelay();
        op.write(body.data());
        drawObjectRecord(EventKind::ImageLayerOp, view, id, false);
        appendRecord(recordBytes(static_cast<quint8>(EventKind::ImageLayerOp), view), true);
    }
    tools_.toolCode = ToolCode::Select;
    selectObject(id);
    return {id, PictureProblem::None};
}

PictureInsert DrawCanvas::insertPagePicture(const QString& path)
{
    finishDrawing();
    commitPendingEdits();
    QFile file(path);
    if (path.isEmpty() || !QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return {std::nullopt, PictureProblem::Missing};
    const LoadedPicture picture =
        loadPicture(file.readAll(), pictureOptions_, painter_.surface().layerPixelCap());
    if (picture.problem != PictureProblem::None)
        return {std::nullopt, picture.problem};

    if (selected_ == kPageObjectTag)
        selected_.reset();
    ImageLayerOp op;
    op.resId = kPagePictureResId;
    op.op = 1;
    std::array<char, ImageLayerOp::kSize> body;
    op.write(body.data());
    painter_.draw(static_cast<quint8>(EventKind::ImageLayerOp), -1,
                  QByteArrayView(body.data(), body.size()));
    painter_.forgetPicture(kPagePictureResId);

    const QByteArray stored = picture.isGif()
                                  ? picture.gifBytes
                                  : encodeStoredPicture(picture.image, kPagePictureResId, 100);
    page_->AddResource(
        std::make_unique<TStreamZLibV3>(kPagePictureResId, ResourceState::Plain, stored));
    const QSize size = picture.image.size() + QSize(1, 1);
    op.op = 0;
    op.x = op.y = 1;
    op.w = field(size.width());
    op.h = field(size.height());
    op.write(body.data());
    painter_.draw(static_cast<quint8>(EventKind::ImageLayerOp), -1,
                  QByteArrayView(body.data(), body.size()));
    const PageSurface::Guard guard = painter_.surface().lock();
    if (!painter_.surface().findByTag(kPageObjectTag)) {
        page_->RemoveResource(kPagePictureResId);
        return {std::nullopt, PictureProblem::NoRoom};
    }
    return {kPageObjectTag, PictureProblem::None};
}

bool DrawCanvas::neverRecorded() const
{
    if (!stopped_ || hasSound())
        return false;
    EventReader reader(eventStream());
    EventRecord record;
    while (reader.next(record))
        if (record.time != -1)
            return false;
    return true;
}

void DrawCanvas::prepareForStore()
{
    // A page still being drawn is stored as it was opened: nothing on it
    // changed (a change draws it whole first).
    if (isDrawingPage())
        return;
    // Before any recording, objects are only announced when it starts; a
    // page stored earlier announces them now, or it would open without them.
    if (neverRecorded())
        normalizePreRecording();

    std::optional<QRect> pagePicture;
    {
        const PageSurface::Guard guard = painter_.surface().lock();
        if (const Layer* layer = painter_.surface().findByTag(kPageObjectTag))
            pagePicture = layer->location().toRect();
    }
    MemoryStream& events = eventStream();
    if (pagePicture && page_->GetResource(kPagePictureResId)) {
        PutPagePictureRecord(events, *pagePicture);
    } else if (startsWithPagePictureRecord(events)) {
        constexpr qint64 kHead = kEventHeaderSize + ImageLayerOp::kSize;
        events.assign(QByteArray(events.data() + kHead, events.size() - kHead));
        events.setPosition(events.size());
        page_->RemoveResource(kPagePictureResId);
    }
}

std::optional<int> DrawCanvas::objectAt(QPoint point) const
{
    const PageSurface& surface = painter_.surface();
    const PageSurface::Guard guard = surface.lock();
    for (int i = surface.layerCount() - 1; i >= 0; --i) {
        const Layer* layer = surface.layerAt(i);
        if (isObjectTag(layer->tag()) && layer->isVisible() &&
            layer->location().normalized().contains(QPointF(point)))
            return layer->tag();
    }
    return std::nullopt;
}

std::vector<int> DrawCanvas::objectTags() const
{
    std::vector<int> tags;
    const PageSurface& surface = painter_.surface();
    const PageSurface::Guard guard = surface.lock();
    for (int i = 0; i < surface.layerCount(); ++i)
        if (isObjectTag(surface.layerAt(i)->tag()))
            tags.push_back(surface.layerAt(i)->tag());
    return tags;
}

void DrawCanvas::selectObject(std::optional<int> tag)
{
    if (tag && !isObjectTag(*tag))
        tag.reset();
    if (tag) {
        const PageSurface::Guard guard = painter_.surface().lock();
        if (!painter_.surface().findByTag(*tag))
            tag.reset();
    }
    selected_ = tag;
}

std::optional<QRectF> DrawCanvas::selectedBounds() const
{
    if (!selected_)
        return std::nullopt;
    const PageSurface& surface = painter_.surface();
    const PageSurface::Guard guard = surface.lock();
    const Layer* layer = surface.findByTag(*selected_);
    if (!layer)
        return std::nullopt;
    return layer->location();
}

// The record of one change to an object, drawn, and appended when `append`
// (the gate still has its say). A move that is not recorded only moves the
// layer: the engine's move also raises it, which is for the player to see.
void DrawCanvas::objectRecord(int tag, quint8 op, const QRect& rect, bool append)
{
    if (!append && op == 2) {
        const PageSurface::Guard guard = painter_.surface().lock();
        if (Layer* layer = painter_.surface().findByTag(tag))
            layer->setLocation(QRectF(rect));
        return;
    }
    const quint16 delay = append ? takeDelay() : 0;
    if (isBlendPad(tag)) {
        Figure pad;
        pad.figureType = static_cast<quint8>(ShapeKind::BlendPad);
        pad.param = tag;
        pad.op = op;
        pad.width = tools_.penWidth;
        pad.color = tools_.colorIndex;
        pad.brushStyle = tools_.brushStyle;
        pad.delay = delay;
        if (op == 2 || op == 4 || op == 5) {
            pad.x1 = rect.left();
            pad.y1 = rect.top();
            pad.x2 = rect.left() + rect.width();
            pad.y2 = rect.top() + rect.height();
        }
        std::array<char, Figure::kSize> body;
        pad.write(body.data());
        drawObjectRecord(EventKind::Figure, QByteArrayView(body.data(), body.size()), tag, append);
        return;
    }
    ImageLayerOp image;
    image.resId = static_cast<quint16>(tag);
    image.op = op;
    image.delay = delay;
    if (op == 2) {
        image.x = field(rect.left());
        image.y = field(rect.top());
        image.w = field(rect.width());
        image.h = field(rect.height());
    }
    std::array<char, ImageLayerOp::kSize> body;
    image.write(body.data());
    drawObjectRecord(EventKind::ImageLayerOp, QByteArrayView(body.data(), body.size()), tag,
                     append);
}

// Where the object's layer lies, whole pixels outward; empty when there is none.
QRect DrawCanvas::objectReach(int tag) const
{
    const PageSurface::Guard guard = painter_.surface().lock();
    const Layer* layer = painter_.surface().findByTag(tag);
    return layer && layer->isVisible() ? layer->location().normalized().toAlignedRect() : QRect();
}

// The engine raises the ink and the student layers back over a placed or
// moved picture, and counts each raised full-page layer as changed. Their
// order is the same afterwards, so what the window must repaint is only
// where the object was and where it is.
void DrawCanvas::drawObjectRecord(EventKind kind, QByteArrayView body, int tag, bool append)
{
    const QRect pending = painter_.takeDamage();
    const QRect before = objectReach(tag);
    painter_.draw(static_cast<quint8>(kind), timeIndex_, body);
    painter_.takeDamage();
    const QRect changed = pending | before | objectReach(tag);
    {
        const PageSurface::Guard guard = painter_.surface().lock();
        painter_.surface().addDamage(changed);
    }
    if (append)
        appendRecord(recordBytes(static_cast<quint8>(kind), body), false);
}

namespace {

// Whether a change to the object with `tag` is recorded: the page picture
// never (its place is recorded when the page is stored); a blend pad while
// recording; a picture whenever its record passes the gate, that is also
// on a recorded page after its recording, so the lesson shows what the
// teacher sees.
enum class Recorded { Never, WhileRecording, PictureGate };

Recorded recordedFor(int tag)
{
    if (tag == kPageObjectTag)
        return Recorded::Never;
    return isBlendPad(tag) ? Recorded::WhileRecording : Recorded::PictureGate;
}

} // namespace

void DrawCanvas::placeSelected(const QRect& to)
{
    if (!selected_)
        return;
    const QRect rect(to.topLeft(), to.size().expandedTo(QSize(1, 1)));
    const int tag = *selected_;
    switch (recordedFor(tag)) {
    case Recorded::Never:
        objectRecord(tag, 2, rect, false);
        break;
    case Recorded::WhileRecording:
        objectRecord(tag, 2, rect, !stopped_);
        break;
    case Recorded::PictureGate:
        objectRecord(tag, 2, rect, recordsObjectChanges());
        break;
    }
}

void DrawCanvas::bringSelectedToFront()
{
    if (!selected_)
        return;
    const int tag = *selected_;
    const QRect at = selectedBounds().value_or(QRectF()).toRect();
    const Recorded rule = recordedFor(tag);
    objectRecord(tag, 4, at,
                 rule == Recorded::PictureGate ? recordsObjectChanges()
                                               : rule == Recorded::WhileRecording && !stopped_);
    tools_.toolCode = ToolCode::Select;
}

void DrawCanvas::sendSelectedToBack()
{
    if (!selected_)
        return;
    const int tag = *selected_;
    const QRect at = selectedBounds().value_or(QRectF()).toRect();
    const Recorded rule = recordedFor(tag);
    objectRecord(tag, 5, at,
                 rule == Recorded::PictureGate ? recordsObjectChanges()
                                               : rule == Recorded::WhileRecording && !stopped_);
    tools_.toolCode = ToolCode::Select;
}

bool DrawCanvas::resourceStillNamed(int id) const
{
    EventReader reader(eventStream());
    EventRecord record;
    while (reader.next(record))
        if (const auto op = record.as<ImageLayerOp>(); op && op->resId == quint16(id))
            return true;
    return false;
}

void DrawCanvas::deleteSelected()
{
    if (!selected_)
        return;
    const int tag = *selected_;
    selected_.reset();
    const Recorded rule = recordedFor(tag);
    // The gate decides for a picture's deletion, as for its placement.
    objectRecord(tag, 1, QRect(),
                 rule == Recorded::PictureGate || (rule == Recorded::WhileRecording && !stopped_));
    if (tag == kPageObjectTag) {
        page_->RemoveResource(kPagePictureResId);
    } else if (tag > 0 && stopped_ && !resourceStillNamed(tag)) {
        // Records of the recording name the picture still: its bytes stay
        // as long as one does.
        page_->RemoveResource(tag);
    }
}

void DrawCanvas::fillPageWithSelected()
{
    if (selected_)
        placeSelected(QRect(QPoint(0, 0), painter_.surface().size()));
}

void DrawCanvas::naturalSizeOfSelected()
{
    if (!selected_)
        return;
    QSize natural;
    {
        const PageSurface::Guard guard = painter_.surface().lock();
        if (const Layer* layer = painter_.surface().findByTag(*selected_))
            natural = layer->image().size();
    }
    if (!natural.isEmpty())
        placeSelected(QRect(QPoint(0, 0), natural));
}

void DrawCanvas::chooseSelectTool()
{
    selectObject(std::nullopt);
    const std::vector<int> tags = objectTags();
    if (!tags.empty())
        selectObject(tags.back());
    tools_.toolCode = ToolCode::DefaultMouse;
}

ObjectCommands DrawCanvas::objectCommands() const
{
    ObjectCommands commands;
    const std::vector<int> tags = objectTags();
    commands.select = !tags.empty();
    if (!selected_ || std::find(tags.begin(), tags.end(), *selected_) == tags.end())
        return commands;
    commands.front = tags.back() != *selected_;
    commands.back = tags.front() != *selected_;
    commands.remove = commands.fillPage = commands.naturalSize = true;
    return commands;
}

} // namespace lsn
