/*
 * Builds slide decks in memory, as PDF bytes or as flat OpenDocument XML, and swaps environment
 * variables for the length of a scope. Both builders make slide i from colours[i] and print i + 1
 * on it, so a test can tell pages apart by colour or by number.
 */
#include "support/SlideFixtures.h"

#include <QBuffer>
#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace lsn::test {

QByteArray colouredSlidesPdf(const QList<QColor>& colours)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    // At 72 dots per inch one painter unit is one point, so the 400 x 300 rectangle below covers
    // the page exactly. Size and margins are set before the painter starts because they have to
    // hold for the first page.
    writer.setResolution(72);
    writer.setPageSize(QPageSize(QSizeF(400, 300), QPageSize::Point));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    for (qsizetype i = 0; i < colours.size(); ++i) {
        // The writer starts with a page already open, so a new one is needed only from the second
        // colour on.
        if (i > 0)
            writer.newPage();
        painter.fillRect(QRect(0, 0, 400, 300), colours[i]);
        painter.setPen(Qt::white);
        painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 60));
        painter.drawText(QRect(0, 0, 100, 100), Qt::AlignCenter, QString::number(i + 1));
    }
    // Ending the painter finishes the PDF; until then the bytes are an incomplete document.
    painter.end();
    return bytes;
}

QByteArray flatPresentation(const QList<QColor>& colours)
{
    QByteArray xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
        "xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\" "
        "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" "
        "xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\" "
        "xmlns:presentation=\"urn:oasis:names:tc:opendocument:xmlns:presentation:1.0\" "
        "office:version=\"1.2\" "
        "office:mimetype=\"application/vnd.oasis.opendocument.presentation\">\n"
        "<office:automatic-styles>\n";
    for (qsizetype i = 0; i < colours.size(); ++i)
        xml += QStringLiteral("<style:style style:name=\"fill%1\" style:family=\"graphic\">"
                              "<style:graphic-properties draw:fill=\"solid\" "
                              "draw:fill-color=\"%2\" draw:stroke=\"none\"/></style:style>\n")
                   .arg(i)
                   .arg(colours[i].name())
                   .toUtf8();
    xml += "</office:automatic-styles>\n<office:body><office:presentation>\n";
    // Style names count from 0 and slides from 1: the first slide is \"s1\", uses \"fill0\" and
    // shows 1. The first arg() fills both places marked %1.
    for (qsizetype i = 0; i < colours.size(); ++i)
        xml += QStringLiteral("<draw:page draw:name=\"s%1\"><draw:rect draw:style-name=\"fill%2\" "
                              "svg:x=\"0cm\" svg:y=\"0cm\" svg:width=\"28cm\" svg:height=\"21cm\">"
                              "<text:p>%1</text:p></draw:rect></draw:page>\n")
                   .arg(i + 1)
                   .arg(i)
                   .toUtf8();
    xml += "</office:presentation></office:body></office:document>\n";
    return xml;
}

// Only the pointer to the name is kept, so the name must outlive the object; a string literal
// does.
ScopedEnvironment::ScopedEnvironment(const char* name, const QString& value) : name_(name)
{
    if (qEnvironmentVariableIsSet(name))
        previous_ = qgetenv(name);
    qputenv(name, value.toLocal8Bit());
}

ScopedEnvironment::~ScopedEnvironment()
{
    // An empty optional means the variable was not set, which differs from set but empty, so it is
    // removed again.
    if (previous_)
        qputenv(name_, *previous_);
    else
        qunsetenv(name_);
}

} // namespace lsn::test
