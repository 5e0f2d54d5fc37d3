/*
 * Runs soffice once per conversion and waits for it in short slices, so that cancelling and the
 * time-out can be noticed while it works. convert() finds the program, gives it a temporary
 * profile, starts it as leader of its own session, and then judges the run by its exit and by the
 * file it should have left. The call blocks until then, and endGroup() cleans up the runs that are
 * stopped early.
 */
#include "media/documents/DocumentConverter.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace lsn {
namespace {

constexpr int kPollMs = 100;
constexpr qsizetype kDetailChars = 600;

// Standard output comes first and errors last, and the cut keeps the last 600 characters, so the
// errors are what survives a long output.
QString outputText(QProcess& process)
{
    const QString text =
        QString::fromLocal8Bit(process.readAllStandardOutput() + process.readAllStandardError())
            .trimmed();
    return text.right(kDetailChars);
}

// soffice hands the work to child processes: the whole group it leads goes.
void endGroup(QProcess& process)
{
    const qint64 pid = process.processId();
    // A negative pid addresses the whole process group. That works because convert() has the child
    // call setsid(), which makes its pid the group's id. A pid of 0 means the process is no longer
    // running, and kill(0) would hit this program's own group.
    if (pid > 0)
        ::kill(-pid_t(pid), SIGKILL);
    process.kill();
    // Waits up to five seconds for the killed process to be reaped, before the QProcess is
    // destroyed.
    process.waitForFinished(5000);
}

} // namespace

QString DocumentConverter::defaultProgram()
{
    if (qEnvironmentVariableIsSet("LSN_SOFFICE"))
        return qEnvironmentVariable("LSN_SOFFICE");
    return QStandardPaths::findExecutable(QStringLiteral("soffice"));
}

bool DocumentConverter::available() const
{
    const QString path = program();
    const QFileInfo info(path);
    // A bare name in LSN_SOFFICE is tested against the working directory; the PATH is only
    // searched when the variable is not set.
    return !path.isEmpty() && info.isFile() && info.isExecutable();
}

ConversionResult DocumentConverter::convert(const QString& input, const QString& format,
                                            const QString& outputFolder) const
{
    ConversionResult result;
    const QString program = this->program();
    if (!available()) {
        result.status = ConversionStatus::ConverterMissing;
        result.detail = program.isEmpty() ? QStringLiteral("soffice is not installed")
                                          : program + QStringLiteral(": not found");
        return result;
    }
    // Declared before the process, so it is destroyed after it: the folder is removed once the
    // QProcess using it is gone. The early return below leaves the status at its default, Failed.
    QTemporaryDir profile;
    if (!profile.isValid()) {
        result.detail = QStringLiteral("no temporary folder for the converter's profile");
        return result;
    }
    const QFileInfo source(input);
    // An absolute path starts with '/', so no name is ever taken for an option.
    const QStringList arguments{QStringLiteral("-env:UserInstallation=") +
                                    QUrl::fromLocalFile(profile.path()).toString(),
                                QStringLiteral("--headless"),
                                QStringLiteral("--norestore"),
                                QStringLiteral("--nologo"),
                                QStringLiteral("--convert-to"),
                                format,
                                QStringLiteral("--outdir"),
                                QDir(outputFolder).absolutePath(),
                                source.absoluteFilePath()};

    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    // Runs in the child between fork and exec, so whatever soffice starts later inherits the new
    // group and endGroup() can reach it.
    process.setChildProcessModifier([] { ::setsid(); });
    process.start();
    if (!process.waitForStarted()) {
        result.status = ConversionStatus::ConverterMissing;
        result.detail = program + QStringLiteral(": ") + process.errorString();
        return result;
    }
    QElapsedTimer running;
    running.start();
    // Returns false each time 100 ms pass without an end, which gives the checks below their turn.
    // Cancelling is looked at first and wins over a time-out reached in the same round.
    while (!process.waitForFinished(kPollMs)) {
        if (cancelled_ && cancelled_()) {
            endGroup(process);
            result.status = ConversionStatus::Cancelled;
            return result;
        }
        if (running.elapsed() >= timeoutMs_) {
            endGroup(process);
            result.status = ConversionStatus::TimedOut;
            result.detail = QStringLiteral("no answer after %1 s").arg(timeoutMs_ / 1000);
            return result;
        }
    }
    result.detail = outputText(process);
    // The name soffice itself gives the output: only the last suffix is replaced, so "week.2.pptx"
    // becomes "week.2.pdf".
    const QString output =
        QDir(outputFolder).filePath(source.completeBaseName() + QLatin1Char('.') + format);
    const QFileInfo made(output);
    // An exit code of 0 is not enough, since soffice can report success without writing a file;
    // the output must exist and hold something.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0 || !made.isFile() ||
        made.size() == 0) {
        if (result.detail.isEmpty())
            result.detail = QStringLiteral("exit code %1").arg(process.exitCode());
        return result;
    }
    result.status = ConversionStatus::Converted;
    result.outputPath = output;
    return result;
}

} // namespace lsn
