/*
 * Builds a courseware in memory page by page and writes it to disk in one go. The script fills
 * each page's event stream first, because the time it has then reached sets both the length of the
 * voice and the page's duration.
 */
#pragma once

#include "LessonScript.h"
#include "SampleVoice.h"
#include "core/events/EventBodies.h"
#include "core/format/StreamZLibListV3ListV3.h"

#include <QString>
#include <memory>

// A lesson of `pages` pages, each a minute of speech-like voice and 3000 pen
// points written as the recorder writes them, saved to `path`; returns `path`.
inline QString writeLargeLesson(const QString& path, int pages)
{
    lsn::TStreamZLibListV3ListV3 courseware;
    for (int p = 0; p < pages; ++p) {
        auto page = std::make_shared<lsn::TStreamZLibListV3>();
        page->ensureStreams();
        page->Entry.setTitle(QStringLiteral("第 %1 节").arg(p + 1));
        page->Entry.setWidth(900);
        page->Entry.setHeight(600);
        page->Entry.setColorIndex(39);
        lsn::samples::LessonScript script(*page->EventStream);
        for (int i = 0; i < 3000; ++i) {
            lsn::PenPoint point;
            // Both remainders keep the points inside the 900 x 600 page: x stays within 40 to 859,
            // and y steps down 10 every 60 points, so i = 2999 lies at 40 + 49 * 10 = 530.
            point.x = static_cast<qint16>(40 + (i * 13) % 820);
            point.y = static_cast<qint16>(40 + (i / 60) * 10 % 520);
            point.width = 3;
            point.color = static_cast<quint8>(p % 20);
            script.record(point, 20);
        }
        page->AudioStream->assign(
            lsn::samples::speechLikeVoice(script.durationSeconds(), quint32(p + 1)));
        page->Entry.setDuration(static_cast<qint16>(script.durationSeconds()));
        courseware.AddPage(page);
    }
    courseware.SaveToFile(path);
    return path;
}
