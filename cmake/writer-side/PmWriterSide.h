// A marker, never included: its folder is on the include path of the writer-only libraries (PM_WRITER_ONLY) alone,
// and a writer-only header that lies beside shared ones opens with
//     #if !__has_include(<PmWriterSide.h>)
//     #error "a writer-only header: ..."
// so that a reader source that includes it does not compile (testing/rules/check_writer_headers.py keeps every
// such header guarded).
#pragma once
