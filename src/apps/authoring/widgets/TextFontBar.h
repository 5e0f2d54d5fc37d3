#pragma once

#include <QWidget>

class QFontComboBox;
class QSpinBox;
class QToolButton;

namespace lsn {
struct TextBox;
}

namespace lsn::authoring {

// The font tool bar of the text box: "字体" (font name and size), "颜色",
// "加粗", "倾斜", "下划线", "确定" and "取消". It shows what the box holds
// and reports each change; it changes nothing itself.
class TextFontBar : public QWidget
{
    Q_OBJECT

public:
    explicit TextFontBar(QWidget* parent = nullptr);

    // Shows the box's font without reporting it back.
    void showFont(const TextBox& box);

signals:
    void fontChanged(const QString& name, int size, bool bold, bool italic, bool underline);
    void colorClicked();
    void commitClicked();
    void cancelClicked();

private:
    void emitFont();
    QToolButton* toggle(const QString& text, const char* name);

    QFontComboBox* fontName_ = nullptr;
    QSpinBox* fontSize_ = nullptr;
    QToolButton* bold_ = nullptr;
    QToolButton* italic_ = nullptr;
    QToolButton* underline_ = nullptr;
    QString fontFamily_;
    bool showing_ = false;
};

} // namespace lsn::authoring
