// What the FTP benchmarks share: each side (ours, the peer) uploads into a folder of its own on one loopback
// server, emptied before every run, and what the side stored is checked after the runs.
#pragma once

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QString>

#include <cstdint>

namespace bench_support {

// Empties the folder Side below Root (making it when missing).
inline void FreshFolder(const QString &root, const QString &side)
{
    QDir dir(root + "/" + side);
    dir.removeRecursively();
    QDir().mkpath(dir.path());
}

// Runs Upload once per iteration into a fresh folder Side of the fixture's server; Stored then checks what is in
// it. The fixture has `ok`, `server` (an FtpTestServer) and gives Upload and Stored itself.
template <typename Fixture>
void UploadIntoSide(benchmark::State &state, Fixture &fx, const QString &side, bool (*upload)(const Fixture &),
                    bool (*stored)(const Fixture &, const QString &), std::int64_t bytesPerRun)
{
    if (!fx.ok) {
        state.SkipWithError("no server or no files");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        FreshFolder(fx.server.root(), side);
        state.ResumeTiming();
        if (!upload(fx)) {
            state.SkipWithError("the upload failed");
            return;
        }
    }
    if (!stored(fx, side))
        state.SkipWithError("the stored files differ from the local ones");
    state.SetBytesProcessed(state.iterations() * bytesPerRun);
}

} // namespace bench_support
