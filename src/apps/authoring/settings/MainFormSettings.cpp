// The editor window's settings: the check of the settings file at start,
// the options window and the watermark window.
#include "apps/authoring/MainForm.h"
#include "apps/authoring/RecordingSession.h"
#include "apps/authoring/settings/ConfigValues.h"
#include "apps/authoring/settings/SettingsHealth.h"
#include "apps/authoring/settings/ConfigForm.h"
#include "apps/authoring/settings/LogoConfigForm.h"
#include "apps/authoring/settings/Watermark.h"
#include "apps/authoring/widgets/CanvasView.h"
#include "core/prompt/Prompter.h"
#include "core/record/DrawCanvas.h"

namespace lsn::authoring {

// A settings file the editor cannot use costs the teacher the options, not
// the lesson: one message, then defaults.
void TmainForm::checkSettingsFile()
{
    const SettingsProblem problem = authoring::checkSettingsFile(settings_.store());
    if (problem != SettingsProblem::None)
        prompter_->showMessage(settingsProblemText(problem, settings_.store().filePath()),
                               MessageIcon::Warning);
}

void TmainForm::showOptions(bool recordOnly)
{
    TConfigForm form(ConfigValues::read(settings_),
                     recordOnly ? TConfigForm::Pages::RecordOnly : TConfigForm::Pages::All, this);
    form.apply = [this](const ConfigValues& values) { applyOptions(values); };
    form.exec();
}

void TmainForm::applyOptions(const ConfigValues& values)
{
    values.write(settings_);
    // The grid shows at once; size and colour are for the pages made next.
    canvas().setPageGrid(settings_.gridShown() ? settings_.gridCell() : QSize());
    view_->setCursorStyle(settings_.cursorStyle());
    view_->refresh();
    // The record control follows the record file type read afresh.
    updateRecordControl();
    updateMenus();
}

void TmainForm::showWatermark()
{
    TLogoConfigForm form(WatermarkValues::read(settings_), this);
    if (form.exec() == QDialog::Accepted)
        applyWatermarkValues(form.values());
}

void TmainForm::applyWatermarkValues(const WatermarkValues& values)
{
    values.write(settings_);
    // A page being recorded keeps what it has; the next pages take it.
    if (!session_->isRecording()) {
        applyWatermark(canvas(), settings_);
        view_->refresh();
    }
}

} // namespace lsn::authoring
