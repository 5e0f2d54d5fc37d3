/*
 * Builds a four-page demo courseware in which a synthesised voice teaches handwriting and figures
 * while the pen draws in step with it. The page functions each make a PageRecording, whose script
 * writes events and whose narrator adds speech to that same script, so sentences and drawing share
 * one clock. The order of calls on it is therefore the order of the lesson. finish() comes last:
 * it puts the voice into the page and hands the page out, or returns null with an error text.
 * buildDemoLesson adds pages to the courseware only once all four have succeeded.
 */
#include "DemoLesson.h"

#include "Handwriting.h"
#include "LessonScript.h"
#include "Narrator.h"
#include "SpeechSynthesizer.h"
#include "core/audio/VoiceFormat.h"
#include "core/events/EventBodies.h"
#include "core/format/StreamZLibListV3ListV3.h"

#include <QBuffer>
#include <QImage>
#include <QLineF>
#include <QPainter>
#include <cmath>
#include <functional>
#include <vector>

namespace lsn::samples {

namespace {

constexpr quint8 kWhite = 39;
constexpr quint8 kBlack = 0;
constexpr quint8 kNavy = 4;
constexpr quint8 kGreen = 11;
constexpr quint8 kBlue = 13;
constexpr quint8 kOrange = 9;
constexpr quint8 kRed = 16;
constexpr quint8 kTeal = 19;
constexpr quint32 kDarkBlueText = 0x7F0000; // 0x00BBGGRR
constexpr quint32 kBlackText = 0x000001;

// The characters and strokes a sentence names come at its end ("先写横"),
// so the pen starts while the last word is still heard.
constexpr qint64 kLastWordMs = 450;
// A hand moving the pointer without drawing, and dragging out a figure.
constexpr int kPointerStepMs = 40;
// A 300 pixel line takes 300 * 1000 / 400 = 750 ms to drag.
constexpr double kDragPixelsPerSecond = 400.0;

// Rounds to the nearest pixel, halves away from zero, so 349.5 becomes 350. The cast does not
// clamp, so callers must pass values that fit a qint16.
qint16 px(double v)
{
    return static_cast<qint16>(std::lround(v));
}

TextBlock text(int x, int y, const QString& content, qint32 points, quint32 color = kBlackText)
{
    TextBlock t;
    t.x = px(x);
    t.y = px(y);
    t.text = content;
    t.fontName = QStringLiteral("WenQuanYi Micro Hei");
    t.charset = 134; // GB2312
    t.fontColor = color;
    t.fontSize = points;
    return t;
}

QByteArray sunPicturePng()
{
    QImage image(160, 120, QImage::Format_ARGB32);
    image.fill(QColor(255, 250, 230));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(200, 80, 40), 4));
    p.setBrush(QColor(250, 200, 60));
    p.drawEllipse(QPointF(80, 60), 40, 40);
    // Painting has to end before the image is encoded below, so that the PNG holds the finished
    // drawing.
    p.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// One page being recorded: its streams, the clock of its voice and the
// narration, with the moves a teacher's hand makes between drawings.
class PageRecording
{
public:
    PageRecording(const QString& title, SpeechSynthesizer& speech)
        : page_(std::make_shared<TStreamZLibListV3>())
    {
        // The streams must exist before the script below is given the event stream, and the script
        // before the narrator that is built on it.
        page_->ensureStreams();
        page_->Entry.setTitle(title);
        page_->Entry.setWidth(kDemoPageWidth);
        page_->Entry.setHeight(kDemoPageHeight);
        page_->Entry.setColorIndex(kWhite);
        script_ = std::make_unique<LessonScript>(*page_->EventStream);
        narrator_ = std::make_unique<Narrator>(*script_, speech);
    }

    LessonScript& script() { return *script_; }
    TStreamZLibListV3& page() { return *page_; }

