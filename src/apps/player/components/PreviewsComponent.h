#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QAction;
class QMenu;

namespace lsn {
class SectionChooser;
class SectionListWidget;
} // namespace lsn

namespace lsn::player {

class PlayerHost;
class SectionPreviews;

// The pictures of the sections in the section list, drawn in the background
// once the lesson plays and kept between runs, and the chooser that stands
// in for the "小节" menu's items when a lesson has many sections.
class PreviewsComponent : public QObject
{
    Q_OBJECT

public:
    // Lessons with more sections than this choose them in the chooser.
    static constexpr int kSectionMenuLimit = 20;

    PreviewsComponent(PlayerHost& host, SectionListWidget& list, QObject* parent = nullptr);

    SectionPreviews& previews() { return *previews_; }

    // The lesson file about to be shown, for the cache; `onDisk` false for a
    // lesson under a password, whose pictures stay in memory.
    void lessonOpening(const QString& file, bool onDisk);
    // The session shows a new lesson: cached pictures come at once.
    void open();
    // The lesson goes: drawing stops and the chooser closes.
    void close();
    // A long lesson's "选择小节..." item in `sections`; false when the lesson
    // is short enough to list its sections there.
    bool addChooserItem(QMenu* sections);

    // "选择小节...": the chooser over the window; returns at once.
    void openChooser();
    SectionChooser* chooser() const;

private:
    PlayerHost& host_;
    SectionListWidget& list_;
    SectionPreviews* previews_ = nullptr;
    QPointer<SectionChooser> chooser_;
    QAction* actChooseSection_ = nullptr;
    QString previewFile_;        // the lesson file being opened, for the cache
    bool previewOnDisk_ = false; // false for a lesson under a password
};

} // namespace lsn::player
