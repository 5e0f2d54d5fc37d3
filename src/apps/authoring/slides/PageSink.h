#pragma once

#include <QString>
#include <memory>

namespace lsn {
class TStreamZLibListV3;
}

namespace lsn::authoring {

// Where slide-show pages and imported pages go: the document's page list.
// The page list of the window implements it; the import and the slide-show
// page only need these calls.
class PageSink
{
public:
    static QString tooManyPagesText(); // "课件小节数过多，新建失败。"

    virtual ~PageSink() = default;

    virtual int pageCount() const = 0;
    // A new courseware with one empty page (its title "第 1 节").
    virtual void resetDocument() = 0;
    // Appends `page` (its entry gives name, size and colour index; its
    // streams its content) as the last page and switches to it; false, with
    // the message shown, when the courseware cannot take another page.
    virtual bool addPage(std::shared_ptr<TStreamZLibListV3> page) = 0;
    // Puts `page` in place of page `index` (from 0) and switches to it.
    virtual bool replacePage(int index, std::shared_ptr<TStreamZLibListV3> page) = 0;
};

} // namespace lsn::authoring