    void say(const QString& sentence) { narrator_->say(sentence); }
    // Says a sentence and lets the clock run to its last word, where the
    // drawing it announces begins.
    void sayThenDraw(const QString& sentence)
    {
        narrator_->say(sentence);
        narrator_->waitForVoice(kLastWordMs);
    }
    void waitForVoice() { narrator_->waitForVoice(); }

    // Pointer moves with no button held, along a straight path.
    void glide(QPointF from, QPointF to, int ms)
    {
        // Time is spent in whole steps of 40 ms: 400 ms gives 10 moves, a remainder is dropped,
        // and anything under 80 ms becomes a single move. The loop starts at 1 because the pointer
        // is already at the starting point; the last move lands exactly on the target.
        const int steps = std::max(1, ms / kPointerStepMs);
        for (int i = 1; i <= steps; ++i) {
            const QPointF p = QLineF(from, to).pointAt(static_cast<double>(i) / steps);
            script_->record(PointerMove{px(p.x()), px(p.y())}, kPointerStepMs);
        }
        pointer_ = to;
    }

    // A figure dragged from (x1, y1) to (x2, y2): the press is a pointer
    // move, the record comes at the release.
    template <typename Body> void drag(Body figure, QLineF path, EventKind kind = Body::kKind)
    {
        // Each drag starts with a 400 ms approach from wherever the last action left the pointer,
        // so figures follow one another without jumps.
        glide(pointer_, path.p1(), 400);
        script_->record(PointerMove{px(path.x1()), px(path.y1())}, 150);
        // The time grows with the length of the path but is at least 300 ms: a diagonal of 200 x
        // 140 pixels is about 244 long and takes 610 ms, while one of 80 pixels would take 200 and
        // is raised to 300.
        const auto dragMs =
            static_cast<qint64>(std::max(300.0, path.length() * 1000.0 / kDragPixelsPerSecond));
        // The kind is passed apart from the body because one body type can serve several figures:
        // a LineFigure is also recorded as a rectangle or an ellipse.
        script_->record(figure, dragMs, kind);
        pointer_ = path.p2();
    }

    void setPointer(QPointF p) { pointer_ = p; }
    QPointF pointer() const { return pointer_; }

    std::shared_ptr<TStreamZLibListV3> finish(QString* error)
    {
        // The narrator is finished before it is asked whether all went well, so a failure while
        // finishing is caught too. On failure the caller gets null and the narrator's message, and
        // the page's voice stays unset.
        const QByteArray voice = narrator_->finish();
        if (!narrator_->ok()) {
            *error = narrator_->errorString();
            return nullptr;
        }
        page_->AudioStream->assign(voice);
        // A voice packet holds one second, so the count of whole packets is the duration in
        // seconds.
        page_->Entry.setDuration(static_cast<qint16>(voice.size() / AudioPacket::kBytes));
        return page_;
    }

private:
    // Members are destroyed in reverse order: the narrator goes before the script it was given,
    // and the script before the page whose stream it was given. Keep this order.
    std::shared_ptr<TStreamZLibListV3> page_;
    std::unique_ptr<LessonScript> script_;
    std::unique_ptr<Narrator> narrator_;
    QPointF pointer_{450, 300};
};

// Writes characters in boxes along a line, stroke by stroke on demand.
struct CharacterRow
{
    // Both references are borrowed, so a row must not outlive the handwriting or the recording it
    // was made with.
    const Handwriting& hand;
    PageRecording& rec;
    double left;
    double top;
    double size;
    double pitch;
    Handwriting::Pen pen;

    // Top left corner of a character's box. With left 60 and pitch 200, index 2 starts at x = 460.
    QPointF origin(int index) const { return {left + index * pitch, top}; }

    // Writes count strokes starting at first, counted from 0; a count of -1 means all the rest.
    // Several calls with the same index complete one character in its box.
    void write(int index, QChar c, int first = 0, int count = -1)
    {
        hand.write(rec.script(), c, origin(index), size, pen, first, count);
        // Records nothing: it only notes where the hand is taken to rest, near the lower right of
        // the box, so that the next glide starts there.
        rec.setPointer(origin(index) + QPointF(size * 0.8, size * 0.8));
    }

