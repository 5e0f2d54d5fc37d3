/*
 * Turns a fault that playback goes past into one line of text and hands it to an optional
 * callback. The reason is taken from the exception, and whatever the delivery itself throws is
 * swallowed.
 */
#include "core/events/Diagnostics.h"

namespace lsn {

namespace {

QString sourceName(DiagnosticSource source)
{
    switch (source) {
    case DiagnosticSource::Interpreter:
        return QStringLiteral("record");
    case DiagnosticSource::PageSetup:
        return QStringLiteral("page set-up");
    case DiagnosticSource::PlaybackThread:
        return QStringLiteral("playback thread");
    case DiagnosticSource::UiThreadCall:
        return QStringLiteral("window step");
    case DiagnosticSource::NoteRecord:
        return QStringLiteral("note record");
    }
    return QString();
}

} // namespace

QString Diagnostic::toString() const
{
    QString where = sourceName(source);
    if (kind) {
        // A kind without a name is shown by its number, so kind 7 from the interpreter reads
        // "record 7".
        const char* name = eventKindName(static_cast<quint8>(*kind));
        where += QLatin1Char(' ') +
                 (name ? QString::fromLatin1(name) : QString::number(static_cast<int>(*kind)));
    }
    if (offset >= 0)
        where += QStringLiteral(" at byte %1").arg(offset);
    return where + QStringLiteral(": ") + reason;
}

void reportDiagnostic(const DiagnosticsCallback& callback, Diagnostic diagnostic,
                      const std::exception& error) noexcept
{
    if (!callback)
        return;
    // Both the text conversion and the callback may throw, and an exception leaving this noexcept
    // function would end the program.
    try {
        diagnostic.reason = QString::fromLocal8Bit(error.what());
        callback(diagnostic);
    } catch (...) {
        // A report that fails must not become a fault of its own.
    }
}

} // namespace lsn
