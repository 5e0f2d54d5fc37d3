#include "apps/authoring/slides/SlideShowControl.h"

#include "apps/authoring/EditorKeys.h"
#include "core/format/StreamZLibListV3.h"
#include "core/prompt/Prompter.h"
#include "core/record/DrawCanvas.h"
#include "core/render/SlideDeck.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <algorithm>

namespace lsn::authoring {
namespace {

// Call it after isSlidePage has passed, since the stream pointer is not checked here. The result
// is a deep copy that does not depend on the stream.
QByteArray presentationOf(const TStreamZLibListV3& page)
{
    const MemoryStream& stored = *page.BackgroundStream;
    return QByteArray(stored.data(), qsizetype(stored.size()));
}

} // namespace

QString SlideShowControl::pageName()
{
    return QStringLiteral("演示文稿");
}

QString SlideShowControl::presentationFilter()
{
    return QCoreApplication::translate("SlideShowControl",
                                       "所有PowerPoint演示文稿(*.ppt *.pps *.pptx *.ppsx);;"
                                       "OpenDocument / PDF (*.odp *.pdf)");
}

QString SlideShowControl::converterMissingText()
{
    return QCoreApplication::translate("SlideShowControl",
                                       "检查到您的计算机上没有安装LibreOffice，请安装完整。");
}

QString SlideShowControl::cannotShowText()
{
    return QCoreApplication::translate("SlideShowControl",
                                       "该演示文稿无法显示，请检查文件是否完整。");
}

QString SlideShowControl::convertingText()
{
    return QCoreApplication::translate("SlideShowControl", "正在转换演示文稿，请稍候……");
}

std::shared_ptr<TStreamZLibListV3> SlideShowControl::slidePage(const QByteArray& presentation,
                                                               QSize pageSize)
{
    auto page = std::make_shared<TStreamZLibListV3>();
    page->ensureStreams();
    page->Entry.setTitle(pageName());
    // The page is at least as wide as the slide viewer beside its height,
    // so the whole slide shows; the player widens it the same way.
    const int width = std::max(pageSize.width(), slideViewerSize(pageSize.height()).width());
    page->Entry.setWidth(width);
    page->Entry.setHeight(pageSize.height());
    page->Entry.setColorIndex(static_cast<quint8>(kSlidePageColor));
    // Held plain, as an opened page holds it; saving compresses it.
    page->BackgroundStream->assign(presentation);
    return page;
}

bool SlideShowControl::isSlidePage(const TStreamZLibListV3& page)
{
    return page.Entry.colorIndex() == kSlidePageColor && page.BackgroundStream &&
           page.BackgroundStream->size() > 0;
}

// Without given decks the control makes and owns its own; given ones are merely borrowed.
// ownDecks_ has to stay declared before decks_, whose initialiser reads it.
SlideShowControl::SlideShowControl(DrawCanvas& canvas, Prompter& prompter, PresentationDecks* decks,
                                   QObject* parent)
    : QObject(parent), canvas_(canvas), prompter_(prompter),
      ownDecks_(decks ? nullptr : std::make_unique<PresentationDecks>()),
      decks_(decks ? decks : ownDecks_.get())
{
    // A conversion takes seconds: the page shows white meanwhile and is set
    // up again once its slides are there.
    decks_->convertInBackground([this] {
        // Queued, so conversionDone runs from the event loop of this object's thread, whichever
        // thread the decks call from.
        QMetaObject::invokeMethod(this, &SlideShowControl::conversionDone, Qt::QueuedConnection);
    });
    canvas_.setSlideDecks(decks_);
}

SlideShowControl::~SlideShowControl()
{
    canvas_.setSlideDecks(nullptr);
    // Its conversion thread ends before this object does.
    ownDecks_.reset();
}

void SlideShowControl::pageChanged()
{
    // Cleared first, so active() is false for an ordinary page, a failed presentation and one
    // still converting.
    position_ = 0;
    slideCount_ = 0;
    const auto& page = canvas_.page();
    if (!page || !isSlidePage(*page)) {
        emit slidesChanged(0);
        return;
    }
    const QByteArray presentation = presentationOf(*page);
    const SlideDeckOpening opening = decks_->open(presentation);
    if (opening.deck && opening.deck->slideCount() > 0) {
        slideCount_ = opening.deck->slideCount();
        // Takes up the slide the canvas already shows. With 12 slides, 0 becomes 1 and 15 becomes
        // 12.
        position_ = std::clamp(canvas_.shownSlide(), 1, slideCount_);
    } else if (opening.problem != SlideDeckProblem::Converting) {
        // Setting up the same page again does not repeat the message. One digest is remembered, so
        // a problem in another presentation in between lets the first be told again.
        const QString digest = DocumentCache::digest(presentation);
        if (digest != lastProblemDigest_) {
            lastProblemDigest_ = digest;
            prompter_.showMessage(opening.problem == SlideDeckProblem::ConverterMissing
                                      ? converterMissingText()
                                      : cannotShowText(),
                                  MessageIcon::Warning);
        }
    }
    emit slidesChanged(slideCount_);
}

void SlideShowControl::conversionDone()
{
    const auto& page = canvas_.page();
    // A page being recorded keeps going on white; it shows its slides when
    // it is next set up.
    if (page && isSlidePage(*page) && canvas_.isStopped()) {
        // The canvas is loaded first, because pageChanged reads the shown slide from it.
        canvas_.loadPage(page);
        pageChanged();
    }
    emit conversionFinished();
}

void SlideShowControl::step(int slide, quint8 action)
{
    if (!active())
        return;
    // A step past either end stays on the end slide and is still recorded: next on slide 12 of 12
    // asks for 13 and records 12.
    position_ = std::clamp(slide, 1, slideCount_);
    canvas_.recordSlideStep(position_, action);
    emit stepped();
}

void SlideShowControl::nextStep()
{
    step(position_ + 1, 1);
}

void SlideShowControl::previousStep()
{
    step(position_ - 1, 2);
}

void SlideShowControl::nextSlide()
{
    // Goes to the same slide as nextStep but is recorded with action 0, as are the other direct
    // jumps.
    step(position_ + 1, 0);
}

void SlideShowControl::previousSlide()
{
    step(position_ - 1, 0);
}

void SlideShowControl::goToSlide(int number)
{
    // A number out of range is ignored here, not clamped as in step.
    if (number >= 1 && number <= slideCount_)
        step(number, 0);
}

void SlideShowControl::clearInk(const QRect& visible)
{
    if (!active())
        return;
    canvas_.clearSlideInk(visible);
    emit stepped();
}

bool SlideShowControl::handleKey(QKeyEvent* event, const QRect& visible)
{
    if (!active() || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    switch (editorKeyFor(QKeyCombination(Qt::Key(event->key()))).value_or(EditorKey::Ballpoint)) {
    case EditorKey::ClearSlideInk:
        clearInk(visible);
        return true;
    case EditorKey::PreviousSlide:
        previousSlide();
        return true;
    case EditorKey::NextSlide:
        nextSlide();
        return true;
    case EditorKey::PreviousStep:
        previousStep();
        return true;
    case EditorKey::NextStep:
        nextStep();
        return true;
    default:
        return false;
    }
}

} // namespace lsn::authoring
