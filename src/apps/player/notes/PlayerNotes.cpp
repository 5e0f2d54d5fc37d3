#include "apps/player/notes/PlayerNotes.h"

#include "core/events/Palette.h"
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
    if (Layer* ink = layers_.ink; ink && surface.indexOf(ink) >= 0 && !ink->image().isNull()) {
        const int alpha = drawArtworkBackground(ink->image(), *artwork_);
        ink->setBlend(alpha);
        ink->setVisible(true);
    }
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
    if (artwork_ && !artworkPicture_.isNull()) {
        // The picture of an opened work shows all but its page colour.
        const PageSurface::Guard guard = session_.surface().lock();
        if (Layer* notes = layers_.notes; notes && session_.surface().indexOf(notes) >= 0) {
            session_.surface().setLayerImage(notes, artworkPicture_);
            notes->setKey(notes->image().pixel(0, 0));
        }
    }
    if (entry) {
        NotePlayer::Options options;
        options.stop = stop_;
        options.pageIndex = section_;
        player_->play(layers_.notes, entry->notes, options);
        player_->play(layers_.answers, entry->answers, options);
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
    emit listReplaced();
    return result;
}

} // namespace lsn::player
