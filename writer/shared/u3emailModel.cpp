/*
 * Moves the two mail settings between the options and the model, unchecked.
 */
#include "u3emailModel.h"

#include "foundation/uOptionStore.h"

void TEmailModel::FormShow()
{
    Email = ReadOption("email1");
    Esmtp = ReadOption("smtp1");
}

void TEmailModel::Button1Click()
{
    WriteOption("email1", Email);
    WriteOption("smtp1", Esmtp);
}
