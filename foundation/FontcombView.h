// The font and colour combo boxes on screen: thin owner-drawn Qt combo boxes over the font and colour lists,
// drawing each item themselves (a TrueType glyph before font names, a swatch before colour names).
#pragma once

#include "foundation/Fontcomb.h"

#include <QComboBox>

#include <functional>
#include <string>
#include <vector>

class QImage;
class QPainter;

// A drop-down list whose items and closed field are painted by DrawItem, all rows of one height.
class TOwnerDrawComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TOwnerDrawComboBox(QWidget *parent = nullptr);

    std::function<void(QObject *Sender)> OnChange;
    // A choice of the user, before the OnChange it makes.
    std::function<void(QObject *Sender)> OnClick;

    int ItemHeight() const { return itemHeight_; }
    // Paints one item into Rect; with EditField, what the closed combo shows in its field.
    virtual void DrawItem(QPainter &Painter, int Index, const QRect &Rect, bool Selected, bool EditField) = 0;

protected:
    // The list's changes and clicks become the control's events; the user's choices go to the list.
    template <typename List> void AttachList(List &list)
    {
        list.OnChange = [this] {
            SyncView();
            Fire(OnChange);
        };
        list.OnClick = [this] { Fire(OnClick); };
        connect(this, &QComboBox::activated, this, [this, &list](int index) {
            list.ChooseItem(index);
            SyncView();
        });
    }
    void Fire(const std::function<void(QObject *Sender)> &Event)
    {
        if (Event)
            Event(this);
    }
    // Shows the list's items and selection.
    virtual void SyncView() = 0;
    void SetItemHeight(int Height);
    // The list shows these names with this one current; the combo's own signals stay quiet meanwhile.
    void ShowItems(const std::vector<std::string> &Names, int Current);
    // The colours an item is painted in.
    QColor ItemBackground(bool Selected) const;
    QColor ItemText(bool Selected) const;
    void paintEvent(QPaintEvent *event) override;

private:
    int itemHeight_ = 0;
    // The names last put into the combo: the toolbar's refresh shows the same list at every caret move, and
    // comparing with these costs far less than reading every item's text back from the combo.
    std::vector<std::string> shown_;
};

class TFFontComboBox : public TOwnerDrawComboBox {
    Q_OBJECT
public:
    explicit TFFontComboBox(QWidget *parent = nullptr, const TScreenFonts &Fonts = SystemScreenFonts());
    // The list of fonts waits for the first paint of `window`, which is not shown yet, or for the combo's first use
    // (the list asked for, opened, focused, scrolled), whichever comes first; until then a name set is the field's
    // text alone. For a program's first window: the list resolves every font, which its start need not wait for.
    TFFontComboBox(QWidget *parent, QWidget &loadAfterPaintOf, const TScreenFonts &Fonts = SystemScreenFonts());

    const TFFontList &List();
    std::string FontName() const { return list_.FontName(); }
    void SetFontName(const std::string &Value);
    void Reload(const std::string &Name);
    void ReloadKeepingName();
    bool IsTrueType(int Index);
    TFontListOptions Options() const { return list_.Options(); }
    void SetOptions(TFontListOptions Value);
    bool TrueTypeOnly() const { return list_.TrueTypeOnly(); }
    void SetTrueTypeOnly(bool Value);

    void DrawItem(QPainter &Painter, int Index, const QRect &Rect, bool Selected, bool EditField) override;

    void showPopup() override;

protected:
    void changeEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void SyncView() override;
    void UpdateItemHeight();
    // The list joined to the combo, following the screen's fonts, its items' height set.
    void attachFontList();
    void loadWaitingList();

    TFFontList list_;
    bool waiting_ = false;
};

class TFColorComboBox : public TOwnerDrawComboBox {
    Q_OBJECT
public:
    explicit TFColorComboBox(QWidget *parent = nullptr);

    // "Custom" was chosen: the handler may set the colour before the list takes that item's colour.
    std::function<void(QObject *Sender)> OnCustomColor;

    const TFColorList &List() const { return list_; }
    TColor ColorValue() const { return list_.ColorValue(); }
    void SetColorValue(TColor Value);
    bool DisplayNames() const { return list_.DisplayNames(); }
    void SetDisplayNames(bool Value);
    void BuildList();

    void DrawItem(QPainter &Painter, int Index, const QRect &Rect, bool Selected, bool EditField) override;

protected:
    void changeEvent(QEvent *event) override;

private:
    void SyncView() override;
    void UpdateItemHeight();

    TFColorList list_;
};

// The glyph drawn before TrueType faces: two overlapping letters T on a transparent ground.
const QImage &TrueTypeGlyph();
