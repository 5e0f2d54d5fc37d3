// Looks at a screenshot of the player: finds the page (the largest block of
// white rows and columns) and counts the dark pixels of ink on it.
//
//   player_screenshot_check SHOT.png [MIN_INK_PIXELS]
// Prints "page WxH+X+Y ink N"; exit 0 when N reaches the minimum, 1 when it
// does not, 2 when the picture cannot be read or holds no page.

#include <QGuiApplication>
#include <QImage>
#include <QRect>
#include <cstdio>

namespace {

bool white(QRgb pixel)
{
    return qRed(pixel) > 245 && qGreen(pixel) > 245 && qBlue(pixel) > 245;
}

// The page: rows and columns in which most pixels are white, the longest
// run of each.
QRect pageArea(const QImage& shot)
{
    const auto longestRun = [](const std::vector<bool>& marks) {
        int bestStart = 0, bestLength = 0, start = 0;
        for (int i = 0; i <= int(marks.size()); ++i) {
            if (i < int(marks.size()) && marks[size_t(i)])
                continue;
            if (i - start > bestLength) {
                bestLength = i - start;
                bestStart = start;
            }
            start = i + 1;
        }
        return std::pair{bestStart, bestLength};
    };
    std::vector<bool> rows(size_t(shot.height())), columns(size_t(shot.width()));
    for (int y = 0; y < shot.height(); ++y) {
        int count = 0;
        for (int x = 0; x < shot.width(); ++x)
            count += white(shot.pixel(x, y));
        rows[size_t(y)] = count > shot.width() / 3;
    }
    const auto [top, height] = longestRun(rows);
    for (int x = 0; x < shot.width(); ++x) {
        int count = 0;
        for (int y = top; y < top + height; ++y)
            count += white(shot.pixel(x, y));
        columns[size_t(x)] = height > 0 && count > height * 3 / 5;
    }
    const auto [left, width] = longestRun(columns);
    return QRect(left, top, width, height);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: player_screenshot_check SHOT.png [MIN_INK_PIXELS]\n");
        return 2;
    }
    const QImage shot =
        QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_RGB32);
    const int minimum = argc > 2 ? std::atoi(argv[2]) : 200;
    if (shot.isNull()) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 2;
    }
    const QRect page = pageArea(shot);
    if (page.width() < 200 || page.height() < 200) {
        std::printf("no page found (%dx%d)\n", page.width(), page.height());
        return 2;
    }
    int ink = 0;
    for (int y = page.top(); y <= page.bottom(); ++y)
        for (int x = page.left(); x <= page.right(); ++x)
            ink += qGray(shot.pixel(x, y)) < 100;
    std::printf("page %dx%d+%d+%d ink %d\n", page.width(), page.height(), page.x(), page.y(), ink);
    return ink >= minimum ? 0 : 1;
}
