// The editor's undo history: steps between whole states of the lesson,
// found by comparing what the lesson holds with what it held.
#include "apps/authoring/EditHistory.h"

#include "core/format/StreamZLibListV3.h"

#include <QUndoCommand>
#include <QUndoStack>
#include <cstring>

namespace lsn::authoring {

namespace {

// The seven page streams in one order, for copying and comparing.
std::array<PageStreamPtr TStreamZLibListV3::*, 7> pageStreams()
{
    return {&TStreamZLibListV3::LogoStream,  &TStreamZLibListV3::EventStream,
            &TStreamZLibListV3::AudioStream, &TStreamZLibListV3::BackgroundStream,
            &TStreamZLibListV3::MediaTable,  &TStreamZLibListV3::FlashStream,
            &TStreamZLibListV3::FileTable};
}

// The page table entry without where the page's blob lay in the file last
// saved: a save moves that, and it is no edit.
lsn::PageEntry withoutBlobPlace(lsn::PageEntry entry)
{
    entry.setBlobOffset(0);
    entry.setBlobSize(0);
    return entry;
}

bool sameBytes(const MemoryStream& a, const MemoryStream& b)
{
    return a.size() == b.size() && (a.size() == 0 || a.data() == b.data() ||
                                    std::memcmp(a.data(), b.data(), size_t(a.size())) == 0);
}

} // namespace

PageContent PageContent::of(const TStreamZLibListV3& page)
{
    PageContent content;
    content.entry = withoutBlobPlace(page.Entry);
    content.maxId = page.MaxId;
    content.logoPlacement = page.LogoPlacement;
    content.mediaReserved = page.MediaReserved;
    content.flashPlacement = page.FlashPlacement;
    content.fileReserved = page.FileReserved;
    for (const auto member : pageStreams()) {
        const PageStreamPtr& stream = page.*member;
        content.streams.push_back(stream ? *stream : MemoryStream());
    }
    content.resources.reserve(size_t(page.resourceCount()));
    for (int i = 0; i < page.resourceCount(); ++i)
        content.resources.push_back(page.resourceAt(i));
    return content;
}

void PageContent::restoreInto(TStreamZLibListV3& page) const
{
    const quint32 blobOffset = page.Entry.blobOffset();
    const quint32 blobSize = page.Entry.blobSize();
    page.Entry = entry;
    page.Entry.setBlobOffset(blobOffset);
    page.Entry.setBlobSize(blobSize);
    page.MaxId = maxId;
    page.LogoPlacement = logoPlacement;
    page.MediaReserved = mediaReserved;
    page.FlashPlacement = flashPlacement;
    page.FileReserved = fileReserved;
    const auto members = pageStreams();
    for (size_t i = 0; i < members.size(); ++i) {
        PageStreamPtr& stream = page.*members[i];
        if (!stream)
            stream = std::make_shared<MemoryStream>();
        *stream = streams[i];
        stream->setPosition(stream->size());
    }
    while (page.resourceCount() > 0)
        page.RemoveResource(page.resourceAt(0).Id);
    for (const TStreamZLibV3& resource : resources)
        page.AddResource(std::make_unique<TStreamZLibV3>(resource));
    page.MaxId = maxId;
}

bool PageContent::sameAs(const PageContent& other) const
{
    if (entry.bytes != other.entry.bytes || maxId != other.maxId ||
        logoPlacement.bytes != other.logoPlacement.bytes ||
        flashPlacement.bytes != other.flashPlacement.bytes ||
        streams.size() != other.streams.size() || resources.size() != other.resources.size())
        return false;
    for (size_t i = 0; i < streams.size(); ++i)
        if (!sameBytes(streams[i], other.streams[i]))
            return false;
    // A resource is told by its number: its bytes change form as it is
    // expanded for drawing or compressed for saving, never in what it shows.
    for (size_t i = 0; i < resources.size(); ++i)
        if (resources[i].Id != other.resources[i].Id)
            return false;
    return true;
}

bool LessonState::sameStructure(const LessonState& other) const
{
    if (entries.size() != other.entries.size())
        return false;
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].page != other.entries[i].page || entries[i].name != other.entries[i].name)
            return false;
    return true;
}

// One change: the lesson before it and after it.
class EditHistory::Step : public QUndoCommand
{
public:
    Step(EditHistory& history, LessonState before, LessonState after)
        : history_(history), before_(std::move(before)), after_(std::move(after))
    {}
    void undo() override { history_.apply(before_); }
    void redo() override
    {
        // Pushing a step made of a change already done applies nothing.
        if (std::exchange(pushed_, true))
            history_.apply(after_);
    }

private:
    EditHistory& history_;
    LessonState before_;
    LessonState after_;
    bool pushed_ = false;
};

EditHistory::EditHistory(Hooks hooks, QObject* parent)
    : QObject(parent), hooks_(std::move(hooks)), stack_(new QUndoStack(this))
{
    // A lesson's pages share their bytes with the steps; a long session
    // keeps the last hundred changes.
    stack_->setUndoLimit(100);
    connect(stack_, &QUndoStack::cleanChanged, this, &EditHistory::cleanChanged);
}

EditHistory::~EditHistory()
{
    // The stack says it is empty as it goes; nobody is left to tell.
    QObject::disconnect(stack_, nullptr, nullptr, nullptr);
}

void EditHistory::check()
{
    compare(false);
}

void EditHistory::checkDrawnPage()
{
    compare(true);
}

void EditHistory::compare(bool lengthIsNoEdit)
{
    if (restoring_)
        return;
    LessonState now = hooks_.capture();
    if (suspended_ || !haveLatest_) {
        latest_ = std::move(now);
        haveLatest_ = true;
        return;
    }
    bool changed = !latest_.sameStructure(now);
    if (!changed && latest_.current == now.current && latest_.content && now.content) {
        PageContent compared = *now.content;
        if (lengthIsNoEdit)
            compared.entry.setDuration(latest_.content->entry.duration());
        changed = !latest_.content->sameAs(compared);
    }
    // Another page shown with nothing else changed is no edit.
    if (changed)
        stack_->push(new Step(*this, latest_, now));
    latest_ = std::move(now);
}

void EditHistory::forget()
{
    const bool wasClean = stack_->isClean();
    stack_->clear();
    haveLatest_ = false;
    check();
    // Clearing makes the stack clean; what was unsaved stays unsaved, and
    // the window keeps that mark itself.
    if (!wasClean)
        emit cleanChanged(true);
}

void EditHistory::markClean()
{
    check();
    stack_->setClean();
}

bool EditHistory::isClean() const
{
    return stack_->isClean();
}

bool EditHistory::canUndo() const
{
    return !suspended_ && stack_->canUndo();
}

bool EditHistory::canRedo() const
{
    return !suspended_ && stack_->canRedo();
}

void EditHistory::undo()
{
    // An edit not compared yet (a picture placed a moment ago) is the one
    // taken back.
    check();
    if (canUndo())
        stack_->undo();
}

void EditHistory::redo()
{
    check();
    if (canRedo())
        stack_->redo();
}

void EditHistory::setSuspended(bool suspended)
{
    if (suspended_ == suspended)
        return;
    if (suspended)
        check();
    suspended_ = suspended;
    if (!suspended)
        check();
}

void EditHistory::apply(const LessonState& state)
{
    restoring_ = true;
    hooks_.restore(state);
    restoring_ = false;
    haveLatest_ = false;
    check();
    emit restored();
}

} // namespace lsn::authoring
