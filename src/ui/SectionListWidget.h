#pragma once

#include <QImage>
#include <QListWidget>
#include <vector>

namespace lsn {

// One section of the open courseware as the list shows it.
struct SectionEntry
{
    QString name;
    qint32 durationMs = 0;
    bool available = true; // its data is present and it can be played
    QString status;        // download progress or state; shown as the hint
};

// The section list: 90-pixel entries on white, drawn by the player.
//
// It is driven by the mouse and the window's actions only: a click emits
// sectionActivated, and the list leaves every key alone (keys pass on to the
// window, which handles n, p and the others), so arrows or letters never
// move the selection behind the window's back.
class SectionListWidget : public QListWidget
{
    Q_OBJECT

public:
    static constexpr int kEntryHeight = 90;
    static constexpr int kPreferredWidth = 150;
    // The picture of a section's finished page fits in this box, on the right
    // of the entry's card, clear of the mark and the duration.
    static constexpr QSize kPreviewSize{132, 54};

    explicit SectionListWidget(QWidget* parent = nullptr);

    void setSections(const std::vector<SectionEntry>& sections);
    int sectionCount() const { return count(); }
    SectionEntry section(int index) const;
    // Download progress: the entry becomes playable or shows its state.
    void setSectionState(int index, bool available, const QString& status);

    // The picture shown for a section in place of the shared card; a null
    // image brings the card back.
    void setSectionPreview(int index, const QImage& preview);
    QImage sectionPreview(int index) const;

    // Selects `index` without emitting sectionActivated; -1 clears it.
    void setCurrent(int index);
    int current() const { return currentRow(); }

    QSize sizeHint() const override;

signals:
    // The user clicked the entry at `index`.
    void sectionActivated(int index);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void keyboardSearch(const QString& search) override;
};

} // namespace lsn
