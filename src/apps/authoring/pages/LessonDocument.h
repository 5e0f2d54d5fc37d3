#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <memory>
#include <vector>

namespace lsn {
class TStreamZLibListV3;
}

namespace lsn::authoring {

// One page of the lesson as the page list knows it.
struct PageEntry
{
    QString name;       // the list text, also the container's title
    int number = 0;     // from the document's page counter, never reused
    QString canvasName; // "DrawForm" + number
    bool recorded = false;
    std::shared_ptr<TStreamZLibListV3> page;
    QImage thumbnail; // at most 100 pixels on its longer side; null: none yet
};

// The lesson being edited: the ordered pages, which one is on the canvas,
// and the counter that numbers new pages. Every window observes it; changes
// are announced by signals. It holds the pages' stored form only: the one
// recording canvas loads the current page and hands it back on switching.
class LessonDocument : public QObject
{
    Q_OBJECT

public:
    // The courseware file records its page count in one byte.
    static constexpr int kMaxPages = 255;
    static constexpr int kMaxNameLength = 25;

    // "第 N 节", the name proposed for the page that would be number `n`.
    static QString proposedName(int n);
    // Trimmed and cut to the longest name a page may have.
    static QString normalizedName(const QString& text);

    explicit LessonDocument(QObject* parent = nullptr);
    ~LessonDocument() override;

    int count() const { return static_cast<int>(entries_.size()); }
    bool isFull() const { return count() >= kMaxPages; }
    const PageEntry& entry(int index) const { return *entries_[size_t(index)]; }
    bool contains(int index) const { return index >= 0 && index < count(); }
    // The page the canvas holds, -1 when none (between a delete and the
    // switch that follows it).
    int current() const { return current_; }
    std::vector<std::shared_ptr<TStreamZLibListV3>> containers() const;

    // Appends a page; its name goes into the container. -1 when the lesson
    // is full.
    int addPage(const QString& name, std::shared_ptr<TStreamZLibListV3> page);
    // Removes the entry; the current page removed leaves no current page.
    void removePage(int index);
    // Swaps the page with its neighbour; the current position follows the
    // page that was current. False at the ends.
    bool swapPages(int index, int neighbour);
    void renamePage(int index, const QString& name);
    // Another page takes the entry's place (an imported page over a blank
    // one): its title becomes the name, the mark and thumbnail start again.
    void replacePage(int index, std::shared_ptr<TStreamZLibListV3> page);
    void setCurrent(int index);
    void setRecorded(int index, bool recorded);
    void setThumbnail(int index, QImage thumbnail);
    // No pages, the page counter back at zero.
    void clear();
    // The entries as they stand, and putting such a list back (an edit
    // undone): the pages, their names and the page counter; `current` is the
    // page the canvas is about to load (-1: none yet).
    std::vector<PageEntry> entryList() const;
    int pageCounter() const { return pageCounter_; }
    void restoreEntries(const std::vector<PageEntry>& entries, int pageCounter, int current);

signals:
    // The list changed as a whole (pages added, removed, moved, renamed).
    void pagesChanged();
    // One entry's look changed (recorded mark, thumbnail).
    void entryChanged(int index);
    void currentChanged(int index);

private:
    std::vector<std::unique_ptr<PageEntry>> entries_;
    int current_ = -1;
    int pageCounter_ = 0;
};

} // namespace lsn::authoring
