#include "core/diagnostics/Diagnostics.h"

namespace lsn {

QString Diagnostic::toString() const
{
    QString where = QString::fromUtf8(source.tag());
    if (kind) {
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
    try {
        diagnostic.reason = QString::fromLocal8Bit(error.what());
    } catch (...) {
        return;
    }
    reportDiagnostic(callback, diagnostic);
}

void reportDiagnostic(const DiagnosticsCallback& callback, const Diagnostic& diagnostic) noexcept
{
    if (!callback)
        return;
    try {
        callback(diagnostic);
    } catch (...) {
        // A report that fails must not become a fault of its own.
    }
}

} // namespace lsn
