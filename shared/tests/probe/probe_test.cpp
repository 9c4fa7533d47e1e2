// Two libraries that each link the shared library keep their own flags.
#include <gtest/gtest.h>

extern "C" {
void probe_a_set(int userSQL, int limit);
int probe_a_user_sql();
int probe_a_limit();
void probe_b_set(int userSQL, int limit);
int probe_b_user_sql();
int probe_b_limit();
}

namespace {

TEST(SharedFlags, EachLibraryKeepsItsOwn) {
    EXPECT_EQ(probe_a_limit(), 100);
    EXPECT_EQ(probe_b_limit(), 100);
    probe_a_set(1, 3);
    EXPECT_EQ(probe_a_user_sql(), 1);
    EXPECT_EQ(probe_a_limit(), 3);
    EXPECT_EQ(probe_b_user_sql(), 0);
    EXPECT_EQ(probe_b_limit(), 100);
    probe_b_set(0, 0);
    EXPECT_EQ(probe_a_user_sql(), 1);
    EXPECT_EQ(probe_a_limit(), 3);
}

}  // namespace
