/*
 * Builds stacks of layers on a small white page and checks the composited pixels, the stacking
 * order and the rectangles reported as damaged. Layers are made and owned by the surface; the
 * tests hold plain pointers to them, which stop being usable once the layer is deleted. Index 0 is
 * the bottom of the stack, and compositing goes upwards from the page colour and base image. Key
 * layers copy whatever is not their key, while blend layers mix by alpha. Later tests cover size
 * limits, reuse of the target image, partial repainting and locking between threads.
 */
#include "core/raster/PageSurface.h"

#include "PixelProbe.h"

#include <QPainter>
#include <chrono>
#include <functional>
#include <future>
#include <gtest/gtest.h>

namespace lsn {
namespace {

using test::inkBounds;

// Opaque values, so they can be compared directly with the pixels of a composite.
const QRgb white = 0xFFFFFFFF;
const QRgb red = 0xFFFF0000;
const QRgb blue = 0xFF0000FF;

class PageSurfaceTest : public ::testing::Test
{
protected:
    // Gives each test an empty page of its own; a test that needs another size or colour resets it
    // again.
    void SetUp() override { surface.reset({100, 80}, Qt::white); }

    // A layer covering the page 1:1, filled with `fill`.
    Layer* pageLayer(int tag, QRgb fill, DrawMode mode = DrawMode::Blend)
    {
        Layer* layer = surface.createLayer(tag, {100, 80}, QRectF(0, 0, 100, 80), mode);
        layer->image().fill(fill);
        return layer;
    }

    // Composites the whole page on each call, so it reflects the layers as they are at that
    // moment.
    QRgb shownAt(int x, int y) const { return surface.composite().pixel(x, y); }

