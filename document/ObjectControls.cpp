#include "ObjectControls.h"

#include "VekKinds.h"

ControlClass ControlClassFor(unsigned kind, unsigned subtype)
{
    switch (kind) {
    case tabellaHtml: return ControlClass::TMyyTable;
    case shortObj:
        if (subtype == 5 || (subtype >= 10 && subtype <= 15) || (subtype >= 21 && subtype <= 28))
            return ControlClass::TMyyBelPanel;
        return ControlClass::None;
    case dbloc:
    case multiMedia: return ControlClass::TMyyMultimedia;
    case immagineNew: return ControlClass::TMyyImage;
    case inputStat:
        switch (subtype) {
        case 1:
        case 2:
        case 3: return ControlClass::TMyyEdit;
        case 4: return ControlClass::TMyyMemo;
        case 5: return ControlClass::TMyyBelPanel;
        case 6: return ControlClass::TMyyRadioButton;
        case 7: return ControlClass::TMyyCheckBox;
        case 8: return ControlClass::TMyyListBox;
        case 9: return ControlClass::TMyyComboBox;
        case 18: return ControlClass::TMyyFloating;
        default: return ControlClass::None;
        }
    case inputDin:
        switch (subtype) {
        case 2: return ControlClass::TMyyMemo;
        case 6: return ControlClass::TMyyListBox;
        case 7: return ControlClass::TMyyComboBox;
        case 11:
        case 12: return ControlClass::TMyyBelPanel;
        default: return ControlClass::None;
        }
    case bottoneCGI: return ControlClass::TMyyButton;
    case inizioForm: return ControlClass::TMyyInizioForm;
    default: return ControlClass::None;
    }
}

PrintableClass PrintableClassFor(unsigned kind, unsigned subtype)
{
    switch (kind) {
    case tabellaHtml: return PrintableClass::TMyyTableP;
    case shortObj:
        return subtype == 5 || (subtype >= 10 && subtype <= 15) ? PrintableClass::TMyyRectangleP : PrintableClass::None;
    case immagineNew: return PrintableClass::TMyyImageP;
    case inputStat:
        return (subtype >= 1 && subtype <= 4) || (subtype >= 6 && subtype <= 9) || subtype == 18
                   ? PrintableClass::TMyyRectangleP
                   : PrintableClass::None;
    case inputDin:
        return subtype == 2 || subtype == 6 || subtype == 7 || subtype == 11 || subtype == 12
                   ? PrintableClass::TMyyRectangleP
                   : PrintableClass::None;
    case bottoneCGI:
    case inizioForm:
    case multiMedia: return PrintableClass::TMyyRectangleP;
    default: return PrintableClass::None;
    }
}
