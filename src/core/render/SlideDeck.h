#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <memory>

// The slides of a slide-show page, as the page's background shows them. The
// core only asks for slides as pictures; turning the stored presentation
// into pictures (a document converter, a PDF renderer) happens behind
// SlideDeckOpener, outside the core.
namespace lsn {

// A presentation opened for showing. Used by one thread at a time.
class SlideDeck
{
public:
    virtual ~SlideDeck() = default;
    virtual int slideCount() const = 0;
    // Slide `number` (counted from 1) scaled to fit `box` with its aspect
    // kept; a null image when there is no such slide or it cannot be drawn.
    virtual QImage slide(int number, QSize box) = 0;
};

// Why a page's slides cannot be shown.
enum class SlideDeckProblem {
    None,
    ConverterMissing, // the presentation program that converts it is not installed
    NotAPresentation, // the stored bytes are no document of a known kind
    ConversionFailed, // the converter gave up on it, or timed out
    Unreadable,       // the converted pages cannot be read
    Converting,       // being converted meanwhile: the page is set up again once done
};

struct SlideDeckOpening
{
    std::shared_ptr<SlideDeck> deck; // null when it failed
    SlideDeckProblem problem = SlideDeckProblem::None;
    QString detail; // what the converter said, for logs and the command line
};

// Opens the presentation bytes a slide-show page stores. May take seconds
// the first time a presentation is seen; called on the thread that sets the
// page up.
class SlideDeckOpener
{
public:
    virtual ~SlideDeckOpener() = default;
    virtual SlideDeckOpening open(const QByteArray& presentation) = 0;
};

// Where the slides go on a slide-show page of `pageHeight`: the viewer's
// box at the top-left corner, as wide as the editor's viewer was
// (1.37 times the height, plus 2).
QSize slideViewerSize(int pageHeight);

// The base image of a slide-show page of `pageSize` showing `slide`:
// white, with the slide centred in the viewer's box.
QImage slideBackground(QSize pageSize, const QImage& slide);

} // namespace lsn