    PageSurface surface;
};

TEST_F(PageSurfaceTest, FindByTagTakesTheLowestMatch)
{
    Layer* first = surface.createLayer(5, {10, 10}, QRectF(0, 0, 10, 10));
    Layer* other = surface.createLayer(7, {10, 10}, QRectF(0, 0, 10, 10));
    Layer* second = surface.createLayer(5, {10, 10}, QRectF(0, 0, 10, 10));
    EXPECT_EQ(surface.findByTag(5), first);
    EXPECT_EQ(surface.findByTag(7), other);
    EXPECT_EQ(surface.findByTag(-11), nullptr);

    // Moves the second layer with tag 5 to index 0, below the first, so the search from the bottom
    // now meets it first. Deleting by tag follows the same rule and removes just that one, leaving
    // two layers.
    surface.sendToBack(second);
    EXPECT_EQ(surface.findByTag(5), second);
    EXPECT_TRUE(surface.deleteByTag(5));
    EXPECT_EQ(surface.findByTag(5), first);
    EXPECT_EQ(surface.layerCount(), 2);
}

TEST_F(PageSurfaceTest, RestackingMovesOneLayerAndKeepsTheOthersInOrder)
{
    // Empty sizes and locations will do, since only the order is looked at.
    Layer* a = surface.createLayer(1, {}, {});
    Layer* b = surface.createLayer(2, {}, {});
    Layer* c = surface.createLayer(3, {}, {});
    Layer* d = surface.createLayer(4, {}, {});
    const auto order = [this] {
        std::vector<int> tags;
        for (int i = 0; i < surface.layerCount(); ++i)
            tags.push_back(surface.layerAt(i)->tag());
        return tags;
    };
    EXPECT_TRUE(surface.bringToFront(b));
    EXPECT_EQ(order(), (std::vector<int>{1, 3, 4, 2}));
    EXPECT_TRUE(surface.sendToBack(d));
    EXPECT_EQ(order(), (std::vector<int>{4, 1, 3, 2}));
    EXPECT_TRUE(surface.bringToFront(b)); // already on top
    EXPECT_EQ(order(), (std::vector<int>{4, 1, 3, 2}));
    EXPECT_TRUE(surface.deleteLayer(a));
    EXPECT_EQ(order(), (std::vector<int>{4, 3, 2}));
    EXPECT_EQ(surface.indexOf(c), 1);
    // A deleted layer's pointer serves here purely as an address to look for in the stack.
    EXPECT_EQ(surface.indexOf(a), -1);
}

TEST_F(PageSurfaceTest, StaleAndNullLayersAreRefused)
{
    // After the deletion `gone` points to no layer, so the calls must find the address in the
    // stack before using it. No layer is created in between, because a new one could be given the
    // same address.
    Layer* gone = surface.createLayer(1, {4, 4}, {});
    ASSERT_TRUE(surface.deleteLayer(gone));
    EXPECT_FALSE(surface.deleteLayer(gone));
    EXPECT_FALSE(surface.bringToFront(gone));
    EXPECT_FALSE(surface.sendToBack(nullptr));
    EXPECT_FALSE(surface.resizeLayer(gone, {5, 5}));
    EXPECT_FALSE(surface.setLayerImage(nullptr, QImage(2, 2, QImage::Format_RGB32)));
    EXPECT_FALSE(surface.deleteByTag(1));
    EXPECT_EQ(surface.layerAt(0), nullptr);
    EXPECT_EQ(surface.layerAt(-1), nullptr);
}

TEST_F(PageSurfaceTest, KeyModeCopiesEveryPixelButTheKey)
{
    Layer* notes = pageLayer(0, red, DrawMode::Key);
    notes->setKey(red);
    notes->image().setPixel(10, 20, blue);
    notes->image().setPixel(11, 20, 0x00000000); // transparent, but not the key
    const QImage shown = surface.composite();
    EXPECT_EQ(shown.pixel(10, 20), blue);
    EXPECT_EQ(shown.pixel(11, 20), 0x00000000u) << "copied, alpha and all";
    // Two neighbouring pixels differ from the white page: the blue one and the one that was copied
    // as fully transparent. All the others are the key and leave the page alone.
    EXPECT_EQ(inkBounds(shown, white), QRect(10, 20, 2, 1));
}

// The compositor remembers where a key layer holds marks; every way of
// changing the layer must show on the next composite.
TEST_F(PageSurfaceTest, KeyLayerChangesShowAfterEarlierComposites)
{
    // `where` is in page coordinates, 37 less than the source column: column 99 shows at x = 62,
    // column 70 at x = 33. The rectangle painted from column 50 begins at x = 13.
    const struct
    {
        const char* change;
        std::function<void(PageSurface&, Layer&)> apply;
        QPoint where; // a page point that was white before the change
        QRgb expected;
    } cases[] = {
        {"setPixel",
         [](PageSurface&, Layer& l) { l.image().setPixel(99, 79, blue); },
         {62, 79},
         blue},
        {"painter",
         [](PageSurface&, Layer& l) {
             // The painter is destroyed when the lambda returns, so its work is finished before
             // the next composite.
             QPainter p(&l.image());
             p.fillRect(50, 10, 3, 3, QColor(blue));
         },
         {13, 11},
         blue},
        {"scanLine",
         [](PageSurface&, Layer& l) { reinterpret_cast<QRgb*>(l.image().scanLine(30))[70] = blue; },
         {33, 30},
         blue},
        {"new key", [](PageSurface&, Layer& l) { l.setKey(blue); }, {0, 0}, red},
        {"new image",
         [](PageSurface& s, Layer& l) {
             QImage picture(100, 80, QImage::Format_RGB32);
             picture.fill(blue);
             s.setLayerImage(&l, picture);
         },
         {40, 40},
         blue},
    };
    for (const auto& c : cases) {
        surface.deleteAllLayers();
        // Hangs 37 pixels off the left edge, so only source columns 37.. show.
        Layer* notes = surface.createLayer(0, {100, 80}, QRectF(-37, 0, 100, 80), DrawMode::Key);
        notes->image().fill(red);
        notes->setKey(red);
        notes->image().setPixel(40, 5, blue);
        QImage shown;
        // This composite comes before the change on purpose: it gives the compositor something to
        // remember. The mark at column 40 must show at x = 3, which proves the layer took part.
        surface.compositeInto(shown);
        ASSERT_EQ(shown.pixel(3, 5), blue);
        ASSERT_EQ(shown.pixel(c.where), white) << c.change;

        c.apply(surface, *notes);
        surface.compositeInto(shown);
        EXPECT_EQ(shown.pixel(c.where), c.expected) << c.change;
    }
}

TEST_F(PageSurfaceTest, BlendModeUsesPixelAlphaTimesMasterAlpha)
{
    // Black over white leaves 255 - alpha * master / 255. For alpha 128 and master 100 that is 255
    // - 50 = 205; for an opaque pixel and master 100 it is 155. The check allows 1 for rounding.
    const struct
    {
        QRgb pixel; // premultiplied black
        int masterAlpha;
        int expectedGrey;
    } cases[] = {
        {0xFF000000, 255, 0},   {0xFF000000, 100, 155}, {0x80000000, 255, 127},
        {0x80000000, 100, 205}, {0xFF000000, 0, 255},   {0x00000000, 255, 255},
    };
    for (const auto& c : cases) {
        surface.deleteAllLayers();
        pageLayer(0, c.pixel)->setBlend(c.masterAlpha);
        const QRgb shown = shownAt(50, 40);
        EXPECT_NEAR(qRed(shown), c.expectedGrey, 1) << std::hex << c.pixel << " " << c.masterAlpha;
        EXPECT_EQ(qAlpha(shown), 255);
    }
}

TEST_F(PageSurfaceTest, LayersStackInOrderAndHiddenOnesAreLeftOut)
{
    // The two squares share x and y from 20 to 29, so (25, 25) shows whichever is on top, and (15,
    // 15) belongs to the bottom one alone.
    Layer* bottom = surface.createLayer(1, {20, 20}, QRectF(10, 10, 20, 20));
    bottom->image().fill(red);
    Layer* top = surface.createLayer(2, {20, 20}, QRectF(20, 20, 20, 20));
    top->image().fill(blue);
    EXPECT_EQ(shownAt(25, 25), blue);
    surface.bringToFront(bottom);
    EXPECT_EQ(shownAt(25, 25), red);
    bottom->setVisible(false);
    EXPECT_EQ(shownAt(25, 25), blue);
    EXPECT_EQ(shownAt(15, 15), white);
    EXPECT_EQ(inkBounds(surface.composite(), white), QRect(20, 20, 20, 20));
}

TEST_F(PageSurfaceTest, BitmapsAreStretchedOverTheirLocation)
{
    // A 2 x 2 key bitmap over 20 x 20 pixels: each source pixel becomes a
    // 10 x 10 block, and the key block stays out.
    Layer* key = surface.createLayer(1, {2, 2}, QRectF(10, 10, 20, 20), DrawMode::Key);
    key->setKey(0xFF00FF00);
    key->image().setPixel(0, 0, red);
    key->image().setPixel(1, 0, 0xFF00FF00);
    key->image().setPixel(0, 1, blue);
    key->image().setPixel(1, 1, blue);
    // A uniform blend bitmap stretched and partly off the page.
    Layer* band = surface.createLayer(2, {1, 1}, QRectF(60, -50, 10, 1000));
    band->image().fill(red);

    const QImage shown = surface.composite();
    EXPECT_EQ(shown.pixel(10, 10), red);
    EXPECT_EQ(shown.pixel(19, 19), red);
    EXPECT_EQ(shown.pixel(25, 15), white);
    EXPECT_EQ(shown.pixel(29, 29), blue);
    EXPECT_EQ(shown.pixel(30, 30), white);
    EXPECT_EQ(shown.pixel(65, 0), red);
    EXPECT_EQ(shown.pixel(65, 79), red);
    // The union of both layers: the left edge comes from the key bitmap at x = 10, the other three
    // from the band, whose last column is 69.
    EXPECT_EQ(inkBounds(shown, white), QRect(QPoint(10, 0), QPoint(69, 79)));
}

TEST_F(PageSurfaceTest, AbsurdLocationsDrawOnlyWhatFallsOnThePage)
{
    // Edges this far out don't fit in an int, so they have to be cut to the page before they
    // become pixel positions. The page lies wholly inside the layer.
    Layer* key = surface.createLayer(1, {3, 3}, QRectF(-1e12, -1e12, 3e12, 3e12), DrawMode::Key);
    key->setKey(0);
    key->image().fill(red);
    Layer* blend = surface.createLayer(2, {3, 3}, QRectF(-1e12, 40, 3e12, 1e12));
    blend->image().fill(blue);
    // Has no usable width. Drawn anyway, it would turn (0, 0) blue, which is checked to be red
    // below.
    surface.createLayer(3, {3, 3}, QRectF(0, 0, std::nan(""), 5))->image().fill(blue);
    surface.createLayer(4, {3, 3}, QRectF(50, 50, -20, -20))->image().fill(blue);
    const QImage shown = surface.composite();
    EXPECT_EQ(shown.pixel(0, 0), red);
    // Rows 39 and 40 lie on either side of the blend layer's top edge, so the edge must stay exact
    // despite the huge width and height.
    EXPECT_EQ(shown.pixel(99, 39), red);
    EXPECT_EQ(shown.pixel(99, 40), blue);
}

TEST_F(PageSurfaceTest, HugeBitmapsAreScaledUnderTheCap)
{
    // 4 x page area, at least 2048 x 2048.
    EXPECT_EQ(surface.layerPixelCap(), 2048 * 2048);
    surface.reset({1500, 1000}, Qt::white);
    EXPECT_EQ(surface.layerPixelCap(), 6'000'000);

    const QRectF location(0, 0, 60000, 30000);
    Layer* layer = surface.createLayer(-11, {60000, 30000}, location);
    const QSize size = layer->image().size();
    EXPECT_LE(qint64(size.width()) * size.height(), surface.layerPixelCap());
    EXPECT_NEAR(double(size.width()) / size.height(), 2.0, 0.01);
    // Scaling affects the bitmap alone; the place on the page stays as asked for.
    EXPECT_EQ(layer->location(), location);

    // One million pixels is under the cap, so here it is the limit on a single side that takes
    // effect. The width shrinks along with the height but must not reach 0.
    Layer* tall = surface.createLayer(-12, {10, 100000}, location);
    EXPECT_LE(tall->image().height(), 32767);
    EXPECT_GE(tall->image().width(), 1);

    // A picture that is too big is scaled down too, and still covers its place.
    QImage picture(4000, 2000, QImage::Format_RGB32);
    picture.fill(blue);
    ASSERT_TRUE(surface.setLayerImage(layer, picture));
    // 8,000,000 pixels must fit in 6,000,000, so each side shrinks by the square root of 0.75,
    // about 0.866: 4000 x 2000 becomes 3464 x 1732.
    EXPECT_EQ(layer->image().size(), QSize(3464, 1732));
    EXPECT_EQ(layer->image().format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(surface.composite().pixel(1499, 999), blue);

    // A size without pixels still yields a layer, one whose image is null.
    EXPECT_EQ(surface.createLayer(0, {0, 10}, location)->image().isNull(), true);
}

TEST_F(PageSurfaceTest, PageSidesAreClamped)
{
    // The width is cut to the maximum and the negative height raised to 0, which leaves a page
    // without pixels and therefore a null composite.
    surface.reset({50000, -3}, Qt::white);
    EXPECT_EQ(surface.size(), QSize(PageSurface::maxPageSide, 0));
    EXPECT_TRUE(surface.composite().isNull());
}

TEST_F(PageSurfaceTest, BaseImageIsCroppedToThePageAndShownOverThePageColour)
{
    surface.reset({100, 80}, QColor(0, 0, 255));
    QImage picture(300, 40, QImage::Format_ARGB32);
    picture.fill(QColor(255, 0, 0));
    picture.setPixelColor(5, 5, QColor(0, 0, 0, 0));
    surface.setBaseImage(picture);
    // The width is cut from 300 to 100, while the height of 40 is kept rather than stretched to
    // the page's 80.
    EXPECT_EQ(surface.baseImage().size(), QSize(100, 40));
    const QImage shown = surface.composite();
    EXPECT_EQ(shown.pixel(99, 39), red);
    EXPECT_EQ(shown.pixel(5, 5), blue) << "a transparent base pixel shows the page colour";
    EXPECT_EQ(shown.pixel(50, 60), blue) << "below the picture: the page colour";
}

TEST_F(PageSurfaceTest, CompositeIntoReusesTheTarget)
{
    pageLayer(0, red, DrawMode::Key)->setKey(blue);
    QImage target;
    surface.compositeInto(target);
    // constBits() reads the address without detaching the image, so a changed address can only
    // come from the surface's own work on the target.
    const uchar* memory = target.constBits();
    // Filling with the key colour makes the whole layer vanish, so the red left in the target by
    // the first composite must be replaced by the page's white.
    surface.findByTag(0)->image().fill(blue);
    surface.compositeInto(target);
    EXPECT_EQ(target.constBits(), memory);
    EXPECT_EQ(target.pixel(0, 0), white);
}

// What a view must repaint after each change to the stack, and that
// repainting just that keeps it showing the whole page.
TEST_F(PageSurfaceTest, DamageCoversEachChangeAndComposesAlone)
{
    Layer* under = pageLayer(0, 0x80800000); // half red, premultiplied
    Layer* key = surface.createLayer(1, {2, 2}, QRectF(10, 10, 20, 20), DrawMode::Key);
    key->image().fill(blue);
    key->setKey(0);
    EXPECT_TRUE(surface.takeDamage().isEmpty()) << "nothing is counted until asked for";
    QImage view = surface.composite();
    surface.setDamageTracking(true);
    // Switching tracking on counts the whole page as damaged, so a view that starts then gets a
    // complete first repaint.
    EXPECT_EQ(surface.takeDamage(), QRect(0, 0, 100, 80));

    QImage picture(4, 4, QImage::Format_ARGB32);
    picture.fill(0xFF00FF00);
    // Colour and alpha both vary from pixel to pixel, so a partial repaint that samples the
    // stretched picture at slightly different points would show up in the comparison.
    QImage gradient(7, 5, QImage::Format_ARGB32);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            gradient.setPixel(x, y, qRgba(x * 36, y * 60, 200, 128 + x * 18));
    // The cases run in order on one surface, each starting from the state the last one left, so
    // they can't be reordered or dropped singly. Damage is one bounding rectangle: moving from
    // (10, 10, 20, 20) to (50, 40, 10, 10) gives x 10 to 59 and y 10 to 49, which is 50 x 40.
    // Fractional edges grow outwards: 10.3 to 57.3 touches pixels 10 to 57, so 48 columns.
    struct Case
    {
        const char* name;
        std::function<void()> change;
        QRect damage;
    } cases[] = {
        {"moved", [&] { key->setLocation(QRectF(50, 40, 10, 10)); }, QRect(10, 10, 50, 40)},
        {"moved nowhere", [&] { key->setLocation(QRectF(50, 40, 10, 10)); }, QRect()},
        {"hidden", [&] { key->setVisible(false); }, QRect(50, 40, 10, 10)},
        {"moved while hidden", [&] { key->setLocation(QRectF(0, 0, 5, 5)); }, QRect()},
        {"shown", [&] { key->setVisible(true); }, QRect(0, 0, 5, 5)},
        {"raised while on top", [&] { surface.bringToFront(key); }, QRect()},
        {"lowered", [&] { surface.sendToBack(key); }, QRect(0, 0, 5, 5)},
        {"new bitmap, stretched half off the page",
         [&] {
             // Two changes before the damage is taken, so both the old place and the new one must
             // be in the result, cut to the page.
             surface.setLayerImage(key, picture);
             key->setLocation(QRectF(80.5, 60.5, 40, 40));
         },
         QRect(0, 0, 100, 80) & (QRect(0, 0, 5, 5) | QRect(80, 60, 41, 41))},
        {"drawn into", [&] { surface.addDamage(QRect(-5, 70, 20, 20)); }, QRect(0, 70, 15, 10)},
        {"half transparent", [&] { under->setBlend(128); }, QRect(0, 0, 100, 80)},
        {"picture stretched smoothly",
         [&] { surface.tryCreateLayer(5, gradient, QRectF(10.3, 5.7, 47, 33)); },
         QRect(10, 5, 48, 34)},
        {"a half transparent pad",
         [&] {
             Layer* pad = surface.createLayer(6, {60, 50}, QRectF(7, 9, 60, 50));
             pad->image().fill(0xFF3366CC);
             pad->setBlend(100);
         },
         QRect(7, 9, 60, 50)},
        {"a part of it repainted", [&] { surface.addDamage(QRect(21, 13, 17, 9)); },
         QRect(21, 13, 17, 9)},
        {"deleted", [&] { surface.deleteLayer(key); }, QRect(80, 60, 20, 20)},
    };
    for (const Case& c : cases) {
        c.change();
        // Taking the damage also clears it; otherwise "moved nowhere" would report the earlier
        // move again.
        const QRect damage = surface.takeDamage();
        EXPECT_EQ(damage, c.damage) << c.name;
        // `view` is carried from case to case and repainted just inside the damage, so a pixel
        // missed once stays wrong and fails the full comparison. An empty rectangle must succeed
        // too.
        ASSERT_TRUE(surface.compositeInto(view, damage)) << c.name;
        EXPECT_TRUE(view == surface.composite()) << c.name;
    }
    QImage wrongSize(10, 10, QImage::Format_ARGB32_Premultiplied);
    // The rectangle would fit, but a target that isn't the size of the page is refused.
    EXPECT_FALSE(surface.compositeInto(wrongSize, QRect(0, 0, 5, 5)));
}

TEST_F(PageSurfaceTest, TheLockHoldsOffOtherThreads)
{
    // Declared outside the locked block because a future from std::async waits for its task when
    // destroyed. Inside, after the guard, it would be destroyed first and wait for a thread that
    // is itself waiting for the lock.
    std::future<int> other;
    {
        PageSurface::Guard guard = surface.lock();
        Layer* layer = surface.createLayer(3, {1, 1}, {}); // the holder may call in again
        // The async policy is needed: a deferred task would not start by itself, and wait_for
        // would report it as deferred instead of timing out.
        other = std::async(std::launch::async, [this] { return surface.layerCount(); });
        EXPECT_EQ(other.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
        // Removed while the lock is still held, so the waiting thread must count 0 layers and
        // never the temporary 1.
        surface.deleteLayer(layer);
    }
    EXPECT_EQ(other.get(), 0) << "the other thread saw only the finished change";
}

} // namespace
} // namespace lsn
