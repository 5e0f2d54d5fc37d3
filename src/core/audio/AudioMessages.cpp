#include "core/audio/AudioMessages.h"

#include <QCoreApplication>

namespace lsn {

QString captureOpenFailedText(int error)
{
    return QCoreApplication::translate(
               "AudioMessages", "录音设备打开失败，请检查录音设备及驱动是否正常（错误代码 %1）。")
        .arg(error);
}

QString outputOpenFailedText(int error)
{
    return QCoreApplication::translate(
               "AudioMessages", "播放设备打开失败，请检查播放设备及驱动是否正常（错误代码 %1）。")
        .arg(error);
}

} // namespace lsn
