#pragma once

#include "core/diagnostics/Diagnostics.h"
#include "core/notes/NoteRecords.h"
#include "core/raster/WorkBudget.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QRect>
#include <QRgb>
#include <functional>
#include <map>
#include <memory>
#include <stop_token>

class QPainter;

namespace lsn {

class InkQueue;
class Layer;
class PageSurface;
struct PageLayers;
struct TOnlineNotesV2;

// What one pass over a note stream met.
struct NotePlayStats
{
    std::map<int, int> kinds; // records read, by kind
    int damaged = 0;          // known kinds whose length did not match: skipped
    int unknown = 0;          // kinds this player does not know: skipped
    bool truncated = false;   // the last record ran past the end of the bytes
    bool budgetSpent = false; // the rest was left out: it asked for more drawing than allowed
    int records() const
    {
        int n = 0;
        for (const auto& [kind, count] : kinds)
            n += count;
        return n;
    }
};

// Replays note records onto a layer of a page surface (PlayNoteStream): pen
// segments, erasing, lines and figures, regions lifted and dropped, text.
// The student's tools draw through applyRecord too, so what they show is
// exactly what a replay of their records shows.
//
// Every record is read by the length its header gives and applied under the
// surface's lock inside its own guard; a damaged record costs that record
// only. Coordinates far outside the page are cut before drawing, so a hostile
// stream costs no more than a page of drawing.
class NotePlayer
{
public:
    // The surface must outlive the player.
    explicit NotePlayer(PageSurface& surface);
    ~NotePlayer();
    NotePlayer(const NotePlayer&) = delete;
    NotePlayer& operator=(const NotePlayer&) = delete;

    struct Options
    {
        // Draw and act; without it records are only read (and stored).
        bool apply = true;
        // No waits and nothing stored: a section's notes shown at once.
        bool silent = true;
        // Unless silent, each record's pause (milliseconds) is waited here.
        std::function<void(quint16 delayMs)> wait;
        // Unless silent, the records that are kept are appended here.
        QByteArray* store = nullptr;
        // Ends the replay early (the program is closing).
        std::stop_token stop;
        // What one pass may draw, in WorkBudget's pixels: past it the rest of
        // the stream is left out and the diagnostics are told once.
        qint64 budget = WorkBudget::kPagePixels;
        // The page the notes are on (counted from 0), for that report.
        int pageIndex = -1;
    };

    // Receives the records skipped because drawing them failed.
    void setDiagnostics(DiagnosticsCallback callback) { diagnostics_ = std::move(callback); }

    // Interprets every record of `stream` onto `target` (a layer of the
    // surface; nothing is drawn when it is not).
    NotePlayStats play(Layer* target, QByteArrayView stream, const Options& options);
    NotePlayStats play(Layer* target, QByteArrayView stream)
    {
        return play(target, stream, Options{});
    }

    // Applies one record at once (the tools); false when it was not applied
    // (damaged, or a kind that draws nothing here).
    bool applyRecord(Layer* target, const NoteRecordView& record);
    template <typename T> bool apply(Layer* target, const T& body)
    {
        const QByteArray bytes = noteRecord(body);
        NoteReader reader(bytes);
        NoteRecordView view;
        return reader.next(view) && applyRecord(target, view);
    }

    // The area frame of the area eraser (hidden: empty).
    QRect areaFrame() const { return areaFrame_; }
    // The lifted region: its layer while it floats, else null.
    Layer* liftedRegion() const;
    QRect liftedRect() const { return regionRect_; }

    // The colour erased notes get on `layer`: its key, or transparent.
    static QRgb erasePixel(const Layer& layer);

private:
    bool dispatch(Layer* target, const NoteRecordView& record);
    void pen(QImage& image, const NotePen& r);
    void erase(Layer& target, const NoteErase& r);
    void line(QImage& image, const NoteLine& r);
    void region(Layer& target, const NoteRegion& r);
    QRect text(QImage& image, const NoteText& r);
    // What a record asks of the budget before it is drawn.
    static qint64 cost(const NoteRecordView& record, QSize page);
    bool onSurface(const Layer* layer) const;

    PageSurface& surface_;
    DiagnosticsCallback diagnostics_;
    std::unique_ptr<InkQueue> ink_;
    QRect areaFrame_;
    Layer* region_ = nullptr; // our floating region layer, when made
    QRect regionRect_;
    QRect textDrawn_; // the box of the last text drawn, which its cost follows
};

// Draws a line or figure of the line tool with `painter` (which keeps the
// pen and brush it is left with): the replay's drawing and the tool's preview.
void paintNoteLine(QPainter& painter, const NoteLine& line);

// A rectangle of two corners in either order, right and bottom excluded,
// with coordinates pulled in to +-65536 first.
QRect noteRect(qint64 x1, qint64 y1, qint64 x2, qint64 y2);

// Lays a section's notes and answers on the page's student layers at once,
// as the player shows them over the section (the exports of a lesson with
// its notes). The faults skipped go to `diagnostics`.
void layPageNotes(PageSurface& surface, const PageLayers& layers, const TOnlineNotesV2& entry,
                  const NotePlayer::Options& options, const DiagnosticsCallback& diagnostics = {});

} // namespace lsn
