/*
 * Checks IsSingleSelect against a table of statements. Leading whitespace, any letter case,
 * trailing semicolons and comments are accepted. Empty text, other verbs, a WITH prefix, or a
 * statement after a semicolon that sits outside quotes and comments are refused.
 */
#include "designer/run/select.h"

#include <gtest/gtest.h>

namespace designer::run {
namespace {

TEST(SingleSelectTest, AcceptsOneSelectAndRefusesASecondStatement) {
    struct Case {
        const char* sql;
        bool accepted;
    } cases[] = {
        {"select * from emp", true},
        {" \r\n\tSELECT 1", true},
        {"Select 1;", true},
        {"select 1 ;  \n -- done\n", true},
        {"select 1; /* end */ ;", true},
        {"select 'a;b', \"x;y\" from t", true},
        {"select 'it''s; fine' from t", true},
        {"select 1 -- a; comment\nfrom t", true},
        {"select /* ; */ 1", true},
        {"", false},
        {"   ", false},
        {"selec", false},
        {"update emp set sal = 0", false},
        {"with x as (select 1) select * from x", false},
        {"select 1; delete from emp", false},
        {"select 1;delete from emp;", false},
        {"select 1; 'x'", false},
        {"select 'unclosed; delete from emp", true},
    };
    // Streaming the statement into the failure message shows which case went wrong, since the loop
    // gives no other trace.
    for (const auto& c : cases) EXPECT_EQ(IsSingleSelect(c.sql), c.accepted) << c.sql;
}

}  // namespace
}  // namespace designer::run
