#pragma once

#include "media/documents/PresentationDecks.h"

#include <QObject>
#include <QString>

class QLabel;

namespace lsn {
class PlaybackSession;
}

namespace lsn::player {

// The player's slide-show pages: their presentations are opened for the
// playback thread (converted once per content, then cached), so the page
// shows the slide each step names; a page whose slides cannot be shown
// plays its drawing over white, under a notice that says why. A conversion
// runs beside the playback, the page playing over white meanwhile; once it
// is done the page is taken up again at the second it reached.
class SlidePages : public QObject
{
    Q_OBJECT

public:
    // `session` and `notice` must outlive this object; no page may have
    // started yet.
    SlidePages(PlaybackSession& session, QLabel& notice, QObject* parent = nullptr);

    // The notice for a page whose slides do not show; empty when they do.
    static QString noticeText(SlideDeckProblem problem);

private:
    void opened(int problem, const QString& detail);
    void conversionDone();

    PlaybackSession& session_;
    QLabel& notice_;
    PresentationDecks decks_; // last: its conversion ends before the rest goes
};

} // namespace lsn::player
