#include "core/format/PageSource.h"

namespace lsn {

PageSource::PageSource(Policy policy, QObject* parent)
    : QObject(parent), policy_(policy), courseware_(std::make_unique<TStreamZLibListV3ListV3>())
{}

PageSource::~PageSource() = default;

int PageSource::open(QIODevice& device)
{
    courseware_ = std::make_unique<TStreamZLibListV3ListV3>();
    device_ = &device;
    const int result = courseware_->LoadIndex(device);
    error_ = courseware_->errorString();
    read_.assign(static_cast<size_t>(std::max(0, courseware_->pageCount())), Slot{});
    available_ = device.size();
    return result;
}

void PageSource::adopt(std::unique_ptr<TStreamZLibListV3ListV3> courseware)
{
    courseware_ = courseware ? std::move(courseware) : std::make_unique<TStreamZLibListV3ListV3>();
    device_ = nullptr;
    error_.clear();
    read_.assign(static_cast<size_t>(courseware_->pageCount()), Slot{});
    available_ = 0;
}

std::shared_ptr<TStreamZLibListV3> PageSource::entry(int index) const
{
    if (index < 0 || index >= count())
        return nullptr;
    return courseware_->Pages[static_cast<size_t>(index)];
}

qint64 PageSource::blobEnd(int index) const
{
    const PageEntry& entry = courseware_->Pages[static_cast<size_t>(index)]->Entry;
    return qint64(entry.blobOffset()) + qint64(entry.blobSize());
}

bool PageSource::beyondDevice(int index) const
{
    return device_ && blobEnd(index) > available_;
}

bool PageSource::decode(TStreamZLibListV3& page)
{
    return page.PageBlob.size() == 0 || page.ParseBlob() >= 0;
}

PageSource::PageState PageSource::state(int index)
{
    const auto page = entry(index);
    if (!page)
        return PageState::Damaged;
    Slot& slot = read_[static_cast<size_t>(index)];
    if (slot.read)
        return slot.damaged ? PageState::Damaged : PageState::Ready;
    if (arriving_ && beyondDevice(index))
        return PageState::NotHereYet;
    slot.read = true;
    if (device_ && !courseware_->LoadPageBlob(*device_, index)) {
        slot.damaged = true;
        slot.blobError = courseware_->errorString();
    } else {
        slot.damaged = !decode(*page);
    }
    return slot.damaged ? PageState::Damaged : PageState::Ready;
}

std::shared_ptr<TStreamZLibListV3> PageSource::page(int index)
{
    const PageState now = state(index);
    if (now == PageState::Ready || (now == PageState::Damaged && policy_ == Policy::KeepReadable))
        return entry(index);
    return nullptr;
}

QString PageSource::blobError(int index) const
{
    if (index < 0 || index >= count())
        return {};
    return read_[static_cast<size_t>(index)].blobError;
}

const PageParseError& PageSource::parseError(int index) const
{
    static const PageParseError none;
    const auto page = entry(index);
    return page ? page->parseError() : none;
}

void PageSource::release(int index)
{
    const auto page = entry(index);
    if (!page || !device_)
        return;
    page->Clear();
    page->PageBlob.clear();
    read_[static_cast<size_t>(index)] = Slot{};
}

bool PageSource::readAll(const std::function<void(int done, int total)>& pageRead)
{
    bool whole = true;
    for (int i = 0; i < count(); ++i) {
        const PageState now = state(i);
        if (now != PageState::Ready) {
            whole = false;
            if (policy_ == Policy::Strict)
                return false;
        }
        if (pageRead)
            pageRead(i + 1, count());
    }
    return whole;
}

void PageSource::announceArrivals(qint64 before)
{
    for (int i = 0; i < count(); ++i) {
        if (read_[static_cast<size_t>(i)].read)
            continue;
        const qint64 end = blobEnd(i);
        if (end > before && (end <= available_ || !arriving_))
            emit pageArrived(i);
    }
}

void PageSource::bytesArrived()
{
    if (!device_)
        return;
    const qint64 before = available_;
    available_ = device_->size();
    if (arriving_)
        announceArrivals(before);
}

void PageSource::setArriving(bool arriving)
{
    if (arriving_ == arriving)
        return;
    arriving_ = arriving;
    if (!arriving && device_) {
        const qint64 before = available_;
        available_ = device_->size();
        announceArrivals(before);
    }
}

} // namespace lsn
