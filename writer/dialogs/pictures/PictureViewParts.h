// Pieces the picture windows share: the import panel of their forms ("Import as:" GIF or JPG, "Quality:",
// "Transparent") joined to a model that converts, and change handlers that do nothing while a window fills itself.
#pragma once

#include <QCheckBox>
#include <QRadioButton>
#include <QSpinBox>
#include <QWidget>

#include <functional>

namespace picture_views {

// Connects Signal of Sender to Action, which runs (then Refresh) only while the window is not filling itself.
template <typename Sender, typename Signal, typename Action>
void OnChange(QObject *context, Sender *sender, Signal signal, const bool &filling, Action action,
              std::function<void()> refresh)
{
    QObject::connect(sender, signal, context, [&filling, action, refresh](auto... value) {
        if (filling)
            return;
        action(value...);
        refresh();
    });
}

struct ImportPanel {
    QWidget *Panel = nullptr;
    QRadioButton *AsGif = nullptr, *AsJpg = nullptr;
    QSpinBox *Quality = nullptr;

    // The panel of a Designer form.
    ImportPanel(QWidget *panel, QRadioButton *asGif, QRadioButton *asJpg, QSpinBox *quality)
        : Panel(panel), AsGif(asGif), AsJpg(asJpg), Quality(quality)
    {
    }
    // The conversion settings go to Model (SetAsGif, SetQuality, SetTransparent through Transparent).
    template <typename Model>
    void Join(QObject *context, Model &model, QCheckBox *transparent, const bool &filling,
              std::function<void()> refresh)
    {
        OnChange(
            context, AsGif, &QRadioButton::toggled, filling, [&model](bool on) { model.SetAsGif(on); }, refresh);
        OnChange(
            context, Quality, &QSpinBox::valueChanged, filling, [&model](int v) { model.SetQuality(v); }, refresh);
        OnChange(
            context, transparent, &QCheckBox::toggled, filling, [&model](bool on) { model.SetTransparent(on); },
            refresh);
    }
    template <typename Model>
    static void Show(const Model &model, QRadioButton *asGif, QRadioButton *asJpg, QSpinBox *quality)
    {
        asGif->setChecked(model.AsGif);
        asJpg->setChecked(!model.AsGif);
        quality->setValue(model.Quality);
        quality->setEnabled(model.QualityEnabled());
    }
};

} // namespace picture_views
