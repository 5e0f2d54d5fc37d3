#include "apps/player/notes/PlayerNotes.h"

#include "core/playback/PlaybackSession.h"

namespace lsn::player {

quint32 colorValue(const QColor& c)
{
    return quint32(c.red()) | quint32(c.green()) << 8 | quint32(c.blue()) << 16;
}

PlayerNotes::PlayerNotes(PlaybackSession& session, QObject* parent)
    : QObject(parent), session_(session), player_(std::make_unique<NotePlayer>(session.surface()))
{
    tools_ = std::make_unique<NoteTools>(
        *player_, [this] { return targetLayer(); }, [this] { return currentStream(); });
}

PlayerNotes::~PlayerNotes() = default;

void PlayerNotes::reset()
{
    list_.clear();
    layers_ = {};
    section_ = -1;
}

QByteArray* PlayerNotes::currentStream()
{
    TOnlineNotesV2* entry = list_.entry(section_);
    if (!entry)
        return nullptr;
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
    section_ = index;
    list_.growTo(session_.sectionCount());
    showAgain();
}

void PlayerNotes::showAgain()
{
    const TOnlineNotesV2* entry = list_.entry(section_);
    {
        const PageSurface::Guard guard = session_.surface().lock();
        for (Layer* layer : {layers_.notes, layers_.answers})
            if (layer && session_.surface().indexOf(layer) >= 0)
                layer->image().fill(NotePlayer::erasePixel(*layer));
    }
    if (entry) {
        player_->play(layers_.notes, entry->notes);
        player_->play(layers_.answers, entry->answers);
    }
    emit drawn();
}

NotesLoadResult PlayerNotes::load(const QString& path)
{
    const NotesLoadResult result = list_.loadFile(path);
    if (!result.ok)
        return result;
    list_.growTo(session_.sectionCount());
    showAgain();
    return result;
}

} // namespace lsn::player
