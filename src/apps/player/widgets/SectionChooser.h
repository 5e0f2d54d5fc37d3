#pragma once

#include <QDialog>
#include <QImage>
#include <vector>

class QLineEdit;
class QListWidget;
class QListWidgetItem;

namespace lsn {

// The sections of a lesson too long for a menu, in a scrollable grid of
// their pictures with number and title; typing filters them by number or
// title. Enter or a double-click chooses a section.
class SectionChooser : public QDialog
{
    Q_OBJECT

public:
    struct Section
    {
        QString title;
        QImage preview; // null: the shared card
    };

    explicit SectionChooser(const std::vector<Section>& sections, int current,
                            QWidget* parent = nullptr);

    // A section's picture arrived while the chooser is open.
    void setPreview(int index, const QImage& preview);
    void setFilter(const QString& text);
    // The sections the filter lets through, in order.
    std::vector<int> shownSections() const;
    // The section Enter would choose.
    int highlighted() const;

signals:
    void sectionChosen(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyFilter(const QString& text);
    void choose(QListWidgetItem* item);

    QLineEdit* filter_ = nullptr;
    QListWidget* list_ = nullptr;
    QIcon card_;
};

} // namespace lsn
