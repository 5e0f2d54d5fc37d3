#include "apps/player/SlidePages.h"

#include "core/playback/PlaybackSession.h"

#include <QCoreApplication>
#include <QLabel>
#include <QTextStream>

namespace lsn::player {

SlidePages::SlidePages(PlaybackSession& session, QLabel& notice, QObject* parent)
    : QObject(parent), session_(session), notice_(notice)
{
    // The callback only queues a call, so conversionDone() runs later in this object's own thread,
    // whichever thread ends the conversion.
    decks_.convertInBackground([this] {
        QMetaObject::invokeMethod(this, &SlidePages::conversionDone, Qt::QueuedConnection);
    });
    session.thread().interpreter().setSlideDecks(&decks_);
    connect(&session.bridge(), &PlaybackBridge::slidesOpenedReported, this, &SlidePages::opened);
}

QString SlidePages::noticeText(SlideDeckProblem problem)
{
    switch (problem) {
    case SlideDeckProblem::None:
        return {};
    case SlideDeckProblem::ConverterMissing:
        return QCoreApplication::translate("SlidePages",
                                           "检查到您的计算机上没有安装LibreOffice，请安装完整。");
    case SlideDeckProblem::Converting:
        return QCoreApplication::translate("SlidePages", "正在转换演示文稿，请稍候……");
    case SlideDeckProblem::NotAPresentation:
    case SlideDeckProblem::ConversionFailed:
    case SlideDeckProblem::Unreadable:
        break;
    }
    return QCoreApplication::translate("SlidePages", "该小节的演示文稿无法显示，只播放书写内容。");
}

void SlidePages::opened(int problem, const QString& detail)
{
    const QString text = noticeText(SlideDeckProblem(problem));
    if (text.isEmpty()) {
        notice_.hide();
        return;
    }
    if (!detail.isEmpty())
        QTextStream(stderr) << "lsnPlay: slides not shown: " << detail.simplified() << '\n';
    notice_.setText(text);
    notice_.adjustSize();
    notice_.show();
    notice_.raise();
}

// Only a slide-show page that plays is taken up again; a paused one shows
// its slides when it resumes, another page has no use for them.
void SlidePages::conversionDone()
{
    if (session_.state() != PlaybackSession::State::Playing)
        return;
    const auto page = session_.section(session_.currentSection());
    if (!page || page->Entry.colorIndex() != kSlidePageColorIndex)
        return;
    session_.play(session_.audioSecond());
}

} // namespace lsn::player
