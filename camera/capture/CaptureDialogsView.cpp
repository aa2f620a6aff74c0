/*
 * Builds the camera choice and the video dialogs from plain data and puts them behind the capture
 * hooks. The video dialog makes controls only for the settings' Kind, fills them on construction
 * and writes them back in accept, so the constructor and accept must agree on which controls a
 * kind has. InstallCaptureDialogs registers the video dialog by id and fills the hooks; the
 * capture commands then reach the dialogs through these.
 */
#include "camera/capture/CaptureDialogsView.h"
#include "ui_DefaultCameraView.h"

#include "camera/capture/CaptureCommands.h"
#include "camera/capture/CaptureDialogsById.h"
#include "camera/profiles/FormUtilsView.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QVBoxLayout>

namespace cam {

namespace {

QSpinBox *SpinBox(int minimum, int maximum, int value, const QString &suffix = {})
{
    auto *box = new QSpinBox;
    // The range comes before the value, because a spin box clips to its current range: with Qt's
    // default of 0 to 99, a scale of 100 set first would become 99. The box has no parent until a
    // layout row takes it.
    box->setRange(minimum, maximum);
    box->setValue(value);
    box->setSuffix(suffix);
    return box;
}

} // namespace

TDefaultCameraDlg::TDefaultCameraDlg(const std::vector<std::string> &names, QWidget *parent) : QDialog(parent)
{
    // The Ui object only lives for the constructor; the widgets belong to the dialog, so the
    // pointers copied from it stay valid.
    Ui::DefaultCameraDlg ui;
    ui.setupUi(this);
    ui.iconWarning->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    ui.iconInfo->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    lblExplain = ui.lblExplain;
    lbCameras = ui.lbCameras;
    for (const std::string &name : names)
        lbCameras->addItem(QString::fromStdString(name));
    // Preselecting the first camera lets OK work at once with index 0. An empty list keeps row -1,
    // which SelectedIndex returns as no choice.
    if (lbCameras->count() > 0)
        lbCameras->setCurrentRow(0);
    connect(lbCameras, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    btnOK = AddOkCancelButtons(this, ui.layout, &btnCancel);
}

int TDefaultCameraDlg::SelectedIndex() const
{
    return lbCameras->currentRow();
}

// Keeps a reference to the caller's settings, which must outlive the dialog. Controls of the other
// kinds stay null, so code using them has to look at Kind first.
TVideoSettingsDlg::TVideoSettingsDlg(TVideoSettings &settings, QWidget *parent) : QDialog(parent), Settings(settings)
{
    setWindowTitle(QString::fromStdString(settings.Title()));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    layout->addLayout(form);
    switch (settings.Kind) {
    case vdFormat:
        cbSize = new QComboBox(this);
        for (QSize s : settings.Sizes)
            cbSize->addItem(QString("%1 x %2").arg(s.width()).arg(s.height()));
        cbSize->setCurrentIndex(settings.SizeIndex);
        form->addRow("Frame size:", cbSize);
        seFrameRate = SpinBox(kMinRate, kMaxRate, settings.FrameRate, " frames a second");
        form->addRow("Frame rate:", seFrameRate);
        break;
    case vdDisplay:
        chkPreview = new QCheckBox("Live preview", this);
        chkPreview->setChecked(settings.Preview);
        form->addRow(chkPreview);
        sePreviewRate = SpinBox(kMinRate, kMaxRate, settings.PreviewRate, " frames a second");
        form->addRow("Preview rate:", sePreviewRate);
        seScale = SpinBox(kMinScale, kMaxScale, settings.ScalePercent, " %");
        form->addRow("Scale:", seScale);
        chkStretch = new QCheckBox("Stretch the picture to the window", this);
        chkStretch->setChecked(settings.AutoStretch);
        form->addRow(chkStretch);
        break;
    case vdSource:
        for (const TSourceControl &c : settings.Controls) {
            QWidget *editor = nullptr;
            if (c.IsBoolean) {
                editor = new QCheckBox(QString::fromStdString(c.Name), this);
                form->addRow(editor);
            } else {
                auto *box = SpinBox(c.Minimum, c.Maximum, c.Value);
                // A step of 0 would leave the arrows without effect, so it is raised to 1.
                box->setSingleStep(std::max(1, c.Step));
                editor = box;
                form->addRow(QString::fromStdString(c.Name) + ":", editor);
            }
            // Exactly one editor is added per control, in order: ShowSourceValues and accept pair
            // SourceEditors[i] with Controls[i] by index alone.
            SourceEditors.push_back(editor);
        }
        btnDefaults = new QPushButton("Defaults", this);
        connect(btnDefaults, &QPushButton::clicked, this, [this] {
            // This changes the caller's settings at once, not only on OK, so they count as
            // confirmed only when the dialog was accepted.
            Settings.ResetControls();
            ShowSourceValues();
        });
        form->addRow(btnDefaults);
        // The check boxes were made without a state, so the values are shown once here before the
        // dialog opens.
        ShowSourceValues();
        break;
    case vdCompression:
        seLumFactor = SpinBox(kMinFactor, kMaxFactor, settings.SaveJPGLumFactor);
        form->addRow("Luminance factor:", seLumFactor);
        seChromFactor = SpinBox(kMinFactor, kMaxFactor, settings.SaveJPGChromFactor);
        form->addRow("Chrominance factor:", seChromFactor);
        chkProgressive = new QCheckBox("Progressive JPEG", this);
        chkProgressive->setChecked(settings.SaveJPGProgressive);
        form->addRow(chkProgressive);
        form->addRow(new QLabel("A larger factor gives a smaller file of lower quality.", this));
        break;
    default: break;
    }
    btnOK = AddOkCancelButtons(this, layout, &btnCancel);
}

// Copies the settings into the editors, the opposite way to accept. The widget's type decides how:
// any value but 0 ticks a check box, a spin box takes the number.
void TVideoSettingsDlg::ShowSourceValues()
{
    for (std::size_t i = 0; i < SourceEditors.size(); ++i) {
        const int value = Settings.Controls[i].Value;
        if (auto *check = qobject_cast<QCheckBox *>(SourceEditors[i]))
            check->setChecked(value != 0);
        else if (auto *box = qobject_cast<QSpinBox *>(SourceEditors[i]))
            box->setValue(value);
    }
}

void TVideoSettingsDlg::accept()
{
    switch (Settings.Kind) {
    case vdFormat:
        // An empty size box has current index -1, and that is what SizeIndex then receives.
        Settings.SizeIndex = cbSize->currentIndex();
        Settings.FrameRate = seFrameRate->value();
        break;
    case vdDisplay:
        Settings.Preview = chkPreview->isChecked();
        Settings.PreviewRate = sePreviewRate->value();
        Settings.ScalePercent = seScale->value();
        Settings.AutoStretch = chkStretch->isChecked();
        break;
    case vdSource:
        for (std::size_t i = 0; i < SourceEditors.size(); ++i) {
            // Check boxes are stored as 1 or 0, matching the test for non-zero in
            // ShowSourceValues.
            if (auto *check = qobject_cast<QCheckBox *>(SourceEditors[i]))
                Settings.SetControl(i, check->isChecked() ? 1 : 0);
            else if (auto *box = qobject_cast<QSpinBox *>(SourceEditors[i]))
                Settings.SetControl(i, box->value());
        }
        break;
    case vdCompression:
        Settings.SaveJPGLumFactor = seLumFactor->value();
        Settings.SaveJPGChromFactor = seChromFactor->value();
        Settings.SaveJPGProgressive = chkProgressive->isChecked();
        break;
    default: break;
    }
    // Comes last, because it ends the modal run, after which the caller reads the settings.
    QDialog::accept();
}

void InstallCaptureDialogs(QWidget *parent)
{
    // The hooks can outlive the window; the QPointer then turns null and the dialogs open without
    // a parent instead of using a dead one.
    const QPointer<QWidget> owner(parent);
    CaptureHooks().ChooseCamera = [owner](const std::vector<std::string> &names) {
        TDefaultCameraDlg dialog(names, owner);
        // Cancel gives -1 even though a row is selected, the value the hook's contract uses for no
        // choice.
        return dialog.exec() == QDialog::Accepted ? dialog.SelectedIndex() : -1;
    };
    // The factory has to know the id before EditVideoSettings opens the dialog by it.
    RegisterCaptureDialogs(DialogFactory());
    CaptureHooks().EditVideoSettings = [owner](TVideoSettings &settings) {
        TWindowDialogHost host(owner);
        return OpenDialog<VideoSettingsDialog>(host, &settings);
    };
}

} // namespace cam
