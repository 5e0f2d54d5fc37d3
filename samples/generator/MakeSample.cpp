// Writes the sample lesson shipped in samples/: handwriting from real stroke
// data, a page of geometry with a picture and text, and a soft voice track.
//
//   lsn-make-sample HANDWRITING.json OUT.lsn

#include "Handwriting.h"
#include "LessonScript.h"
#include "SampleVoice.h"

#include "core/events/EventBodies.h"
#include "core/format/StreamZLibListV3ListV3.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdio>

using namespace lsn;
using namespace lsn::samples;

namespace {

constexpr qint32 kPageWidth = 900;
constexpr qint32 kPageHeight = 600;
constexpr quint8 kWhite = 39;

std::shared_ptr<TStreamZLibListV3> newPage(const QString& title, quint8 colorIndex = kWhite)
{
    auto page = std::make_shared<TStreamZLibListV3>();
    page->ensureStreams();
    page->Entry.setTitle(title);
    page->Entry.setWidth(kPageWidth);
    page->Entry.setHeight(kPageHeight);
    page->Entry.setColorIndex(colorIndex);
    return page;
}

void finishPage(TStreamZLibListV3& page, const LessonScript& script)
{
    const int seconds = script.durationSeconds();
    page.AudioStream->assign(quietVoice(seconds));
    page.Entry.setDuration(static_cast<qint16>(seconds));
}

TextBlock text(qint16 x, qint16 y, const QString& content, qint32 points, quint32 color = 0x000001)
{
    TextBlock t;
    t.x = x;
    t.y = y;
    t.text = content;
    t.fontName = QStringLiteral("WenQuanYi Micro Hei");
    t.charset = 134; // GB2312
    t.fontColor = color;
    t.fontSize = points;
    return t;
}

std::shared_ptr<TStreamZLibListV3> handwritingPage(const Handwriting& hand, const QString& title,
                                                   const QString& characters, quint8 color)
{
    auto page = newPage(title);
    LessonScript script(*page->EventStream);
    script.record(text(40, 30, title, 20), 500);
    Handwriting::Pen pen{4, color, 0};
    double x = 60;
    for (QChar c : characters) {
        hand.write(script, c, QPointF(x, 140), 190, pen);
        x += 200;
        script.wait(400);
    }
    // A pointer sweep under the line, as a teacher points at what was written.
    for (int i = 0; i <= 40; ++i)
        script.record(PointerMove{static_cast<qint16>(60 + i * 20), 420}, 25);
    script.wait(800);
    finishPage(*page, script);
    return page;
}

QByteArray picturePng()
{
    QImage image(160, 120, QImage::Format_ARGB32);
    image.fill(QColor(255, 250, 230));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(200, 80, 40), 4));
    p.setBrush(QColor(250, 200, 60));
    p.drawEllipse(QPointF(80, 60), 40, 40);
    p.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

std::shared_ptr<TStreamZLibListV3> geometryPage()
{
    auto page = newPage(QStringLiteral("第 2 节 图形"));
    LessonScript script(*page->EventStream);
    script.record(text(40, 30, QStringLiteral("第 2 节 图形\r\n直线、箭头、矩形和圆"), 18), 400);

    const auto line = [&](quint8 style, quint8 color, int x1, int y1, int x2, int y2) {
        LineFigure l;
        l.style = style;
        l.width = 3;
        l.color = color;
        l.x1 = static_cast<qint16>(x1);
        l.y1 = static_cast<qint16>(y1);
        l.x2 = static_cast<qint16>(x2);
        l.y2 = static_cast<qint16>(y2);
        script.record(PointerMove{l.x1, l.y1}, 600);
        script.record(l, 700);
    };
    line(1, 0, 60, 140, 360, 140);   // solid
    line(0, 13, 60, 180, 360, 180);  // dashed
    line(5, 16, 60, 220, 360, 260);  // arrow
    line(4, 11, 60, 300, 360, 300);  // wavy

    LineFigure rect;
    rect.style = 1; // no fill
    rect.width = 3;
    rect.color = 4;
    rect.x1 = 420, rect.y1 = 120, rect.x2 = 620, rect.y2 = 260;
    script.record(rect, 900, EventKind::RectFigure);
    LineFigure ellipse = rect;
    ellipse.color = 9;
    ellipse.style = 6; // cross hatch
    ellipse.x1 = 660, ellipse.y1 = 120, ellipse.x2 = 840, ellipse.y2 = 260;
    script.record(ellipse, 900, EventKind::EllipseFigure);

    Figure polygon;
    polygon.figureType = 4;
    polygon.param = 6;
    polygon.width = 3;
    polygon.color = 19;
    polygon.brushStyle = 1;
    polygon.x1 = 520, polygon.y1 = 420, polygon.x2 = 520, polygon.y2 = 340;
    script.record(polygon, 900);

    const QByteArray png = picturePng();
    page->AddResource(std::make_unique<TStreamZLibV3>(1, ResourceState::Plain, png));
    ImageLayerOp insert;
    insert.resId = 1;
    insert.x = 680, insert.y = 340, insert.w = 160, insert.h = 120;
    insert.op = 0;
    script.record(insert, 1000);
    script.record(text(60, 380, QStringLiteral("圆面积 = π × r × r"), 16, 0x7F0000), 1200);
    script.wait(1500);
    finishPage(*page, script);
    return page;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: lsn-make-sample HANDWRITING.json OUT.lsn\n");
        return 2;
    }
    Handwriting hand;
    if (!hand.load(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "lsn-make-sample: cannot read handwriting from %s\n", argv[1]);
        return 2;
    }
    TStreamZLibListV3ListV3 courseware;
    courseware.Header.setCanvasWidth(kPageWidth);
    courseware.Header.setCanvasHeight(kPageHeight);
    courseware.Header.setCanvasColorIndex(kWhite);
    courseware.AddPage(handwritingPage(hand, QStringLiteral("第 1 节 汉字书写"), QStringLiteral("汉字书写"), 0));
    courseware.AddPage(geometryPage());
    courseware.AddPage(handwritingPage(hand, QStringLiteral("第 3 节 你好世界"), QStringLiteral("你好世界"), 13));
    if (!courseware.SaveToFile(QString::fromLocal8Bit(argv[2]))) {
        std::fprintf(stderr, "lsn-make-sample: %s\n", qPrintable(courseware.errorString()));
        return 1;
    }
    return 0;
}
