// What only the writer adds to the converters: turning reference codes back into objects and the text
// converter's import of clipboard text (installed into the services by InstallTextImport).
#pragma once

#include "uVektoTxt.h"

#include <memory>
#include <string>
#include <vector>

// The line with each reference code ("!RefI:" and eight digits, "!ReCP:" text "!", ...) replaced by a "<$FF"
// tag naming a new unregistered reference object appended to Embedded; any other "!" is copied.
std::string ParseReferenceCodes(const std::string &line, TVekset *document,
                                std::vector<std::unique_ptr<TVekoggetto>> &embedded);

void InstallTextImport();
