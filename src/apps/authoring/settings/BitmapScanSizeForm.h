#pragma once

#include <QDialog>
#include <QString>

class QRadioButton;
class QSpinBox;

namespace lsn::authoring {

class AuthoringSettings;

// The size limit of inserted pictures: by width ("W") or by height (any
// other mode), in pixels.
struct PictureSizeValues
{
    QString mode = QStringLiteral("W"); // ImagePrinterMode
    int size = 800;                     // ImagePrinterSize; this window offers 800 when none

    static PictureSizeValues read(const AuthoringSettings& settings);
    bool write(AuthoringSettings& settings) const;
};

// "图片尺寸": edits a copy of the values; the caller stores them on "确定".
class TBitmapScanSizeForm : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kMaxSize = 10000;

    explicit TBitmapScanSizeForm(const PictureSizeValues& values, QWidget* parent = nullptr);
    PictureSizeValues values() const;

private:
    QRadioButton* byWidth_ = nullptr;
    QRadioButton* byHeight_ = nullptr;
    QSpinBox* size_ = nullptr;
};

} // namespace lsn::authoring
