#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QSizeF>
#include <memory>

namespace Poppler {
class Document;
}

// The pages of a PDF file as pictures, drawn by Poppler. Used by one thread
// at a time.
namespace lsn {

enum class PdfProblem {
    None,
    Damaged, // not a PDF Poppler can read
    Locked,  // protected by a password
};

class PdfPages
{
public:
    ~PdfPages();
    PdfPages(const PdfPages&) = delete;
    PdfPages& operator=(const PdfPages&) = delete;

    // Null, with the reason in `problem`, when the bytes cannot be shown.
    static std::unique_ptr<PdfPages> load(const QByteArray& pdf, PdfProblem* problem = nullptr);

    int pageCount() const;
    // Page `index` (from 0) in points (1/72 inch); empty for no such page.
    QSizeF pageSize(int index) const;
    // Page `index` at `dpi` dots per inch, on white; null when it cannot be drawn.
    QImage render(int index, double dpi) const;
    // Page `index` as large as fits `box`, its aspect kept.
    QImage renderToFit(int index, QSize box) const;

private:
    PdfPages(QByteArray bytes, std::unique_ptr<Poppler::Document> document);

    QByteArray bytes_; // the document reads from these
    std::unique_ptr<Poppler::Document> document_;
};

} // namespace lsn
