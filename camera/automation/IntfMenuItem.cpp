// The menu-item wrapper: every member runs in the safecall frame and acts on the wrapped item while the menu
// tree still exists.
#include "camera/automation/IntfMenuItem.h"

namespace cam {

using com::HRESULT;
using orvex::IIntfClickHandler;
using orvex::IIntfMenuItem;

namespace {

// A wrapper borrows its item from the tree and owns neither. Clients see IIntfMenuItem; the
// program's own code reaches the wrapped item through IMenuItemHolder. Several wrappers may stand
// for one item, and since no state of the item is cached here, a change made through one shows in
// the others.
class TIntfMenuItem final : public com::TComObject<IIntfMenuItem, IMenuItemHolder> {
public:
    // Only a weak hold on the tree's lifetime is kept, so a client that never releases its wrapper
    // does not keep the menu alive.
    explicit TIntfMenuItem(TMenuTree &tree) : tree_(&tree), alive_(tree.Lifetime()) {}

    TMenuItem *GetMenuItem() override { return item_; }
    // Stores the bare pointer; until this is called item_ is null and every member that goes
    // through Item() fails.
    void SetMenuItem(TMenuItem *item) override { item_ = item; }

    HRESULT Click() override
    {
        return SafeCall([&] { Item().Click(); });
    }
    HRESULT SetClickHandler(IIntfClickHandler *handler) override
    {
        return SafeCall([&] {
            TMenuItem &item = Item();
            // Only items made by NewSubItem are automated. The program's own items run OnClick and
            // never look at ClickHook.
            if (!item.Automated())
                throw std::runtime_error("IntfMenuItem cannot change pre-defined menu handlers.");
            // A null handler is a valid call that takes the current one away. Otherwise the hook
            // holds a reference to the handler until it is replaced, cleared here or dropped by
            // ReleaseHandlers.
            if (!handler) {
                item.ClickHook = nullptr;
                return;
            }
            // The handler's failure becomes an exception in the program's click handling.
            item.ClickHook = [h = com::ComPtr<IIntfClickHandler>(handler)](std::int32_t tag) {
                com::Check(h->Click(tag), h.Get());
            };
        });
    }
    HRESULT AddSubItem(IIntfMenuItem **value) override
    {
        // Inserting at Count() appends: with three sub-items the new one gets index 3.
        return SafeCall([&] { Out(value, NewSubItem(Item().Count())); });
    }
    HRESULT InsertSubItem(std::int32_t index, IIntfMenuItem **value) override
    {
        return SafeCall([&] { Out(value, NewSubItem(index)); });
    }
    HRESULT SubItem(std::int32_t index, IIntfMenuItem **value) override
    {
        return SafeCall([&] {
            // An index out of range gives null here, so the call succeeds with a null result,
            // where InsertSubItem fails for a bad index.
            TMenuItem *sub = Item().Item(index);
            Out(value, sub ? MakeMenuItemWrapper(*tree_, *sub) : nullptr);
        });
    }
    HRESULT get_Caption(QString *value) override
    {
        return Get(value, [&] { return QString::fromStdString(Item().Caption()); });
    }
    HRESULT put_Caption(const QString &value) override
    {
        return SafeCall([&] { Item().SetCaption(value.toStdString()); });
    }
    HRESULT get_Checked(bool *value) override
    {
        return Get(value, [&] { return Item().Checked(); });
    }
    HRESULT put_Checked(bool value) override
    {
        return SafeCall([&] { Item().SetChecked(value); });
    }
    HRESULT get_Enabled(bool *value) override
    {
        return Get(value, [&] { return Item().Enabled(); });
    }
    HRESULT put_Enabled(bool value) override
    {
        return SafeCall([&] { Item().SetEnabled(value); });
    }
    HRESULT get_Hint(QString *value) override
    {
        return Get(value, [&] { return QString::fromStdString(Item().Hint()); });
    }
    HRESULT put_Hint(const QString &value) override
    {
        return SafeCall([&] { Item().SetHint(value.toStdString()); });
    }
    HRESULT get_ShortCut(QString *value) override
    {
        return Get(value, [&] { return QString::fromStdString(ShortCutToText(Item().ShortCut())); });
    }
    HRESULT put_ShortCut(const QString &value) override
    {
        // Text that names no known key becomes 0, which get_ShortCut reads back as empty text.
        return SafeCall([&] { Item().SetShortCut(TextToShortCut(value.toStdString())); });
    }
    HRESULT get_SubItemCount(std::int32_t *value) override
    {
        return Get(value, [&] { return Item().Count(); });
    }
    HRESULT get_Tag(std::int32_t *value) override
    {
        return Get(value, [&] { return Item().Tag(); });
    }
    HRESULT put_Tag(std::int32_t value) override
    {
        return SafeCall([&] { Item().SetTag(value); });
    }
    HRESULT get_Visible(bool *value) override
    {
        return Get(value, [&] { return Item().Visible(); });
    }
    HRESULT put_Visible(bool value) override
    {
        return SafeCall([&] { Item().SetVisible(value); });
    }
    HRESULT get_MenuIndex(std::int32_t *value) override
    {
        return Get(value, [&] { return Item().MenuIndex(); });
    }
    HRESULT put_MenuIndex(std::int32_t value) override
    {
        // An index past either end is clamped, not refused as in InsertSubItem.
        return SafeCall([&] { Item().SetMenuIndex(value); });
    }
    HRESULT get_ImageIndex(std::int32_t *value) override
    {
        return Get(value, [&] { return Item().ImageIndex(); });
    }
    HRESULT put_ImageIndex(std::int32_t value) override
    {
        return SafeCall([&] { Item().SetImageIndex(value); });
    }
    HRESULT DeleteMenu() override
    {
        return SafeCall([&] {
            TMenuItem &item = Item();
            // The program's own items and items already taken out are left alone, and the call
            // still succeeds. Remove only unlinks: the tree goes on owning the item, so this and
            // other wrappers of it stay usable.
            if (item.Automated() && item.Parent())
                item.Parent()->Remove(item);
        });
    }

private:
    // Every access to the item must come through here. The lifetime test comes first because item_
    // is not cleared when the tree dies and would then point at freed memory.
    TMenuItem &Item()
    {
        if (alive_.expired() || !item_)
            throw std::runtime_error("The menu item no longer exists");
        return *item_;
    }
    com::ComPtr<IIntfMenuItem> NewSubItem(int index)
    {
        TMenuItem &parent = Item();
        // Checked before NewItem, so a bad index leaves no unattached item behind in the tree.
        // Count() itself is allowed: with three sub-items, 0 to 3 pass and 4 fails.
        if (index < 0 || index > parent.Count())
            throw std::out_of_range("Menu index out of bounds");
        // The true marks the item as automated, which is what later lets SetClickHandler and
        // DeleteMenu act on it.
        TMenuItem &item = tree_->NewItem(true);
        parent.Insert(index, item);
        return MakeMenuItemWrapper(*tree_, item);
    }
    template <typename T, typename F> HRESULT Get(T *value, F &&read)
    {
        if (!value)
            return com::E_POINTER;
        return SafeCall([&] { *value = read(); });
    }
    // Detach passes the reference on to the caller, who must release it.
    static void Out(IIntfMenuItem **value, com::ComPtr<IIntfMenuItem> item)
    {
        if (!value)
            throw com::ComError(com::E_POINTER, "No place for the result");
        *value = item.Detach();
    }

    TMenuTree *tree_;
    std::weak_ptr<void> alive_;
    TMenuItem *item_ = nullptr;
};

} // namespace

com::ComPtr<IIntfMenuItem> MakeMenuItemWrapper(TMenuTree &tree, TMenuItem &item)
{
    auto wrapper = com::MakeCom<IIntfMenuItem, TIntfMenuItem>(tree);
    // The item goes in through the holder interface because the constructor takes only the tree
    // and MakeCom returns the client interface.
    wrapper.As<IMenuItemHolder>()->SetMenuItem(&item);
    return wrapper;
}

} // namespace cam
