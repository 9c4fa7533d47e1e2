// Line breaks of SQL text turned into blanks for drivers that take one line.
#include <gtest/gtest.h>

#include "sql/variables.h"

namespace {

using sql::variables::LineBreaksToBlanks;

struct Case {
    const char* name;
    const char* in;
    const char* out;
};

// Breaks inside quotes, or ending a -- comment, stay; every other break character becomes one
// blank. In the plain case the CR LF after SELECT * gives two blanks and the lone CR at the end
// gives one. After a comment only its own break is kept, and the next CR LF turns into two blanks.
TEST(LineBreaksToBlanks, OnlyBreaksBetweenWordsBecomeBlanks) {
    const Case cases[] = {
        {"plain", "SELECT *\r\nFROM T\nWHERE A=1\r", "SELECT *  FROM T WHERE A=1 "},
        {"in a literal", "INSERT INTO T VALUES('a\r\nb')\r\n", "INSERT INTO T VALUES('a\r\nb')  "},
        {"in a quoted name", "SELECT \"A\nB\"\nFROM T", "SELECT \"A\nB\" FROM T"},
        // A blank would move WHERE into the comment and delete every row.
        {"ending a comment", "DELETE FROM T -- old\r\nWHERE ID=1",
         "DELETE FROM T -- old\r\nWHERE ID=1"},
        {"ending a comment with LF", "DELETE FROM T -- old\nWHERE ID=1\n",
         "DELETE FROM T -- old\nWHERE ID=1 "},
        {"after the comment's break", "SELECT 1 -- x\r\n\r\nFROM T", "SELECT 1 -- x\r\n  FROM T"},
        {"dashes in a literal", "SELECT '--'\r\nFROM T\nWHERE A='--'",
         "SELECT '--'  FROM T WHERE A='--'"},
        {"in a block comment", "SELECT /* a\r\nb */ 1\nFROM T", "SELECT /* a  b */ 1 FROM T"},
        {"doubled quotes", "SELECT 'it''s\n'\nFROM T", "SELECT 'it''s\n' FROM T"},
        {"Japanese", "SELECT '日本\n語'\n-- 注釈\nFROM 表", "SELECT '日本\n語' -- 注釈\nFROM 表"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string out = LineBreaksToBlanks(c.in);
        EXPECT_EQ(out, c.out);
        // No character is dropped or added, so the output has as many bytes as the input, Japanese
        // text included.
        EXPECT_EQ(out.size(), std::string(c.in).size());
    }
}

}  // namespace
