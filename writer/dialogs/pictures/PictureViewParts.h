// Pieces the picture windows share: the import panel ("Import as:" GIF or JPG, "Quality:", "Transparent") joined
// to a model that converts, the OK / Cancel row, and change handlers that do nothing while a window fills itself.
#pragma once

#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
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

    explicit ImportPanel(QWidget *parent)
    {
        Panel = new QWidget(parent);
        AsGif = new QRadioButton("GIF");
        AsJpg = new QRadioButton("JPG");
        auto *kinds = new QButtonGroup(Panel);
        kinds->addButton(AsGif);
        kinds->addButton(AsJpg);
        Quality = new QSpinBox;
        Quality->setRange(0, 100);
    }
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

// "&Ok" (the default) and "&Cancel" at the right of a row, after Leading when given.
inline QHBoxLayout *OkCancelRow(QPushButton *&ok, QPushButton *&cancel, QWidget *leading = nullptr,
                                const char *cancelCaption = "&Cancel")
{
    ok = new QPushButton("&Ok");
    ok->setDefault(true);
    cancel = new QPushButton(cancelCaption);
    auto *row = new QHBoxLayout;
    if (leading)
        row->addWidget(leading);
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

} // namespace picture_views
