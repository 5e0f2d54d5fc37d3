#pragma once

#include <QString>
#include <functional>
#include <optional>

// Converts office documents and presentations with LibreOffice run headless
// as a separate process: `soffice --headless --convert-to FORMAT`. Every run
// gets a private profile folder of its own (two runs sharing a profile block
// each other), file names are passed as arguments and never through a
// shell, and a run that outlasts the time-out is ended with everything it
// started.
namespace lsn {

enum class ConversionStatus {
    Converted,
    ConverterMissing, // no soffice program
    Failed,           // it ran and gave no output (a damaged or locked document)
    TimedOut,
    Cancelled,
};

struct ConversionResult
{
    ConversionStatus status = ConversionStatus::Failed;
    QString outputPath; // the converted file, when Converted
    QString detail;     // the converter's own words, for logs and the command line
};

class DocumentConverter
{
public:
    static constexpr int kDefaultTimeoutMs = 120'000;

    // Unless set, the program is looked up at each conversion (LibreOffice
    // may be installed while a program runs): $LSN_SOFFICE when set (an
    // empty or missing path means no converter), else soffice on the PATH.
    static QString defaultProgram();

    void setProgram(const QString& program) { program_ = program; }
    QString program() const { return program_ ? *program_ : defaultProgram(); }
    bool available() const;
    void setTimeoutMs(int ms) { timeoutMs_ = ms; }
    // Asked about ten times a second while a conversion runs; true ends it.
    void setCancelCheck(std::function<bool()> cancelled) { cancelled_ = std::move(cancelled); }

    // Converts the file `input` to `format` (a suffix: "pdf", "pptx") into
    // `outputFolder`, which must exist; the output is named after the input
    // with the new suffix.
    ConversionResult convert(const QString& input, const QString& format,
                             const QString& outputFolder) const;

private:
    std::optional<QString> program_;
    int timeoutMs_ = kDefaultTimeoutMs;
    std::function<bool()> cancelled_;
};

} // namespace lsn
