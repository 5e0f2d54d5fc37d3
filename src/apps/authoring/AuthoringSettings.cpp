#include "apps/authoring/AuthoringSettings.h"

#include "core/events/Palette.h"

namespace lsn::authoring {

int AuthoringSettings::boundedInt(const QString& key, int defaultValue, int lowest,
                                  int highest) const
{
    // A value edited out of range counts as missing, like one that is not a
    // number: the tool bars only offer the range.
    const int value = store_.intValue(key, defaultValue);
    return value < lowest || value > highest ? defaultValue : value;
}

int AuthoringSettings::penSize() const
{
    return boundedInt(QStringLiteral("PenSize"), 3, 1, 9);
}

void AuthoringSettings::setPenSize(int pixels)
{
    store_.setInt(QStringLiteral("PenSize"), pixels);
}

int AuthoringSettings::colorType() const
{
    return boundedInt(QStringLiteral("ColorType"), 13, 0, Palette::kCount - 1);
}

void AuthoringSettings::setColorType(int paletteIndex)
{
    store_.setInt(QStringLiteral("ColorType"), paletteIndex);
}

int AuthoringSettings::polygonSides() const
{
    return boundedInt(QStringLiteral("RegularPentagonN"), 3, 3, 10);
}

void AuthoringSettings::setPolygonSides(int sides)
{
    store_.setInt(QStringLiteral("RegularPentagonN"), sides);
}

int AuthoringSettings::shapeBrushStyle() const
{
    return boundedInt(QStringLiteral("ShapeBrushStyle"), 0, 0, 7);
}

void AuthoringSettings::setShapeBrushStyle(int style)
{
    store_.setInt(QStringLiteral("ShapeBrushStyle"), style);
}

QSize AuthoringSettings::pageSize() const
{
    if (store_.value(QStringLiteral("CanvasDefault"), QStringLiteral("1")) == QLatin1String("1"))
        return QSize(900, 600);
    return QSize(boundedInt(QStringLiteral("CanvasWidth"), 900, 1, 3000),
                 boundedInt(QStringLiteral("CanvasHeight"), 600, 1, 3000));
}

int AuthoringSettings::pageColorIndex() const
{
    return boundedInt(QStringLiteral("CanvasBGColor"), 39, 0, Palette::kCount - 1);
}

QString AuthoringSettings::recordFileType() const
{
    return store_.value(QStringLiteral("RecordFileType"), QStringLiteral("LSN"));
}

void AuthoringSettings::clearPassword()
{
    store_.remove(QStringLiteral("Password"));
}

} // namespace lsn::authoring
