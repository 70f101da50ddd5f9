/*
 * Checks that tags compare by name, with case mattering, and that a default tag is the one named
 * "Untagged". The second test makes thousands of names on several threads at once. After joining
 * them it confirms that a tag made beforehand and a name made by rival threads still resolve
 * correctly.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/Tag.h"

namespace sky {
namespace {

TEST(TagTest, TagsAreEqualExactlyWhenTheirNamesAre) {
    const std::string built = std::string("Ene") + "my";  // a name that is not the same literal
    EXPECT_EQ(Tag("Enemy"), Tag(built));
    EXPECT_NE(Tag("Enemy"), Tag("EnemyBullet"));
    EXPECT_NE(Tag("Enemy"), Tag("enemy")) << "names are case-sensitive";
    EXPECT_NE(Tag(""), Tag());
    EXPECT_EQ(Tag(), Tag("Untagged")) << "an object's starting tag";
    EXPECT_EQ(Tag().name(), "Untagged");
    EXPECT_EQ(Tag(built).name(), "Enemy");
}

TEST(TagTest, TagsMadeEarlierKeepTheirNamesAsTheTableGrowsOnAnyThread) {
    const Tag first("GrowingTableFirst");
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < 2000; ++i) Tag("grow-" + std::to_string(t) + "-" + std::to_string(i));
        });
    }
    // Every thread makes the same shared names too: each must end up with the one same tag.
    std::vector<Tag> shared(threads.size());
    std::vector<std::thread> sharers;
    // The vector already has its full size, so it never reallocates and each thread writes only
    // its own element; the values are read after the joins.
    for (size_t t = 0; t < shared.size(); ++t)
        sharers.emplace_back([&shared, t] { shared[t] = Tag("Shared"); });
    for (auto& t : threads) t.join();
    for (auto& t : sharers) t.join();
    EXPECT_EQ(first.name(), "GrowingTableFirst");
    EXPECT_EQ(first, Tag("GrowingTableFirst"));
    for (const Tag& s : shared) EXPECT_EQ(s, Tag("Shared"));
    EXPECT_EQ(Tag("grow-3-1999").name(), "grow-3-1999");
}

}  // namespace
}  // namespace sky
