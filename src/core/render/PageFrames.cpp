#include "core/render/PageFrames.h"

#include "core/audio/VoiceFormat.h"
#include "core/events/EventReader.h"
#include "core/format/StreamZLibListV3.h"

namespace lsn {

namespace {

// The delay the player waits before drawing `record`, or nothing for a kind
// it draws without waiting. Kept with the interpreter's waits.
std::optional<quint16> recordDelay(const EventRecord& record, const PlaybackProfile& profile)
{
    // A record whose body cannot be read as its type leaves the switch and counts as having no
    // delay, as do kinds the profile does not pace.
    switch (static_cast<EventKind>(record.kind)) {
    case EventKind::PenPoint:
    case EventKind::MarkerPoint:
        if (const auto p = record.as<PenPoint>())
            return p->delay;
        break;
    case EventKind::EraserPoint:
        if (const auto e = record.as<EraserPoint>())
            return e->delay;
        break;
    case EventKind::PointerMove:
        if (const auto m = record.as<PointerMove>())
            return m->delay;
        break;
    case EventKind::LineFigure:
        if (const auto l = record.as<LineFigure>())
            return l->delay;
        break;
    case EventKind::RectFigure:
    case EventKind::EllipseFigure:
        if (const auto f = record.as<RectFigure>(); f && profile.pacesRectangles)
            return f->delay;
        break;
    case EventKind::ImageLegacy:
        if (const auto op = record.as<ImageLegacy>())
            return op->delay;
        break;
    case EventKind::SecondMark:
        if (const auto mark = record.as<SecondMark>())
            return mark->delay;
        break;
    case EventKind::AreaClear:
        if (const auto c = record.as<AreaClear>(); c && (c->op != 2 || profile.showsAreaFrame))
            return c->delay;
        break;
    case EventKind::ImageLayerOp:
        if (const auto op = record.as<ImageLayerOp>();
            op && (op->op != 3 || profile.loadsBackgroundPictures))
            return op->delay;
        break;
    case EventKind::TextBlock:
        if (const auto t = record.as<TextBlock>())
            return t->delay;
        break;
    case EventKind::RegionMove:
        if (const auto r = record.as<RegionMove>())
            return r->delay;
        break;
    case EventKind::SlideStep:
        if (const auto step = record.as<SlideStep>(); step && profile.postsSlideSteps)
            return step->delay;
        break;
    default:
        break;
    }
    return std::nullopt;
}

} // namespace

// Traced from the start: second 0 with delay 300 is due at 300; second 2 with delay 50 waits for
// 2000; another of second 2 with delay 1200 would be due at 3200 but, unless a pen point, is held
// to 3000. A further record of second 2 is then late and also due at 3000.
qint64 RecordSchedule::dueMs(const EventRecord& record)
{
    // last_ starts at -1, so leading records of this kind are already drawn by advanceTo(0), while
    // those due at 0 are not.
    if (record.time == -1)
        return last_; // drawn at once, before the voice
    const qint64 secondStart = qint64(record.time) * 1000;
    qint64 due = std::max<qint64>(last_, 0);
    if (record.time < due / 1000) {
        // The voice has passed this second: drawn at once, catching up.
        voiceDue_ = std::max(voiceDue_, secondStart);
    } else if (const std::optional<quint16> delay = recordDelay(record, profile_)) {
        qint64 target = std::max(voiceDue_ + *delay, secondStart);
        // Pen points escape this cap, so a long stroke can run on into later seconds.
        if (record.kind != quint8(EventKind::PenPoint))
            target = std::min(target, secondStart + 1000);
        voiceDue_ = target;
        due = std::max(due, target);
    }
    // Due times never decrease, which lets advanceTo stop at the first record that is not due.
    last_ = due;
    return due;
}

PageFrames::PageFrames(std::shared_ptr<TStreamZLibListV3> page, const PageFramesOptions& options)
    : options_(options), page_(std::move(page)), observer_(options_)
{
    if (!page_)
        return;
    const PlaybackProfile profile = PlaybackProfile::timedPlayer(options_.fileVersion);
    interpreter_ = std::make_unique<EventInterpreter>(surface_, pacer_, observer_, profile);
    interpreter_->setStrokeIndexEnabled(false);
    interpreter_->setDiagnostics(options_.diagnostics);
    interpreter_->setStopToken(options_.stop);
    interpreter_->setSlideDecks(options_.slides);
    if (options_.lessonBudget)
        interpreter_->setWorkBudget(options_.lessonBudget->pageBudget(*page_));
    PageSetup setup =
        PageSetup::of(*page_, options_.pageIndex, options_.fileVersion, SetupMode::Timed);
    setup.withObjects = false;
    setup.renderStream = false;
    interpreter_->setupPage(page_, setup);
    size_ = surface_.size();
    if (options_.finish && !size_.isEmpty())
        options_.finish(surface_, interpreter_->layers());
    if (page_->AudioStream)
        voiceMs_ = page_->AudioStream->size() / AudioPacket::kBytes * 1000;

    if (page_->EventStream) {
        RecordSchedule schedule(profile);
        EventReader reader(*page_->EventStream);
        EventRecord record;
        while (reader.next(record)) {
            const qint64 due = schedule.dueMs(record);
            schedule_.push_back(Due{reader.position(), due});
            drawingEndMs_ = std::max(drawingEndMs_, due);
        }
    }
    surface_.setDamageTracking(true);
}

PageFrames::~PageFrames()
{
    if (interpreter_ && options_.lessonBudget)
        options_.lessonBudget->spend(interpreter_->workBudget().used());
}

bool PageFrames::advanceTo(qint64 ms)
{
    if (!interpreter_ || size_.isEmpty())
        return false;
    size_t until = next_;
    // Strictly earlier: with records due at 500, 800 and 1000, advanceTo(1000) draws the first
    // two.
    while (until < schedule_.size() && schedule_[until].ms < ms)
        ++until;
    if (until != next_) {
        interpreter_->fastForward(schedule_[until - 1].end);
        next_ = until;
        // As after a seek, the ink shows even when only records made before
        // the recording were drawn.
        const PageSurface::Guard guard = surface_.lock();
        if (interpreter_->layers().ink)
            interpreter_->layers().ink->setVisible(true);
    }
    // The first frame shows the ink even if no record was due yet.
    if (!composed_) {
        const PageSurface::Guard guard = surface_.lock();
        if (interpreter_->layers().ink)
            interpreter_->layers().ink->setVisible(true);
    }
    // The lambda limits the lock to taking the damage, so it is released before the page is
    // composed.
    const QRect damage = [&] {
        const PageSurface::Guard guard = surface_.lock();
        return surface_.takeDamage();
    }();
    if (composed_ && damage.isEmpty())
        return false;
    // The first frame, or a refused partial update, is composed whole, and then the entire frame
    // counts as changed.
    if (!composed_ || !interpreter_->compositeInto(frame_, damage)) {
        frame_ = interpreter_->composite().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        changed_ = frame_.rect();
    } else {
        changed_ = damage;
    }
    composed_ = true;
    return true;
}

} // namespace lsn
