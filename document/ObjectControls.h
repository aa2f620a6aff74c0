// How a stored object gets the control that shows it on a page and the printable twin that prints it. The
// document library knows which class each kind and subtype needs; the widget and printing libraries register the
// factories that make them. Controls are QObjects owned by their object (deleted with it, or earlier by Qt when
// their page goes), so the object holds them through QPointer.
#pragma once

#include <functional>

class QObject;
class TVekoggetto;

enum class ControlClass {
    None,
    TMyyTable,
    TMyyBelPanel,
    TMyyMultimedia,
    TMyyImage,
    TMyyEdit,
    TMyyMemo,
    TMyyRadioButton,
    TMyyCheckBox,
    TMyyListBox,
    TMyyComboBox,
    TMyyFloating,
    TMyyButton,
    TMyyInizioForm,
};
enum class PrintableClass { None, TMyyTableP, TMyyRectangleP, TMyyImageP };

ControlClass ControlClassFor(unsigned kind, unsigned subtype);
PrintableClass PrintableClassFor(unsigned kind, unsigned subtype);

// The page view a control is created on, as far as the object needs it.
class TObjectPage {
public:
    virtual ~TObjectPage() = default;
    // Enters a control in the page's control registry; returns its index.
    virtual int RegisterControl(QObject *control) = 0;
    virtual QObject *FrameSet() const = 0;
    virtual bool IsReadOnly() const = 0;
    virtual bool IsAnimated() const = 0;
    // The page as a parent for the controls.
    virtual QObject *PageObject() = 0;
};

// Width and height in pixels (screen pixels for controls, printer pixels for printed sizes).
struct ObjectSize {
    int Width = 0;
    int Height = 0;
    bool operator==(const ObjectSize &) const = default;
};

// What a page-object control offers its object right after it is made, and the size the text box lays it out at.
class TObjectControl {
public:
    virtual ~TObjectControl() = default;
    virtual void SetRegistryIndex(int index) = 0;
    virtual int RegistryIndex() const = 0;
    virtual void SetFrameSet(QObject *frameSet) = 0;
    virtual void SetObject(TVekoggetto *object) = 0;
    virtual void SetReadOnly(bool on) = 0;
    virtual void SetAnimated(bool on) = 0;
    virtual void SetLocked(bool on) = 0;
    virtual void HideControl() = 0;
    // True when the control looks different while reading and while editing (it is then laid out as a thin
    // placeholder until it has been rebuilt for the mode). Tables and controls that never change say False.
    virtual bool NeedsModeRefresh(bool readOnly) const { return false; }
    // The control's current size; a control that reports none counts as 0 by 0.
    virtual int ControlWidth() const { return 0; }
    virtual int ControlHeight() const { return 0; }
};

// A printable twin bound to its object (a printable placeholder or table).
class TPrintableTwin {
public:
    virtual ~TPrintableTwin() = default;
    virtual void SetObject(TVekoggetto *object) = 0;
    // The class the twin was made as: a table twin sizes itself, a rectangle placeholder prints nothing.
    virtual PrintableClass TwinClass() const = 0;
    // The twin's size in printer pixels (for pictures and placeholders, at a scale of 100).
    virtual int TwinWidth() const = 0;
    virtual int TwinHeight() const = 0;
};

using ControlFactory = std::function<QObject *(ControlClass, TVekoggetto &, TObjectPage &)>;
using PrintableFactory = std::function<QObject *(PrintableClass, TVekoggetto &, QObject *owner)>;

// Installed once by the libraries that make the widgets and the printables; nothing is made until then.
void SetControlFactory(ControlFactory factory);
void SetPrintableFactory(PrintableFactory factory);
const ControlFactory &GetControlFactory();
const PrintableFactory &GetPrintableFactory();
