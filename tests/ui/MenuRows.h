/*
 * Flattens a popup menu into rows that can be compared and printed: rowsOf copies the fields of
 * the top-level items, and the two operators let a test compare whole vectors and read the
 * differences.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

// A popup menu's top-level items as plain rows, for comparing a whole menu at once.
struct MenuRow
{
    enum Kind
    {
        item,
        header,
        separator,
        submenu
    };

    Kind kind = item;
    int id = 0;
    juce::String text;
    bool enabled = false;
    bool ticked = false;
    const juce::PopupMenu* sub = nullptr;

    // The sub pointer is left out because its address differs from one built menu to the next;
    // compare a submenu by calling rowsOf on it.
    bool operator== (const MenuRow& o) const
    {
        return kind == o.kind && id == o.id && text == o.text && enabled == o.enabled && ticked == o.ticked;
    }
};

inline std::ostream& operator<< (std::ostream& os, const MenuRow& r)
{
    return os << "{" << (int) r.kind << ", " << r.id << ", \"" << r.text << "\", " << r.enabled << ", " << r.ticked
              << "}";
}

inline std::vector<MenuRow> rowsOf (const juce::PopupMenu& menu)
{
    std::vector<MenuRow> rows;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& i = it.getItem();
        MenuRow r;
        r.kind = i.isSeparator          ? MenuRow::separator
                 : i.isSectionHeader    ? MenuRow::header
                 : i.subMenu != nullptr ? MenuRow::submenu
                                        : MenuRow::item;
        // Other kinds read as id 0, so expected rows need not know what the menu stored there.
        r.id = r.kind == MenuRow::item ? i.itemID : 0;
        r.text = i.text;
        r.enabled = r.kind == MenuRow::item || r.kind == MenuRow::submenu ? i.isEnabled : false;
        r.ticked = i.isTicked;
        // Borrowed from the menu, so it must not be followed once that menu is replaced or
        // destroyed.
        r.sub = i.subMenu.get();
        rows.push_back (r);
    }
    return rows;
}
