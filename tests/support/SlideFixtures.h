#pragma once

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QString>
#include <optional>

// Small presentations for the slide and document tests, made in code: each
// slide is filled with one colour and carries its number, large.
namespace lsn::test {

// A PDF of 4:3 landscape pages, one per colour, written by Qt's own writer.
QByteArray colouredSlidesPdf(const QList<QColor>& colours);

// A flat OpenDocument presentation (plain XML), one slide per colour, each
// covered by a rectangle of that colour; LibreOffice reads it and can save
// it as .pptx or .odp.
QByteArray flatPresentation(const QList<QColor>& colours);

// Sets an environment variable for the life of the object (the converter's
// program, the cache folder), then puts back what was there.
class ScopedEnvironment
{
public:
    ScopedEnvironment(const char* name, const QString& value);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* name_;
    std::optional<QByteArray> previous_;
};

} // namespace lsn::test
