#pragma once

#include <QString>

// Error numbers and the texts shown when a sound device fails.
namespace lsn {

// Results of opening a capture or output device, shown to the user inside
// the failure texts. They keep the numbering of the classic wave-audio
// services, which is what people searching for a number will find.
namespace audioerror {
constexpr int kOk = 0;
constexpr int kNoDevice = 2;       // no such device (none installed, no sound server)
constexpr int kDeviceBusy = 4;     // the device exists but would not open
constexpr int kFormatRefused = 32; // the device takes no format the voice can be converted to
} // namespace audioerror

// Warning shown when capture cannot be opened.
QString captureOpenFailedText(int error);
// Warning shown when the output cannot be opened.
QString outputOpenFailedText(int error);

// Plain boxes for a device that fails after it opened; the program goes on.
inline const QString kCaptureBufferErrorText = QStringLiteral("Add buffer error");
inline const QString kOutputWriteErrorText = QStringLiteral("WaveOutWrite error");

} // namespace lsn