    // The pointer sweeps under the row, as a teacher points at what was written.
    void pointAlong(int characters)
    {
        // On the title page (top 150, size 190) the sweep runs at y = 349.5, just below the boxes,
        // from x = 60 to 60 + 4 * 200 - 40 = 820, which stops short of the gap after the last
        // character.
        const double y = top + size * 1.05;
        rec.glide(rec.pointer(), QPointF(left, y), 400);
        rec.glide(QPointF(left, y), QPointF(left + characters * pitch - pitch * 0.2, y), 1600);
    }
};

std::shared_ptr<TStreamZLibListV3> titlePage(const Handwriting& hand, SpeechSynthesizer& speech,
                                             QString* error)
{
    PageRecording rec(QStringLiteral("第 1 节 汉字书写"), speech);
    CharacterRow row{hand, rec, 60, 150, 190, 200, {4, kBlack, 0}};

    rec.say(QStringLiteral("大家好！今天我们学习汉字书写。"));
    // The heading is recorded between say() and waitForVoice(), so it appears while the greeting
    // is still being spoken.
    rec.script().record(text(40, 30, QStringLiteral("第 1 节 汉字书写"), 22), 300);
    rec.waitForVoice();

    const struct
    {
        const char16_t* sentence;
        QChar character;
    } steps[] = {
        {u"先写汉，", u'汉'},
        {u"再写字，", u'字'},
        {u"然后是书，", u'书'},
        {u"最后是写。", u'写'},
    };
    int index = 0;
    for (const auto& step : steps) {
        rec.sayThenDraw(QString::fromUtf16(step.sentence));
        row.write(index++, step.character);
    }
    rec.say(QStringLiteral("汉字书写，一笔一画，要写得工整。"));
    row.pointAlong(4);
    return rec.finish(error);
}

std::shared_ptr<TStreamZLibListV3> strokeOrderPage(const Handwriting& hand,
                                                   SpeechSynthesizer& speech, QString* error)
{
    PageRecording rec(QStringLiteral("第 2 节 笔顺"), speech);
    CharacterRow row{hand, rec, 50, 150, 150, 215, {4, kBlack, 0}};

    rec.say(QStringLiteral("写字要按照笔顺。笔顺，就是笔画的先后顺序。"));
    rec.script().record(text(40, 30, QStringLiteral("第 2 节 笔顺\r\n笔画的先后顺序"), 20), 300);
    rec.waitForVoice();

    // Each rule: the character's strokes in groups, each group announced by
    // the words that name it, then the rule written under the character.
    struct Group
    {
        const char16_t* sentence;
        int first;
        int count;
    };
    // The groups of a character must follow on without gaps or overlaps, or strokes would be
    // missing or drawn twice. The last one, for example, takes strokes 0-1, 2-4 and 5.
    const struct
    {
        QChar character;
        const char16_t* rule;
        std::vector<Group> groups;
    } rules[] = {
        {u'十', u"先横后竖", {{u"十，先写横，", 0, 1}, {u"再写竖。", 1, 1}}},
        {u'三', u"从上到下", {{u"三，从上到下，", 0, 1}, {u"一横，", 1, 1}, {u"再一横。", 2, 1}}},
        {u'川', u"从左到右", {{u"川，从左到右，", 0, 1}, {u"一竖，", 1, 1}, {u"再一竖。", 2, 1}}},
        {u'回',
         u"先外后内\r\n再封口",
         {{u"回，先写外框，", 0, 2}, {u"再写里面的口，", 2, 3}, {u"最后封口。", 5, 1}}},
    };
    int index = 0;
    for (const auto& rule : rules) {
        for (const Group& group : rule.groups) {
            rec.sayThenDraw(QString::fromUtf16(group.sentence));
            row.write(index, rule.character, group.first, group.count);
        }
        // The boxes are 150 high, so the rule starts 25 pixels below its character; for index 3
        // that is x = 50 + 645 + 10 = 705, y = 325.
        const QPointF under = row.origin(index) + QPointF(10, 175);
        rec.script().record(
            text(px(under.x()), px(under.y()), QString::fromUtf16(rule.rule), 16, kDarkBlueText),
            500);
        ++index;
    }
    rec.say(QStringLiteral("按照笔顺写字，又快又好看。"));
    row.pointAlong(4);
    return rec.finish(error);
}

std::shared_ptr<TStreamZLibListV3> phrasePage(const Handwriting& hand, SpeechSynthesizer& speech,
                                              QString* error)
{
    PageRecording rec(QStringLiteral("第 3 节 你好世界"), speech);
    CharacterRow row{hand, rec, 60, 160, 190, 200, {4, kBlue, 0}};

    rec.say(QStringLiteral("下面我们写一句话：你好世界。"));
    rec.script().record(text(40, 30, QStringLiteral("第 3 节 你好世界"), 22), 300);
    rec.waitForVoice();

    struct Part
    {
        const char16_t* sentence;
        int first;
        int count;
    };
    const struct
    {
        QChar character;
        std::vector<Part> parts;
    } characters[] = {
        {u'你', {{u"你，左边是单人旁，", 0, 2}, {u"右边是尔。", 2, -1}}},
        {u'好', {{u"好，左边是女字旁，", 0, 3}, {u"右边是子。", 3, -1}}},
        {u'世', {{u"世，一共五笔。", 0, -1}}},
        {u'界', {{u"界，上面是田，", 0, 5}, {u"下面是介。", 5, -1}}},
    };
    int index = 0;
    for (const auto& character : characters) {
        for (const Part& part : character.parts) {
            rec.sayThenDraw(QString::fromUtf16(part.sentence));
            row.write(index, character.character, part.first, part.count);
        }
        // Advances only after all parts are written, since they share one box.
        ++index;
    }
    rec.say(QStringLiteral("你好世界，我们写完了。"));
    row.pointAlong(4);
    return rec.finish(error);
}

LineFigure lineFigure(quint8 style, quint8 color, QLineF path)
{
    LineFigure l;
    l.style = style;
    l.width = 3;
    l.color = color;
    l.x1 = px(path.x1());
    l.y1 = px(path.y1());
    l.x2 = px(path.x2());
    l.y2 = px(path.y2());
    return l;
}

std::shared_ptr<TStreamZLibListV3> figuresPage(SpeechSynthesizer& speech, QString* error)
{
    PageRecording rec(QStringLiteral("第 4 节 图形"), speech);

    rec.say(QStringLiteral("这一节我们来画图形。"));
    rec.script().record(text(40, 30, QStringLiteral("第 4 节 图形\r\n直线、箭头、矩形和圆"), 18),
                        300);
    rec.waitForVoice();

    const struct
    {
        const char16_t* sentence;
        quint8 style;
        quint8 color;
        QLineF path;
    } lines[] = {
        {u"先画一条直线。", 1, kBlack, {60, 140, 360, 140}},
        {u"这是一条虚线。", 0, kBlue, {60, 180, 360, 180}},
        {u"再画一个箭头。", 5, kRed, {60, 220, 360, 260}},
        {u"这是一条波浪线。", 4, kGreen, {60, 300, 360, 300}},
    };
    for (const auto& line : lines) {
        rec.sayThenDraw(QString::fromUtf16(line.sentence));
        rec.drag(lineFigure(line.style, line.color, line.path), line.path);
    }

    rec.sayThenDraw(QStringLiteral("画一个长方形。"));
    const QLineF rectPath(420, 120, 620, 260);
    // For rectangles and ellipses the style field carries the brush style instead of a line style,
    // and the path gives two opposite corners.
    rec.drag(lineFigure(1, kNavy, rectPath), rectPath,
             EventKind::RectFigure); // brush style 1: no fill

    rec.sayThenDraw(QStringLiteral("旁边画一个椭圆，里面是网格。"));
    const QLineF ellipsePath(660, 120, 840, 260);
    rec.drag(lineFigure(6, kOrange, ellipsePath), ellipsePath,
             EventKind::EllipseFigure); // cross hatch

    rec.sayThenDraw(QStringLiteral("下面是一个六边形。"));
    Figure polygon;
    polygon.figureType = 4;
    polygon.param = 6;
    polygon.width = 3;
    polygon.color = kTeal;
    polygon.brushStyle = 1;
    polygon.x1 = 520, polygon.y1 = 420, polygon.x2 = 520, polygon.y2 = 340;
    // The path repeats the figure's own two points, so the hand ends where the figure does; change
    // both together.
    rec.drag(polygon, QLineF(520, 420, 520, 340));

    rec.sayThenDraw(QStringLiteral("再放一张图片，一个太阳。"));
    // The resource is added under id 1, the id the insert below refers to. The insert's 160 x 120
    // matches the picture's own size.
    rec.page().AddResource(
        std::make_unique<TStreamZLibV3>(1, ResourceState::Plain, sunPicturePng()));
    ImageLayerOp insert;
    insert.resId = 1;
    insert.x = 680, insert.y = 340, insert.w = 160, insert.h = 120;
    insert.op = 0;
    // The centre of the picture: 680 + 160 / 2 and 340 + 120 / 2.
    rec.glide(rec.pointer(), QPointF(760, 400), 400);
    rec.script().record(insert, 300);

    rec.sayThenDraw(QStringLiteral("最后写上圆的面积：派乘半径乘半径。"));
    rec.glide(rec.pointer(), QPointF(60, 400), 600);
    rec.script().record(text(60, 390, QStringLiteral("圆面积 = π × r × r"), 18, kDarkBlueText),
                        300);
    rec.say(QStringLiteral("今天就学到这里，再见！"));
    rec.script().record(text(60, 470, QStringLiteral("再见！"), 18), 1200);
    return rec.finish(error);
}

} // namespace

