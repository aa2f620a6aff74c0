// How a stored object gets the control that shows it on a page and the printable twin that prints it. The
// document library knows which class each kind and subtype needs; the widget and printing libraries register the
// factories that make them. Controls are QObjects owned by their object (deleted with it, or earlier by Qt when
// their page goes), so the object holds them through QPointer.
#pragma once

#include "uVekPageModel.h"

#include <QPointer>
#include <cstdint>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

class QObject;
class TVekoggetto;
class TVektesto;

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

// What a page-object control offers its object right after it is made, and the size the text box lays it out at.
class TObjectControl {
public:
    virtual ~TObjectControl() = default;
    virtual void SetRegistryIndex(int index) = 0;
    virtual int RegistryIndex() const = 0;
    virtual void SetFrameSet(QObject *frameSet) = 0;
    virtual void SetObject(TVekoggetto *object) = 0;
    // The object the control shows (a table: its table object); nil when it shows none.
    virtual TVekoggetto *BoundObject() const { return nullptr; }
    virtual void SetReadOnly(bool on) = 0;
    virtual void SetAnimated(bool on) = 0;
    virtual void SetLocked(bool on) = 0;
    virtual void HideControl() = 0;
    // Writes what the user changed in the control back into its object (a page is about to be committed).
    virtual void StoreToObject() {}
    // The layout offers the control Available pixels of its line (a size in percent is taken of it).
    virtual void SizeForWidth(int /*available*/) {}
    // True when the control looks different while reading and while editing (it is then laid out as a thin
    // placeholder until it has been rebuilt for the mode). Tables and controls that never change say False.
    virtual bool NeedsModeRefresh(bool readOnly) const { return false; }
    // The control's current size; a control that reports none counts as 0 by 0.
    virtual int ControlWidth() const { return 0; }
    virtual int ControlHeight() const { return 0; }
    // What a control that plays a clip knows of it (kMediaFlagAudio: a sound); nothing for any other control.
    virtual std::optional<std::uint32_t> MediaFlags() const { return std::nullopt; }
};

// The media flag of a clip that is a sound only.
inline constexpr std::uint32_t kMediaFlagAudio = 1u << 16;

class TVekundoIndiciList;
// The object shown by the control at Index of a page's control registry (the "<$FF" tags of a box's text name
// them); nil when there is none.
TVekoggetto *BoundObjectAt(const TVekundoIndiciList *registry, int index);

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

// What a factory made: the QObject, guarded (Qt may delete it with its page), and the face the engine talks to
// (nil when the object does not offer it).
template <typename Face> struct MadeObject {
    QPointer<QObject> Object;
    Face *Interface = nullptr;
};

// A factory of QObjects that offer the engine the face Face. It is assigned a maker returning QObject *, and the
// object is guarded and cast to its face where the maker is installed: the engine itself calls no function of Qt
// on what a factory makes, so a program that installs none (a tool that opens and saves documents) loads no Qt.
template <typename Face, typename... Args> class ObjectFactory {
public:
    ObjectFactory() = default;
    ObjectFactory(std::nullptr_t) {}
    template <typename Maker>
        requires(!std::is_same_v<std::decay_t<Maker>, ObjectFactory> &&
                 std::is_convertible_v<std::invoke_result_t<Maker &, Args...>, QObject *>)
    ObjectFactory(Maker maker)
        : make_([maker = std::move(maker)](Args... args) mutable {
              QObject *made = maker(std::forward<Args>(args)...);
              return MadeObject<Face>{QPointer<QObject>(made), dynamic_cast<Face *>(made)};
          })
    {
    }
    explicit operator bool() const { return static_cast<bool>(make_); }
    MadeObject<Face> Make(Args... args) const { return make_(std::forward<Args>(args)...); }
    // The object alone, for a maker that hands on what it does not make itself to the factory it replaced.
    QObject *operator()(Args... args) const { return Make(std::forward<Args>(args)...).Object.data(); }

private:
    std::function<MadeObject<Face>(Args...)> make_;
};

// The libraries that make the widgets and the printables install these in the services (EngineServices.h);
// nothing is made until then.
using ControlFactory = ObjectFactory<TObjectControl, ControlClass, TVekoggetto &, TVekPageModel &>;
using PrintableFactory = ObjectFactory<TPrintableTwin, PrintableClass, TVekoggetto &, QObject *>;

// The text box that shows a working page, as the document sees it. The text-box library makes it (through the
// factory below) and owns every widget concern: its page, alignment, size, parent and read-only state from the
// page view. The document enters it in the page's control registry, gives it what the page record says and asks
// it to read and write the page texts.
class TPageTextBox {
public:
    virtual ~TPageTextBox() = default;
    virtual void SetRegistryIndex(int index) = 0;
    // The page's background picture (kind 5), or nothing.
    virtual void SetBackPicture(TVekoggetto *picture) = 0;
    virtual void SetBackColor(std::int32_t color) = 0;
    virtual void SetFixedBackground(bool on) = 0;
    // A working page that shows the wrong-password text offers nothing to edit.
    virtual void SetReadOnly(bool on) = 0;
    // Reads the texts of the working page's header copy, the page and its footer copy, in this order.
    virtual void LoadFromPage() = 0;
    // Writes the body paragraphs back into the working page's text (ended by one zero byte, text version 2).
    virtual void StorePageText() = 0;
};

// The printable box that prints a working page (made by the printing library).
class TPrintableTextBox {
public:
    virtual ~TPrintableTextBox() = default;
    virtual void SetBackPicture(TVekoggetto *picture) = 0;
    virtual void SetBackColor(std::int32_t color) = 0;
    // Reads the texts of the header copy, the page and the footer copy.
    virtual void ReadTexts() = 0;
};

// Makes the text box of a working page on a page view; the QObject returned must be a TPageTextBox. Installed
// once by the text-box library; until then a working page gets no box.
using TextBoxFactory = ObjectFactory<TPageTextBox, TVektesto &, TVekPageModel &>;
// Makes the printable box of a working page for a printable page (Owner); the QObject returned must be a
// TPrintableTextBox. Installed by the printing library.
using PrintableTextBoxFactory = ObjectFactory<TPrintableTextBox, TVektesto &, QObject *>;
