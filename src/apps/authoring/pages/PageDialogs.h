#pragma once

#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class QWidget;

namespace lsn {
class Prompter;
}

namespace lsn::authoring {

// The page-name dialog: its first tab names one page, its second (offered
// by the new-page command only) asks how many pages to make.
struct PageNameRequest
{
    QString purpose; // "新建" or "修改"
    QString name;    // the text the edit box starts with
    bool offerBatch = false;
    bool batchFirst = false; // open on the batch tab ("批量新建小节")
};

struct PageNameAnswer
{
    bool batch = false; // "确定" on the batch tab
    QString name;       // as typed
    int count = 0;      // the batch tab's 0..255
};

// The page canvas window "小节选项".
struct PageCanvasRequest
{
    QSize size;
    int colorIndex = 39;
    QSize fitSize; // what "适应屏幕尺寸" fills in
    QStringList sizeEntries;
};

struct PageCanvasAnswer
{
    QString width; // as typed
    QString height;
    int colorIndex = 39;
};

// The page windows behind one seam, so the page commands run in tests with
// scripted answers. Nothing (or an empty path) means cancelled. The Qt
// forms keep themselves open on an empty name, as the commands would ask
// again anyway.
class PageDialogs
{
public:
    virtual ~PageDialogs() = default;
    virtual std::optional<PageNameAnswer> askPageName(const PageNameRequest& request) = 0;
    virtual std::optional<PageCanvasAnswer> askPageCanvas(const PageCanvasRequest& request) = 0;
    // A picture for the page background.
    virtual QString pictureFile(const QString& filter) = 0;
    // A courseware to take pages from.
    virtual QString coursewareFile(const QString& filter) = 0;
    // Which of `names` to import ("小节导入"), in order.
    virtual std::optional<std::vector<int>> choosePages(const QStringList& names) = 0;
};

// Qt's windows over `parent`.
class QtPageDialogs : public PageDialogs
{
public:
    QtPageDialogs(Prompter& prompter, QWidget* parent = nullptr)
        : prompter_(prompter), parent_(parent)
    {}
    std::optional<PageNameAnswer> askPageName(const PageNameRequest& request) override;
    std::optional<PageCanvasAnswer> askPageCanvas(const PageCanvasRequest& request) override;
    QString pictureFile(const QString& filter) override;
    QString coursewareFile(const QString& filter) override;
    std::optional<std::vector<int>> choosePages(const QStringList& names) override;

private:
    Prompter& prompter_;
    QWidget* parent_;
};

} // namespace lsn::authoring
