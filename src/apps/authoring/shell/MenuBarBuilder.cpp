// The editor window's menu bar and the enabled rules of its own items.
#include "apps/authoring/shell/MenuBarBuilder.h"

#include "apps/authoring/AuthoringSettings.h"
#include "apps/authoring/EditorKeys.h"
#include "apps/authoring/RecordingSession.h"
#include "apps/authoring/StartupRules.h"
#include "apps/authoring/shell/Ruler.h"
#include "apps/authoring/shell/ShellParts.h"
#include "core/format/StreamZLibListV3.h"
#include "core/record/DrawCanvas.h"
#include "ui/AboutBox.h"
#include "ui/ShortcutsWindow.h"

#include <QAction>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QToolBar>
#include <QUrl>

#ifndef LSN_PLATFORM_SITE
#define LSN_PLATFORM_SITE ""
#endif
#ifndef LSN_FORUM_URL
#define LSN_FORUM_URL ""
#endif
#ifndef LSN_DOWNLOAD_HOST
#define LSN_DOWNLOAD_HOST ""
#endif

namespace lsn::authoring {
namespace {

QUrl onHost(const QString& host, const QString& file)
{
    QString base = host.trimmed();
    if (base.isEmpty())
        return {};
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    if (!base.contains(QLatin1String("://")))
        base.prepend(QStringLiteral("http://"));
    return QUrl(file.isEmpty() ? base : base + QLatin1Char('/') + file, QUrl::StrictMode);
}

struct BarSwitch
{
    const char* key;
    const char* text;
    const char* widget; // object name; empty: the status bar; "rulers"
};

const BarSwitch kBarSwitches[] = {
    {"ShowToolStatusbar", QT_TRANSLATE_NOOP("MenuBarBuilder", "状态栏"), ""},
    {"ShowToolFilebar", QT_TRANSLATE_NOOP("MenuBarBuilder", "文件工具栏"), "panelToolbarTop"},
    {"ShowToolColorWidthbar", QT_TRANSLATE_NOOP("MenuBarBuilder", "画笔工具栏"),
     "panelToolbarTop2"},
    {"ShowToolShapes", QT_TRANSLATE_NOOP("MenuBarBuilder", "图形工具栏"), "panelToolbarTop3"},
    {"ShowPagesList", QT_TRANSLATE_NOOP("MenuBarBuilder", "小节列表"), "panelPagesRight"},
    {"ShowVernierCursor", QT_TRANSLATE_NOOP("MenuBarBuilder", "显示游标尺"), "rulers"},
};

} // namespace

MenuBarBuilder::MenuBarBuilder(EditorContext context, Window window, QObject* parent)
    : QObject(parent), context_(std::move(context)), window_(std::move(window))
{}

void MenuBarBuilder::build()
{
    QMainWindow* main = context_.window;
    const auto& action = context_.command;
    const auto& makeAction = context_.addCommand;
    QMenuBar* bar = main->menuBar();
    bar->clear();
    // A command built elsewhere, or a disabled stand-in until it is.
    auto foreign = [&action, &makeAction](const QString& name, const QString& text) {
        if (QAction* existing = action(name))
            return existing;
        QAction* item = makeAction(name, text, [] {});
        item->setEnabled(false);
        return item;
    };
    auto own = [&makeAction](const QString& name, const QString& text, std::function<void()> slot) {
        return makeAction(name, text, std::move(slot));
    };
    // Items in the order given; "" is a separator.
    auto fill = [&foreign](QMenu* menu,
                           std::initializer_list<std::pair<const char*, const char*>> items) {
        for (const auto& [name, text] : items) {
            if (*name)
                menu->addAction(foreign(QLatin1String(name),
                                        QCoreApplication::translate("MenuBarBuilder", text)));
            else
                menu->addSeparator();
        }
    };
    auto link = [&makeAction](QMenu* menu, const QString& name, const QString& text,
                              const QUrl& url) {
        QAction* item = makeAction(name, text, [url] { QDesktopServices::openUrl(url); });
        item->setEnabled(url.isValid() && !url.isEmpty());
        menu->addAction(item);
    };

    QMenu* file = bar->addMenu(QCoreApplication::translate("MenuBarBuilder", "文件(&F)"));
    file->setObjectName(QStringLiteral("MenuFile"));
    // New lesson, with the question about the unsaved one.
    file->addAction(own(QStringLiteral("actNew"),
                        QCoreApplication::translate("MenuBarBuilder", "新建"),
                        [this] { window_.newLesson(); }));
    file->addAction(own(QStringLiteral("actNewFileAsSave"),
                        QCoreApplication::translate("MenuBarBuilder", "新建并保存"), [this] {
                            if (window_.newLesson())
                                window_.saveAs();
                        }));
    file->addAction(action(QStringLiteral("actOpen")));
    file->addAction(action(QStringLiteral("actSave")));
    file->addAction(action(QStringLiteral("actSaveAs")));
    file->addSeparator();
    // The lesson's properties and password, compiling, the self-playing
    // copy, batch conversion and playing in the player.
    file->addAction(foreign(QStringLiteral("actCoursewareProperty"),
                            QCoreApplication::translate("MenuBarBuilder", "课件属性...")));
    file->addAction(foreign(QStringLiteral("actPublish"),
                            QCoreApplication::translate("MenuBarBuilder", "编译")));
    file->addAction(foreign(QStringLiteral("actCompileExe"),
                            QCoreApplication::translate("MenuBarBuilder", "另存为可执行课件...")));
    file->addAction(
        foreign(QStringLiteral("N28"), QCoreApplication::translate("MenuBarBuilder", "批量转换")));
    file->addAction(
        foreign(QStringLiteral("actPlay"), QCoreApplication::translate("MenuBarBuilder", "播放")));
    file->addSeparator();
    QAction* quit =
        own(QStringLiteral("ItemExit"), QCoreApplication::translate("MenuBarBuilder", "退出"),
            [this] { window_.quitNow(); });
    file->addAction(quit);

    QMenu* edit = bar->addMenu(QCoreApplication::translate("MenuBarBuilder", "编辑(&E)"));
    edit->setObjectName(QStringLiteral("MenuEdit"));
    // Pasting pictures and text, deleting the selected object.
    fill(edit, {{"actUndo", QT_TRANSLATE_NOOP("MenuBarBuilder", "撤销")},
                {"actRedo", QT_TRANSLATE_NOOP("MenuBarBuilder", "重做")},
                {"", ""},
                {"actBitmapPaste", QT_TRANSLATE_NOOP("MenuBarBuilder", "图像粘贴")},
                {"actDeleteLayer", QT_TRANSLATE_NOOP("MenuBarBuilder", "删除")},
                {"", ""},
                {"actsbDesign", QT_TRANSLATE_NOOP("MenuBarBuilder", "选择对象(快捷键 3)")},
                {"actBringtoFront", QT_TRANSLATE_NOOP("MenuBarBuilder", "置于顶部")},
                {"actSendtoBack", QT_TRANSLATE_NOOP("MenuBarBuilder", "置于底部")},
                {"actImageFullScreen", QT_TRANSLATE_NOOP("MenuBarBuilder", "填充全屏")},
                {"actImageAutoSize", QT_TRANSLATE_NOOP("MenuBarBuilder", "自动尺寸")},
                {"", ""}});
    edit->addAction(action(QStringLiteral("actClearScreen")));

    QMenu* record = bar->addMenu(QCoreApplication::translate("MenuBarBuilder", "录制(&R)"));
    record->setObjectName(QStringLiteral("MenuRecord"));
    record->addAction(window_.recordItem);
    record->addAction(foreign(QStringLiteral("actReRecord"),
                              QCoreApplication::translate("MenuBarBuilder", "小节重录")));
    record->addAction(own(QStringLiteral("actmCoursewarePause"),
                          QCoreApplication::translate("MenuBarBuilder", "听课置停"),
                          [this] { window_.coursewarePause(); }));
    record->addSeparator();
    QMenu* options = record->addMenu(QCoreApplication::translate("MenuBarBuilder", "录制选项"));
    options->setObjectName(QStringLiteral("pmRecordOption"));
    options->addAction(action(QStringLiteral("actRecordOption")));
    // Screen demonstration recording and page dubbing.
    record->addAction(foreign(QStringLiteral("ButtonScreenDemo"),
                              QCoreApplication::translate("MenuBarBuilder", "屏幕演示")));
    record->addAction(foreign(QStringLiteral("actUpdateACM"),
                              QCoreApplication::translate("MenuBarBuilder", "小节配音")));

    QMenu* pages = bar->addMenu(QCoreApplication::translate("MenuBarBuilder", "小节(&P)"));
    pages->setObjectName(QStringLiteral("MenuPages"));
    // The page commands: new, delete, order, name, canvas, background,
    // import and the page's resources.
    fill(pages, {{"actPageNew", QT_TRANSLATE_NOOP("MenuBarBuilder", "新建小节")},
                 {"actPageBatchCreate", QT_TRANSLATE_NOOP("MenuBarBuilder", "批量新建小节")},
                 {"actPageDelete", QT_TRANSLATE_NOOP("MenuBarBuilder", "删除小节")},
                 {"", ""},
                 {"actPageUp", QT_TRANSLATE_NOOP("MenuBarBuilder", "上移")},
                 {"actPageDown", QT_TRANSLATE_NOOP("MenuBarBuilder", "下移")},
                 {"actPageUpdate", QT_TRANSLATE_NOOP("MenuBarBuilder", "小节名称")},
                 {"", ""},
                 {"actPageConfig", QT_TRANSLATE_NOOP("MenuBarBuilder", "小节画布属性")},
                 {"ItemPageFormAutoSize", QT_TRANSLATE_NOOP("MenuBarBuilder", "小节画布自动尺寸")},
                 {"actPageBGImage", QT_TRANSLATE_NOOP("MenuBarBuilder", "背景编辑")},
                 {"", ""},
                 {"actPageMerge", QT_TRANSLATE_NOOP("MenuBarBuilder", "导入小节")},
                 {"actReRecord", QT_TRANSLATE_NOOP("MenuBarBuilder", "小节重录")},
                 {"actPageResource", QT_TRANSLATE_NOOP("MenuBarBuilder", "资源编辑器")},
                 {"", ""},
                 {"actForward", QT_TRANSLATE_NOOP("MenuBarBuilder", "上一页")},
                 {"actNext", QT_TRANSLATE_NOOP("MenuBarBuilder", "下一页")},
                 {"actPageShow", QT_TRANSLATE_NOOP("MenuBarBuilder", "课件小节列表")}});

    QMenu* insert = bar->addMenu(QCoreApplication::translate("MenuBarBuilder", "插入(&I)"));
    insert->setObjectName(QStringLiteral("MenuInsert"));
    // Pictures and the page picture, emoticons, basic shapes, media,
    // attachments, links, the movie, documents and slide shows.
    fill(insert,
         {{"N50", QT_TRANSLATE_NOOP("MenuBarBuilder", "插入图片")},
          {"N68", QT_TRANSLATE_NOOP("MenuBarBuilder", "插入图片(无压缩高质量)")},
          {"N87", QT_TRANSLATE_NOOP("MenuBarBuilder", "插入图片(透明化)")},
          {"N73", QT_TRANSLATE_NOOP("MenuBarBuilder", "插入小节图片(始终强制显示)")},
          {"actEmoticon", QT_TRANSLATE_NOOP("MenuBarBuilder", "表情")},
          {"actShape", QT_TRANSLATE_NOOP("MenuBarBuilder", "基本图形")},
          {"", ""},
          {"actBatchInsertMP3", QT_TRANSLATE_NOOP("MenuBarBuilder", "批量插入MP3音频")},
          {"actsbVoiceRec", QT_TRANSLATE_NOOP("MenuBarBuilder", "插入我的录音")},
          {"ItemInsertMedia", QT_TRANSLATE_NOOP("MenuBarBuilder", "插入多媒体")},
          {"actsbFileObj", QT_TRANSLATE_NOOP("MenuBarBuilder", "插入附件...")},
          {"actWebLink", QT_TRANSLATE_NOOP("MenuBarBuilder", "插入WEB超链接")},
          {"actPageLink", QT_TRANSLATE_NOOP("MenuBarBuilder", "插入小节链接")},
          {"actsbFLASH", QT_TRANSLATE_NOOP("MenuBarBuilder", "插入Flash动画")},
          {"actsbAlignSelect", QT_TRANSLATE_NOOP("MenuBarBuilder", "对齐选择")},
          {"actClearMedia", QT_TRANSLATE_NOOP("MenuBarBuilder", "清除小节多媒体")},
          {"", ""},
          {"actInportDoc", QT_TRANSLATE_NOOP("MenuBarBuilder", "导入文档")},
          {"actPowerPointView", QT_TRANSLATE_NOOP("MenuBarBuilder", "新建PowerPoint小节")}});

    QMenu* tools = bar->addMenu(QCoreApplication::translate("MenuBarBuilder", "工具(&T)"));
    tools->setObjectName(QStringLiteral("MenuTools"));
    for (const char* name : {"actConfig", "actLogoFile", "actBitmapScanSize"})
        tools->addAction(action(QLatin1String(name)));

    QMenu* view = bar->addMenu(QCoreApplication::translate("MenuBarBuilder", "视图(&V)"));
    view->setObjectName(QStringLiteral("MenuView"));
    for (const BarSwitch& entry : kBarSwitches) {
        const QString key = QLatin1String(entry.key);
        QAction* item = own(QStringLiteral("view") + key,
                            QCoreApplication::translate("MenuBarBuilder", entry.text), [] {});
        item->setCheckable(true);
        connect(item, &QAction::toggled, this, [this, key](bool on) {
            context_.settings->setFlag(key, on);
            restoreBars();
        });
        barSwitches_[key] = item;
        view->addAction(item);
    }
    // The page's zoom and the laser pointer.
    fill(view, {{"", ""},
                {"actZoomIn", QT_TRANSLATE_NOOP("MenuBarBuilder", "放大")},
                {"actZoomOut", QT_TRANSLATE_NOOP("MenuBarBuilder", "缩小")},
                {"actZoomActual", QT_TRANSLATE_NOOP("MenuBarBuilder", "实际大小")},
                {"actZoomFit", QT_TRANSLATE_NOOP("MenuBarBuilder", "适合窗口")},
                {"", ""},
                {"actLaserPointer", QT_TRANSLATE_NOOP("MenuBarBuilder", "激光笔")}});

    QMenu* publish = bar->addMenu(QCoreApplication::translate("MenuBarBuilder", "发布(&B)"));
    publish->setObjectName(QStringLiteral("MenuPublish"));
    // Publishing to the platform and its uploads.
    publish->addAction(foreign(QStringLiteral("ButtonPublish"),
                               QCoreApplication::translate("MenuBarBuilder", "发布课件")));
    publish->addAction(foreign(QStringLiteral("ItemPublishLSNP"),
                               QCoreApplication::translate("MenuBarBuilder", "发布网络课件")));
    publish->addAction(foreign(QStringLiteral("ItemUploadFiles"),
                               QCoreApplication::translate("MenuBarBuilder", "上传文件")));

    QMenu* help = bar->addMenu(QCoreApplication::translate("MenuBarBuilder", "帮助(&H)"));
    help->setObjectName(QStringLiteral("MenuHelp"));
    // The update check.
    help->addAction(foreign(QStringLiteral("ItemUpdate"),
                            QCoreApplication::translate("MenuBarBuilder", "检查更新")));
    link(help, QStringLiteral("Itemlumo"),
         QCoreApplication::translate("MenuBarBuilder", "Lumo运营平台"),
         onHost(QStringLiteral(LSN_PLATFORM_SITE), {}));
    link(help, QStringLiteral("N70"), QCoreApplication::translate("MenuBarBuilder", "论坛交流"),
         onHost(QStringLiteral(LSN_FORUM_URL), {}));
    link(help, QStringLiteral("ItemImportDriver"),
         QCoreApplication::translate("MenuBarBuilder", "文件导入驱动下载"),
         onHost(QStringLiteral(LSN_DOWNLOAD_HOST), QStringLiteral("lumoConvert.zip")));
    link(help, QStringLiteral("ItemTabletDriver"),
         QCoreApplication::translate("MenuBarBuilder", "毛笔字书写驱动下载"),
         onHost(QStringLiteral(LSN_DOWNLOAD_HOST), QStringLiteral("lumoWintab.zip")));
    help->addSeparator();
    // Listed from the window's actions and its key table when opened, so it
    // shows the keys the window really has.
    QAction* shortcuts = action(QStringLiteral("ItemShortcuts"));
    if (!shortcuts) {
        shortcuts = own(QStringLiteral("ItemShortcuts"),
                        QCoreApplication::translate("MenuBarBuilder", "快捷键"),
                        [main] { ShortcutsWindow::showFor(*main, kEditorKeys); });
        shortcuts->setShortcut(QKeySequence(Qt::Key_F1));
    }
    help->addAction(shortcuts);
    help->addAction(own(QStringLiteral("ItemAbout"),
                        QCoreApplication::translate("MenuBarBuilder", "关于"), [this] {
                            AboutBox box(applicationTitle(), window_.version, context_.window);
                            box.exec();
                        }));

    // Where the desktop has no tray, its menu is here.
    if (!window_.shell->tray)
        bar->addMenu(window_.shell->trayMenu);
    updateMenus();
}

void MenuBarBuilder::updateMenus()
{
    if (!window_.shell->trayRecord)
        return;
    const auto& action = context_.command;
    const bool recording = context_.session->isRecording();
    const DrawCanvas& canvas = context_.session->canvas();
    const bool recorded = canvas.hasSound() || canvas.eventStream().size() > 0;
    if (QAction* item = action(QStringLiteral("actReRecord")))
        item->setEnabled(!recording && recorded);
    if (QAction* item = action(QStringLiteral("actmCoursewarePause")))
        item->setEnabled(recording);
    window_.shell->trayRecord->setText(
        recording ? QCoreApplication::translate("MenuBarBuilder", "停止录制")
                  : QCoreApplication::translate("MenuBarBuilder", "开始录制"));
}

void MenuBarBuilder::restoreBars()
{
    QMainWindow* main = context_.window;
    ShellParts& shell = *window_.shell;
    for (const BarSwitch& entry : kBarSwitches) {
        const QString key = QLatin1String(entry.key);
        const bool shown = context_.settings->flag(key);
        const QString widget = QLatin1String(entry.widget);
        if (widget.isEmpty())
            main->statusBar()->setVisible(shown);
        else if (widget == QLatin1String("rulers")) {
            shell.rulerTop->setVisible(shown);
            shell.rulerLeft->setVisible(shown);
            shell.rulerCorner->setVisible(shown);
        } else if (QWidget* found = main->findChild<QWidget*>(widget))
            found->setVisible(shown);
        if (QAction* item = barSwitches_[key]) {
            const QSignalBlocker quiet(item);
            item->setChecked(shown);
        }
    }
}

} // namespace lsn::authoring
