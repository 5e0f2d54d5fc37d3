#pragma once

#include <QObject>
#include <QPointer>

class QAction;
class QMenu;
class QProgressDialog;

namespace lsn {
class BackgroundJob;
}

namespace lsn::player {

class PlayerHost;

// Video export: "导出视频..." in the file menu, the lesson or the current
// section as MP4 in a background job while the window shows its progress
// and the playback goes on.
class VideoExportComponent : public QObject
{
    Q_OBJECT

public:
    explicit VideoExportComponent(PlayerHost& host, QObject* parent = nullptr);
    // Cancels an export under way and waits for its worker.
    ~VideoExportComponent() override;

    void addTo(QMenu* file);
    // Asks what to export and where, then starts it; returns at once.
    void exportVideo();
    bool isExporting() const;
    // The window goes: an export under way stops, leaves no file and shows
    // nothing more.
    void abandon();

private:
    struct Export;
    PlayerHost& host_;
    QAction* actExportVideo_ = nullptr;
    BackgroundJob* job_ = nullptr; // the export under way
    QPointer<QProgressDialog> progress_;
};

} // namespace lsn::player