// Replaces the pages of the courseware with the demo lesson. Returns false with a text in error,
// which must not be null, when a character has no strokes or a page's narration fails.
bool buildDemoLesson(TStreamZLibListV3ListV3& courseware, const Handwriting& hand,
                     SpeechSynthesizer& speech, QString* error)
{
    // Lists each character the pages write by hand; extend it when a page gains one. Checking
    // first means a missing character leaves the courseware untouched.
    for (QChar c : QStringLiteral("汉字书写十三川回你好世界")) {
        if (!hand.has(c)) {
            *error = QStringLiteral("the handwriting has no strokes for %1").arg(c);
            return false;
        }
    }
    courseware.ClearPages(false);
    courseware.Header.setCanvasWidth(kDemoPageWidth);
    courseware.Header.setCanvasHeight(kDemoPageHeight);
    courseware.Header.setCanvasColorIndex(kWhite);
    using PageMaker = std::function<std::shared_ptr<TStreamZLibListV3>()>;
    // The order here is the order of the pages in the lesson.
    const PageMaker makers[] = {
        [&] { return titlePage(hand, speech, error); },
        [&] { return strokeOrderPage(hand, speech, error); },
        [&] { return phrasePage(hand, speech, error); },
        [&] { return figuresPage(speech, error); },
    };
    // Pages are collected first, so a failure halfway adds none of them. By then the old pages
    // have been cleared and the header set, so the courseware does not return to its former state.
    std::vector<std::shared_ptr<TStreamZLibListV3>> pages;
    for (const PageMaker& make : makers) {
        pages.push_back(make());
        if (!pages.back())
            return false;
    }
    for (auto& page : pages)
        courseware.AddPage(std::move(page));
    return true;
}

} // namespace lsn::samples
