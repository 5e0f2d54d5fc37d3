/*
 * Wraps a Poppler document and turns its pages into images. load() refuses bytes that Poppler
 * cannot read or that need a password, and sets the drawing options once for all pages. Page sizes
 * are in points, which render() turns into pixels through the dpi; renderToFit() works out the dpi
 * that fills a box and then goes through render(), so the pixel cap holds for both.
 */
#include "media/documents/PdfPages.h"

#include <algorithm>
#include <poppler-qt6.h>

namespace lsn {
namespace {

// Far beyond any screen, and it keeps a hostile page size from asking for
// gigabytes of pixels.
constexpr double kMaxPixelSide = 8192;

} // namespace

PdfPages::PdfPages(QByteArray bytes, std::unique_ptr<Poppler::Document> document)
    : bytes_(std::move(bytes)), document_(std::move(document))
{}

// Defined here because the header only declares Poppler::Document, and unique_ptr needs the full
// type to delete it.
PdfPages::~PdfPages() = default;

std::unique_ptr<PdfPages> PdfPages::load(const QByteArray& pdf, PdfProblem* problem)
{
    PdfProblem found = PdfProblem::None;
    std::unique_ptr<Poppler::Document> document;
    if (!pdf.isEmpty())
        document = Poppler::Document::loadFromData(pdf);
    if (!document)
        found = PdfProblem::Damaged;
    else if (document->isLocked())
        found = PdfProblem::Locked;
    if (problem)
        *problem = found;
    if (found != PdfProblem::None)
        return nullptr;
    document->setRenderHint(Poppler::Document::Antialiasing);
    document->setRenderHint(Poppler::Document::TextAntialiasing);
    document->setPaperColor(Qt::white);
    return std::unique_ptr<PdfPages>(new PdfPages(pdf, std::move(document)));
}

int PdfPages::pageCount() const
{
    return std::max(document_->numPages(), 0);
}

QSizeF PdfPages::pageSize(int index) const
{
    if (index < 0 || index >= pageCount())
        return {};
    const std::unique_ptr<Poppler::Page> page = document_->page(index);
    return page ? page->pageSizeF() : QSizeF();
}

QImage PdfPages::render(int index, double dpi) const
{
    const QSizeF points = pageSize(index);
    if (points.isEmpty() || dpi <= 0)
        return {};
    // An A4 page, 842 points long, at 1000 dpi would be 11694 pixels long; the dpi drops to about
    // 700, which makes it 8192.
    const double longest = std::max(points.width(), points.height()) * dpi / 72.0;
    if (longest > kMaxPixelSide)
        dpi *= kMaxPixelSide / longest;
    const std::unique_ptr<Poppler::Page> page = document_->page(index);
    return page ? page->renderToImage(dpi, dpi) : QImage();
}

QImage PdfPages::renderToFit(int index, QSize box) const
{
    const QSizeF points = pageSize(index);
    if (points.isEmpty() || box.isEmpty())
        return {};
    // A 720 x 540 point page in a 1440 x 900 box: the smaller of 2 and 1.67 gives 120 dpi, so 1200
    // x 900 pixels.
    const double scale = std::min(box.width() / points.width(), box.height() / points.height());
    QImage image = render(index, 72.0 * scale);
    // Rounding may leave a pixel over; the box is a promise.
    if (image.width() > box.width() || image.height() > box.height())
        image = image.copy(QRect(QPoint(0, 0), image.size().boundedTo(box)));
    return image;
}

} // namespace lsn
