#include "apps/cli/Cli.h"
#include "core/format/StreamZLibListV3ListV3.h"
#include "core/raster/PageSurface.h"
#include "core/render/PageRenderer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>
#include <optional>

namespace lsn::cli {

namespace {

constexpr const char* kUsage =
    "usage: lsn render FILE --page N [--second S] [--mode timed|instant] "
    "-o OUT.png | lsn render FILE --all [--mode timed|instant] -o DIR";

struct RenderArgs
{
    QString input;
    QString output;
    std::optional<int> page; // counted from 1, as `lsn info` shows pages
    bool all = false;
    std::optional<int> second;
    SetupMode mode = SetupMode::Timed;
};

bool takeInt(const QString& text, std::optional<int>& target)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || target)
        return false;
    target = value;
    return true;
}

std::optional<RenderArgs> parseRenderArgs(const QStringList& args)
{
    RenderArgs parsed;
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if (arg == "--all") {
            parsed.all = true;
        } else if (arg == "--page" && hasValue) {
            if (!takeInt(args[++i], parsed.page))
                return std::nullopt;
        } else if (arg == "--second" && hasValue) {
            if (!takeInt(args[++i], parsed.second))
                return std::nullopt;
        } else if (arg == "--mode" && hasValue) {
            const QString mode = args[++i];
            if (mode != "timed" && mode != "instant")
                return std::nullopt;
            parsed.mode = mode == "timed" ? SetupMode::Timed : SetupMode::Instant;
        } else if (arg == "-o" && hasValue && parsed.output.isEmpty()) {
            parsed.output = args[++i];
        } else if (parsed.input.isEmpty() && !arg.startsWith('-')) {
            parsed.input = arg;
        } else {
            return std::nullopt;
        }
    }
    if (parsed.input.isEmpty() || parsed.output.isEmpty() || parsed.all == parsed.page.has_value())
        return std::nullopt;
    return parsed;
}

bool writePng(const QImage& image, const QString& path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Pages are opaque; a PNG without alpha is smaller and shows the same.
    QImageWriter writer(&file, "png");
    // Quality 80 is zlib level 1: a page is written in a quarter of the time
    // the default level takes, for a file about a fifth larger.
    writer.setQuality(80);
    if (!writer.write(image.convertToFormat(QImage::Format_RGB32)))
        return false;
    return file.commit();
}

class PageSource
{
public:
    std::optional<QString> open(const QString& path)
    {
        path_ = path;
        file_.setFileName(path);
        if (!file_.exists())
            return QStringLiteral("%1: no such file").arg(path);
        if (!file_.open(QIODevice::ReadOnly))
            return QStringLiteral("%1: %2").arg(path, file_.errorString());
        count_ = courseware_.LoadIndex(file_);
        if (count_ < 0)
            return QStringLiteral("%1: %2").arg(path, courseware_.errorString());
        return std::nullopt;
    }

    int count() const { return count_; }
    const QString& path() const { return path_; }
    int fileVersion() const { return courseware_.Header.version(); }

    // Loads and parses one page (0-based); only one page is kept at a time.
    std::optional<QString> load(int index, std::shared_ptr<TStreamZLibListV3>& page)
    {
        if (loaded_ >= 0) {
            auto& previous = *courseware_.Pages[size_t(loaded_)];
            previous.Clear();
            previous.PageBlob.clear();
        }
        loaded_ = index;
        if (!courseware_.LoadPageBlob(file_, index))
            return QStringLiteral("%1: %2").arg(path_, courseware_.errorString());
        page = courseware_.Pages[size_t(index)];
        if (page->ParseBlob() < 0)
            return QStringLiteral("%1: page %2: %3")
                .arg(path_)
                .arg(index + 1)
                .arg(page->parseError().message);
        return std::nullopt;
    }

private:
    QString path_;
    QFile file_;
    TStreamZLibListV3ListV3 courseware_;
    int count_ = 0;
    int loaded_ = -1;
};

std::optional<QString> renderOne(PageSource& source, const RenderArgs& args, int index,
                                 const QString& output, Context& context)
{
    std::shared_ptr<TStreamZLibListV3> page;
    if (auto problem = source.load(index, page))
        return problem;
    const QSize stored(page->Entry.width(), page->Entry.height());
    const QSize shown = PageSurface::fittedPageSize(stored);
    if (stored.isValid() && shown != stored)
        context.err << "lsn: " << source.path() << ": page " << index + 1 << " of "
                    << stored.width() << " x " << stored.height() << " pixels is shown at "
                    << shown.width() << " x " << shown.height() << '\n';
    PageRenderOptions options;
    options.mode = args.mode;
    options.second = args.second;
    options.pageIndex = index;
    options.fileVersion = source.fileVersion();
    const QImage image = renderPage(page, options);
    if (image.isNull())
        return QStringLiteral("page %1 has no size").arg(index + 1);
    if (!writePng(image, output))
        return QStringLiteral("%1: cannot be written").arg(output);
    return std::nullopt;
}

} // namespace

int renderCommand(const QStringList& args, Context& context)
{
    const std::optional<RenderArgs> parsed = parseRenderArgs(args);
    if (!parsed)
        return context.fail(kUsage);
    PageSource source;
    if (auto problem = source.open(parsed->input))
        return context.fail(*problem);
    if (!parsed->all) {
        const int page = *parsed->page;
        if (page < 1 || page > source.count())
            return context.fail(QStringLiteral("%1: no page %2 (the courseware has %3 pages)")
                                    .arg(parsed->input)
                                    .arg(page)
                                    .arg(source.count()));
        if (auto problem = renderOne(source, *parsed, page - 1, parsed->output, context))
            return context.fail(*problem);
        context.out << parsed->output << '\n';
        return kExitOk;
    }
    if (!QDir().mkpath(parsed->output))
        return context.fail(QStringLiteral("%1: cannot make the folder").arg(parsed->output));
    for (int index = 0; index < source.count(); ++index) {
        const QString output = QDir(parsed->output).filePath(QStringLiteral("%1.png").arg(index));
        if (auto problem = renderOne(source, *parsed, index, output, context))
            return context.fail(*problem);
        context.out << output << '\n';
    }
    return kExitOk;
}

} // namespace lsn::cli
