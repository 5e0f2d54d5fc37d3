// The editor window's settings: the check of the settings file at start,
// the options window, the watermark window and the picture sizes.
#include "apps/authoring/settings/SettingsComponent.h"

#include "apps/authoring/AuthoringSettings.h"
#include "apps/authoring/RecordingSession.h"
#include "apps/authoring/settings/BitmapScanSizeForm.h"
#include "apps/authoring/settings/ConfigForm.h"
#include "apps/authoring/settings/ConfigValues.h"
#include "apps/authoring/settings/LogoConfigForm.h"
#include "apps/authoring/settings/SettingsHealth.h"
#include "apps/authoring/settings/Watermark.h"
#include "apps/authoring/widgets/CanvasView.h"
#include "core/prompt/Prompter.h"
#include "core/record/DrawCanvas.h"

#include <QCoreApplication>
#include <QMainWindow>

namespace lsn::authoring {

void SettingsComponent::checkSettingsFile(SettingsStore& store, Prompter& prompter)
{
    const SettingsProblem problem = authoring::checkSettingsFile(store);
    if (problem != SettingsProblem::None)
        prompter.showMessage(settingsProblemText(problem, store.filePath()), MessageIcon::Warning);
}

SettingsComponent::SettingsComponent(EditorContext context, Window window, QObject* parent)
    : QObject(parent), context_(std::move(context)), window_(std::move(window))
{}

void SettingsComponent::createActions()
{
    const auto& make = context_.addCommand;
    make(QStringLiteral("actRecordOption"),
         QCoreApplication::translate("SettingsComponent", "录制选项"),
         [this] { showOptions(true); });
    make(QStringLiteral("actConfig"), QCoreApplication::translate("SettingsComponent", "选项"),
         [this] { showOptions(false); });
    make(QStringLiteral("actLogoFile"),
         QCoreApplication::translate("SettingsComponent", "课件水印"), [this] { showWatermark(); });
    make(QStringLiteral("actBitmapScanSize"),
         QCoreApplication::translate("SettingsComponent", "图片尺寸"), [this] {
             AuthoringSettings& settings = *context_.settings;
             TBitmapScanSizeForm form(PictureSizeValues::read(settings), context_.window);
             if (form.exec() == QDialog::Accepted)
                 form.values().write(settings);
         });
}

void SettingsComponent::showOptions(bool recordOnly)
{
    TConfigForm form(ConfigValues::read(*context_.settings),
                     recordOnly ? TConfigForm::Pages::RecordOnly : TConfigForm::Pages::All,
                     context_.window);
    form.apply = [this](const ConfigValues& values) { applyOptions(values); };
    form.exec();
}

void SettingsComponent::applyOptions(const ConfigValues& values)
{
    AuthoringSettings& settings = *context_.settings;
    values.write(settings);
    // The grid shows at once; size and colour are for the pages made next.
    context_.session->canvas().setPageGrid(settings.gridShown() ? settings.gridCell() : QSize());
    context_.view->setCursorStyle(settings.cursorStyle());
    context_.view->refresh();
    // The record control follows the record file type read afresh.
    window_.optionsApplied();
}

void SettingsComponent::showWatermark()
{
    TLogoConfigForm form(WatermarkValues::read(*context_.settings), context_.window);
    if (form.exec() == QDialog::Accepted)
        applyWatermarkValues(form.values());
}

void SettingsComponent::applyWatermarkValues(const WatermarkValues& values)
{
    values.write(*context_.settings);
    // A page being recorded keeps what it has; the next pages take it.
    if (!context_.session->isRecording()) {
        applyWatermark(context_.session->canvas(), *context_.settings);
        context_.view->refresh();
    }
}

} // namespace lsn::authoring
