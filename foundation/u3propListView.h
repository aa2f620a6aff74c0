// The two-column grid in which the author defines a component's parameters (names and kinds) or fills in the
// values of a placed one, with an editor over the selected cell that fits the row's kind. Writer only.
#pragma once

#if !__has_include(<PmWriterSide.h>)
#error "a writer-only header: only the writer's libraries have cmake/writer-side/ on their include path"
#endif

#include "foundation/ColorDialog.h"
#include "foundation/u3propLoader.h"
#include "platform/CodePages.h"

#include <QListWidget>
#include <QPointer>

#include <functional>
#include <map>
#include <memory>

class QLineEdit;
class QComboBox;
class QToolButton;
class TFColorComboBox;
class TFFontComboBox;

enum TOxPropListType { pgPropCreate, pgPropEdit };

class TOxPropList : public QListWidget {
    Q_OBJECT
public:
    explicit TOxPropList(QWidget *parent = nullptr);
    ~TOxPropList() override;

    TOxPropListType Kind() const { return kind_; }
    // A new kind frees every row.
    void SetKind(TOxPropListType kind);
    bool DisplayColorNames() const { return displayColorNames_; }
    void SetDisplayColorNames(bool value);
    // The dialog a colour row's "Custom" choice opens, preset with the row's colour; forgotten when destroyed.
    TColorDialog *LinkedColorDialog() const { return colorDialog_.data(); }
    void SetLinkedColorDialog(TColorDialog *dialog) { colorDialog_ = dialog; }

    // Frees the rows and adds one per definition; the count must be in the stream.
    void LoadDefinitions(plat::Stream &in);
    // Values of rows with the same names; in definition mode the warning "incorrect usage" and nothing read.
    void LoadValues(plat::Stream &in);
    // The count and each row's lower-case name and value; in definition mode the warning and nothing written.
    void SaveValues(plat::Stream &out);

    // The code page of the values' text (a document's): values are shown in it and what is typed is kept in it, or
    // left as it was when the code page lacks a letter of it (the dialog refuses such an edit where it is typed).
    // Windows-1252 unless set.
    void SetCodePage(int codePage) { codePage_ = codePage; }

    // The row's property, in list order (sorted by lower-case name).
    TProp *PropAt(int row) const;
    // Places the editor of the selected row's active column.
    void PlaceEditor(bool focus);
    int Divider() const { return divider_; }
    bool ValueColumnActive() const { return valueColumn_; }

    // The host edits the objects of kinds 6 to 8 and names them.
    std::function<void(QObject *sender, TProp &prop)> OnEdit, OnShowObj;
    std::function<void(QObject *sender, const std::string &value, std::string &name)> OnGetName;

    virtual void DoEdit(TProp &prop);
    virtual void DoShowObj(TProp &prop);
    virtual std::string DoGetName(const std::string &value);

    // The editors, for the window's tests and the dialogs that place the grid.
    QLineEdit *EditBox() const { return edit_; }
    QComboBox *KindBox() const { return kindBox_; }
    TFFontComboBox *FontBox() const { return fontBox_; }
    TFColorComboBox *ColorBox() const { return colorBox_; }
    QToolButton *ObjectButton() const { return button_; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class PropRowDelegate;
    void clearRows();
    QListWidgetItem *addRow(std::unique_ptr<TProp> prop);
    void hideEditors();
    void commitName();
    void commitValueText();
    void paintRow(QPainter &painter, const QRect &rect, int row, bool selected) const;
    void chooseCustomColor();

    TOxPropListType kind_ = pgPropCreate;
    int codePage_ = plat::kWesternCodePage;
    bool forwarding_ = false; // a key being handed to the shown editor
    bool displayColorNames_ = true;
    int divider_ = 0;
    bool valueColumn_ = false;
    bool dragging_ = false;
    bool editChanged_ = false;
    bool customCancelled_ = false;
    QPointer<TColorDialog> colorDialog_;
    std::map<const QListWidgetItem *, std::unique_ptr<TProp>> props_;
    QLineEdit *edit_;
    QComboBox *kindBox_;
    TFFontComboBox *fontBox_;
    TFColorComboBox *colorBox_;
    QToolButton *button_;
};
