/*
 * Draws a widget into an in-memory image and, if an environment variable names a folder that can
 * be made, saves a PNG copy there.
 */
#include "ui/WidgetShots.h"

#include <QDir>
#include <QWidget>

namespace lsn::test {

QImage renderWidget(QWidget& widget, const QString& name)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage starts with undefined pixels, so whatever the widget leaves unpainted must be
    // cleared first.
    image.fill(Qt::transparent);
    widget.render(&image);
    const QString folder = qEnvironmentVariable("LSN_WIDGET_SHOTS");
    if (!folder.isEmpty() && QDir().mkpath(folder))
        image.save(QDir(folder).filePath(name + QStringLiteral(".png")));
    return image;
}

} // namespace lsn::test
