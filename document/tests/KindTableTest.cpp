// The table of per-kind facts against the format's tables that the file fixtures are written from.
#include "VekFixture.h"
#include "document/VekKindTable.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace vekfixture;

namespace {

struct Bytes {
    std::size_t first, end;
    std::string what;
};

// The record bytes of every field the table names for a kind; a field that serves twice is listed once.
std::vector<Bytes> fieldsOf(const KindFacts &f)
{
    std::vector<Bytes> out;
    const auto add = [&out](std::size_t ofs, std::size_t n, std::string what) {
        if (ofs == NoField)
            return;
        for (const Bytes &b : out)
            if (b.first == ofs && b.end == ofs + n)
                return;
        out.push_back({ofs, ofs + n, std::move(what)});
    };
    if (f.name.present())
        add(f.name.offset, f.name.length + 1, "name");
    if (f.fileName.present())
        add(f.fileName.offset, f.fileName.length + 1, "file name");
    add(f.revision, 4, "revision");
    add(f.primary.pos, 4, "primary position");
    add(f.primary.size, 4, "primary size");
    add(f.secondary.pos, 4, "secondary position");
    add(f.secondary.size, 4, "secondary size");
    add(f.countedSize, 4, "counted size");
    for (std::size_t i = 0; i < f.ownedLinks.count; ++i)
        add(f.ownedLinks.first + f.ownedLinks.stride * i, 4, "owned link " + std::to_string(i));
    return out;
}

} // namespace

TEST(KindTable, FactsAgreeWithTheFormatTables)
{
    for (unsigned kind = 0; kind < KindCount; ++kind) {
        SCOPED_TRACE(kind);
        const KindFacts &f = FactsOfKind(kind);
        EXPECT_EQ(f.recordSize, kRecordSizes[kind]);
        const std::vector<Bytes> fields = fieldsOf(f);
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const Bytes &a = fields[i];
            // A field beyond the stored record would be lost by every save.
            EXPECT_LE(a.end, static_cast<std::size_t>(kRecordSizes[kind])) << a.what;
            // Byte 4 is the subtype of every kind but keywords.
            if (kind != keyword) {
                EXPECT_FALSE(a.first <= 4 && 4 < a.end) << a.what;
            }
            for (std::size_t j = i + 1; j < fields.size(); ++j) {
                const Bytes &b = fields[j];
                EXPECT_TRUE(a.end <= b.first || b.end <= a.first) << a.what << " overlaps " << b.what;
            }
        }
    }
    for (const KindData &k : kKinds) {
        SCOPED_TRACE(k.kind);
        const KindFacts &f = FactsOfKind(static_cast<unsigned>(k.kind));
        EXPECT_EQ(f.freeSubtype, k.free);
        EXPECT_EQ(f.primary.size, k.primarySize);
        if (f.primary.present()) {
            EXPECT_EQ(f.primary.pos, 0u); // the format keeps every primary position in the record's first field
        }
        EXPECT_EQ(f.secondary.pos, k.secondaryPos);
        EXPECT_EQ(f.secondary.size, k.secondarySize);
    }
}
