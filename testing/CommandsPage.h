// The check each program's test makes of docs/COMMANDS.md, from its real window's bindings: the page holds the
// program's section exactly as its table and bindings make it. A stale page is written fresh into the build's
// rendered folder, to be copied over.
#pragma once

#include "platform/CommandTable.h"
#include "testing/HandlerSites.h"
#include "testing/TestEnv.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <string>

namespace testing_support {

inline void ExpectCommandsPageHolds(const plat::ProgramCommands &table, const plat::CommandHandlers &handlers)
{
    const plat::BoundCommands program{table, SitesInTree(handlers)};
    QFile f(QString::fromStdString(sourceDir() + "/docs/COMMANDS.md"));
    const std::string held = f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
    if (plat::CommandsPageSection(held, table.Program) == plat::CommandsSection(program))
        return;
    QDir().mkpath(PM_RENDER_DIR);
    const std::string fresh = std::string(PM_RENDER_DIR) + "/COMMANDS.md";
    QFile out(QString::fromStdString(fresh));
    if (out.open(QIODevice::WriteOnly))
        out.write(QByteArray::fromStdString(plat::WithCommandsSection(held, program)));
    ADD_FAILURE() << "docs/COMMANDS.md is stale for " << table.Program << ": the page with its table is " << fresh
                  << "; copy it to docs/COMMANDS.md";
}

} // namespace testing_support
