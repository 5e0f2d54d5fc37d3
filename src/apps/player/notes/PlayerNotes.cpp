#include "apps/player/notes/PlayerNotes.h"

#include "core/events/Palette.h"
#include "core/jobs/BackgroundJob.h"
#include "core/playback/PlaybackSession.h"

#include <chrono>

namespace lsn::player {

// Red goes in the lowest byte: red 0x11, green 0x22, blue 0x33 give 0x00332211.
quint32 colorValue(const QColor& c)
{
    return quint32(c.red()) | quint32(c.green()) << 8 | quint32(c.blue()) << 16;
}

PlayerNotes::PlayerNotes(PlaybackSession& session, QObject* parent)
    : QObject(parent), session_(session), player_(std::make_unique<NotePlayer>(session.surface()))
{
    tools_ = std::make_unique<NoteTools>(
        *player_, [this] { return targetLayer(); }, [this] { return currentStream(); });
    // Every page set-up makes the page's layers anew: a replay onto the old
    // ones ends first.
    connect(&session_, &PlaybackSession::aboutToStart, this, [this] { stopReplay(); });
}

PlayerNotes::~PlayerNotes()
{
    // The worker draws through player_ and onto the session's surface; nobody
    // listens any more.
    delete std::exchange(replay_, nullptr);
}

bool PlayerNotes::ReplayEnd::waitFor(int ms)
{
    std::unique_lock lock(mutex);
    if (ms < 0) {
        changed.wait(lock, [this] { return done; });
        return true;
    }
    return changed.wait_for(lock, std::chrono::milliseconds(ms), [this] { return done; });
}

void PlayerNotes::reset()
{
    stopReplay();
    list_.clear();
    layers_ = {};
    section_ = -1;
    artwork_.reset();
    artworkPicture_ = QImage();
    emit listReplaced();
}

void PlayerNotes::setArtwork(const ArtworkHeader& header, const QImage& picture)
{
    artwork_ = header;
    artworkPicture_ = picture;
}

QByteArray* PlayerNotes::currentStream()
{
    TOnlineNotesV2* entry = list_.entry(section_);
    if (!entry)
        return nullptr;
    // Any channel other than '3' counts as ordinary notes, here and in targetLayer().
    return channel_ == '3' ? &entry->answers : &entry->notes;
}

Layer* PlayerNotes::targetLayer() const
{
    return channel_ == '3' ? layers_.answers : layers_.notes;
}

quint32 PlayerNotes::pageColorValue() const
{
    return colorValue(session_.surface().pageColor());
}

void PlayerNotes::pageSetUp(int index)
{
    // The playback thread waits meanwhile: its layers are the page's own.
    layers_ = session_.thread().interpreter().layers();
    // Section, layers and list size must be current before showAgain(), which uses all three to
    // find what to replay and where.
    section_ = index;
    list_.growTo(session_.sectionCount());
    if (artwork_)
        layArtwork();
    showAgain();
}

// The work's own page colour (the page was set up in the nearest palette
// colour), its background on the ink layer and its stored picture.
void PlayerNotes::layArtwork()
{
    PageSurface& surface = session_.surface();
    const PageSurface::Guard guard = surface.lock();
    QImage base(surface.size(), QImage::Format_ARGB32_Premultiplied);
    base.fill(Palette::rgbFromValue(artwork_->color));
    surface.setBaseImage(base);
    // The stored pointer is used only if the surface still lists the layer, checked under the same
    // lock as the drawing.
    if (Layer* ink = layers_.ink; ink && surface.indexOf(ink) >= 0 && !ink->image().isNull()) {
        const int alpha = drawArtworkBackground(ink->image(), *artwork_);
        ink->setBlend(alpha);
        ink->setVisible(true);
    }
}

void PlayerNotes::showAgain()
{
    stopReplay();
    const TOnlineNotesV2* entry = list_.entry(section_);
    {
        const PageSurface::Guard guard = session_.surface().lock();
        for (Layer* layer : {layers_.notes, layers_.answers})
            if (layer && session_.surface().indexOf(layer) >= 0)
                layer->image().fill(NotePlayer::erasePixel(*layer));
    }
    if (artwork_ && !artworkPicture_.isNull()) {
        // The picture of an opened work shows all but its page colour.
        const PageSurface::Guard guard = session_.surface().lock();
        if (Layer* notes = layers_.notes; notes && session_.surface().indexOf(notes) >= 0) {
            session_.surface().setLayerImage(notes, artworkPicture_);
            notes->setKey(notes->image().pixel(0, 0));
        }
    }
    // Nothing to lay: no worker, so the tools are free at once however busy
    // the machine is.
    if (!entry || (entry->notes.isEmpty() && entry->answers.isEmpty())) {
        emit drawn();
        return;
    }
    // The worker reads copies: the tools may add to the entry meanwhile.
    const QByteArray notes = entry->notes;
    const QByteArray answers = entry->answers;
    NotePlayer::Options options;
    options.pageIndex = section_;
    auto end = std::make_shared<ReplayEnd>();
    replayEnd_ = end;
    replay_ = new BackgroundJob(
        [player = player_.get(), layers = layers_, notes, answers, options, end,
         closing = stop_](JobControl& control) mutable {
            // Either a newer replay (the job's cancel) or the window closing ends it.
            std::stop_source stop;
            const std::stop_callback byJob(control.stopToken(), [&stop] { stop.request_stop(); });
            const std::stop_callback byClosing(closing, [&stop] { stop.request_stop(); });
            options.stop = stop.get_token();
            player->play(layers.notes, notes, options);
            player->play(layers.answers, answers, options);
            {
                const std::lock_guard lock(end->mutex);
                end->done = true;
            }
            end->changed.notify_all();
        },
        this);
    BackgroundJob* job = replay_;
    connect(job, &BackgroundJob::finished, this, [this, job] { replayEnded(job); });
    job->start();
    if (end->waitFor(kReplayGraceMs)) {
        replayEnded(job);
        return;
    }
    emit replayingChanged(true);
}

void PlayerNotes::replayEnded(BackgroundJob* job)
{
    if (job != replay_)
        return; // stopped and gone already
    replay_ = nullptr;
    replayEnd_.reset();
    // The worker has returned; the job still has its end to deliver.
    job->deleteLater();
    emit drawn();
    emit replayingChanged(false);
}

void PlayerNotes::finishReplay()
{
    if (!replay_)
        return;
    replayEnd_->waitFor(-1);
    replayEnded(replay_);
}

void PlayerNotes::stopReplay()
{
    if (!replay_)
        return;
    // Cancels and joins the worker.
    delete std::exchange(replay_, nullptr);
    replayEnd_.reset();
    emit replayingChanged(false);
}

NotesLoadResult PlayerNotes::load(const QString& path)
{
    return adopt(list_.loadFile(path));
}

NotesLoadResult PlayerNotes::loadBytes(const QByteArray& compressed)
{
    return adopt(list_.loadBytes(compressed));
}

NotesLoadResult PlayerNotes::adopt(const NotesLoadResult& result)
{
    if (!result.ok)
        return result;
    list_.growTo(session_.sectionCount());
    showAgain();
    emit listReplaced();
    return result;
}

} // namespace lsn::player
