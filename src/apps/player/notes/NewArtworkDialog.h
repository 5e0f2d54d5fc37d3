#pragma once

#include "core/notes/Artwork.h"

#include <QDialog>
#include <memory>

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QSpinBox;
class QToolButton;

namespace lsn {
class Prompter;
class TStreamZLibListV3ListV3;
class SettingsStore;
} // namespace lsn

namespace lsn::player {

// "新建文件": the work's name, page colour and background (plain, cell grid
// or ruled) with their sizes and colours. The choices are kept in the
// settings for the next work.
class NewArtworkDialog : public QDialog
{
    Q_OBJECT

public:
    // `screen` is the size "屏幕大小" stands for.
    NewArtworkDialog(SettingsStore& store, Prompter& prompter, QSize screen,
                     QWidget* parent = nullptr);

    // The header of the new work once confirmed.
    const ArtworkHeader& header() const { return header_; }

    // Checks and takes the choices (the "确定" button): false, with the
    // message shown, when the name is empty or a size is not a number.
    bool confirm();

    QLineEdit* nameEdit() const { return name_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QToolButton* colourButton(quint32* value);
    void load();
    void save();

    SettingsStore& store_;
    Prompter& prompter_;
    QSize screen_;
    ArtworkHeader header_;
    bool nameTouched_ = false;
    QLineEdit* name_ = nullptr;
    QButtonGroup* style_ = nullptr;
    QComboBox* sizes_ = nullptr;
    QLineEdit* width_ = nullptr;
    QLineEdit* height_ = nullptr;
    QSpinBox* rows_ = nullptr;
    QSpinBox* columns_ = nullptr;
    QSpinBox* cell_ = nullptr;
    QComboBox* rulingKind_ = nullptr;
    QSpinBox* spacing_ = nullptr;
    int pageColour_ = 39; // palette index
    quint32 gridColour_ = 255;
    quint32 rulingColour_ = 0;
};

// A one-section courseware holding the blank page of a work ("答疑"), in the
// palette colour nearest to the work's page colour.
std::unique_ptr<TStreamZLibListV3ListV3> artworkCourseware(const ArtworkHeader& header);

} // namespace lsn::player
