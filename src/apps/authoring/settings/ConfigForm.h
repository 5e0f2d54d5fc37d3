#pragma once

#include "apps/authoring/settings/ConfigValues.h"

#include <QDialog>
#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QTabWidget;

namespace lsn::authoring {

class InputLevelMeter;

// The options window "选项": the canvas, the grid and the recording
// options, over a copy of the values. "确定" hands the edited values to
// `apply` (the window shows that the settings are being written meanwhile)
// and closes; "取消" closes and nothing is written.
class TConfigForm : public QDialog
{
    Q_OBJECT

public:
    enum class Pages { All, RecordOnly }; // "录制选项" shows the third page alone

    static QString updatingText(); // "正在更新系统配置，请稍后..."

    TConfigForm(const ConfigValues& values, Pages pages, QWidget* parent = nullptr);

    std::function<void(const ConfigValues&)> apply;

    // What the window's fields hold now.
    ConfigValues values() const;
    QTabWidget* tabs() const { return tabs_; }

private:
    QWidget* canvasPage();
    QWidget* gridPage();
    QWidget* recordPage();
    void okClicked();
    void sizeChosen(int index);
    void gridPresetChosen(int index);
    void chooseFolder();

    ConfigValues values_;
    QTabWidget* tabs_ = nullptr;
    QLabel* status_ = nullptr;

    QComboBox* canvasColor_ = nullptr;
    QComboBox* sizeList_ = nullptr;
    QSpinBox* canvasWidth_ = nullptr;
    QSpinBox* canvasHeight_ = nullptr;
    QCheckBox* canvasDefault_ = nullptr;
    QComboBox* cursorStyle_ = nullptr;
    QCheckBox* thumbnails_ = nullptr;

    QCheckBox* gridShown_ = nullptr;
    QComboBox* gridPresets_ = nullptr;
    QSpinBox* gridWidth_ = nullptr;
    QSpinBox* gridHeight_ = nullptr;

    QButtonGroup* fileType_ = nullptr;
    QComboBox* voiceSource_ = nullptr;
    InputLevelMeter* voiceLevel_ = nullptr;
    QComboBox* audioSource_ = nullptr;
    QComboBox* audioCompressor_ = nullptr;
    QComboBox* audioFormat_ = nullptr;
    QComboBox* videoSource_ = nullptr;
    QComboBox* videoFormat_ = nullptr;
    QSpinBox* frameRate_ = nullptr;
    QLineEdit* saveFolder_ = nullptr;
};

} // namespace lsn::authoring
