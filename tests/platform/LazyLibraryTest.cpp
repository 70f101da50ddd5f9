/*
 * Checks that a shared library is opened by the first lookup, not by construction, and that a
 * missing function or library yields null and a message naming it.
 */
#include <gtest/gtest.h>

#include "platform/desktop/LazyLibrary.h"

namespace sky {
namespace {

TEST(LazyLibrary, OpensOnFirstUseAndNamesWhatIsMissing) {
    LazyLibrary maths("libm.so.6");
    EXPECT_FALSE(maths.loaded());
    auto* cosine = maths.Function<double(double)>("cos");
    ASSERT_NE(cosine, nullptr);
    EXPECT_TRUE(maths.loaded());
    // The cosine of 0 is exactly 1, so no tolerance is needed.
    EXPECT_EQ(cosine(0.0), 1.0);
    EXPECT_EQ(maths.Find("no_such_function"), nullptr);
    EXPECT_NE(maths.problem().find("no_such_function"), std::string::npos) << maths.problem();

    LazyLibrary missing("libskyraid-missing.so.0");
    EXPECT_EQ(missing.Find("anything"), nullptr);
    EXPECT_FALSE(missing.loaded());
    EXPECT_NE(missing.problem().find("cannot load libskyraid-missing.so.0"), std::string::npos)
        << missing.problem();
}

}  // namespace
}  // namespace sky
