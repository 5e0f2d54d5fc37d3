#pragma once

#include "core/diagnostics/Diagnostics.h"
#include "core/format/CoursewareLayout.h"
#include "core/render/SlideDeck.h"

#include <QList>
#include <QSize>
#include <QString>
#include <functional>
#include <memory>
#include <stop_token>

namespace lsn {

class PageSurface;
class LessonBudget;
class TStreamZLibListV3;
struct PageLayers;

struct LessonVideoOptions
{
    int fps = 10;
    // The video's size; empty for the first section's page size times
    // `scale`. Rounded down to even numbers either way.
    QSize size;
    double scale = 1.0;
    int quality = 23;
    QString preset = QStringLiteral("superfast"); // see VideoFormat
    int fileVersion = FormatVersion::kWritten;
    // Opens the presentations of slide-show pages, as the renderer does.
    SlideDeckOpener* slides = nullptr;
    std::function<void(int page, SlideDeckProblem problem, const QString& detail)> slidesOpened;
    // Faults met while drawing a page (records skipped), with the page's index.
    std::function<void(int page, const Diagnostic& fault)> diagnostics;
    // Told how much is done (0 to 1) and how far into the video the export
    // is; false cancels it. Called often: keep it cheap.
    std::function<bool(double done, qint64 videoMs)> progress;
    // Cancels it like `progress`, and also in the middle of drawing a frame
    // (the program is closing).
    std::stop_token stop;
    // Laid over each page from its start, with the page's index (the
    // student's notes, as the player shows them over the section).
    std::function<void(int page, PageSurface& surface, const PageLayers& layers)> finish;
    // Holds the pages' drawing to what they store (see LessonBudget); none
    // leaves each page its own WorkBudget.
    LessonBudget* lessonBudget = nullptr;
};

// Loads page `index` (counted from 0) of the courseware; gives null with
// `error` set when it cannot.
using LessonPageLoader =
    std::function<std::shared_ptr<TStreamZLibListV3>(int index, QString& error)>;

struct LessonVideoResult
{
    bool ok = false;
    bool cancelled = false;
    QString error;
    qint64 lengthMs = 0; // of the video written
    qint64 frames = 0;   // frame times, repeated ones included
    QSize size;
    QString videoCodec;
};

// Writes `pages` one after another as one MP4 video at `output`: each page
// plays as in the player, with its voice, for as long as its voice or its
// drawing lasts (silence where the drawing outlasts the voice). Pages of
// another shape than the video are centred on black. The file replaces
// `output` only when it is complete; a failure or a cancel leaves nothing.
LessonVideoResult exportLessonVideo(const QList<int>& pages, const LessonPageLoader& load,
                                    const QString& output, const LessonVideoOptions& options);

// The even video size for pages of `pageSize`, given the options.
QSize videoSizeFor(QSize pageSize, const LessonVideoOptions& options);

} // namespace lsn
