#include "apps/authoring/pages/LessonDocument.h"

#include "core/format/StreamZLibListV3.h"

#include <utility>

namespace lsn::authoring {

QString LessonDocument::proposedName(int n)
{
    return QStringLiteral("第 %1 节").arg(n);
}

QString LessonDocument::normalizedName(const QString& text)
{
    QString name = text.trimmed().left(kMaxNameLength);
    // Never half a character.
    if (!name.isEmpty() && name.back().isHighSurrogate())
        name.chop(1);
    // The cut can leave a space at the end: 24 letters, a space and more text are cut to 25
    // characters, then trimmed to 24.
    return name.trimmed();
}

LessonDocument::LessonDocument(QObject* parent) : QObject(parent) {}

LessonDocument::~LessonDocument() = default;

std::vector<std::shared_ptr<TStreamZLibListV3>> LessonDocument::containers() const
{
    std::vector<std::shared_ptr<TStreamZLibListV3>> pages;
    pages.reserve(entries_.size());
    for (const auto& e : entries_)
        pages.push_back(e->page);
    return pages;
}

int LessonDocument::addPage(const QString& name, std::shared_ptr<TStreamZLibListV3> page)
{
    if (isFull() || !page)
        return -1;
    auto e = std::make_unique<PageEntry>();
    e->name = name;
    // The counter ignores removals: after three pages are added and one is removed, the next is
    // number 4 with canvas name "DrawForm4", though it is the third in the list.
    e->number = ++pageCounter_;
    e->canvasName = QStringLiteral("DrawForm%1").arg(e->number);
    e->page = std::move(page);
    e->page->Entry.setTitle(name);
    entries_.push_back(std::move(e));
    emit pagesChanged();
    return count() - 1;
}

void LessonDocument::removePage(int index)
{
    if (!contains(index))
        return;
    entries_.erase(entries_.begin() + index);
    // Removing a page before the current one moves that one down: with 3 current, removing 1
    // leaves 2. No currentChanged is sent, so the caller has to switch after removing the current
    // page.
    if (current_ == index)
        current_ = -1;
    else if (current_ > index)
        --current_;
    emit pagesChanged();
}

bool LessonDocument::swapPages(int index, int neighbour)
{
    if (!contains(index) || !contains(neighbour) || index == neighbour)
        return false;
    std::swap(entries_[size_t(index)], entries_[size_t(neighbour)]);
    if (current_ == index)
        current_ = neighbour;
    else if (current_ == neighbour)
        current_ = index;
    emit pagesChanged();
    return true;
}

void LessonDocument::renamePage(int index, const QString& name)
{
    if (!contains(index))
        return;
    entries_[size_t(index)]->name = name;
    entries_[size_t(index)]->page->Entry.setTitle(name);
    emit pagesChanged();
}

void LessonDocument::replacePage(int index, std::shared_ptr<TStreamZLibListV3> page)
{
    if (!contains(index) || !page)
        return;
    PageEntry& entry = *entries_[size_t(index)];
    const QString title = page->Entry.title();
    // A blank title takes the entry's old name, so list and container still agree. The entry's
    // number and canvas name stay.
    if (!title.trimmed().isEmpty())
        entry.name = title;
    else
        page->Entry.setTitle(entry.name);
    entry.page = std::move(page);
    entry.recorded = entry.page->AudioStream && entry.page->AudioStream->size() > 0;
    entry.thumbnail = {};
    emit pagesChanged();
}

void LessonDocument::setCurrent(int index)
{
    if (!contains(index) || index == current_)
        return;
    current_ = index;
    emit currentChanged(index);
}

void LessonDocument::setRecorded(int index, bool recorded)
{
    if (!contains(index) || entries_[size_t(index)]->recorded == recorded)
        return;
    entries_[size_t(index)]->recorded = recorded;
    emit entryChanged(index);
}

void LessonDocument::setThumbnail(int index, QImage thumbnail)
{
    if (!contains(index))
        return;
    entries_[size_t(index)]->thumbnail = std::move(thumbnail);
    emit entryChanged(index);
}

void LessonDocument::clear()
{
    entries_.clear();
    current_ = -1;
    pageCounter_ = 0;
    emit pagesChanged();
}

std::vector<PageEntry> LessonDocument::entryList() const
{
    std::vector<PageEntry> list;
    list.reserve(entries_.size());
    for (const auto& e : entries_)
        list.push_back(*e);
    return list;
}

void LessonDocument::restoreEntries(const std::vector<PageEntry>& entries, int pageCounter,
                                    int current)
{
    entries_.clear();
    for (const PageEntry& e : entries) {
        entries_.push_back(std::make_unique<PageEntry>(e));
        // The container carries the title the file stores.
        entries_.back()->page->Entry.setTitle(e.name);
    }
    pageCounter_ = pageCounter;
    current_ = contains(current) ? current : -1;
    emit pagesChanged();
}

} // namespace lsn::authoring
