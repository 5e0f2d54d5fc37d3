#pragma once

#include "media/documents/PresentationDecks.h"

#include <QObject>
#include <QRect>
#include <QSize>
#include <memory>

class QKeyEvent;

namespace lsn {
class DrawCanvas;
class Prompter;
class TStreamZLibListV3;
} // namespace lsn

namespace lsn::authoring {

// The slide show of a slide-show page: its presentation is converted once
// per content (then taken from the cache), shown slide by slide under the
// canvas's ink, and stepped through by the control bar and the keys; each
// step is recorded while recording.
//
// There are no animation builds here: the slides are pictures of the
// presentation's pages. A step shows the whole next (or previous) slide and
// is recorded as a step (1 next, 2 previous) with the slide it shows, so
// players that know builds and those that do not end on the same slide.
class SlideShowControl : public QObject
{
    Q_OBJECT

public:
    static constexpr int kSlidePageColor = 255;
    static QString pageName();           // "演示文稿"
    static QString presentationFilter(); // the file dialog's filter
    static QString converterMissingText();
    static QString cannotShowText();
    static QString convertingText();

    // A new slide-show page for `presentation` on a page of `pageSize`:
    // widened to the slide viewer when narrower, white, its background
    // stream holding the file's bytes.
    static std::shared_ptr<TStreamZLibListV3> slidePage(const QByteArray& presentation,
                                                        QSize pageSize);
    static bool isSlidePage(const TStreamZLibListV3& page);

    // `canvas` and `prompter` must outlive the control.
    SlideShowControl(DrawCanvas& canvas, Prompter& prompter, PresentationDecks* decks = nullptr,
                     QObject* parent = nullptr);
    ~SlideShowControl() override;

    PresentationDecks& decks() { return *decks_; }

    // The canvas shows another page (or the same one set up again).
    void pageChanged();
    bool active() const { return slideCount_ > 0; }
    int position() const { return position_; }
    int slideCount() const { return slideCount_; }

    void nextStep();
    void previousStep();
    void nextSlide();
    void previousSlide();
    void goToSlide(int number);
    // "清屏": the ink of `visible` (page pixels) is cleared.
    void clearInk(const QRect& visible);

    // Esc, arrows and Enter while a slide show is shown; false for other keys.
    bool handleKey(QKeyEvent* event, const QRect& visible);

signals:
    // A slide show is shown, or gone (count 0); the bar follows.
    void slidesChanged(int count);
    // A step was taken: the view repaints, the canvas takes the focus back.
    void stepped();
    // The presentation finished converting while the page was recording,
    // or finished at all: the window sets the page up again when it may.
    void conversionFinished();

private:
    void step(int slide, quint8 action);
    void conversionDone();

    DrawCanvas& canvas_;
    Prompter& prompter_;
    std::unique_ptr<PresentationDecks> ownDecks_;
    PresentationDecks* decks_;
    int position_ = 0;
    int slideCount_ = 0;
    QString lastProblemDigest_; // a problem is told once per presentation
};

} // namespace lsn::authoring
