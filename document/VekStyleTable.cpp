/*
 * Creates the two default styles a document starts with, each initialised and filled in before the
 * object store takes it over; the table keeps their pointers by index.
 */
#include "VekStyleTable.h"

#include "uVekset.h"

void TVekStyleTable::CreateDefaultStyles()
{
    const char *names[2] = {"[no style]", "[no style intab]"};
    for (int i = 0; i < 2; ++i) {
        auto style = document_.Objects().NewObject(stileParagrafo);
        style->InitNew();
        style->Record.setStr(rec::style::Name, rec::style::NameLen, names[i]);
        // The first style keeps the margins InitNew gives it.
        if (i == 1) {
            style->Record.setI16(rec::style::LeftMargin, 0);
            style->Record.setI16(rec::style::RightMargin, 0);
        }
        defaultStyles_[static_cast<std::size_t>(i)] = document_.Objects().Register(std::move(style));
    }
    document_.Modified = false;
}
