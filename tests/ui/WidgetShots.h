#pragma once

#include <QImage>
#include <QString>

class QWidget;

namespace lsn::test {

// The widget drawn into an image, as it would appear on screen. When
// LSN_WIDGET_SHOTS names a folder the image is also saved there as
// `name`.png, for a person to look at.
QImage renderWidget(QWidget& widget, const QString& name);

} // namespace lsn::test
