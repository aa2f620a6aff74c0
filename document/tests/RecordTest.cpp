// The object record when it shares the bytes a document file stored: it must read exactly like a record that copied
// them, and a write must never reach the shared block or the records beside it.
#include "document/FreeSlotMarks.h"
#include "document/VekKinds.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

// Two stored records of 10 bytes side by side, in one block, as a kind's records lie in the file.
struct SharedPair {
    std::shared_ptr<std::string> block = std::make_shared<std::string>();
    TVekRecord first, second;
    SharedPair()
    {
        for (int i = 0; i < 20; ++i)
            block->push_back(static_cast<char>(i + 1));
        first.share(block, std::string_view(*block).substr(0, 10));
        second.share(block, std::string_view(*block).substr(10, 10));
    }
};

TVekRecord copied(std::string_view stored)
{
    TVekRecord r;
    r.assign(0, stored);
    return r;
}

TEST(Record, SharedBytesReadLikeCopiedOnesInsideAcrossAndBeyondTheStoredEnd)
{
    SharedPair p;
    const TVekRecord c = copied(std::string_view(*p.block).substr(0, 10));
    for (std::size_t ofs : {0u, 5u, 6u, 7u, 8u, 9u, 10u, 11u, 400u, 664u}) {
        SCOPED_TRACE(ofs);
        EXPECT_EQ(p.first.u8(ofs), c.u8(ofs));
        EXPECT_EQ(p.first.i16(ofs), c.i16(ofs));
        EXPECT_EQ(p.first.i32(ofs), c.i32(ofs));
        EXPECT_EQ(p.first.view(ofs, 12), c.view(ofs, 12));
        EXPECT_EQ(p.first.str(ofs, 20), c.str(ofs, 20));
    }
    // The second record's bytes never show through the first's end.
    EXPECT_EQ(p.first.i32(8), static_cast<std::int32_t>(0xFFFF0A09));
    EXPECT_EQ(p.first.view(10), std::string(658, '\xFF'));
    EXPECT_TRUE(p.first == c);
    EXPECT_EQ(p.first.bytes(), c.bytes());
}

TEST(Record, FieldsOutsideTheRecordThrowWhetherSharedOrNot)
{
    SharedPair p;
    EXPECT_THROW((void)p.first.u8(668), std::out_of_range);
    EXPECT_THROW((void)p.first.i32(665), std::out_of_range);
    EXPECT_THROW((void)p.first.view(669), std::out_of_range);
    EXPECT_THROW(p.first.setI16(667, 1), std::out_of_range);
    EXPECT_EQ(p.first.view(0, 10), std::string(*p.block, 0, 10)) << "a failed write leaves the record as it was";
}

TEST(Record, AWriteTakesACopyAndLeavesTheBlockAndItsNeighbourAlone)
{
    SharedPair p;
    const std::string before = *p.block;
    p.first.setI32(8, 0x11223344); // across the stored end
    p.second.setStr(0, 30, "a longer name than ten bytes");
    EXPECT_EQ(*p.block, before);
    EXPECT_EQ(p.first.i32(8), 0x11223344);
    EXPECT_EQ(p.first.view(0, 8), before.substr(0, 8));
    EXPECT_EQ(p.first.u8(12), 0xFF);
    EXPECT_EQ(p.second.str(0, 30), "a longer name than ten bytes");

    TVekRecord third;
    third.share(p.block, std::string_view(*p.block).substr(10, 10));
    EXPECT_EQ(third.view(0, 10), before.substr(10, 10)) << "a record written earlier changed nothing it shared";
}

TEST(Record, CopiesAreIndependentAndOutliveTheBlocksOwner)
{
    TVekRecord copy;
    {
        SharedPair p;
        copy = p.second;
        p.second.setU8(0, 99);
        EXPECT_EQ(copy.u8(0), 11);
        TVekRecord other(p.first);
        other.setU8(1, 77);
        EXPECT_EQ(p.first.u8(1), 2);
    }
    // The pair and its handle on the block are gone; the copy still holds the block.
    EXPECT_EQ(copy.view(0, 10), std::string("\x0B\x0C\x0D\x0E\x0F\x10\x11\x12\x13\x14"));
}

TEST(Record, FillAndTheFreeSlotReports)
{
    SharedPair p;
    TFreeSlotMarks marks;
    p.first.reportWritesTo(&marks, 5);
    p.first.fill(0xFF);
    EXPECT_EQ(p.first.bytes(), TVekRecord().bytes());
    EXPECT_EQ(marks.next(0), 5);
    marks.unmark(5);
    p.first.fill(0);
    EXPECT_EQ(p.first.view(), std::string(668, '\0'));
    EXPECT_EQ(marks.next(0), 5);
    marks.unmark(5);
    TVekRecord copy(p.first);
    copy.setU8(0, 1);
    EXPECT_EQ(marks.next(0), -1) << "a copy does not report to the original's marks";
}

} // namespace
